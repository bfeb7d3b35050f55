/*
 * Sorts a vector by partitioning around a pivot and recursing on both sides. The whole-vector form
 * makes the first split and passes the two parts to the range form.
 */
#pragma once
// In-place quicksort with the caller's predicate (last element as pivot; not stable).
#include <utility>
#include <vector>

namespace Kestro::Extensions {

class AlgorithmExtension {
public:
    // condition(element, pivot) true puts the element before the pivot.
    template <class T, class Condition>
    static void QuickSort(std::vector<T>& src, Condition condition) {
        // An empty vector would otherwise give a right bound of -1 and read out of range.
        if (src.size() < 2) return;
        int p = Partition(src, 0, static_cast<int>(src.size()) - 1, condition);
        // The pivot at p is already in its final place, so both halves leave it out. With p = 0
        // the left range is 0..-1, which the range form ignores.
        QuickSort(src, 0, p - 1, condition);
        QuickSort(src, p + 1, static_cast<int>(src.size()) - 1, condition);
    }

    // Sorts left..right, both inclusive.
    template <class T, class Condition>
    static void QuickSort(std::vector<T>& src, int left, int right, Condition condition) {
        if (left >= right) return;
        int p = Partition(src, left, right, condition);
        QuickSort(src, left, p - 1, condition);
        QuickSort(src, p + 1, right, condition);
    }

    // During the loop, left..i holds elements that met the condition and i+1..j-1 those that did
    // not. With {3, 1, 2} and less-than, the pivot is 2: 3 stays, 1 swaps forward to give {1, 3,
    // 2}, and the last swap gives {1, 2, 3} and returns 1.
    template <class T, class Condition>
    static int Partition(std::vector<T>& src, int left, int right, Condition condition) {
        int i = left - 1;
        for (int j = left; j < right; ++j) {
            if (condition(src[static_cast<size_t>(j)], src[static_cast<size_t>(right)])) {
                ++i;
                std::swap(src[static_cast<size_t>(i)], src[static_cast<size_t>(j)]);
            }
        }
        std::swap(src[static_cast<size_t>(i + 1)], src[static_cast<size_t>(right)]);
        return i + 1;
    }
};

}  // namespace Kestro::Extensions

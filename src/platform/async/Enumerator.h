#pragma once
// A routine advanced one step at a time. What a step yields is another routine or instruction to
// wait on, or nothing (a plain yield).
#include <memory>

namespace engine {

class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Advances one step; false once there is no further value.
    virtual bool MoveNext() = 0;
    virtual std::shared_ptr<IEnumerator> Current() const = 0;
    virtual void Reset() {}
};

}  // namespace engine

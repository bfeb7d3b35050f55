/*
 * Checks the readable type names that GetFriendlyName builds at run time, with std::vector read as
 * List, std::map as Dictionary and std::optional as a trailing question mark. One table of got and
 * want strings drives the single test.
 */
#include "framework/extensions/TypeExtensions.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace Kestro::Extensions;

namespace {
// The wanted names are bare, so the unnamed namespace around these types must not show in the
// result.
enum class Fruit : int { Apple };
struct Pair {};
template <class A, class B>
struct Holder {};
}  // namespace

TEST(TypeExtensionsTest, FriendlyNames) {
    struct Case {
        std::string got;
        std::string want;
    };
    // Array ranks read from the outside in: the outer array gives [] and the inner rank of 2 gives
    // [,]. The second flag drops the blank after a comma at the outermost level only, as the
    // Holder row shows.
    const Case cases[] = {
        {TypeExtensions::GetFriendlyName<int>(), "int"},
        {TypeExtensions::GetFriendlyName<std::string>(), "string"},
        {TypeExtensions::GetFriendlyName<ArrayOf<int, 2>>(), "int[,]"},
        {TypeExtensions::GetFriendlyName<ArrayOf<ArrayOf<int, 2>>>(), "int[][,]"},
        {TypeExtensions::GetFriendlyName<std::optional<int>>(), "int?"},
        {TypeExtensions::GetFriendlyName<std::optional<int>>(false), "Nullable<int>"},
        {TypeExtensions::GetFriendlyName<std::vector<std::string>>(), "List<string>"},
        {TypeExtensions::GetFriendlyName<std::map<std::string, int[]>>(), "Dictionary<string, int[]>"},
        {TypeExtensions::GetFriendlyName<std::map<std::string, int[]>>(true, false), "Dictionary<string,int[]>"},
        {TypeExtensions::GetFriendlyName<Holder<Pair, std::map<int, float>>>(true, false),
         "Holder<Pair,Dictionary<int, float>>"},
        {TypeExtensions::GetFriendlyName<Fruit>(), "Fruit"},  // an enumeration keeps its own name
        {TypeExtensions::GetFriendlyName<Pair>(), "Pair"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

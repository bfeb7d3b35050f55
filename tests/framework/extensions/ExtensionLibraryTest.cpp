/*
 * Pins down the small helper libraries for sorting, arithmetic, random draws, lists, maps,
 * colours, vectors and UI components. Most checks sit on the borders of a rule: empty ranges,
 * excluded upper bounds, wrapped or clamped integers, unparseable text and axis masks outside
 * their range. Random helpers share the engine's generator, so a draw can be repeated by seeding
 * it again. Misuse shows up in one of two ways, as an exception from the random draws or as a
 * logged error from the vector helpers.
 */
#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <set>

#include "framework/extensions/AlgorithmExtension.h"
#include "framework/extensions/ArithmeticExtension.h"
#include "framework/extensions/ColorExtension.h"
#include "framework/extensions/CommonExtension.h"
#include "framework/extensions/IEnumerableExtension.h"
#include "framework/extensions/VectorExtension.h"
#include "platform/core/OrderedMap.h"
#include "support/TweenWorld.h"

using namespace Kestro::Extensions;
using engine::Color;
using engine::Vector3;

namespace {
// Tests that use the shared generator, the console or scene objects take this fixture; the pure
// calculations are plain tests.
class ExtensionTest : public testing_support::TweenTest {};
}  // namespace

TEST(AlgorithmExtensionTest, QuickSortSortsWithThePredicateInPlace) {
    auto less = [](int a, int b) { return a < b; };
    std::vector<int> empty, one{7}, three{3, 1, 2}, many{5, 3, 9, 1, 5, 0, -2};
    AlgorithmExtension::QuickSort(empty, less);
    AlgorithmExtension::QuickSort(one, less);
    AlgorithmExtension::QuickSort(three, less);
    // This predicate is also true for equal elements, which std::sort does not permit. The two
    // fives show that the sort copes with it.
    AlgorithmExtension::QuickSort(many, [](int a, int b) { return a >= b; });
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(one, std::vector<int>{7});
    EXPECT_EQ(three, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(many, (std::vector<int>{9, 5, 5, 3, 1, 0, -2}));
    std::vector<int> part{4, 3, 2, 1};
    // Both bounds belong to the range: positions 1 and 2 are sorted, while the 4 and the 1 at the
    // ends stay where they are.
    AlgorithmExtension::QuickSort(part, 1, 2, less);
    EXPECT_EQ(part, (std::vector<int>{4, 2, 3, 1}));
    AlgorithmExtension::QuickSort(part, 3, 1, less);  // left not below right: nothing
    EXPECT_EQ(part, (std::vector<int>{4, 2, 3, 1}));
}

TEST_F(ExtensionTest, IntegerDrawsKeepTheirBounds) {
    for (bool reseed : {false, true}) {
        for (int i = 0; i < 200; ++i) {
            // Equal bounds are allowed and give that bound. Otherwise the upper bound is left out,
            // so a draw from 0 to 1 can give nothing but 0, and only reversed bounds throw.
            EXPECT_EQ(ArithmeticExtension::Random(5, 5, reseed), 5);
            EXPECT_EQ(ArithmeticExtension::Random(0, 1, reseed), 0);
            int v = ArithmeticExtension::Random(-2, 3, reseed);
            EXPECT_GE(v, -2);
            EXPECT_LT(v, 3);
        }
        EXPECT_THROW(ArithmeticExtension::Random(2, 1, reseed), engine::ArgumentException);
    }
}

TEST_F(ExtensionTest, FloatDrawsAreWholeHundredthsBelowTheUpperBound) {
    std::set<int> seen;
    // There are 100 possible values, 0.50 to 1.49. With 3000 even draws, the chance of missing a
    // given end is about 0.99 to the power 3000, too small to matter.
    for (int i = 0; i < 3000; ++i) {
        float v = ArithmeticExtension::Random(0.5f, 1.5f);
        // A hundredth has no exact float form, so the value is rounded here and its distance from
        // the whole number is checked separately.
        int hundredths = static_cast<int>(std::lround(v * 100.0f));
        EXPECT_NEAR(v * 100.0f, static_cast<float>(hundredths), 1e-3f);
        seen.insert(hundredths);
    }
    EXPECT_EQ(*seen.begin(), 50);
    EXPECT_EQ(*seen.rbegin(), 149);
    // The third argument is the number of decimals. With none, the bounds 0.5 and 1.5 are cut to
    // the integers 0 and 1, and 0 is the one value left.
    EXPECT_EQ(ArithmeticExtension::Random(0.5f, 1.5f, 0), 0.0f);  // the integer range [0, 1)
    // Scaled by 100, both bounds exceed the integer range and are held at INT_MAX. They are then
    // equal, so the draw gives INT_MAX, divided by 100 again.
    EXPECT_EQ(ArithmeticExtension::Random(3.0e9f, 4.0e9f, 2), static_cast<float>(INT_MAX) / 100.0f);
}

TEST(ArithmeticExtensionTest, PowersAndComparisons) {
    struct Case {
        // Exponents of zero and below give 1, and large results wrap at 32 bits: 10^10 less twice
        // 2^32 is 1410065408, and 2^31 becomes INT_MIN.
        int arg, exp, expected;
    } cases[] = {{10, 0, 1}, {10, -3, 1}, {10, 2, 100}, {-3, 3, -27}, {2, 31, INT_MIN}, {10, 10, 1410065408}};
    for (auto c : cases) EXPECT_EQ(ArithmeticExtension::Pow(c.arg, c.exp), c.expected) << c.arg << "^" << c.exp;
    EXPECT_FLOAT_EQ(ArithmeticExtension::Pow(1.5f, 2), 2.25f);
    EXPECT_FLOAT_EQ(ArithmeticExtension::Pow(1.5f, 0), 1.0f);
    EXPECT_TRUE(ArithmeticExtension::Approx(1.0f, 1.0000005f));
    // The difference must be strictly below the tolerance, so with a tolerance of 0 even equal
    // values do not match.
    EXPECT_FALSE(ArithmeticExtension::Approx(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(ArithmeticExtension::Max(-1, -5), -1);
    EXPECT_FLOAT_EQ(ArithmeticExtension::Abs(-2.5f), 2.5f);
}

TEST_F(ExtensionTest, ShuffleDrawsFromTheSharedGenerator) {
    for (int seed = 0; seed < 20; ++seed) {
        // Seeding twice with the same number replays the same draw, so j foretells what the
        // shuffle will do. For two elements it draws one index from 0 to 1: 0 swaps them and 1
        // leaves them.
        engine::Random::InitState(seed);
        int j = ArithmeticExtension::Random(0, 2);
        engine::Random::InitState(seed);
        std::vector<int> two{1, 2};
        IEnumerableExtension::Shuffle(two);
        EXPECT_EQ(two, j == 0 ? (std::vector<int>{2, 1}) : (std::vector<int>{1, 2}));
    }
    std::vector<int> many{1, 2, 3, 4, 5, 6, 7, 8};
    IEnumerableExtension::Shuffle(many);
    // For a longer list the order is not predicted; sorting a copy just proves that no element was
    // lost or doubled.
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(ExtensionTest, ListHelpers) {
    std::vector<int> list{4, 5};
    EXPECT_EQ(IEnumerableExtension::Random(std::vector<int>{9}), 9);
    EXPECT_THROW(IEnumerableExtension::Random(std::vector<int>{}), engine::ArgumentException);
    EXPECT_FALSE(IEnumerableExtension::TryAdd(list, 5));
    EXPECT_TRUE(IEnumerableExtension::TryAdd(list, 6));
    // Clearing resets the elements but keeps the length: the list 4, 5, 6 becomes three zeros, not
    // an empty list.
    IEnumerableExtension::Clear(list);
    EXPECT_EQ(list, (std::vector<int>{0, 0, 0}));

    std::vector<int> source{1, 2, 3}, order;
    IEnumerableExtensions::ForEachReverse(source, [&](int v) {
        order.push_back(v);
        source.push_back(v * 10);  // allowed: the walk is over a copy
    });
    // By now source has also gained 30, 20 and 10, yet none of them was visited.
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
    int calls = 0;
    std::vector<int> base{1, 2};
    // Mapping is lazy and remembers nothing. No call happens until the result is walked, and each
    // walk calls the function again: two walks over two elements make four calls and a sum of 2 *
    // (2 + 4) = 12.
    auto mapped = IEnumerableExtensions::Map(base, [&](int v) {
        ++calls;
        return v * 2;
    });
    EXPECT_EQ(calls, 0);
    int sum = 0;
    for (int v : mapped) sum += v;
    for (int v : mapped) sum += v;
    EXPECT_EQ(sum, 12);
    EXPECT_EQ(calls, 4);

    std::map<std::string, std::vector<int>> m;
    // The helper returns a reference to the stored value, so pushing to it changes the map, and
    // the second call finds the same list instead of a new one.
    IDictionaryExtensions::GetOrInsertNew(m, "a").push_back(1);
    IDictionaryExtensions::GetOrInsertNew(m, "a").push_back(2);
    EXPECT_EQ(m["a"], (std::vector<int>{1, 2}));
    engine::OrderedMap<std::string, int> om;
    IDictionaryExtensions::GetOrInsertNew(om, std::string("x")) = 4;
    EXPECT_EQ(*om.Find("x"), 4);
}

TEST(ColorExtensionTest, ConversionsAndDistances) {
    Vector3 hsv = ColorExtension::ToHSV(Color{1, 0, 0, 1});
    EXPECT_EQ(hsv, (Vector3{0, 1, 1}));
    // Text that cannot be parsed gives transparent black instead of an exception. An eighth-digit
    // form carries alpha in its last pair, so 80 in hex is 128 of 255.
    struct Case {
        const char* text;
        Color expected;
    } cases[] = {
        {"#FF0000", {1, 0, 0, 1}},  {"#00FF0080", {0, 1, 0, 128 / 255.0f}},
        {"red", {1, 0, 0, 1}},      {"#zz0000", {0, 0, 0, 0}},
        {"nonsense", {0, 0, 0, 0}}, {"", {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(ColorExtension::Approx(ColorExtension::ParseFromHtml(c.text), c.expected, 1e-5f)) << c.text;
    // Hue is not wrapped: nearly-red violet is far from red.
    Color red{1, 0, 0, 1}, violet = Color::HSVToRGB(0.95f, 1, 1);
    // Saturation and value are equal, leaving the hue gap from 0 to 0.95 as the whole distance;
    // going round the circle it would be 0.05.
    EXPECT_NEAR(ColorExtension::AmplitudeBetween(red, violet), 0.95f, 1e-4f);
    // The flag brings alpha into the distance. These two colours differ in nothing else, so the
    // result is the alpha gap of 1.
    EXPECT_NEAR(ColorExtension::AmplitudeBetween(red, Color{1, 0, 0, 0}, true), 1.0f, 1e-6f);
    // This is the alpha to lay over the first value to reach the second: (0.75 - 0.5) / (1 - 0.5)
    // = 0.5. With the first at 1 the divisor would be zero, which is why that case is checked on
    // its own.
    EXPECT_FLOAT_EQ(ColorExtension::GetInverseAlpha(0.5f, 0.75f), 0.5f);
    EXPECT_EQ(ColorExtension::GetInverseAlpha(1.0f, 1.0f), 0.0f) << "over full cover nothing more is needed";
}

TEST_F(ExtensionTest, VectorHelpersTouchOnlyTheChosenAxes) {
    using Axis = VectorExtension::InfluenceAxis;
    // With no axis chosen the answer is false even for identical points, so an empty mask does not
    // count as a match.
    EXPECT_FALSE(VectorExtension::Approx({1, 2, 3}, {1, 2, 3}, 0.1f, static_cast<Axis>(0)));
    EXPECT_TRUE(VectorExtension::Approx({1, 2, 3}, {1, 9, 3}, 0.1f, Axis::XZ));
    EXPECT_FALSE(VectorExtension::Approx({1, 2, 3}, {1, 9, 3}));
    EXPECT_EQ(VectorExtension::Addition({1, 2, 3}, 10, Axis::XY), (Vector3{11, 12, 3}));
    EXPECT_EQ(VectorExtension::Modify({1, 2, 3}, 0, Axis::Z), (Vector3{1, 2, 0}));
    engine::Transform* t = engine::GameObject::Create("t")->transform();
    t->SetLocalPosition({1, 2, 3});
    VectorExtension::SetLocalPosition(t, {7, 8, 9}, Axis::Y);
    EXPECT_EQ(t->LocalPosition(), (Vector3{1, 8, 3}));
    // The 8 set just before survives because Y is not chosen. The object has no parent, so local
    // and world positions agree.
    VectorExtension::SetPosition(t, {0, 0, 0}, Axis::XZ);
    EXPECT_EQ(t->Position(), (Vector3{0, 8, 0}));
}

// An axis value outside 1 to 7 is a caller's mistake: every helper says so once.
TEST_F(ExtensionTest, AnAxisOutsideOneToSevenIsLoggedByEveryVectorHelper) {
    engine::Transform* t = engine::GameObject::Create("t")->transform();
    struct Case {
        const char* operation;
        // The lambdas below capture nothing and so convert to plain function pointers, which gives
        // helpers with different parameters one common shape.
        void (*call)(engine::Transform*, VectorExtension::InfluenceAxis);
    };
    const Case cases[] = {
        {"Approx",
         [](engine::Transform*, VectorExtension::InfluenceAxis a) { VectorExtension::Approx({}, {}, 0.1f, a); }},
        {"SetLocalPosition",
         [](engine::Transform* at, VectorExtension::InfluenceAxis a) { VectorExtension::SetLocalPosition(at, {}, a); }},
        {"SetPosition",
         [](engine::Transform* at, VectorExtension::InfluenceAxis a) { VectorExtension::SetPosition(at, {}, a); }},
        {"Addition", [](engine::Transform*, VectorExtension::InfluenceAxis a) { VectorExtension::Addition({}, 1, a); }},
        {"Modify", [](engine::Transform*, VectorExtension::InfluenceAxis a) { VectorExtension::Modify({}, 1, a); }},
    };
    for (const auto& c : cases) {
        // 0 and 8 are the nearest values outside the range, and -1 covers the negative side.
        // Comparing the whole message list also fails if a helper logs twice.
        for (int axis : {0, 8, -1}) {
            console->Clear();
            c.call(t, static_cast<VectorExtension::InfluenceAxis>(axis));
            EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
                      std::vector<std::string>{std::string("VectorExtension.") + c.operation + ": axis " +
                                               std::to_string(axis) + " is outside 1 to 7"});
        }
        console->Clear();
        // A valid mask must stay silent, otherwise the checks above could pass on a helper that
        // logs each call.
        c.call(t, VectorExtension::InfluenceAxis::XYZ);
        EXPECT_TRUE(console->Messages(engine::ConsoleEntryType::Error).empty()) << c.operation;
    }
}

TEST_F(ExtensionTest, CommonAndUIHelpers) {
    // Another root object comes first, so the search has to go by name and not simply take the
    // first root.
    engine::GameObject::Create("first");
    engine::GameObject* second = engine::GameObject::Create("Level");
    engine::Transform* found = nullptr;
    EXPECT_TRUE(CommonExtension::TryGetRootTransform(nullptr, "Level", found));
    EXPECT_EQ(found, second->transform());
    // Names are matched with regard to case, and a failed search sets the result to null instead
    // of leaving the earlier find in it.
    EXPECT_FALSE(CommonExtension::TryGetRootTransform(nullptr, "level", found));
    EXPECT_EQ(found, nullptr);
    EXPECT_TRUE(CommonExtension::IsEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(CommonExtension::IsEmpty(std::string()));
    EXPECT_FALSE(CommonExtension::IsEmpty(std::string("a")));

    auto* button = second->AddComponent<engine::Button>();
    // The helper returns the component it was given, so calls can be chained; it switches off the
    // whole object, which is turned on again before the click.
    EXPECT_EQ(CommonExtension::SetActive(button, false), button);
    EXPECT_FALSE(CommonExtension::ActiveSelf(button));
    second->SetActive(true);
    std::vector<std::string> calls;
    button->onClick().AddPersistentListener([&] { calls.push_back("content"); });
    button->onClick().AddListener([&] { calls.push_back("old"); });
    // Setting the handler replaces listeners added at run time but keeps persistent ones, so "old"
    // disappears and "content" still runs first.
    UIExtensions::SetOnClick(button, [&] { calls.push_back("new"); });
    button->OnPointerClick({});
    EXPECT_EQ(calls, (std::vector<std::string>{"content", "new"}));

    auto* image = second->AddComponent<engine::Image>();
    image->SetColor({0.1f, 0.2f, 0.3f, 1.0f});
    UIExtensions::SetAlpha(image, 0.25f);
    EXPECT_EQ(image->GetColor(), (Color{0.1f, 0.2f, 0.3f, 0.25f}));
    auto* rt = engine::GameObject::Create("ui")->AddComponent<engine::RectTransform>();
    rt->SetAnchoredPosition({4, 5});
    RectTransformExtensions::SetAnchorPositionY(rt, 9);
    EXPECT_EQ(rt->AnchoredPosition(), (engine::Vector2{4, 9}));
}

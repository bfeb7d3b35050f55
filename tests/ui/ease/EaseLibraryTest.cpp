/*
 * Checks the easing formulas against a table of worked values, then the places the table cannot
 * show, and last the free curve built from keys. LerpEase picks a formula by type and takes t as
 * it is; EaseData wraps either a type or an AnimationCurve and limits t to 0..1 first. Inside that
 * range both must give the same number, which the first test checks for each row.
 */
#include "ui/ease/EaseLibrary.h"

#include <gtest/gtest.h>

#include <array>

using namespace Kestro::KSEase;

namespace {

// One curve with its expected values. The entries of at follow the order of ts in the test below,
// so the two have to change together; name only serves the failure messages.
struct EaseRow {
    EaseType type;
    const char* name;
    std::array<double, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

// Worked out in double precision from the formulas, apart from the code.
const EaseRow EaseTable[] = {
    {EaseType::Linear, "Linear", {0.000000000, 0.250000000, 0.500000000, 0.750000000, 1.000000000}},
    {EaseType::InSine, "InSine", {0.000000000, 0.076120467, 0.292893219, 0.617316568, 1.000000000}},
    {EaseType::OutSine, "OutSine", {0.000000000, 0.382683432, 0.707106781, 0.923879533, 1.000000000}},
    {EaseType::InOutSine, "InOutSine", {0.000000000, 0.146446609, 0.500000000, 0.853553391, 1.000000000}},
    {EaseType::InCubic, "InCubic", {0.000000000, 0.015625000, 0.125000000, 0.421875000, 1.000000000}},
    {EaseType::OutCubic, "OutCubic", {0.000000000, 0.578125000, 0.875000000, 0.984375000, 1.000000000}},
    {EaseType::InOutCubic, "InOutCubic", {0.000000000, 0.062500000, 0.500000000, 0.937500000, 1.000000000}},
    {EaseType::InQuint, "InQuint", {0.000000000, 0.000976562, 0.031250000, 0.237304688, 1.000000000}},
    {EaseType::OutQuint, "OutQuint", {0.000000000, 0.762695312, 0.968750000, 0.999023438, 1.000000000}},
    {EaseType::InOutQuint, "InOutQuint", {0.000000000, 0.015625000, 0.500000000, 0.984375000, 1.000000000}},
    {EaseType::InCirc, "InCirc", {0.000000000, 0.031754163, 0.133974596, 0.338562172, 1.000000000}},
    {EaseType::OutCirc, "OutCirc", {0.000000000, 0.661437828, 0.866025404, 0.968245837, 1.000000000}},
    {EaseType::InOutCirc, "InOutCirc", {0.000000000, 0.066987298, 0.500000000, 0.933012702, 1.000000000}},
    {EaseType::InElastic, "InElastic", {0.000000000, -0.005524272, -0.015625000, 0.088388348, 1.000000000}},
    {EaseType::OutElastic, "OutElastic", {0.000000000, 0.911611652, 1.015625000, 1.005524272, 1.000000000}},
    {EaseType::InOutElastic, "InOutElastic", {0.000000000, -0.007812500, 0.500000000, 1.007812500, 1.000000000}},
    {EaseType::InExpo, "InExpo", {0.000000000, 0.005524272, 0.031250000, 0.176776695, 1.000000000}},
    {EaseType::OutExpo, "OutExpo", {0.000000000, 0.823223305, 0.968750000, 0.994475728, 1.000000000}},
    {EaseType::InOutExpo, "InOutExpo", {0.000000000, 0.015625000, 0.500000000, 0.984375000, 1.000000000}},
    {EaseType::InQuad, "InQuad", {0.000000000, 0.062500000, 0.250000000, 0.562500000, 1.000000000}},
    {EaseType::OutQuad, "OutQuad", {0.000000000, 0.437500000, 0.750000000, 0.937500000, 1.000000000}},
    {EaseType::InOutQuad, "InOutQuad", {0.000000000, 0.125000000, 0.500000000, 0.875000000, 1.000000000}},
    {EaseType::InQuart, "InQuart", {0.000000000, 0.003906250, 0.062500000, 0.316406250, 1.000000000}},
    {EaseType::OutQuart, "OutQuart", {0.000000000, 0.683593750, 0.937500000, 0.996093750, 1.000000000}},
    {EaseType::InOutQuart, "InOutQuart", {0.000000000, 0.031250000, 0.500000000, 0.968750000, 1.000000000}},
    {EaseType::InBack, "InBack", {0.000000000, -0.064136563, -0.087697500, 0.182590312, 1.000000000}},
    {EaseType::OutBack, "OutBack", {0.000000000, 0.817409688, 1.087697500, 1.064136563, 1.000000000}},
    {EaseType::InOutBack, "InOutBack", {0.000000000, -0.043848750, 0.500000000, 1.043848750, 1.000000000}},
    {EaseType::InBounce, "InBounce", {0.000000000, 0.027343750, 0.234375000, 0.527343750, 1.000000000}},
    {EaseType::OutBounce, "OutBounce", {0.000000000, 0.472656250, 0.765625000, 0.972656250, 1.000000000}},
    {EaseType::InOutBounce, "InOutBounce", {0.000000000, 0.117187500, 0.500000000, 0.882812500, 1.000000000}},
};

}  // namespace

TEST(EaseLibraryTest, EveryFormulaMatchesItsWorkedValuesAndLerpEaseAgrees) {
    const float ts[5] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    // Catches a row lost from the table, which the loop alone would pass over in silence.
    ASSERT_EQ(std::size(EaseTable), 31u);
    for (const EaseRow& row : EaseTable) {
        for (int i = 0; i < 5; ++i) {
            EXPECT_NEAR(EaseLibrary::LerpEase(ts[i], row.type), row.at[i], 1e-6) << row.name << " at " << ts[i];
            // Exact equality is fair here: these t values already lie in 0..1, so the clamp in
            // EaseData changes nothing and the same formula runs on the same input.
            EXPECT_EQ(EaseData(row.type).Lerp(ts[i]), EaseLibrary::LerpEase(ts[i], row.type)) << row.name;
        }
    }
    EXPECT_EQ(EaseLibrary::EaseOutBack(0.5f), EaseLibrary::LerpEase(0.5f, EaseType::OutBack));
    EXPECT_EQ(EaseLibrary::EaseInOutBounce(0.3f), EaseLibrary::LerpEase(0.3f, EaseType::InOutBounce));
}

TEST(EaseLibraryTest, OvershootsEndsAndUnknownTypes) {
    // Back and bounce cross their pieces where the table does not look.
    EXPECT_NEAR(EaseLibrary::EaseOutBack(0.58f), 1.100004, 1e-5);
    // The dip is deepest between the table's samples: at 0.4 the curve gives about -0.0994, lower
    // than -0.0641 at 0.25 and -0.0877 at 0.5.
    EXPECT_LT(EaseLibrary::EaseInBack(0.4f), -0.09f);
    // The last two pieces of the bounce meet at 2.5 / 2.75, about 0.909, so 0.9 and 0.95 test one
    // each. For 0.9 the sum is 7.5625 * 0.0818² + 0.9375 = 0.988125.
    EXPECT_NEAR(EaseLibrary::EaseOutBounce(0.9f), 0.988125, 1e-6);
    EXPECT_NEAR(EaseLibrary::EaseOutBounce(0.95f), 0.98453125, 1e-6);
    EXPECT_NEAR(EaseLibrary::EaseInOutElastic(0.5f), 0.5f, 1e-6);
    // A value outside the known types, above or below, gives 0 and no exception.
    EXPECT_EQ(EaseLibrary::LerpEase(0.5f, static_cast<EaseType>(31)), 0.0f);
    EXPECT_EQ(EaseLibrary::LerpEase(0.5f, static_cast<EaseType>(-1)), 0.0f);
    // LerpEase does not clamp; EaseData does.
    EXPECT_FLOAT_EQ(EaseLibrary::LerpEase(2.0f, EaseType::InQuad), 4.0f);
    const EaseData quad(EaseType::InQuad);
    // Without the clamp InQuad would give 0.25 at -0.5 and 2.89 at 1.7.
    EXPECT_EQ(quad.Lerp(-0.5f), quad.Lerp(0.0f));
    EXPECT_EQ(quad.Lerp(1.7f), 1.0f);
}

TEST(EaseLibraryTest, TheFreeCurveIsAHermiteBetweenKeysAndHeldOutside) {
    // The default curve is the straight line from 0 to 1; setting easeDataType is enough to switch
    // from the formulas to it.
    EaseData straight;
    straight.easeDataType = EaseDataType::AnimationCurve;
    for (float t : {0.0f, 0.1f, 0.37f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(straight.Lerp(t), t, 1e-6) << t;
    EXPECT_EQ(straight.Lerp(3.0f), 1.0f);

    // A steep start: 0.125 * 2 of tangent on top of the plain blend at the middle.
    EXPECT_NEAR(EaseData(engine::AnimationCurve({{0, 0, 0, 2}, {1, 1, 0, 0}})).Lerp(0.5f), 0.75f, 1e-6);

    // Keys given out of order; the segment between the right two keys is used, in its own span.
    engine::AnimationCurve curve({{3, 0, 0, 0}, {0, 1, 0, 0}, {2, 3, 0, 4}});
    // Sorted by time the keys are (0, 1), (2, 3) and (3, 0). Time 1 is halfway through the first
    // span with flat tangents, so the result is (1 + 3) / 2 = 2.
    EXPECT_NEAR(curve.Evaluate(1.0f), 2.0f, 1e-6);
    // Halfway from 3 to 0 is 1.5, and the outgoing tangent 4 of the key at time 2 adds 0.125 * 4 =
    // 0.5 over a span of 1.
    EXPECT_NEAR(curve.Evaluate(2.5f), 2.0f, 1e-6);
    // Outside the keys the value of the earliest or latest key holds, by time and not by the order
    // given. A curve without keys gives 0.
    EXPECT_EQ(curve.Evaluate(-1.0f), 1.0f);
    EXPECT_EQ(curve.Evaluate(5.0f), 0.0f);
    EXPECT_EQ(engine::AnimationCurve().Evaluate(0.5f), 0.0f);
}

/*
 * Pins down the rotation conventions and then the transform tree built on them. Rotation tests
 * need no world, while the tree tests create objects and so run in the world fixture. Expected
 * values are worked out by hand from parent position, rotation and scale, and compared with a
 * tolerance because the maths is in floats.
 */
#include "platform/core/Transform.h"

#include <gtest/gtest.h>

#include "platform/core/Quaternion.h"
#include "platform/ui/RectTransform.h"
#include "support/World.h"

using namespace engine;

namespace {
void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
class TransformTest : public testing_support::WorldTest {};
}  // namespace

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    // Yaw 90 turns forward into right; pitch 90 turns forward into down.
    ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::forward(), Vector3::right());
    ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::forward(), Vector3::down());
    // Roll comes first: roll 90 sends up to left, then yaw 90 sends left to forward.
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::right(), Vector3::up());
    ExpectNear(Quaternion::Euler(0, 90, 90) * Vector3::up(), Vector3::forward());
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        Vector3 in, out;
    } cases[] = {
        {{10, 20, 30}, {10, 20, 30}}, {{0, -90, 0}, {0, 270, 0}}, {{-30, 45, 350}, {330, 45, 350}},
        {{90, 0, 0}, {90, 0, 0}},     {{0, 0, 0}, {0, 0, 0}},     {{0, 360, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            // Angles are compared around the circle, so a tiny rounding below zero does not fail.
            // Reading 359.995 for an expected 0 gives d = 359.995, and the smaller of d and 360 -
            // d is 0.005.
            float d = std::fmod(std::fabs(e[i] - c.out[i]), 360.0f);
            EXPECT_LT(std::min(d, 360.0f - d), 1e-2f) << c.in << " axis " << i << " gave " << e;
        }
    }
}

TEST_F(TransformTest, WorldValuesComposeTheParents) {
    GameObject* p = GameObject::Create("p");
    GameObject* c = GameObject::Create("c");
    c->SetParent(p);
    p->transform()->SetLocalPosition({10, 0, 0});
    p->transform()->SetLocalEulerAngles({0, 90, 0});
    p->transform()->SetLocalScale({2, 2, 2});
    c->transform()->SetLocalPosition({0, 0, 1});
    // The parent's yaw of 90 turns the local offset (0, 0, 1) into (1, 0, 0), its scale doubles
    // that to 2, and its position adds 10.
    ExpectNear(c->transform()->Position(), {12, 0, 0});
    ExpectNear(c->transform()->LossyScale(), {2, 2, 2});
    ExpectNear(c->transform()->InverseTransformPoint(c->transform()->TransformPoint({1, 2, 3})), {1, 2, 3});

    c->transform()->SetPosition({10, 4, 0});
    // Setting a world position undoes the parent's scale as well: the offset of 4 upwards is
    // divided by 2, and yaw leaves the vertical axis alone.
    ExpectNear(c->transform()->LocalPosition(), {0, 2, 0});
    c->transform()->SetRotation(Quaternion::identity());
    // To face the world's way under a parent turned by 90, the child has to hold -90, which reads
    // back as 270.
    ExpectNear(c->transform()->LocalEulerAngles(), {0, 270, 0}, 1e-2f);
}

TEST_F(TransformTest, ReparentingKeepsWorldOrLocalValuesAsAsked) {
    Transform* a = GameObject::Create("a")->transform();
    Transform* b = GameObject::Create("b")->transform();
    Transform* c = GameObject::Create("c")->transform();
    a->SetPosition({5, 0, 0});
    c->SetPosition({1, 1, 1});
    c->SetParent(a);  // world stays
    ExpectNear(c->Position(), {1, 1, 1});
    ExpectNear(c->LocalPosition(), {-4, 1, 1});
    // Keeping the local values lets the world position jump instead: b sits at the origin, so c
    // moves from (1, 1, 1) to (-4, 1, 1).
    c->SetParent(b, false);  // local stays
    ExpectNear(c->LocalPosition(), {-4, 1, 1});
    EXPECT_EQ(c->Parent(), b);
    EXPECT_TRUE(c->IsChildOf(b));
    c->SetParent(nullptr);
    EXPECT_EQ(c->Parent(), nullptr);
    EXPECT_EQ(c->gameObject()->GetScene(), b->gameObject()->GetScene());
}

TEST_F(TransformTest, FindWalksNamesAndSiblingOrderCanChange) {
    GameObject* root = GameObject::Create("root");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    GameObject* deep = GameObject::Create("deep");
    a->SetParent(root);
    b->SetParent(root);
    deep->SetParent(a);
    EXPECT_EQ(root->transform()->Find("a/deep"), deep->transform());
    EXPECT_EQ(root->transform()->Find("deep"), nullptr);  // only direct children by a single name
    EXPECT_EQ(root->transform()->Find("a/missing"), nullptr);
    a->transform()->SetAsLastSibling();
    EXPECT_EQ(root->transform()->GetChild(0), b->transform());
    EXPECT_EQ(a->transform()->GetSiblingIndex(), 1);
    a->transform()->SetAsFirstSibling();
    EXPECT_EQ(root->transform()->GetChild(0), a->transform());
}

TEST_F(TransformTest, ARectTransformReplacesThePlainOneAndTheTransformCannotBeDestroyedAlone) {
    GameObject* go = GameObject::Create("ui");
    go->transform()->SetLocalPosition({3, 4, 5});
    // A Ref tells when its target is destroyed, which a plain pointer to the replaced transform
    // could not.
    Ref<Transform> old(go->transform());
    auto* rt = go->AddComponent<RectTransform>();
    EXPECT_FALSE(old);
    EXPECT_EQ(go->transform(), rt);
    EXPECT_EQ(go->GetComponent<Transform>(), rt);
    ExpectNear(rt->LocalPosition(), {3, 4, 5});

    // The request is refused with one logged error, and the object keeps its transform.
    Object::DestroyImmediate(rt);
    EXPECT_EQ(go->transform(), rt);
    EXPECT_FALSE(rt->IsDestroyed());
    EXPECT_EQ(console->Count(ConsoleEntryType::Error), 1u);
}

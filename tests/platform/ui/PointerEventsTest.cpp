/*
 * Sends touches at screen points and checks which object takes them, over boxes in the world and
 * images on canvases. A point is first offered to the canvases, from the top one down; when no
 * element takes it, a ray from each camera with an enabled raycaster looks for the nearest box.
 * The handler is then looked up on the object hit and on its parents. The fixture resets the
 * pointer state and sets up a camera looking straight down, and its helpers build cells and
 * overlay images. Several tests compare hits with a plain reference calculation, or repeat one
 * layout in different creation orders.
 */
#include "platform/ui/PointerEvents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Unmask.h"
#include "support/TweenWorld.h"

using namespace engine;

namespace {

// Counts presses and releases separately and keeps the position of the last press, so a test can
// tell which object was touched, how often and where.
class Touched : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    void OnPointerDown(const PointerEventData& e) override {
        ++downs;
        last = e.position;
    }
    void OnPointerUp(const PointerEventData&) override { ++ups; }
    int downs = 0, ups = 0;
    Vector2 last;
};

class PointerEventsTest : public testing_support::TweenTest {
protected:
    // The base fixture is set up first, since the objects below are created in its world. Reset
    // then drops any press left over from an earlier test.
    void SetUp() override {
        TweenTest::SetUp();
        PointerEvents::Reset();
        GameObject* cam = GameObject::Create("BoardCamera");
        // The camera stands at height 20 and is turned 90 degrees about x, so it looks straight
        // down: world x and z spread over the screen, and height only changes the distance. A box
        // whose top is at 1.2 is hit at 20 - 1.2 = 18.8.
        cam->transform()->SetPosition({0.0f, 20.0f, 0.0f});
        cam->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
        camera = cam->AddComponent<Camera>();
        camera->SetOrthographicSize(10.0f);
        // World touches depend on this component; a test that wants the board camera out of play
        // disables it.
        raycaster = cam->AddComponent<PhysicsRaycaster>();
    }
    // A flat cell of the board with a handler.
    Touched* Cell(const std::string& name, Vector3 at, float height = 0.0f) {
        GameObject* go = GameObject::Create(name);
        // The y of the given place is ignored and height is used instead, so Cell("A", {2, 5, 1})
        // lies at height 0. The box is 0.2 thick, which puts its top 0.1 above that height.
        go->transform()->SetPosition({at.x, height, at.z});
        go->AddComponent<BoxCollider>()->SetSize({1.0f, 0.2f, 1.0f});
        return go->AddComponent<Touched>();
    }
    Vector2 ScreenOf(Vector3 world) const {
        // The view is orthographic and looks straight down, so points that differ only in height
        // share one screen position. Cells stacked above each other can thus be aimed at with the
        // same point.
        const Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    // An overlay canvas with one image covering a screen rectangle.
    Image* Overlay(Rect pixels, int sortingOrder = 0) {
        GameObject* canvasObject = GameObject::Create("Canvas");
        auto* canvas = canvasObject->AddComponent<Canvas>();
        canvas->SetSortingOrder(sortingOrder);
        GameObject* imageObject = GameObject::Create("Image");
        auto* rt = imageObject->AddComponent<RectTransform>();
        rt->SetParent(canvasObject->transform(), false);
        // With both anchors and the pivot at (0, 0), the anchored position is the rectangle's own
        // corner and the size delta is its full size, so the pixel rectangle can be passed
        // straight through. Each call makes a separate canvas, which tests reach as the image's
        // parent.
        rt->SetAnchorMin({0.0f, 0.0f});
        rt->SetAnchorMax({0.0f, 0.0f});
        rt->SetPivot({0.0f, 0.0f});
        rt->SetAnchoredPosition(pixels.position());
        rt->SetSizeDelta(pixels.size());
        return imageObject->AddComponent<Image>();
    }

    Camera* camera = nullptr;
    PhysicsRaycaster* raycaster = nullptr;
};

}  // namespace

TEST_F(PointerEventsTest, ATouchGoesThroughTheBoardCameraToTheNearestEnabledCollider) {
    Touched* low = Cell("Low", {2.0f, 0.0f, 1.0f});
    // High and Low share x and z, and their tops are at 1.1 and 0.1. From height 20 the distances
    // are 18.9 and 19.9, so High must win although it was made second.
    Touched* high = Cell("High", {2.0f, 0.0f, 1.0f}, 1.0f);
    Touched* other = Cell("Other", {-2.0f, 0.0f, 1.0f});
    const Vector2 point = ScreenOf({2.0f, 0.0f, 1.0f});
    EXPECT_EQ(PointerEvents::PointerDown(point), high->gameObject());
    EXPECT_EQ(high->downs, 1);
    EXPECT_EQ(high->last, point);
    EXPECT_EQ(low->downs, 0);
    EXPECT_EQ(other->downs, 0);
    PointerEvents::PointerUp(point);
    EXPECT_EQ(high->ups, 1);

    high->GetComponent<BoxCollider>()->SetEnabled(false);
    PointerEvents::Tap(point);
    EXPECT_EQ(low->downs, 1) << "a disabled collider takes no touch";
    low->gameObject()->SetActive(false);
    // High's collider is still disabled and Low's object is now inactive, so nothing is left under
    // the point.
    EXPECT_EQ(PointerEvents::Tap(point), nullptr);
    // Between cells nothing is hit; without an enabled raycaster the world takes no touches.
    EXPECT_EQ(PointerEvents::Tap(ScreenOf({0.0f, 0.0f, 1.0f})), nullptr);
    raycaster->SetEnabled(false);
    // Other is enabled and lies right under this point, so the null result can come only from the
    // disabled raycaster.
    EXPECT_EQ(PointerEvents::Tap(ScreenOf({-2.0f, 0.0f, 1.0f})), nullptr);
    EXPECT_EQ(other->downs, 0);
}

TEST_F(PointerEventsTest, ACellUnderMovedTurnedAndScaledParentsIsTouchedWhereItLies) {
    // The board's holder is moved, turned a quarter round the vertical and scaled; the cell sits
    // in it off centre, so only a box carried through every parent lies under the touch.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({1.0f, 0.5f, -1.0f});
    holder->transform()->SetEulerAngles({0.0f, 90.0f, 0.0f});
    holder->transform()->SetLocalScale({2.0f, 2.0f, 0.5f});
    GameObject* row = GameObject::Create("Row");
    // Passing false keeps the local values instead of the world place, so the row and the cell
    // take on the holder's move, turn and scale. With the world place kept, the numbers worked out
    // below would not hold.
    row->transform()->SetParent(holder->transform(), false);
    row->transform()->SetLocalPosition({1.5f, 0.0f, 0.0f});
    Touched* cell = Cell("Cell", {0.0f, 0.0f, 0.0f});
    cell->transform()->SetParent(row->transform(), false);
    cell->transform()->SetLocalPosition({0.0f, 0.25f, 2.0f});
    // Local (1.5, 0.25, 2) scaled (3, 0.5, 1), turned to (1, 0.5, -3), moved to (2, 1, -4); the
    // box is 2 x 0.4 x 0.5 there, turned, so 0.5 wide along x and 2 along z.
    const struct {
        Vector3 at;
        bool hit;
    } cases[] = {
        {{2.0f, 0.0f, -4.0f}, true},  {{2.2f, 0.0f, -4.9f}, true},  {{2.4f, 0.0f, -4.0f}, false},
        {{2.0f, 0.0f, -5.2f}, false}, {{-2.0f, 0.0f, 4.0f}, false}, {{1.0f, 0.0f, -1.0f}, false},
    };
    // The box reaches 0.25 from x = 2 and 1 from z = -4. So (2.2, -4.9) is inside, while x = 2.4
    // is 0.4 away and z = -5.2 is 1.2 away. Without the turn the two reaches would swap, and the
    // second and third cases would both come out wrong. The last two points are the mirrored place
    // and the holder's own position.
    for (const auto& c : cases) {
        const Ray ray = camera->ScreenPointToRay(ScreenOf(c.at));
        const auto hit = Physics::Raycast(ray, 100.0f);
        ASSERT_EQ(hit.has_value(), c.hit) << c.at.x << ", " << c.at.z;
        if (!hit) continue;
        EXPECT_EQ(hit->collider->gameObject(), cell->gameObject());
        EXPECT_NEAR(hit->point.y, 1.2f, 1e-3f) << "the box's top, 0.2 above the cell's centre at 1";
        EXPECT_NEAR(hit->distance, 20.0f - 1.2f, 1e-3f);
    }
    EXPECT_EQ(PointerEvents::Tap(ScreenOf({2.0f, 0.0f, -4.0f})), cell->gameObject());
}

// A sweep of every box shares the ray's walk down their common parents: each box is still hit
// where it lies, to the bit as it alone would be, and a parent moved between two sweeps is seen.
TEST_F(PointerEventsTest, BoxesSharingParentsAreEachTouchedWhereTheyLieAsTheParentsMove) {
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({1.0f, 0.5f, -1.0f});
    holder->transform()->SetEulerAngles({0.0f, 30.0f, 0.0f});
    holder->transform()->SetLocalScale({1.5f, 2.0f, 0.75f});
    GameObject* rows[2] = {GameObject::Create("Row0"), GameObject::Create("Row1")};
    std::vector<Touched*> cells;
    for (int r = 0; r < 2; ++r) {
        rows[r]->transform()->SetParent(holder->transform(), false);
        rows[r]->transform()->SetLocalPosition({0.0f, 0.0f, 1.5f * static_cast<float>(r)});
        for (int c = 0; c < 3; ++c) {
            Touched* cell = Cell("Cell" + std::to_string(r) + std::to_string(c), {});
            cell->transform()->SetParent(rows[r]->transform(), false);
            // Columns stand at -1.2, 0 and 1.2 and rows 1.5 apart, while a box is 1 wide, so
            // neighbours leave gaps of 0.2 and 0.5 before the holder's scale. A ray at one cell's
            // centre therefore meets that cell alone.
            cell->transform()->SetLocalPosition({1.2f * static_cast<float>(c) - 1.2f, 0.1f, 0.0f});
            cells.push_back(cell);
        }
    }
    // This cell has no parent, so it must stay where it is while the holder moves.
    Touched* apart = Cell("Apart", {-6.0f, 0.0f, 5.0f});
    cells.push_back(apart);
    // The first position is the one the holder already has; the second is a real move, after which
    // the same cells have to be found at their new places.
    for (Vector3 moveTo : {Vector3{1.0f, 0.5f, -1.0f}, Vector3{-2.5f, 0.0f, 2.0f}}) {
        holder->transform()->SetPosition(moveTo);
        for (Touched* cell : cells) {
            const Ray ray = camera->ScreenPointToRay(ScreenOf(cell->transform()->Position()));
            const auto hit = Physics::Raycast(ray, 100.0f);
            ASSERT_TRUE(hit.has_value()) << cell->gameObject()->Name() << " with the holder at " << moveTo.x;
            EXPECT_EQ(hit->collider->gameObject(), cell->gameObject()) << " with the holder at " << moveTo.x;
            // The same box is asked by itself, and the results are compared with exact equality,
            // not a tolerance: sharing work between boxes may not change even the last bit.
            const auto alone = cell->GetComponent<BoxCollider>()->Raycast(ray, 100.0f);
            ASSERT_TRUE(alone.has_value());
            EXPECT_EQ(hit->distance, alone->distance) << cell->gameObject()->Name();
            EXPECT_EQ(hit->point, alone->point) << cell->gameObject()->Name();
        }
    }
    // Where the first row's middle cell lay before the move, nothing is now.
    holder->transform()->SetPosition({1.0f, 0.5f, -1.0f});
    // Index 1 is the first row's middle cell, at local (0, 0.1, 0). With the holder at (1, 0.5,
    // -1) and scaled by 2 in height, it lies at (1, 0.7, -1). The tap before the move proves that
    // the point was good, so the null after it is due to the move.
    const Vector3 before = cells[1]->transform()->Position();
    EXPECT_EQ(PointerEvents::Tap(ScreenOf(before)), cells[1]->gameObject());
    holder->transform()->SetPosition({-2.5f, 0.0f, 2.0f});
    EXPECT_EQ(PointerEvents::Tap(ScreenOf(before)), nullptr);
}

namespace {
// The box's hit worked out plainly, with the transform's own inverse arithmetic.
std::optional<RaycastHit> PlainHit(const BoxCollider& box, const Ray& ray, float maxDistance) {
    // The direction is made unit length in world space and not again after it is taken into the
    // box's space. Distances along the ray thus stay world distances even when the box is scaled:
    // with a scale of 2, both the offset and the direction are halved, and their quotient is
    // unchanged.
    const Vector3 worldDir = ray.direction.normalized();
    const Vector3 origin = box.transform()->InverseTransformPoint(ray.origin) - box.Center();
    const Vector3 dir = box.transform()->InverseTransformVector(worldDir);
    // The ray's stretch starts as 0 to maxDistance and each axis narrows it. Because enter starts
    // at 0, a ray that begins inside the box hits at distance 0 instead of behind its start.
    float enter = 0.0f, leave = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        const float half = std::fabs(box.Size()[axis]) * 0.5f;
        // A ray that runs along this pair of faces would divide by almost zero. It either stays
        // between them for its whole length, and the axis sets no limit, or it lies outside and
        // misses.
        if (std::fabs(dir[axis]) < 1e-9f) {
            if (origin[axis] < -half || origin[axis] > half) return std::nullopt;
            continue;
        }
        // For a ray from height 20 straight down onto a box with half height 0.1, a is 20.1 and b
        // is 19.9. They are swapped so that a is the near face, and enter becomes 19.9.
        float a = (-half - origin[axis]) / dir[axis], b = (half - origin[axis]) / dir[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
        // The ray has left one pair of faces before entering another, so no point lies within all
        // three.
        if (enter > leave) return std::nullopt;
    }
    // The hit holds a non-const collider pointer while the box comes in as const; the cast only
    // fits the types, and the box is not changed here.
    return RaycastHit{const_cast<BoxCollider*>(&box), ray.origin + worldDir * enter, enter};
}
}  // namespace

// Boxes neither turned nor scaled, and boxes side by side, take shorter ways down to their own
// space: every hit is still the plain one to the bit, zeros' signs included.
TEST_F(PointerEventsTest, EveryBoxIsHitExactlyWhereThePlainArithmeticPutsIt) {
    // The holder is only moved, neither turned nor scaled, so each box's own turn and scale decide
    // which kind of case it is.
    GameObject* holder = GameObject::Create("Holder");
    holder->transform()->SetPosition({0.5f, -0.25f, 1.0f});
    const struct {
        Vector3 at, euler, scale, size;
    } boxes[] = {
        {{0.0f, 0.0f, 0.0f}, {}, Vector3::one(), {1.0f, 0.2f, 1.0f}},      // straight under the ray: zeros
        {{-0.0f, 0.0f, -0.0f}, {}, Vector3::one(), {1.0f, 0.2f, 1.0f}},    // negative zeros
        {{1.25f, 0.1f, -2.5f}, {}, Vector3::one(), {1.0f, 0.2f, 1.0f}},    // plain
        {{3.0f, 0.0f, 1.5f}, {}, {2.0f, 0.5f, 1.5f}, {1.0f, 0.2f, 1.0f}},  // scaled
        {{-2.5f, 0.3f, 2.0f}, {0.0f, 35.0f, 0.0f}, Vector3::one(), {1.0f, 0.2f, 1.0f}},       // turned
        {{-4.0f, 0.0f, -3.0f}, {10.0f, 0.0f, 5.0f}, {1.0f, 0.0f, 1.0f}, {1.0f, 0.2f, 1.0f}},  // flat
        {{4.5f, 0.0f, -1.0f}, {}, Vector3::one(), {0.0f, 0.2f, 1.0f}},                        // no width
    };
    // The order is kept because it is also the sibling order under the holder, and the search for
    // the nearest box below runs through it.
    std::vector<BoxCollider*> placed;
    for (const auto& b : boxes) {
        GameObject* go = GameObject::Create("Box");
        go->transform()->SetParent(holder->transform(), false);
        go->transform()->SetLocalPosition(b.at);
        go->transform()->SetLocalEulerAngles(b.euler);
        go->transform()->SetLocalScale(b.scale);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(b.size);
        placed.push_back(box);
    }
    // Comparing bytes is stricter than ==, which treats 0 and -0 as equal. Hits at zero
    // coordinates must agree in sign too.
    auto sameBits = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof(a)) == 0; };
    for (BoxCollider* aimed : placed)
        for (Vector3 off : {Vector3{}, Vector3{0.3f, 0.0f, -0.2f}, Vector3{-0.0f, 0.0f, 0.45f}}) {
            // Each box is aimed at its centre, at a point off centre and at 0.45 along z, which is
            // just inside an unscaled, unturned box's half depth of 0.5. Some of these rays miss
            // other boxes, so misses are compared as well as hits.
            const Vector3 at = aimed->transform()->Position() + off;
            // One ray comes from the camera, the other starts 5 above the point and goes straight
            // down. The second has exact zeros in x and z, so for an unturned box those axes take
            // the branch for parallel rays in PlainHit.
            for (const Ray& ray :
                 {camera->ScreenPointToRay(ScreenOf(at)), Ray{at + Vector3{0.0f, 5.0f, 0.0f}, {0.0f, -1.0f, 0.0f}}}) {
                // Each box alone, then all of them in one sweep, in turn and again.
                for (BoxCollider* box : placed) {
                    const auto plain = PlainHit(*box, ray, 100.0f);
                    // The second pass repeats the same question, so an answer that depends on
                    // something kept from the first would show up here.
                    for (int pass = 0; pass < 2; ++pass) {
                        const auto hit = box->Raycast(ray, 100.0f);
                        ASSERT_EQ(hit.has_value(), plain.has_value());
                        if (!hit) continue;
                        EXPECT_TRUE(sameBits(hit->distance, plain->distance)) << hit->distance;
                        EXPECT_TRUE(sameBits(hit->point, plain->point)) << hit->point.x << ", " << hit->point.z;
                    }
                }
                const auto nearest = Physics::Raycast(ray, 100.0f);
                // The strict comparison keeps the earlier box when two are equally far. The first
                // two boxes do tie, since they differ only in the signs of their zeros. Only
                // distance and point are compared afterwards, so the test does not say which of
                // the tied boxes is reported.
                std::optional<RaycastHit> expected;
                for (BoxCollider* box : placed)
                    if (auto plain = PlainHit(*box, ray, 100.0f);
                        plain && (!expected || plain->distance < expected->distance))
                        expected = plain;
                ASSERT_EQ(nearest.has_value(), expected.has_value());
                if (!nearest) continue;
                EXPECT_TRUE(sameBits(nearest->distance, expected->distance));
                EXPECT_TRUE(sameBits(nearest->point, expected->point));
            }
        }
}

TEST_F(PointerEventsTest, TheHandlerIsTheFirstOneOnTheHitObjectOrAboveIt) {
    GameObject* flower = GameObject::Create("Flower");
    // The handler stands on the parent and the collider on the child, so the touch arrives only if
    // the search climbs from the object hit.
    auto* handler = flower->AddComponent<Touched>();
    GameObject* petal = GameObject::Create("Petal");
    petal->transform()->SetParent(flower->transform(), false);
    petal->transform()->SetPosition({1.0f, 0.0f, -3.0f});
    petal->AddComponent<BoxCollider>();
    PointerEvents::Tap(ScreenOf({1.0f, 0.0f, -3.0f}));
    EXPECT_EQ(handler->downs, 1);
    handler->SetEnabled(false);
    PointerEvents::Tap(ScreenOf({1.0f, 0.0f, -3.0f}));
    EXPECT_EQ(handler->downs, 1) << "a disabled handler is passed over";
}

namespace {
// Handlers that lie away from the start of their object, one behind a virtual base, beside a
// class that handles nothing.
struct Padding {
    // A virtual destructor gives this class its own hidden table pointer, and the bytes below add
    // to its size. Both push the bases that follow it further from the start of the object.
    virtual ~Padding() = default;
    char bytes[24] = {};
};
// With a virtual base, the place of the handler within the object depends on the complete class,
// so it has to be found through the object at run time and not from a fixed offset.
struct UpCounter : public virtual IPointerUpHandler {
    void OnPointerUp(const PointerEventData&) override { ++ups; }
    int ups = 0;
};
// Its two handler interfaces start at different addresses, and neither is the address of the
// Behaviour. A call through an unadjusted pointer would run with the wrong object address and
// count in the wrong memory.
class FarTouched : public Behaviour, public Padding, public IPointerDownHandler, public UpCounter {
public:
    void OnPointerDown(const PointerEventData&) override { ++downs; }
    int downs = 0;
};
// It has the same leading bases as FarTouched but implements no handler, so a lookup has to tell
// the classes apart and pass over this one.
class Inert : public Behaviour, public Padding {};
}  // namespace

TEST_F(PointerEventsTest, EachObjectOfAClassGetsItsOwnTouchWhereverItsHandlerLiesInIt) {
    std::vector<FarTouched*> cells;
    for (int i = 0; i < 3; ++i) {
        GameObject* go = GameObject::Create("Far" + std::to_string(i));
        go->transform()->SetPosition({3.0f * static_cast<float>(i), 0.0f, 2.0f});
        go->AddComponent<BoxCollider>()->SetSize({1.0f, 0.2f, 1.0f});
        // The component that handles nothing is added before the one that does, so the lookup
        // meets it first and must go on.
        go->AddComponent<Inert>();
        cells.push_back(go->AddComponent<FarTouched>());
    }
    GameObject* plain = GameObject::Create("Plain");
    plain->transform()->SetPosition({-3.0f, 0.0f, 2.0f});
    plain->AddComponent<BoxCollider>()->SetSize({1.0f, 0.2f, 1.0f});
    plain->AddComponent<Inert>();
    // The order jumps between objects of one class, so anything remembered about the class must
    // not bring along an earlier object's address. Each round touches object 0 twice and the
    // others once; two rounds give 4, 2 and 2.
    for (int round = 0; round < 2; ++round)
        for (int i : {2, 0, 1, 0}) PointerEvents::Tap(ScreenOf({3.0f * static_cast<float>(i), 0.0f, 2.0f}));
    // A collider without a handler still takes the touch: Tap returns the object hit, not the
    // object that handled it.
    EXPECT_EQ(PointerEvents::Tap(ScreenOf({-3.0f, 0.0f, 2.0f})), plain) << "taken, handled by nothing";
    const int expected[] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(cells[static_cast<size_t>(i)]->downs, expected[i]) << i;
        EXPECT_EQ(cells[static_cast<size_t>(i)]->ups, expected[i]) << i;
    }
    EXPECT_EQ(PointerEvents::HandlerFor<IPointerDownHandler>(plain), nullptr);
    // The expected value is the compiler's own conversion to the interface, which applies the
    // right address shift through the virtual base.
    EXPECT_EQ(PointerEvents::HandlerFor<IPointerUpHandler>(cells[1]->gameObject()),
              static_cast<IPointerUpHandler*>(cells[1]));
}

TEST_F(PointerEventsTest, UiCoveringThePointTakesTheTouchFirst) {
    Touched* cell = Cell("Cell", {0.0f, 0.0f, 0.0f});
    const Vector2 point = ScreenOf({0.0f, 0.0f, 0.0f});
    // The cell spans 96 pixels; the panel covers its middle 40.
    Image* panel = Overlay({point.x - 20.0f, point.y - 20.0f, 40.0f, 40.0f});
    // The panel has no handler either, yet it keeps the touch from the cell: covering the point is
    // enough.
    EXPECT_EQ(PointerEvents::Tap(point), panel->gameObject());
    EXPECT_EQ(cell->downs, 0);
    // A touch just outside the panel reaches the cell; so does one when the panel lets rays through.
    EXPECT_EQ(PointerEvents::Tap({point.x + 30.0f, point.y}), cell->gameObject());
    panel->SetRaycastTarget(false);
    EXPECT_EQ(PointerEvents::Tap(point), cell->gameObject());
    panel->SetRaycastTarget(true);
    // The group is put on the canvas, the image's parent, so it shows that a group's setting
    // reaches the elements below it. The image is a raycast target again by now, so the group
    // alone lets the touch through.
    auto* group = panel->transform()->Parent()->gameObject()->AddComponent<CanvasGroup>();
    group->SetBlocksRaycasts(false);
    EXPECT_EQ(PointerEvents::Tap(point), cell->gameObject());
    // The three presses are the one beside the panel, the one with the raycast target off and the
    // one through the group. The first tap, on the panel, added none.
    EXPECT_EQ(cell->downs, 3);
}

TEST_F(PointerEventsTest, TheTopCanvasWinsAndAButtonClicksOnlyWhenReleasedOverIt) {
    // The two images overlap between 100 and 200 on both axes. At (150, 150) the sort order
    // decides, 5 over 0, while (300, 300) lies on the lower one alone.
    Image* below = Overlay({0.0f, 0.0f, 400.0f, 400.0f}, 0);
    Image* above = Overlay({100.0f, 100.0f, 100.0f, 100.0f}, 5);
    auto* button = above->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick().AddListener([&] { ++clicks; });
    EXPECT_EQ(PointerEvents::Tap({150.0f, 150.0f}), above->gameObject());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(PointerEvents::Tap({300.0f, 300.0f}), below->gameObject());
    // Both points are over an image, so the release does land on something. The click still needs
    // press and release on the same button, and the count stays at the 1 from the tap above.
    PointerEvents::PointerDown({150.0f, 150.0f});
    PointerEvents::PointerUp({300.0f, 300.0f});
    EXPECT_EQ(clicks, 1) << "released off the button";
}

TEST_F(PointerEventsTest, AnUnmaskLetsTouchesThroughTheDimmingOnlyInsideItsHole) {
    Image* below = Overlay({0.0f, 0.0f, 400.0f, 400.0f}, 0);
    auto* target = below->gameObject()->AddComponent<Button>();
    int clicks = 0;
    target->onClick().AddListener([&] { ++clicks; });
    // The target's shape: a 60 x 40 rectangle centred at (150, 120).
    GameObject* shapeObject = GameObject::Create("Shape");
    auto* shape = shapeObject->AddComponent<RectTransform>();
    shape->SetParent(below->transform(), false);
    shape->SetAnchorMin({0.0f, 0.0f});
    shape->SetAnchorMax({0.0f, 0.0f});
    // The pivot is left at its default here, unlike in Overlay, and the position is the
    // rectangle's centre. The shape therefore covers x from 120 to 180 and y from 100 to 140.
    shape->SetAnchoredPosition({150.0f, 120.0f});
    shape->SetSizeDelta({60.0f, 40.0f});

    Image* dim = Overlay({0.0f, 0.0f, 400.0f, 400.0f}, 5);
    GameObject* holeObject = GameObject::Create("Hole");
    auto* holeRect = holeObject->AddComponent<RectTransform>();
    // The hole is a sibling of the dimming image under the same canvas, not a child of the target,
    // so FitTo has to carry the shape's place and size over from another canvas.
    holeRect->SetParent(dim->transform()->Parent(), false);
    auto* hole = holeObject->AddComponent<Unmask>();
    hole->FitTo(shape);
    EXPECT_EQ(holeRect->SizeDelta(), (Vector2{60.0f, 40.0f}));
    EXPECT_EQ(holeRect->Position(), shape->Position());
    // The filter sits on the dimming image and lets a touch pass where the hole covers the point.
    // The dimming then gives up the touch and the search goes on to the canvas below.
    dim->gameObject()->AddComponent<UnmaskRaycastFilter>()->SetTargetUnmask(hole);

    struct Case {
        Vector2 at;
        bool reachesTarget;
    };
    // The points test the edges of 120 to 180 by 100 to 140: (178, 138) is 2 inside both, (185,
    // 120) is 5 too far right, and (150, 145) is 5 beyond in y.
    const Case cases[] = {{{150.0f, 120.0f}, true},
                          {{178.0f, 138.0f}, true},
                          {{185.0f, 120.0f}, false},
                          {{150.0f, 145.0f}, false},
                          {{300.0f, 300.0f}, false}};
    for (const Case& c : cases) {
        // Clicks add up over the cases, so each case is judged by the change: one more click when
        // the touch reaches the target, none when the dimming takes it.
        const int before = clicks;
        GameObject* hit = PointerEvents::Tap(c.at);
        EXPECT_EQ(hit, c.reachesTarget ? below->gameObject() : dim->gameObject()) << c.at.x << ", " << c.at.y;
        EXPECT_EQ(clicks, before + (c.reachesTarget ? 1 : 0));
    }
    // A switched-off hole covers nothing.
    holeObject->SetActive(false);
    EXPECT_EQ(PointerEvents::Tap({150.0f, 120.0f}), dim->gameObject());
}

// Hits are found in lists of colliders and graphics; what wins must still follow the hierarchy,
// not the order the objects were made in.
TEST_F(PointerEventsTest, TiesGoByHierarchyOrderWhateverOrderThingsWereMadeIn) {
    Touched* first = Cell("First", {2.0f, 0.0f, 1.0f});
    Touched* second = Cell("Second", {2.0f, 0.0f, 1.0f});
    const Vector2 cell = ScreenOf({2.0f, 0.0f, 1.0f});
    EXPECT_EQ(PointerEvents::Raycast(cell)->object, first->gameObject())
        << "equal distances: the first in the hierarchy";
    // Index 0 moves Second in front of First among the root objects. The creation order stays the
    // same, so a changed winner shows that the hierarchy was asked.
    second->gameObject()->SetSiblingIndex(0);
    EXPECT_EQ(PointerEvents::Raycast(cell)->object, second->gameObject());
    // The two holders are created in this order, so Holder comes before LaterHolder and First wins
    // again. Ties must be settled by comparing the parents' places, not the cells' own index below
    // their parents.
    first->gameObject()->SetParent(GameObject::Create("Holder"));
    second->gameObject()->SetParent(GameObject::Create("LaterHolder"));
    EXPECT_EQ(PointerEvents::Raycast(cell)->object, first->gameObject());

    // Two canvases of one sort order: the first in the hierarchy is on top; within a canvas the
    // element drawn last; a nested canvas's own sort order does not count.
    Image* a = Overlay({0.0f, 0.0f, 100.0f, 100.0f});
    Image* b = Overlay({0.0f, 0.0f, 100.0f, 100.0f});
    const Vector2 ui{50.0f, 50.0f};
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, a->gameObject());
    // The canvas is moved, not the image, since each image is alone under its canvas.
    b->transform()->Parent()->gameObject()->SetSiblingIndex(0);
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, b->gameObject());
    GameObject* canvasB = b->transform()->Parent()->gameObject();
    GameObject* cover = GameObject::Create("Cover");
    auto* rt = cover->AddComponent<RectTransform>();
    rt->SetParent(canvasB->transform(), false);
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({0.0f, 0.0f});
    rt->SetPivot({0.0f, 0.0f});
    rt->SetSizeDelta({100.0f, 100.0f});
    Image* coverImage = cover->AddComponent<Image>();
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, cover) << "drawn after b";
    // As the first child, the cover is drawn before b and so lies under it.
    cover->SetSiblingIndex(0);
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, b->gameObject());
    // The cover gets a canvas of its own with order 50 and is moved behind b again; index 5 is
    // past the canvas's two children. It wins by its place in the drawing order, which the next
    // check makes clear.
    cover->AddComponent<Canvas>()->SetSortingOrder(50);
    cover->SetSiblingIndex(5);
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, cover);
    // Order 10 beats the nested 50 because the orders compared are those of the outermost
    // canvases, 10 against canvasB's 0.
    Image* top = Overlay({0.0f, 0.0f, 100.0f, 100.0f}, 10);
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, top->gameObject()) << "above the nested canvas's 50";
    top->transform()->Parent()->gameObject()->SetActive(false);
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, coverImage->gameObject());
    // The kept objects come after the loaded scenes.
    SceneManager::DontDestroyOnLoad(canvasB);
    EXPECT_EQ(PointerEvents::Raycast(ui)->object, a->gameObject());
}

// Whether an element takes the touch is asked before where it stands: the topmost of those that
// take it wins, whichever below or above it let the touch through.
TEST_F(PointerEventsTest, TheTopmostElementThatTakesTheTouchWinsOverThoseThatLetItThrough) {
    Touched* cell = Cell("Cell", {0.0f, 0.0f, 0.0f});
    const Vector2 point = ScreenOf({0.0f, 0.0f, 0.0f});
    // All layers cover the same 60 by 60 square centred on the cell, so position never decides;
    // only order and the groups do.
    const Rect over{point.x - 30.0f, point.y - 30.0f, 60.0f, 60.0f};
    Image* layers[] = {Overlay(over, 0), Overlay(over, 3), Overlay(over, 7)};  // bottom to top
    CanvasGroup* groups[3];
    // Each group stands on a canvas and so governs its whole layer, except where a group further
    // down ignores its parents.
    for (int k = 0; k < 3; ++k) groups[k] = layers[k]->transform()->Parent()->gameObject()->AddComponent<CanvasGroup>();
    // The middle layer's second image, drawn after its first: on top within its canvas.
    GameObject* second = GameObject::Create("Second");
    auto* rt = second->AddComponent<RectTransform>();
    rt->SetParent(layers[1]->transform()->Parent(), false);
    rt->SetAnchorMin({0.0f, 0.0f});
    rt->SetAnchorMax({0.0f, 0.0f});
    rt->SetPivot({0.0f, 0.0f});
    rt->SetAnchoredPosition(over.position());
    rt->SetSizeDelta(over.size());
    Image* secondImage = second->AddComponent<Image>();
    auto* secondGroup = second->AddComponent<CanvasGroup>();

    struct Case {
        bool through[3];
        bool secondThrough;
        GameObject* takes;
    };
    const Case cases[] = {
        {{false, false, false}, false, layers[2]->gameObject()},
        {{false, false, true}, false, secondImage->gameObject()},
        {{false, false, true}, true, layers[1]->gameObject()},
        {{false, true, true}, false, secondImage->gameObject()},  // its own group passes over its canvas's
        {{false, true, true}, true, layers[0]->gameObject()},
        {{true, false, true}, false, secondImage->gameObject()},
        {{true, true, true}, true, cell->gameObject()},
        {{true, true, false}, false, layers[2]->gameObject()},
    };
    // In the fourth case the top layer and the middle canvas let touches through, but the second
    // image's own group blocks and ignores its parents, so that image takes the touch. In the
    // fifth it lets go as well, and the bottom layer gets it. When every group lets go, the touch
    // falls to the cell in the world.
    for (const Case& c : cases) {
        // The cases say what lets the touch through, while the component says what blocks it,
        // hence the negation.
        for (int k = 0; k < 3; ++k) groups[k]->SetBlocksRaycasts(!c.through[k]);
        secondGroup->SetBlocksRaycasts(!c.secondThrough);
        secondGroup->SetIgnoreParentGroups(true);
        EXPECT_EQ(PointerEvents::Tap(point), c.takes)
            << c.through[0] << c.through[1] << c.through[2] << " second " << c.secondThrough;
    }
}

// Only objects holding a canvas group are asked whether a group stops the touch: a group added,
// disabled, destroyed or put on a second object between touches counts from the next touch on.
TEST_F(PointerEventsTest, ACanvasGroupCountsFromTheTouchAfterItIsAddedOrChangedUntilItGoes) {
    Touched* cell = Cell("Cell", {0.0f, 0.0f, 0.0f});
    const Vector2 point = ScreenOf({0.0f, 0.0f, 0.0f});
    Image* panel = Overlay({point.x - 20.0f, point.y - 20.0f, 40.0f, 40.0f});
    GameObject* canvasObject = panel->transform()->Parent()->gameObject();
    // The image one level further down, so a group can stand on its parent or its grandparent.
    GameObject* holder = GameObject::Create("Holder");
    // The holder's anchors and pivot are at the same corner as its canvas's, so the image's
    // offsets still mean the same pixels once it is moved under it. The assertion below confirms
    // this before any group exists.
    auto* holderRect = holder->AddComponent<RectTransform>();
    holderRect->SetParent(canvasObject->transform(), false);
    holderRect->SetAnchorMin({0.0f, 0.0f});
    holderRect->SetAnchorMax({0.0f, 0.0f});
    holderRect->SetPivot({0.0f, 0.0f});
    panel->transform()->SetParent(holder->transform(), false);
    ASSERT_EQ(PointerEvents::Tap(point), panel->gameObject());

    // The steps store the groups in these variables through their reference captures, and later
    // steps use them, so the steps depend on running in the order listed.
    CanvasGroup* onHolder = nullptr;
    CanvasGroup* onCanvas = nullptr;
    struct Step {
        const char* name;
        std::function<void()> change;
        GameObject* takes;
    };
    const Step steps[] = {
        {"a letting-through group on the grandparent",
         [&] { (onCanvas = canvasObject->AddComponent<CanvasGroup>())->SetBlocksRaycasts(false); }, cell->gameObject()},
        {"a blocking group between that ignores its parents",
         [&] {
             onHolder = holder->AddComponent<CanvasGroup>();
             onHolder->SetIgnoreParentGroups(true);
         },
         panel->gameObject()},
        {"that group disabled", [&] { onHolder->SetEnabled(false); }, cell->gameObject()},
        {"that group enabled again", [&] { onHolder->SetEnabled(true); }, panel->gameObject()},
        {"that group destroyed", [&] { Object::DestroyImmediate(onHolder); }, cell->gameObject()},
        {"a letting-through group on the image itself",
         [&] {
             // The canvas's group is removed first, so that the new group on the image is the only
             // one left and must be what lets the touch through. The next step destroys that one
             // too, and the panel blocks again.
             Object::DestroyImmediate(onCanvas);
             panel->gameObject()->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
         },
         cell->gameObject()},
        {"the image's group destroyed", [&] { Object::DestroyImmediate(panel->GetComponent<CanvasGroup>()); },
         panel->gameObject()},
    };
    // The nearest group decides unless it passes the question up. With the canvas letting touches
    // through, the holder's blocking group stops them while enabled; disabled or destroyed, it no
    // longer counts and the canvas's setting applies again.
    for (const Step& step : steps) {
        step.change();
        EXPECT_EQ(PointerEvents::Tap(point), step.takes) << step.name;
    }
}

// The top canvas is the highest sort order, the first in the hierarchy among equals, whatever
// order the canvases were made (and so listed) in.
TEST_F(PointerEventsTest, TheTopCanvasIsTheSameWhateverOrderTheCanvasesWereMadeIn) {
    struct Case {
        int orders[3];  // sort orders of the canvases first, second and third in the hierarchy
        int top;
    };
    // In {2, 1, 2} the first and third canvases share the highest order, and the first in the
    // hierarchy wins, so top is 0. The negative orders check that the highest is not sought from 0
    // upwards.
    const Case cases[] = {
        {{0, 0, 0}, 0}, {{0, 1, 1}, 1}, {{0, 0, 4}, 2}, {{2, 1, 2}, 0}, {{-1, -3, -1}, 0}, {{-2, -1, 5}, 2},
    };
    // The array must start sorted for next_permutation to go through all six orders. After the
    // last one it returns false and leaves the array sorted again, so the next case starts
    // properly without a reset.
    int made[3] = {0, 1, 2};
    for (const Case& c : cases) {
        do {
            Image* images[3] = {};
            for (int k : made) images[k] = Overlay({0.0f, 0.0f, 100.0f, 100.0f}, c.orders[k]);
            // Moving the canvases to the front from the last to the first leaves them as 0, 1, 2
            // in the hierarchy, whatever order they were made in.
            for (int k = 2; k >= 0; --k) images[k]->transform()->Parent()->gameObject()->SetSiblingIndex(0);
            EXPECT_EQ(PointerEvents::Raycast({50.0f, 50.0f})->object, images[c.top]->gameObject())
                << "orders " << c.orders[0] << "," << c.orders[1] << "," << c.orders[2] << " made " << made[0]
                << made[1] << made[2];
            // Destroying at once clears the canvases before the next round; one left behind could
            // win the next tie.
            for (Image* image : images) Object::DestroyImmediate(image->transform()->Parent()->gameObject());
        } while (std::next_permutation(std::begin(made), std::end(made)));
    }
}

// Two board cameras each meeting a box at the same distance: the touch goes to the first camera
// in the hierarchy's box, whichever camera was made first; a nearer box wins whatever the order.
TEST_F(PointerEventsTest, TiesBetweenCamerasGoToTheFirstCameraInTheHierarchy) {
    // The fixture's camera also looks down on this area, so its raycaster is switched off and only
    // the two cameras made below send rays.
    raycaster->SetEnabled(false);
    struct Case {
        bool secondMadeFirst;
        bool secondFirstInHierarchy;
        float secondHeight;  // of the box under the second camera; higher is nearer
        int takes;           // 0: the first camera's box, 1: the second's
    };
    const Case cases[] = {
        {false, false, 0.0f, 0}, {true, false, 0.0f, 0},  {false, true, 0.0f, 1},
        {true, true, 0.0f, 1},   {false, false, 1.0f, 1}, {true, true, -1.0f, 0},
    };
    for (const Case& c : cases) {
        GameObject* cameras[2] = {};
        Touched* boxes[2] = {};
        for (int made = 0; made < 2; ++made) {
            // k is the camera's identity and made its turn. With secondMadeFirst, the first turn
            // gives k = 1 and the second k = 0, so creation order changes while positions and
            // heights do not.
            const int k = c.secondMadeFirst ? 1 - made : made;
            cameras[k] = GameObject::Create("Camera");
            cameras[k]->transform()->SetPosition({10.0f * static_cast<float>(k), 20.0f, 0.0f});
            cameras[k]->transform()->SetEulerAngles({90.0f, 0.0f, 0.0f});
            cameras[k]->AddComponent<Camera>()->SetOrthographicSize(10.0f);
            cameras[k]->AddComponent<PhysicsRaycaster>();
            // The box tops are 0.1 above their heights, so at equal heights both cameras meet
            // theirs at 19.9. Raising the second box by 1 gives 18.9 and makes it the nearer one;
            // lowering it by 1 gives 20.9.
            boxes[k] = Cell("Box", {10.0f * static_cast<float>(k), 0.0f, 0.0f}, k == 1 ? c.secondHeight : 0.0f);
        }
        // Only one camera needs moving: at index 0 it comes before the other, whichever was made
        // first.
        cameras[c.secondFirstInHierarchy ? 1 : 0]->SetSiblingIndex(0);
        // Both cameras have the same settings and each box lies right under its own camera, so the
        // centre of the first view is also the centre of the second. One screen point therefore
        // meets both boxes, though they are 10 units apart.
        const Vector3 centre = cameras[0]->GetComponent<Camera>()->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
        EXPECT_EQ(PointerEvents::Raycast({centre.x, centre.y})->object, boxes[c.takes]->gameObject())
            << c.secondMadeFirst << c.secondFirstInHierarchy << " " << c.secondHeight;
        // Cameras and boxes are removed at once, so the next case has only its own pair to choose
        // from.
        for (int k = 0; k < 2; ++k) {
            Object::DestroyImmediate(cameras[k]);
            Object::DestroyImmediate(boxes[k]->gameObject());
        }
    }
}

/*
 * Drives buttons, a scroll view and a label through pointer events and activation, and checks
 * which callbacks run and in what order. Hook overrides in the small test subclasses and the
 * listeners registered by the tests append words to one shared trace, and most tests compare that
 * whole vector, so an extra, missing or misplaced call fails them. The trace outlives each
 * fixture, so SetUp empties it before every test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/tessara/ui/runtime/BaseButton.h"
#include "framework/tessara/ui/runtime/BaseTextLabel.h"
#include "framework/tessara/ui/runtime/ScrollRectExtender.h"
#include "platform/ui/RectTransform.h"
#include "support/TweenWorld.h"

using namespace Tessara::UI::Runtime;
using engine::PointerEventData;

namespace {
// At namespace scope so that the hook overrides and the captureless lambdas can write to it
// without a pointer to the fixture.
std::vector<std::string> g_trace;

class TracedButton : public BaseButton {
protected:
    void OnAnyClick() override { g_trace.push_back("any"); }
    void OnClickResolved() override { g_trace.push_back("resolved"); }
};

struct Target {
    std::string name;
};

class KeyLabel : public BaseTextLabel<int> {
protected:
    void OnExtendMethod() override { g_trace.push_back("extend " + std::to_string(key)); }
};

class InHouseUiTest : public testing_support::TweenTest {
protected:
    void SetUp() override {
        TweenTest::SetUp();
        g_trace.clear();
    }
    // Each button made here already carries an onClick listener, so a delivered click leaves
    // "onClick" in the trace even when the test sets no listener of its own.
    TracedButton* MakeButton() {
        auto* b = engine::GameObject::Create("button")->AddComponent<TracedButton>();
        b->onClick().AddListener([] { g_trace.push_back("onClick"); });
        return b;
    }
    // Left as constructed: the tests rely on a default event counting as a left click.
    PointerEventData left;
};
}  // namespace

TEST_F(InHouseUiTest, AClickDeliversInOrder) {
    TracedButton* b = MakeButton();
    Target t{"shop"};
    b->SetClickListener<Target>(&t, [](Target* x) { g_trace.push_back("listener " + x->name); });
    b->OnPointerClick(left);
    // The listener set through SetClickListener runs ahead of the onClick event, and the two hooks
    // follow, OnAnyClick last.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"listener shop", "onClick", "resolved", "any"}));
}

TEST_F(InHouseUiTest, IgnoredClicksCallNothing) {
    TracedButton* b = MakeButton();
    PointerEventData right;
    right.button = PointerEventData::InputButton::Right;
    b->OnPointerClick(right);
    b->SetInteractable(false);
    b->OnPointerClick(left);
    // Made interactable again first, so that the last click is refused for the disabled component
    // alone.
    b->SetInteractable(true);
    b->SetEnabled(false);
    b->OnPointerClick(left);
    EXPECT_TRUE(g_trace.empty());
}

// In Animated mode a click calls only OnAnyClick at once and arms the delivery; ExecuteListener
// then runs onClick and OnClickResolved. Two clicks arm a single delivery, so the second
// ExecuteListener adds nothing to the trace.
TEST_F(InHouseUiTest, AnAnimatedButtonDeliversOneArmedClick) {
    TracedButton* b = MakeButton();
    b->m_Type = BaseButton::ClickType::Animated;
    b->OnPointerClick(left);
    b->OnPointerClick(left);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"any", "any"}));
    b->ExecuteListener();
    b->ExecuteListener();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"any", "any", "onClick", "resolved"}));
}

TEST_F(InHouseUiTest, ANewListenerReplacesTheOldAndOnlyBaseButtonsTakeOne) {
    TracedButton* b = MakeButton();
    Target first{"first"}, second{"second"};
    b->SetClickListener<Target>(&first, [](Target* x) { g_trace.push_back(x->name); });
    BaseButtonExtension::SetOnClick<Target>(b, &second, [](Target* x) { g_trace.push_back("new " + x->name); });
    // A string is no Target, yet the listener still replaces the earlier one and is called with
    // null. "null" at the front of the trace shows that neither "first" nor "new second" ran
    // before it.
    b->SetClickListener<Target>(std::string("not a target"), [](Target* x) { g_trace.push_back(x ? "t" : "null"); });
    b->OnPointerClick(left);
    EXPECT_EQ(g_trace.front(), "null");

    auto* plain = engine::GameObject::Create("plain")->AddComponent<engine::Button>();
    int clicks = 0;
    plain->onClick().AddListener([&] { ++clicks; });
    // Emptied here so that the exact comparison below sees just the errors of the two SetOnClick
    // calls that follow.
    console->Clear();
    BaseButtonExtension::SetOnClick<Target>(plain, &first, [](Target*) { g_trace.push_back("never"); });
    plain->OnPointerClick(left);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(std::count(g_trace.begin(), g_trace.end(), "never"), 0);
    // Handing the listener to something that cannot take it is said, not dropped silently.
    BaseButtonExtension::SetOnClick<Target>(nullptr, &first, [](Target*) { g_trace.push_back("never"); });
    EXPECT_EQ(console->Messages(engine::ConsoleEntryType::Error),
              (std::vector<std::string>{
                  "BaseButtonExtension.SetOnClick: 'plain' is no BaseButton; its listeners stay as they are",
                  "BaseButtonExtension.SetOnClick: no button given"}));
}

TEST_F(InHouseUiTest, TheExtenderReportsDragsOnlyWhileDraggable) {
    auto* view = engine::GameObject::Create("view");
    view->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 100});
    auto* scroll = view->AddComponent<ScrollRectExtender>();
    auto* content = engine::GameObject::Create("content")->AddComponent<engine::RectTransform>();
    content->SetParent(view->transform(), false);
    // The content is 300 units taller than the view, which leaves room for the 50-unit drag below.
    content->SetSizeDelta({100, 400});
    scroll->SetContent(content);
    Target t{"page"};
    scroll->RegisterOnDragBegin<Target>(&t, [](Target* x) { g_trace.push_back("begin " + x->name); });
    scroll->RegisterOnDrag<Target>(&t, [](Target*) { g_trace.push_back("drag old"); });
    // A second registration replaces the first, so "drag old" must not show up in the trace.
    scroll->RegisterOnDrag<Target>(&t, [](Target*) { g_trace.push_back("drag"); });
    scroll->RegisterOnDragEnd<Target>(&t, [](Target*) { g_trace.push_back("end"); });

    scroll->isDraggable = false;
    PointerEventData e;
    scroll->OnBeginDrag(e);
    e.position = {0, 50};
    scroll->OnDrag(e);
    scroll->OnEndDrag(e);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(content->AnchoredPosition(), engine::Vector2::zero());

    scroll->isDraggable = true;
    // The event still holds y = 50 from the refused drag; starting again at 0 makes the next move
    // a full 50 units.
    e.position = {0, 0};
    scroll->OnBeginDrag(e);
    EXPECT_TRUE(scroll->dragging());
    e.position = {0, 50};
    scroll->OnDrag(e);
    EXPECT_EQ(content->AnchoredPosition().y, 50.0f);
    scroll->OnEndDrag(e);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(g_trace, (std::vector<std::string>{"begin page", "drag", "end"}));

    scroll->OnBeginDrag(e);
    // With dragging switched off, OnEndDrag is ignored and leaves the flag set; deactivating the
    // object is what clears it.
    scroll->isDraggable = false;
    scroll->OnEndDrag(e);
    EXPECT_TRUE(scroll->dragging());  // switched off mid-drag: still set
    view->SetActive(false);
    EXPECT_FALSE(scroll->dragging());
}

TEST_F(InHouseUiTest, LabelsRunTheirExtensionWhenCreated) {
    auto* go = engine::GameObject::Create("label");
    // Inactive while the component is added, so the extension hook waits until key is set.
    // Activating the object then runs it once and it sees 7.
    go->SetActive(false);
    auto* label = go->AddComponent<KeyLabel>();
    label->key = 7;
    go->SetActive(true);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"extend 7"}));
}

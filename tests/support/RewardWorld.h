/*
 * Lets a test watch rewards reach their targets on a real UI service. SetUp points the shared
 * RewardLog at the fixture's own vector, registers the screen's template and hands the panel lists
 * to the service. Once OpenScreen has shown the screen, GetRewardTarget turns a currency or
 * booster type into one of its logging targets. Each call on a target becomes a line stamped with
 * the frame, and tests pick lines out by prefix, so they can check order and timing as well as
 * amounts.
 */
#pragma once
// The UI world with the reward fly-in in the Global list and a screen that names reward targets:
// coin and gem counters and one target for every booster, each writing what it is told to a log.
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "support/UIWorld.h"
#include "ui/reward/UIBaseRewardTarget.h"
#include "ui/reward/UIObtainRewardPanel.h"
#include "ui/widgets/UICurrency.h"

namespace testing_support {

// Writes "name:appear", "name:arrive:<amount>" and "name:last" with the frame to the log.
struct RewardLog {
    struct Line {
        std::string text;
        int frame = 0;
    };
    // Static because the targets are built by a template function that gets no reference to the
    // fixture. While it is null, Note drops what it is given.
    static inline std::vector<Line>* lines = nullptr;
    static void Note(const std::string& text) {
        if (lines) lines->push_back({text, static_cast<int>(engine::Time::FrameCount())});
    }
};

class LoggedCurrency : public Kestro::UI::UICurrency {
public:
    // The base is not called here, so an appearance leaves a log line and nothing else; arrivals
    // do go on to the base.
    void Appear() override { RewardLog::Note(Name() + ":appear"); }
    void OnRewardReachedTarget(int amount) override {
        RewardLog::Note(Name() + ":arrive:" + std::to_string(amount));
        UICurrency::OnRewardReachedTarget(amount);
    }
    void OnLastRewardReachedTarget() override { RewardLog::Note(Name() + ":last"); }
    // The log prefix comes from the currency type, not from the object's name, so lines do not
    // start with "_coinCurrency".
    std::string Name() const { return EnumName(_currencyType); }
};

class LoggedTarget : public Kestro::UI::UIBaseRewardTarget {
public:
    void Appear() override { RewardLog::Note(gameObject()->Name() + ":appear"); }
    void OnRewardReachedTarget(int amount) override {
        RewardLog::Note(gameObject()->Name() + ":arrive:" + std::to_string(amount));
        // Called after the note, so the arrival line precedes anything the base handling might
        // log.
        UIBaseRewardTarget::OnRewardReachedTarget(amount);
    }
    void OnLastRewardReachedTarget() override { RewardLog::Note(gameObject()->Name() + ":last"); }
};

class RewardScreen : public Kestro::UI::UIBasePanel, public Kestro::UI::IContainRewardTarget {
public:
    static void Build(engine::GameObject& root) {
        namespace T = Kestro::UI::PanelTemplate;
        engine::RectTransform* container = T::Root(root);
        auto* screen = root.AddComponent<RewardScreen>();
        screen->coin = Kestro::UI::UICurrency::Create<LoggedCurrency>(container, "_coinCurrency", CurrencyType::Coin,
                                                                      {0.3f, 0.95f});
        screen->gem =
            Kestro::UI::UICurrency::Create<LoggedCurrency>(container, "_gemCurrency", CurrencyType::Gem, {0.7f, 0.95f});
        for (BoosterType type : AllBoosterTypes) {
            // Spreads the boosters along the bottom by enum value: value 0 sits at x 0.2, value 1
            // at 0.4, value 3 at 0.8.
            engine::RectTransform* rect =
                T::Rect(container, EnumName(type), {0.2f + 0.2f * static_cast<float>(type), 0.1f}, {120.0f, 120.0f});
            auto* target = rect->gameObject()->AddComponent<LoggedTarget>();
            target->_animator = T::Animator(rect->gameObject(), {{"Collected", 0.2f}});
            target->_collectedAnimation = "Collected";
            // GetRewardTarget indexes this vector by enum value, so AllBoosterTypes has to run
            // from 0 upwards without gaps for each type to find its own target.
            screen->boosters.push_back(target);
        }
    }

    using IContainRewardTarget::GetRewardTarget;
    Kestro::UI::IRewardTarget* GetRewardTarget(CurrencyType type) override {
        if (type == CurrencyType::Coin) return coin;
        if (type == CurrencyType::Gem) return gem;
        // Currencies without a counter on this screen, such as SpinTicket, have no target.
        return nullptr;
    }
    Kestro::UI::IRewardTarget* GetRewardTarget(BoosterType type) override {
        return boosters[static_cast<size_t>(type)];
    }

    LoggedCurrency* coin = nullptr;
    LoggedCurrency* gem = nullptr;
    std::vector<LoggedTarget*> boosters;

protected:
    void OnBeforeFocus() override {
        // Build only creates the counters; they are initialised here, each time the panel is about
        // to take focus.
        coin->Init();
        gem->Init();
    }
    // Both transitions finish at once, so the screen adds no animation frames of its own to the
    // logged timings.
    engine::Task<> TransitionInAsync(engine::CancellationToken) override { co_return; }
    engine::Task<> TransitionOutAsync(engine::CancellationToken) override { co_return; }
};

class RewardWorld : public UIWorld {
protected:
    void SetUp() override {
        UIWorld::SetUp();
        RewardLog::lines = &lines;
        engine::Resources::RegisterTemplate("Test/RewardScreen", &RewardScreen::Build);
        Kestro::UI::UIPrefabDefinitions lists;
        lists.Global = {TransitionEntry(), Entry(Kestro::UI::UIObtainRewardPanel::Id, PanelLayer::Overlay, 5,
                                                 Kestro::UI::UIObtainRewardPanel::TemplatePath)};
        lists.Game = {Entry("RewardScreen", PanelLayer::Default, 1, "Test/RewardScreen"),
                      Entry("Shop", PanelLayer::Popup, 3, "Test/Shop")};
        ui->SetPanelLists(lists);
    }
    void TearDown() override {
        // Cleared before the base tears the UI down, so targets that are still alive then can no
        // longer write to the fixture's vector.
        RewardLog::lines = nullptr;
        UIWorld::TearDown();
    }
    RewardScreen* Screen() const { return Panel<RewardScreen>("RewardScreen"); }
    Kestro::UI::UIObtainRewardPanel* Overlay() const {
        return Panel<Kestro::UI::UIObtainRewardPanel>(Kestro::UI::UIObtainRewardPanel::Id);
    }
    void OpenScreen() {
        ui->ShowPanel("RewardScreen");
        Settle();
    }
    // The log lines that start with prefix.
    std::vector<RewardLog::Line> Lines(const std::string& prefix) const {
        std::vector<RewardLog::Line> out;
        // rfind with position 0 matches only at the start: "A:arrive" picks "A:arrive:5" and
        // "A:arrive:12" but not "BA:arrive:5". An empty prefix returns the whole log.
        for (const auto& line : lines)
            if (line.text.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    static RewardData Coins(int quantity) {
        // The constructor wants a booster even for a currency reward, so UNDO is a filler; the
        // currency itself is set separately.
        RewardData reward(RewardType::Currency, BoosterType::UNDO, quantity);
        reward.SetCurrencyType(CurrencyType::Coin);
        return reward;
    }
    static RewardData Gems(int quantity) {
        RewardData reward(RewardType::Currency, BoosterType::UNDO, quantity);
        reward.SetCurrencyType(CurrencyType::Gem);
        return reward;
    }
    // Reads the balance from the currency data, not from the counter on the screen.
    static int Saved(CurrencyType type) { return DataShortcut::Currency().GetCurrency(type); }

    std::vector<RewardLog::Line> lines;
};

}  // namespace testing_support

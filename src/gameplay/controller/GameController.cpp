/*
 * Runs a level from loading to the win: it builds a stage's cells, pieces and picture, moves on to
 * the next stage, and tears an attempt down for a reset or reload. Setup wires the scene first;
 * Initialize then builds the stage m_StageIndex names, and NextStage repeats the same build one
 * stage further along. The attempt's tweens and waits take their token from one cancellation
 * source, which EndAttempt cancels and replaces. EndAttempt also walks the pooled copies and the
 * scene's parts to end what still animates, so it runs before the grid is reset and rebuilt.
 */
#include "gameplay/controller/GameController.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <utility>

#include <fmt/format.h>

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/logging/QLogger.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "gameplay/board/BoardRuntime.h"
#include "gameplay/board/Item.h"
#include "gameplay/controller/GameHooks.h"
#include "gameplay/controller/IGamePanel.h"
#include "gameplay/picture/PicturePainter.h"
#include "platform/async/Awaitables.h"
#include "platform/async/DestroyToken.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/loop/Console.h"
#include "platform/render/RenderAssets.h"
#include "platform/tween/Tween.h"

using Main::Scripts::Gameplay::BoardRuntime;
using Main::Scripts::Gameplay::GameHooks;

// ---- Stage notches ----

GameController::StageSymbol::StageSymbol(engine::Transform* notch) : transform(notch) {
    if (notch == nullptr) return;
    if (engine::Transform* light = notch->Find("notch_doing"))
        activeRenderer = light->GetComponent<engine::SpriteRenderer>();
}

void GameController::StageSymbol::Enable(bool value) {
    if (transform) transform->gameObject()->SetActive(value);
}

void GameController::StageSymbol::ActiveSmooth(float duration, const engine::CancellationToken& attempt) {
    if (activeRenderer == nullptr) return;
    activeRenderer->gameObject()->SetActive(true);
    // Read for its height, which the tween keeps while the width grows from 0 to 0.3.
    m_CurrentSize = activeRenderer->Size();
    engine::Ref<engine::SpriteRenderer> light(activeRenderer);
    const float height = m_CurrentSize.y;
    engine::Tweens::Float(0.0f, 0.3f, duration,
                          [light, height](float value) {
                              if (light) light->SetSize({value, height});
                          })
        .SetTarget(activeRenderer)
        .SetCancellation(attempt);
    // Records the final width at once; while the tween runs, the light itself is still narrower
    // than this.
    m_CurrentSize.x = 0.3f;
}

// Null when the active controller is of another class or there is none, so callers have to check.
GameController* GameController::Current() { return dynamic_cast<GameController*>(Core::Controller()); }

// ---- Set-up ----

void GameController::Setup(const SceneParts& parts) {
    using engine::RequireWired;
    m_View = RequireWired(this, parts.view, "view");
    m_PicturePainter = RequireWired(this, parts.picturePainter, "picturePainter");
    m_MainCamera = RequireWired(this, parts.mainCamera, "mainCamera");
    // The one part taken without RequireWired; InitializeTheme skips it when it is null.
    m_Background = parts.background;
    m_GridController = RequireWired(this, parts.gridController, "gridController");
    m_ItemController = RequireWired(this, parts.itemController, "itemController");
    m_AnimationHolder = RequireWired(this, parts.animationHolder, "animationHolder");
    m_FxHolder = RequireWired(this, parts.fxHolder, "fxHolder");
    m_PfbItemCollected = RequireWired(this, parts.itemCollected, "itemCollected");
    m_PfbDummyPot = RequireWired(this, parts.dummyPot, "dummyPot");
    m_PfbAirBlower = RequireWired(this, parts.airBlower, "airBlower");
    pfbCollectSlot_ = RequireWired(this, parts.collectSlot, "collectSlot");
    // Cleared before filling, so a second Setup replaces the slots and notches instead of adding
    // to them.
    m_CollectSlots.clear();
    for (engine::Transform* slot : parts.collectSlots) m_CollectSlots.emplace_back(slot);
    m_StageSymbols.clear();
    for (engine::Transform* notch : parts.stageNotches) m_StageSymbols.emplace_back(notch);
    // The template's material, shared by every copy: a copy made now tells which one it is.
    dummyPotMaterial_.reset();
    engine::GameObject* probe = engine::Instantiate(*m_PfbDummyPot);
    if (engine::GameObject* pot = probe->FindChild("Pot"))
        if (auto* renderer = pot->GetComponent<engine::Renderer>()) dummyPotMaterial_ = renderer->SharedMaterial();
    engine::Object::DestroyImmediate(probe);
}

// Null until InitializeTheme has created the config.
const Game::Definitions::ThemeAsset* GameController::Theme() { return m_ThemeConfig ? m_ThemeConfig->data() : nullptr; }

std::vector<engine::Transform*> GameController::CollectSlots() const {
    std::vector<engine::Transform*> slots;
    // Slots that are gone are left out, so an index into the result need not match one into
    // m_CollectSlots.
    for (const auto& slot : m_CollectSlots)
        if (slot) slots.push_back(slot.Get());
    return slots;
}

// ---- The level ----

void GameController::Initialize() {
    levels_.EnsureContent();
    auto asset = levels_.LoadPlayable();
    const int current = DataShortcut::Level().Current();
    // The level works on its own coloured copy, as ShuffleData below receives the stage's cells by
    // mutable reference.
    m_LevelAsset = levels_.ColouredCopy(*asset);
    // Points into m_LevelAsset, so it has to be taken again whenever the asset is replaced or the
    // stage index changes. A stage index outside the level throws here.
    m_StageData = &m_LevelAsset->Stages.at(static_cast<size_t>(m_StageIndex));

    const auto& saved = DataShortcut::LevelShuffleData().shuffleInformation;
    // A shuffle kept in the save wins over the one the level service supplies. If neither exists,
    // an empty one stands in, because ShuffleData dereferences the pointer without a check.
    m_ScriptableShuffle = saved ? std::make_shared<const ShuffleInformation>(*saved) : levels_.Shuffle()();
    if (!m_ScriptableShuffle) m_ScriptableShuffle = std::make_shared<ShuffleInformation>();

    InitializeTheme();
    // Has to precede the build: Generate colours the flowers from these maps, and the painter is
    // handed this stage's counts further down.
    m_ItemController->InitializeMatchingColors(*m_LevelAsset);
    // Shuffled before either Generate call, so that the grid and the pieces are built from the
    // same arrangement. The grid comes before the items because they are placed on its cells.
    ShuffleData(m_StageIndex, m_StageData->Data);
    int offset = 0;
    m_GridController->Generate(*m_StageData, *m_MainCamera, m_TotalOffset, offset);
    m_ItemController->Generate(m_StageIndex, *m_StageData, *m_GridController);
    // Generate reports this stage's offset through its last argument; the running total tells the
    // next stage where to start.
    m_TotalOffset += offset;
    m_PicturePainter->InitializeBoard(m_LevelAsset, m_StageIndex,
                                      m_ItemController->GetColorCountPerStage(m_StageIndex));
    InvokeStateChanged(true);

    auto* panel = GameHooks::GamePanel();
    // ShowTutorial stands before the level and stage tests, so a panel that exists gets the call
    // on each build, whatever the level. The flower is focused just on the first stage of level 0.
    if (panel != nullptr && panel->ShowTutorial() && current == 0 && m_StageIndex == 0) {
        const auto& grid = m_GridController->gridMap();
        // Goes from the highest row index down and from column 0 up, and stops at the first cell
        // with a flower listener, so at most one flower is focused.
        for (int r = grid.Rows() - 1; r >= 0; --r)
            for (int c = 0; c < grid.Columns(); ++c)
                if (GridItem* cell = grid(r, c); cell != nullptr && cell->itemListener() != nullptr) {
                    if (auto* flower = cell->itemListener()->handler()) flower->FocusByVirateAnimation();
                    return;
                }
    }
}

namespace {
// The garden theme the player equipped in the skins shop shows behind normal levels; hard levels
// keep their own look.
std::string BackgroundOf(bool hard, const Game::Definitions::ThemeAsset& theme) {
    using Kestro::Services::ServiceContainer;
    // Without the skins and the save there is no equipped theme: the level's own shows.
    if (hard || !ServiceContainer::IsLoaded<Kestro::Services::DefinitionService>() ||
        !ServiceContainer::IsLoaded<DataService>())
        return theme.sprBackground;
    const auto* equipped =
        Core::Definition().Skin().GetBackgroundDefinition(DataShortcut::SkinShop().GetSelectedId(SkinType::THEME));
    // An equipped theme without a background path falls back to the level's own picture.
    return equipped && !equipped->backgroundAsset.ResourcePath.empty() ? equipped->backgroundAsset.ResourcePath
                                                                       : theme.sprBackground;
}
}  // namespace

void GameController::InitializeTheme() {
    const bool hard = m_LevelAsset->IsHard;
    // The config is created once and then reloaded, as a reset or a second load comes through here
    // again with a level that may differ in hardness.
    if (!m_ThemeConfig)
        m_ThemeConfig = std::make_unique<Game::Config::ThemeConfig>(hard, levels_.Themes());
    else
        m_ThemeConfig->Reload(hard);
    const auto* theme = m_ThemeConfig->data();
    const auto slotSprite = theme ? engine::RenderAssets::LoadSprite(theme->sprSlot) : nullptr;
    for (engine::Transform* slot : CollectSlots())
        if (auto* renderer = slot->GetComponent<engine::SpriteRenderer>()) renderer->SetSprite(slotSprite);
    if (m_Background)
        m_Background->SetSprite(theme ? engine::RenderAssets::LoadSprite(BackgroundOf(hard, *theme)) : nullptr);
    // The material is shared by the pot copies, so one change tints them all. The white for normal
    // levels is needed to take off the tint an earlier hard level left.
    if (dummyPotMaterial_)
        dummyPotMaterial_->SetMainColor(hard ? *engine::ColorUtility::TryParseHtmlString("#DAC0FF")
                                             : engine::Color{1.0f, 1.0f, 1.0f, 1.0f});

    // A fresh build starts at the first stage, so the first notch is lit and the lights NextStage
    // turned on go dark.
    for (size_t i = 0; i < m_StageSymbols.size(); ++i)
        if (auto* light = m_StageSymbols[i].activeRenderer) light->gameObject()->SetActive(i == 0);
    if (m_StageSymbols.size() < 3) return;
    auto place = [&](size_t i, float x) {
        if (m_StageSymbols[i].transform) m_StageSymbols[i].transform->SetLocalPosition({x, -0.12f, 0.0f});
    };
    // Notches stand 0.38 apart and centred on zero in both layouts: -0.19 and 0.19 for two, -0.38,
    // 0 and 0.38 for three.
    if (m_LevelAsset->Stages.size() < 3) {
        m_StageSymbols[2].Enable(false);
        place(0, -0.19f);
        place(1, 0.19f);
    } else {
        m_StageSymbols[2].Enable(true);
        place(0, -0.38f);
        place(1, 0.0f);
        place(2, 0.38f);
    }
}

engine::Task<> GameController::LoadAsync() {
    // A second load of the same scene starts the level afresh.
    if (loaded_) {
        EndAttempt();
        resetting_ = false;  // a reset it cut short never gets to say so
        // Takes back the shifts MoveView added as the stages went by.
        m_View->SetLocalPosition(engine::Vector3::zero());
        m_GridController->Reset();
    }
    loaded_ = true;
    Initialize();
    ResizeCollectSlots(0.0f);
    // Subscribed once for the controller's life; subscribing on each load would run the handler
    // several times for one petal.
    if (!subscribed_) {
        Kestro::Services::BehaviourEventBusExtensions::EventSubscribe<OnPetalFilled>(
            this, Kestro::Services::EventAction<OnPetalFilled>::Bind<&GameController::HandleOnPetalFilled>(this));
        subscribed_ = true;
    }
    // The load reports done a frame after the build; the token ends the wait if the controller is
    // destroyed first.
    co_await engine::NextFrame(engine::LoopTiming::Frame, engine::GetCancellationTokenOnDestroy(this));
}

engine::Task<> GameController::UnloadAsync() {
    // Leaving the scene, or loading it again, ends the attempt, and the board lets go of its cells
    // while they live: the game flow clears the scene pool next, which destroys them.
    if (loaded_) {
        // loaded_ stays set, so a LoadAsync that follows goes through the teardown once more
        // before it builds.
        EndAttempt();
        m_GridController->Reset();
    }
    co_return;
}

engine::Task<> GameController::ResetAsync() {
    // Comes before the wait is made, since the token must belong to the new source. With two
    // resets in quick succession, the second cancels the first one's wait, the first returns
    // below, and one rebuild happens.
    EndAttempt();
    resetting_ = true;
    // The wait belongs to the new attempt: a later reset, a reload or the controller going ends it.
    auto wait = engine::Delay(ResetDelay, engine::DelayType::DeltaTime, engine::LoopTiming::Frame, AttemptToken());
    // Runs alongside the wait and is not awaited; it holds the same token, so whatever ends the
    // wait cancels it too.
    PrepareNextBuildAsync(AttemptToken()).Forget();
    bool ended = false;
    try {
        co_await wait;
    } catch (const engine::OperationCanceledException&) {
        ended = true;  // the one that ended it carries on (a controller going leaves nothing to do)
    }
    if (ended) co_return;
    resetting_ = false;
    // Whatever the wait let start belongs to no attempt.
    EndAttempt();
    m_View->SetLocalPosition(engine::Vector3::zero());
    // The grid lets go of its cells before RecycleAll takes the copies back to the pool, and
    // Initialize then builds from an empty board.
    m_GridController->Reset();
    Core::ScenePool().RecycleAll();
    Initialize();
    ResizeCollectSlots(0.0f);
}

void GameController::Activate() {
    auto* panel = GameHooks::GamePanel();
    // Before the first Initialize there is no level asset, and nothing is shown.
    if (panel == nullptr || !m_LevelAsset) return;
    if (m_LevelAsset->IsHard)
        panel->ShowWarningHardLevel();
    else
        panel->HideFrameDifficult();
}

void GameController::EndAttempt() {
    // One cancel ends the attempt's tweens, waits and tasks; the next attempt gets a fresh source.
    auto ended = std::exchange(attempt_, std::make_unique<engine::CancellationTokenSource>());
    ended->Cancel();
    history_.Clear();
    m_TotalOffset = 0;
    m_StageIndex = 0;
    m_TotalFlowers = 0;
    tray_.Clear();
    ClearStateChanged();

    // Everything the attempt may still be animating: the scene pool's copies and the scene's own parts.
    std::vector<engine::Ref<engine::GameObject>> roots;
    // The pools can be listed just when the scene pool is a PrefabPoolService; with another kind,
    // the walk covers the scene's own parts alone.
    if (auto* pool = dynamic_cast<Kestro::Services::PrefabPoolService*>(&Core::ScenePool()))
        for (const auto& [prefab, copies] : pool->Pools())
            for (const auto& copy : copies)
                if (copy) roots.emplace_back(copy);
    for (engine::Transform* part : {m_View, m_AnimationHolder, m_FxHolder})
        if (part) roots.emplace_back(part->gameObject());
    for (engine::Component* part :
         {static_cast<engine::Component*>(m_GridController), static_cast<engine::Component*>(m_ItemController),
          static_cast<engine::Component*>(m_PicturePainter)})
        if (part) roots.emplace_back(part->gameObject());
    roots.emplace_back(gameObject());
    // One walk serves all roots: its buffers are reused, and panelHidden, once set, stays set, so
    // the panel fades in a single time however many shows were cut short.
    WorkWalk walk;
    for (const auto& root : roots)
        if (root) KillWorkOf(root.Get(), walk);
    if (walk.panelHidden)
        if (auto* panel = GameHooks::GamePanel()) panel->FadeIn();
}

namespace {
// The piece's attempt work, if its class has any. Where the work lies in a class is worked out
// once and kept in a small table of its own: the end of an attempt asks every component of every
// pooled copy, and a dynamic_cast, or a hashed map's look-up, for each made the reset's frame slow.
Main::Scripts::Gameplay::Interfaces::IAttemptWork* AttemptWorkOf(engine::Component& component) {
    using Main::Scripts::Gameplay::Interfaces::IAttemptWork;
    // Marks a class known to have no attempt work. Zero would not do, as it is a possible offset.
    constexpr std::ptrdiff_t none = std::numeric_limits<std::ptrdiff_t>::min();
    struct Slot {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = none;
    };
    // Far more slots than component classes; a full table only means casting each time.
    constexpr size_t slots = 512;
    // Kept for the program's run and filled without a lock, so calls have to come from one thread.
    static std::array<Slot, slots> table{};
    const std::type_info* type = &typeid(component);
    // The start of the complete object. Within one dynamic type the attempt-work base lies at the
    // same distance from it, which is why one cast per class is enough.
    auto* whole = static_cast<char*>(dynamic_cast<void*>(&component));
    // The low bits of the address say little because of alignment, so they are dropped. A
    // collision moves on to the next slot, and after slot 511 the search wraps to slot 0.
    size_t at = (reinterpret_cast<std::uintptr_t>(type) >> 4) % slots;
    for (size_t probe = 0; probe < slots; ++probe, at = (at + 1) % slots) {
        Slot& slot = table[at];
        if (slot.type == type)
            return slot.offset == none ? nullptr : static_cast<IAttemptWork*>(static_cast<void*>(whole + slot.offset));
        if (slot.type != nullptr) continue;
        IAttemptWork* work = dynamic_cast<IAttemptWork*>(&component);
        // The first free slot ends the search: the class is not in the table yet. A class without
        // work is recorded too, which spares it the cast next time.
        slot = {type, work == nullptr ? none : static_cast<char*>(static_cast<void*>(work)) - whole};
        return work;
    }
    return dynamic_cast<IAttemptWork*>(&component);
}
}  // namespace

void GameController::KillWorkOf(engine::GameObject* root, WorkWalk& walk) {
    auto& objects = walk.objects;
    auto& stack = walk.stack;
    objects.clear();
    stack.assign(1, root);
    // The whole tree is listed before any work is ended, because ending work can re-parent
    // objects, as ItemCollected::ResetChildren does, and would change the child lists under the
    // walk. The entries are references, so an object destroyed meanwhile is skipped later.
    while (!stack.empty()) {
        engine::GameObject* go = stack.back();
        stack.pop_back();
        objects.emplace_back(go);
        for (const auto& child : go->Children()) stack.push_back(child.get());
    }
    using engine::TweenRunner;
    // Looked up per object and component; anything below that may start or end a tween takes it again.
    auto& tweening = walk.tweening;
    // Fetches the keys of what is tweening now. The binary search below relies on them being
    // sorted.
    const auto retake = [&tweening] { TweenRunner::TweeningKeys(tweening); };
    retake();
    for (const auto& ref : objects) {
        engine::GameObject* go = ref.Get();
        if (go == nullptr) continue;
        // What a completion would carry on (a merge, a fill, a pull, a tap timer) is only stopped;
        // everything else is put at its end, so a reused copy does not keep a half-played pose.
        bool stopOnly = false;
        for (const auto& c : go->Components()) {
            // Whether a part is gone is asked only of the few with work (or this one): the end of an
            // attempt reaches every part of every pooled copy, mostly not in the cache.
            if (auto* work = AttemptWorkOf(*c)) {
                if (c->IsDestroyed()) continue;
                const auto ended = work->EndAttemptWork();
                if (ended.tweensChanged) retake();
                walk.panelHidden = walk.panelHidden || ended.wasShowing;
                // Holds for the whole object: one component with attempt work, and the tweens on
                // the object and its other components are stopped without being completed.
                stopOnly = true;
            } else if (c.get() == this && !c->IsDestroyed()) {
                stopOnly = true;
            }
        }
        // Nothing tweening, nothing to end: most objects of a reset.
        if (tweening.empty()) continue;
        auto end = [stopOnly, &tweening, &retake](const auto* target) {
            if (!std::binary_search(tweening.begin(), tweening.end(), TweenRunner::Key(target))) return;
            // Complete moves the target to its end pose, and the Kill after it removes what may
            // still be running on the same target.
            if (!stopOnly) TweenRunner::Complete(target);
            TweenRunner::Kill(target);
            retake();
        };
        // A tween's target may be the object or one of its components, so both are tried. A pot's
        // fill, for one, targets its ItemCollected component.
        end(go);
        for (const auto& c : go->Components())
            if (!c->IsDestroyed()) end(c.get());
    }
}

// ---- Stages ----

void GameController::NextStage() {
    history_.Clear();
    ClearStateChanged();
    const int stages = static_cast<int>(m_LevelAsset->Stages.size());
    // With three stages, indices 0 and 1 move on and index 2 falls through to the win.
    if (m_StageIndex < stages - 1) {
        ResizeCollectSlots(StageMoveDuration);
        tray_.EmptySlots();
        m_GridController->Clean();
        ++m_StageIndex;
        // A level may have more stages than the scene has notches; the surplus stages light none.
        if (static_cast<size_t>(m_StageIndex) < m_StageSymbols.size())
            m_StageSymbols[static_cast<size_t>(m_StageIndex)].ActiveSmooth(StageMoveDuration, AttemptToken());
        m_StageData = &m_LevelAsset->Stages[static_cast<size_t>(m_StageIndex)];
        ShuffleData(m_StageIndex, m_StageData->Data);
        // Read before Generate, while the grid still describes the stage being left; the view's
        // shift below needs that width.
        const int w = m_GridController->TotalWidth();
        int offset = 0;
        m_GridController->Generate(*m_StageData, *m_MainCamera, m_TotalOffset, offset);
        m_ItemController->Generate(m_StageIndex, *m_StageData, *m_GridController);
        m_PicturePainter->InitializeBoard(m_LevelAsset, m_StageIndex,
                                          m_ItemController->GetColorCountPerStage(m_StageIndex));
        m_TotalOffset += offset;
        InvokeStateChanged(true);
        // Half the old width plus half the new offset: a width of 6 and an offset of 4 move the
        // view by 5.
        MoveView(static_cast<float>(w) * 0.5f + static_cast<float>(offset) * 0.5f);
        if (auto* panel = GameHooks::GamePanel()) panel->ShowTutorial();
        return;
    }
    QLogger::Log("<color=lime><b>Victory!!!!!!!!</b></color>");
    Core::Win();
}

void GameController::MoveView(float dx) {
    // Aims from where the view stands now, so a call made during an earlier move would count from
    // that halfway position.
    const engine::Vector3 to = m_View->Position() + engine::Vector3{dx, 0.0f, 0.0f};
    engine::Tweens::Move(m_View, to, StageMoveDuration)
        .SetEase(engine::Ease::InOutSine)
        .SetCancellation(AttemptToken());
}

void GameController::HandleOnPetalFilled(OnPetalFilled e) {
    // Takes the attempt's token, so painting still under way ends with the attempt.
    m_PicturePainter->PaintSubGroupByColor(e.colorIndex, e.reservedId, AttemptToken());
}

void GameController::ResizeCollectSlots(float smoothDuration) {
    // Nothing beyond the base slots, so nothing to remove; this also keeps the iterator range
    // below valid.
    if (m_CollectSlots.size() < static_cast<size_t>(BaseSlots) + 1) return;
    std::vector<engine::Ref<engine::Transform>> extra(m_CollectSlots.begin() + BaseSlots, m_CollectSlots.end());
    // The list shrinks before the fades start, so CollectSlots no longer returns a slot that is on
    // its way out.
    m_CollectSlots.resize(static_cast<size_t>(BaseSlots));
    for (const auto& ref : extra) {
        engine::Transform* slot = ref.Get();
        if (slot == nullptr) continue;
        auto* renderer = slot->GetComponent<engine::SpriteRenderer>();
        // A zero duration, as in a load or reset, removes the slot at once, and so does a slot
        // without a sprite to fade.
        if (std::fabs(smoothDuration) <= 0.000001f || renderer == nullptr) {
            engine::TweenRunner::Kill(slot);
            RecycleSlot(slot);
            continue;
        }
        engine::Ref<engine::SpriteRenderer> fade(renderer);
        engine::Tweens::Float(1.0f, 0.0f, smoothDuration,
                              [fade](float alpha) {
                                  if (!fade) return;
                                  engine::Color c = fade->GetColor();
                                  c.a = alpha;
                                  fade->SetColor(c);
                              })
            .OnComplete([fade, ref] {
                // The copy goes back to the pool for reuse, so the alpha of 0 the fade ended on is
                // replaced by opaque white first.
                if (fade) fade->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
                if (engine::Transform* s = ref.Get()) BoardRuntime::Recycle(s->gameObject());
            })
            .SetTarget(renderer);
    }
}

void GameController::RecycleSlot(engine::Transform* slot) { BoardRuntime::Recycle(slot->gameObject()); }

// ---- Colouring ----

MatchingColorMap GameController::CreateMatchingColorTuples(int indexStage) const {
    return StageColoring::CreateMatchingColorTuples(*m_LevelAsset, indexStage);
}

void GameController::ShuffleData(int stageIndex, std::vector<StageData::CellData>& stageData) const {
    // Needs the shuffle that Initialize sets. Without stage data the width and height are passed
    // as 0.
    StageColoring::ShuffleData(*m_ScriptableShuffle, DataShortcut::Level().Current(), stageIndex,
                               m_StageData ? m_StageData->Width : 0, m_StageData ? m_StageData->Height : 0, stageData);
}

void GameController::ShuffleData(int stageIndex, const std::vector<StageData::CellData*>& stageData) const {
    StageColoring::ShuffleData(*m_ScriptableShuffle, DataShortcut::Level().Current(), stageIndex,
                               m_StageData ? m_StageData->Width : 0, m_StageData ? m_StageData->Height : 0, stageData);
}

std::string GameController::LogData2D(const StageData::Grid& grid) { return StageColoring::LogData2D(grid); }

// ---- Debugging ----

void GameController::SetWinState() {
    // Sets the state directly and does not go through Core::Win, which is what NextStage calls.
    Core::State().ChangeState(Kestro::Services::GameState::WIN);
    GetCurrentState();
}

void GameController::GetCurrentState() {
    engine::Console::LogError(fmt::format("Current game state: {0}", ToString(Core::State().CurrentState())));
}

void GameController::OnDestroy() {
    // Unlike EndAttempt, this puts no fresh source in place, so attempt_ stays cancelled for
    // whatever still holds its token.
    attempt_->Cancel();
    tray_.Clear();
}

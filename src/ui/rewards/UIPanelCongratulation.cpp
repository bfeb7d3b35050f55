/*
 * Presents a list of rewards: the first one large in the middle, the others in a row below a
 * separator. Before focus the panel reads the list from its arguments, claims it unless the caller
 * already has, and orders it. Once shown, it builds one sequence that reveals the main item, its
 * effects, the separator and the remaining items, and turns on the tap-to-close button at the end.
 * Closing undoes this: the sequence is killed, the effects are cleared, the button is unhooked,
 * and the item copies are hidden but kept for the next showing.
 */
#include "ui/rewards/UIPanelCongratulation.h"

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/extensions/AlgorithmExtension.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/TransformExtensions.h"
#include "framework/extensions/TweenExtensions.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIParticle.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/rewards/RewardTexts.h"
#include "ui/rewards/UIPopupRewards.h"

namespace Kestro::UI {

using engine::RectTransform;
using Kestro::Extensions::AnimatorExtension;
using Kestro::Extensions::TransformExtensions;
using Kestro::Extensions::TweenExtensions;
namespace T = PanelTemplate;

namespace {

// Distance between the centres of neighbouring items; the template is 20 narrower, which leaves
// the space between them. Five items fill the 1000-wide container, and more run past its edges.
constexpr float ItemWidth = 200.0f;

engine::UIParticle* Emitter(engine::Transform* parent, const std::string& name) {
    RectTransform* rect = T::Rect(parent, name, {0.5f, 0.5f}, {500.0f, 500.0f});
    rect->gameObject()->AddComponent<engine::ParticleSystem>()->main.loop = false;
    return rect->gameObject()->AddComponent<engine::UIParticle>();
}

bool LeadsTheList(const RewardData& reward) {
    return reward.RewardType == RewardType::Currency || reward.RewardType == RewardType::InfiniteLive;
}

}  // namespace

// The lookup is by name, so both names must match those BuildItemTemplate gives; Fill skips a part
// that is null.
UIPanelCongratulation::ItemUI::ItemUI(engine::Transform* rootTransform)
    : root(rootTransform),
      icon(TransformExtensions::FindDeep<engine::Image>(rootTransform, "icon")),
      lblQuantity(TransformExtensions::FindDeep<engine::Text>(rootTransform, "lblQuantity")) {}

// Hides the copy without destroying it, so SpawnItemUI can hand it out again.
void UIPanelCongratulation::ItemUI::Deactivate() {
    if (root) root->gameObject()->SetActive(false);
}

void UIPanelCongratulation::BuildItemTemplate(engine::GameObject& root) {
    auto* rect = root.GetComponent<RectTransform>();
    if (rect == nullptr) rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta({ItemWidth - 20.0f, 220.0f});
    T::Image(T::Rect(rect, "icon", {0.5f, 0.62f}, {140.0f, 140.0f}), "")->SetRaycastTarget(false);
    T::Text(T::Rect(rect, "lblQuantity", {0.5f, 0.1f}, {180.0f, 50.0f}));
}

namespace {

constexpr WiredPart PanelAnimator{&UIPanelCongratulation::m_Animator, "m_Animator"};
constexpr WiredPart MainItemAnimator{&UIPanelCongratulation::m_MainItemAnimator, "m_MainItemAnimator"};
constexpr WiredPart SeparatorAnimator{&UIPanelCongratulation::m_SeparatorAnimator, "m_SeparatorAnimator"};
constexpr WiredPart PfbItemReward{&UIPanelCongratulation::m_PfbItemReward, "m_PfbItemReward"};
constexpr WiredPart SShockwaveFX{&UIPanelCongratulation::m_SShockwaveFX, "m_SShockwaveFX"};
constexpr WiredPart ParticlesFX{&UIPanelCongratulation::m_ParticlesFX, "m_ParticlesFX"};
constexpr WiredPart GlowFX{&UIPanelCongratulation::m_GlowFX, "m_GlowFX"};
constexpr WiredPart MainIcon{&UIPanelCongratulation::m_MainIcon, "m_MainIcon"};
constexpr WiredPart MainQuantity{&UIPanelCongratulation::m_MainQuantity, "m_MainQuantity"};
constexpr WiredPart ContainerReward{&UIPanelCongratulation::m_ContainerReward, "m_ContainerReward"};
constexpr WiredPart BtnClose{&UIPanelCongratulation::m_BtnClose, "m_BtnClose"};

}  // namespace

void UIPanelCongratulation::BuildTemplate(engine::GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelCongratulation>();
    // The panel, the main item and the separator share state names but not lengths: the panel
    // fades in over FadeInLength, the other two over PresentLength. The same constants are passed
    // when the states are played, so change them together.
    PanelAnimator.Set(
        panel, T::Animator(container->gameObject(), {{"UI_FadeIn", FadeInLength}, {"UI_FadeOut", FadeOutLength}}));
    T::Backdrop(container, 0.85f);
    T::Text(T::Rect(container, "Title", {0.5f, 0.85f}, {900.0f, 140.0f}), "Congratulations!");
    panel->m_SprMainCoin = engine::RenderAssets::LoadSprite("Sprites/Currency/CoinStack");

    RectTransform* main = T::Rect(container, "MainItem", {0.5f, 0.6f}, {520.0f, 520.0f});
    MainItemAnimator.Set(
        panel, T::Animator(main->gameObject(), {{"UI_FadeIn", PresentLength}, {"UI_FadeOut", FadeOutLength}}));
    GlowFX.Set(panel, Emitter(main, GlowFX.name));
    MainIcon.Set(panel, T::Image(T::Rect(main, MainIcon.name, {0.5f, 0.58f}, {300.0f, 300.0f}), ""));
    panel->m_MainIcon->SetRaycastTarget(false);
    MainQuantity.Set(panel, T::Text(T::Rect(main, MainQuantity.name, {0.5f, 0.12f}, {420.0f, 90.0f})));
    panel->m_MainQuantity->SetFontSize(64.0f);
    SShockwaveFX.Set(panel, Emitter(container, SShockwaveFX.name));
    ParticlesFX.Set(panel, Emitter(container, ParticlesFX.name));

    RectTransform* separator = T::Rect(container, "Separator", {0.5f, 0.37f}, {800.0f, 16.0f});
    T::Image(separator, "UI/Congratulation/Separator", {1.0f, 0.9f, 0.6f, 1.0f})->SetRaycastTarget(false);
    SeparatorAnimator.Set(
        panel, T::Animator(separator->gameObject(), {{"UI_FadeIn", PresentLength}, {"UI_FadeOut", FadeOutLength}}));
    ContainerReward.Set(panel, T::Rect(container, ContainerReward.name, {0.5f, 0.26f}, {1000.0f, 220.0f}));
    PfbItemReward.Set(panel, engine::Resources::LoadTemplate(ItemPath));

    RectTransform* close = T::Rect(container, BtnClose.name, {0.5f, 0.08f}, {1080.0f, 200.0f});
    // Fully transparent: it gives the button a graphic to be touched over the whole strip, not
    // just on the label.
    T::Image(close, "UI/Backdrop", {0.0f, 0.0f, 0.0f, 0.0f});
    BtnClose.Set(panel, close->gameObject()->AddComponent<engine::Button>());
    panel->m_GraphicClose = T::Text(T::Stretched(close, "Label"), "Tap to continue");
}

void UIPanelCongratulation::Init(const std::string& id) {
    UIBasePanel::Init(id);
    RequireWired(this, PanelAnimator, MainItemAnimator, SeparatorAnimator, PfbItemReward, SShockwaveFX, ParticlesFX,
                 GlowFX, MainIcon, MainQuantity, ContainerReward, BtnClose);
    // Has no WiredPart entry because its object is called "Label", not by the field's name.
    engine::RequireWired(this, m_GraphicClose, "m_GraphicClose");
}

void UIPanelCongratulation::Order(std::vector<RewardData>& rewards) {
    Kestro::Extensions::AlgorithmExtension::QuickSort(rewards, [](const RewardData& element, const RewardData& pivot) {
        return LeadsTheList(element) || LeadsTheList(pivot);
    });
}

void UIPanelCongratulation::Fill(const RewardData& reward, engine::Image* icon, engine::Text* label) const {
    const auto& definitions = Core::Definition();
    auto set = [&](std::shared_ptr<engine::Sprite> sprite, std::string text) {
        if (icon) icon->SetSprite(std::move(sprite));
        if (label) label->SetText(std::move(text));
    };
    switch (reward.RewardType) {
        case RewardType::Currency:
            if (reward.CurrencyType() == CurrencyType::Coin) set(m_SprMainCoin, RewardTexts::Times(reward.Quantity));
            return;
        case RewardType::Booster: {
            // A booster without a definition still shows its quantity.
            const auto* booster = definitions.Booster().GetDefinition(reward.BoosterType());
            set(engine::RenderAssets::LoadSprite(booster ? booster->icon : std::string()),
                RewardTexts::Times(reward.Quantity));
            return;
        }
        // The quantity is in seconds: 7200 reads "2h" and 90000 reads "1d".
        case RewardType::InfiniteLive:
            set(engine::RenderAssets::LoadSprite(definitions.Rewards().infiniteLive.icon),
                RewardTexts::Duration(reward.Quantity));
            return;
        // The empty text clears a quantity that a reused label may still show.
        case RewardType::NoAds: set(engine::RenderAssets::LoadSprite(definitions.Rewards().noAds.icon), ""); return;
        default: return;
    }
}

void UIPanelCongratulation::OnBeforeFocus() {
    // Paired with the removal in OnBeforeLostFocus; both must bind the same method and object, or
    // handlers would pile up from one showing to the next.
    m_BtnClose->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPanelCongratulation::CloseOnClicked>(this));
    // Stays off until ActiveTapToContinue, so a tap cannot close the panel in the middle of the
    // reveal.
    m_BtnClose->gameObject()->SetActive(false);
    m_MainItemAnimator->gameObject()->SetActive(false);
    m_SeparatorAnimator->gameObject()->SetActive(false);
    // Cleared first: a showing without arguments would otherwise claim the previous list a second
    // time.
    m_RewardData.clear();
    bool claimed = false;
    if (pArgs()) {
        pArgs()->TryGetData(RewardDataKey, m_RewardData);
        pArgs()->TryGetData(ClaimedKey, claimed);
    }
    // A caller that leaves ClaimedKey out has the rewards claimed here; one that has already
    // credited them must pass true, or they are credited twice. Claiming before the reveal means
    // that closing early loses nothing.
    if (!claimed) DataShortcut::ClaimRewards(m_RewardData, true);
    Order(m_RewardData);
}

engine::Task<> UIPanelCongratulation::TransitionInAsync(engine::CancellationToken token) {
    if (pCanvasGroup())
        TweenExtensions::Forget(engine::Tweens::Fade(pCanvasGroup(), 1.0f, FadeInLength).From(0.0f), token);
    // The fade above is not awaited; both last FadeInLength, so waiting for the animator covers
    // both.
    engine::Task<> played = PopupParts::PlayAsync(m_Animator, hashFadeIn, FadeInLength, token);
    co_await played;
}

engine::Task<> UIPanelCongratulation::TransitionOutAsync(engine::CancellationToken token) {
    if (pCanvasGroup()) TweenExtensions::Forget(engine::Tweens::Fade(pCanvasGroup(), 0.0f, FadeOutLength), token);
    engine::Task<> played = PopupParts::PlayAsync(m_Animator, hashFadeOut, FadeOutLength, token);
    co_await played;
    // The fade leaves the group at 0; putting it back means a later showing does not depend on a
    // fade-in to be visible.
    if (pCanvasGroup()) pCanvasGroup()->SetAlpha(1.0f);
}

void UIPanelCongratulation::OnAfterFocus() {
    // With no rewards there is no front() to show, so the panel goes straight to the button and
    // can still be closed.
    if (m_RewardData.empty()) {
        ActiveTapToContinue();
        return;
    }
    // The callbacks run later and may find the panel gone, so they hold a Ref rather than a bare
    // this.
    engine::Ref<UIPanelCongratulation> self(this);
    engine::Sequence sequence = engine::Sequence::Create();
    // The main reward.
    Fill(m_RewardData.front(), m_MainIcon, m_MainQuantity);
    m_SShockwaveFX->Play();
    sequence.Append(AnimatorExtension::PlayNested(m_MainItemAnimator, hashFadeIn, PresentLength, false, 0.0f, 1));
    sequence.InsertCallback(PresentLength, [self] {
        if (self) self->PlayMainFX();
    });
    // The others, below the separator.
    if (m_RewardData.size() > 1) {
        // The separator starts a third of the way into the main item's fade and ends at four
        // thirds of PresentLength, when the items are spawned. Were PresentLength 0.6 s, it would
        // start at 0.2 s and the items would come at 0.8 s.
        const float delay = PresentLength / 3.0f;
        sequence.Insert(0.0f,
                        AnimatorExtension::PlayNested(m_SeparatorAnimator, hashFadeIn, PresentLength, true, delay, 1));
        sequence.InsertCallback(delay + PresentLength, [self] {
            if (self) self->SpawnRemainingItems();
        });
    }
    // Goes at the end of the sequence, so the button waits for the reveal whether there is one
    // reward or several.
    sequence.AppendInterval(TapDelay).OnComplete([self] {
        if (self) self->ActiveTapToContinue();
    });
    // The handle by which OnBeforeLostFocus finds and kills the sequence.
    sequence.SetTarget(this);
}

void UIPanelCongratulation::PlayMainFX() {
    m_ParticlesFX->Play();
    m_GlowFX->Play();
}

// Makes copies only as far as the index needs: with 3 kept from an earlier showing, index 4 adds
// two. Use the returned reference before the next call, since growing the list may move its
// entries.
UIPanelCongratulation::ItemUI& UIPanelCongratulation::SpawnItemUI(int index) {
    while (static_cast<int>(m_ItemUIs.size()) <= index) {
        engine::GameObject* copy = engine::Instantiate(*m_PfbItemReward, m_ContainerReward->gameObject());
        m_ItemUIs.emplace_back(copy->transform());
    }
    return m_ItemUIs[static_cast<size_t>(index)];
}

void UIPanelCongratulation::SpawnRemainingItems() {
    const int further = static_cast<int>(m_RewardData.size()) - 1;
    // k counts rewards and k - 1 counts views, because reward 0 is the main item and has no view
    // in the row.
    for (int k = 1; k <= further; ++k) {
        ItemUI& view = SpawnItemUI(k - 1);
        // A view without a root is skipped and its place in the row stays empty.
        if (view.root == nullptr) continue;
        view.root->gameObject()->SetActive(true);
        Fill(m_RewardData[static_cast<size_t>(k)], view.icon, view.lblQuantity);
        // Centres the row on the container: three items stand at -200, 0 and 200, two at -100 and
        // 100.
        if (auto* rect = dynamic_cast<RectTransform*>(view.root))
            rect->SetAnchoredPosition(
                {(static_cast<float>(k - 1) - static_cast<float>(further - 1) * 0.5f) * ItemWidth, 0.0f});
        // Keeps an item unseen until its delay is over, and makes a reused copy grow from nothing
        // again.
        view.root->SetLocalScale(engine::Vector3::zero());
        // Each item starts one ItemStagger after the one before, the first at once. These tweens
        // are not part of the sequence, so the button does not wait for them.
        engine::Tweens::Scale(view.root, 1.0f, ItemPop)
            .SetEase(engine::Ease::OutBack)
            .SetDelay(static_cast<float>(k - 1) * ItemStagger);
    }
}

// Runs when the sequence completes, or at once for an empty list. The button takes taps as soon as
// it is active, while its label is still fading in.
void UIPanelCongratulation::ActiveTapToContinue() {
    m_BtnClose->gameObject()->SetActive(true);
    engine::Tweens::Fade(m_GraphicClose, 1.0f, CloseFade).From(0.0f);
}

void UIPanelCongratulation::CloseOnClicked() { Close(); }

void UIPanelCongratulation::OnBeforeLostFocus() {
    // Without this, a sequence still running could spawn items or turn the button on while the
    // panel closes.
    engine::TweenRunner::Kill(this);
    for (engine::UIParticle* fx : {m_SShockwaveFX, m_GlowFX, m_ParticlesFX}) fx->StopAndClear();
    m_BtnClose->onClick().RemoveListener(engine::Delegate<void()>::Bind<&UIPanelCongratulation::CloseOnClicked>(this));
    for (ItemUI& view : m_ItemUIs) view.Deactivate();
}

// Has to run before one of these panels is first loaded: it ties each path to its builder, and the
// panel's builder itself loads ItemPath.
void RegisterRewardPanelTemplates() {
    engine::Resources::RegisterTemplate(UIPanelCongratulation::ItemPath, &UIPanelCongratulation::BuildItemTemplate);
    engine::Resources::RegisterTemplate(UIPanelCongratulation::TemplatePath, &UIPanelCongratulation::BuildTemplate);
    UIPopupRewards::RegisterTemplates();
}

}  // namespace Kestro::UI

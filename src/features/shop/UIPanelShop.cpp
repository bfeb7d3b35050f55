/*
 * Lays out the shop panel, fills it from the shop definition and answers its purchases.
 * BuildTemplate creates the object tree and wires the panel's fields; Init then checks those
 * fields, fills the bundle, coin pack and free coin tiles, and gives each one the same purchase
 * handler. A purchase credits its rewards and opens the congratulation panel. Focus and the
 * counter's add button both end in Glide, where a counter shared by the scroll loops lets the
 * newest one stop its predecessor.
 */
#include "features/shop/UIPanelShop.h"

#include "features/shop/UIPanelSkins.h"

#include <any>
#include <functional>

#include "framework/core/Callbacks.h"
#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/data/RecordEvents.h"
#include "framework/extensions/ScrollViewExtensions.h"
#include "framework/logging/QLogger.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/rewards/UIPanelCongratulation.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::Shop::UI {

using engine::RectTransform;
using engine::Vector2;
using Kestro::Extensions::ScrollGlide;
using Kestro::Extensions::ScrollViewExtensions;
using Kestro::UI::WiredPart;
namespace T = Kestro::UI::PanelTemplate;

namespace {

// Each part ties a panel field to its name. BuildTemplate fills the field through Set and often
// names the child object after it, and Init passes the same parts to RequireWired, so a new wired
// field needs an entry here and in both places.
constexpr WiredPart ShopScroll{&UIPanelShop::_scrollRect, "_scrollRect"};
constexpr WiredPart ShopAnimator{&UIPanelShop::_animator, "_animator"};
constexpr WiredPart ShopFreeCoin{&UIPanelShop::_itemFreeCoin, "_itemFreeCoin"};
constexpr WiredPart ShopGemContainer{&UIPanelShop::_gemContainer, "_gemContainer"};
constexpr WiredPart ShopGemPrefab{&UIPanelShop::_gemItemPrefab, "_gemItemPrefab"};
constexpr WiredPart ShopGemTitle{&UIPanelShop::_gemTitleRectTransform, "_gemTitleRectTransform"};
constexpr WiredPart ShopCoinContainer{&UIPanelShop::_coinContainer, "_coinContainer"};
constexpr WiredPart ShopCoinPrefab{&UIPanelShop::_coinItemPrefab, "_coinItemPrefab"};
constexpr WiredPart ShopCoinTitle{&UIPanelShop::_coinTitleRectTransform, "_coinTitleRectTransform"};
constexpr WiredPart ShopClose{&UIPanelShop::_closeButton, "_closeButton"};
constexpr WiredPart ShopCoin{&UIPanelShop::_coinCurrency, "_coinCurrency"};

constexpr float ContentWidth = 1000.0f;
constexpr float BundleHeight = 430.0f;
constexpr float FreeCoinHeight = 260.0f;
constexpr float TitleHeight = 100.0f;
constexpr float Gap = 30.0f;
// Three packs of 310 with two gaps of 30 take 990, which just fits ContentWidth; widening a pack
// or adding a column needs these values changed together.
constexpr Vector2 PackSize{310.0f, 400.0f};
constexpr int PackColumns = 3;
constexpr float PackSpacing = 30.0f;
// The tiles are built before the definition is read, so this number caps how many bundles can be
// shown.
constexpr int BundleTiles = 3;
constexpr int BundleLines = 5;

// A rectangle hung from the top of its parent, its top edge `top` below the parent's.
RectTransform* Row(engine::Transform* parent, const std::string& name, float top, Vector2 size) {
    RectTransform* rect = T::Rect(parent, name, {0.5f, 1.0f}, size);
    // The position is that of the rectangle's centre, hence the half height: a top of 30 and a
    // height of 100 give y = -80.
    rect->SetAnchoredPosition({0.0f, -top - size.y * 0.5f});
    return rect;
}

// The parts every offer tile has: a frame, the picture, the quantity and the buy button whose
// label is the price.
UIShopItem* OfferTile(RectTransform* tile, Vector2 iconAnchor, Vector2 iconSize, Vector2 buyAnchor) {
    T::Image(tile, "UI/Shop/Tile");
    auto* item = tile->gameObject()->AddComponent<UIShopItem>();
    item->_iconImage = T::Image(T::Rect(tile, "_iconImage", iconAnchor, iconSize), "");
    item->_iconImage->SetRaycastTarget(false);
    // The quantity hangs 0.3 of the tile's height under the icon's anchor, so an icon at 0.68 puts
    // it at 0.38. An icon anchor below 0.3 would push it out of the tile.
    item->_quantityText = T::Text(T::Rect(tile, "_quantityText", {iconAnchor.x, iconAnchor.y - 0.3f}, {280.0f, 70.0f}));
    RectTransform* buy = T::Rect(tile, "_buyButton", buyAnchor, {260.0f, 110.0f});
    T::Image(buy, "UI/Button/Green");
    item->_buyButton = buy->gameObject()->AddComponent<Kestro::UI::NiceButton>();
    item->_priceText = T::Text(T::Stretched(buy, "_priceText"));
    return item;
}

UIShopItem* BundleTile(RectTransform* content, int index, float top) {
    RectTransform* tile = Row(content, "Bundle" + std::to_string(index), top, {ContentWidth, BundleHeight});
    UIShopItem* item = OfferTile(tile, {0.13f, 0.62f}, {200.0f, 200.0f}, {0.84f, 0.2f});
    for (int k = 0; k < BundleLines; ++k) {
        RectTransform* line = T::Rect(tile, "Reward" + std::to_string(k),
                                      {0.3f + 0.135f * static_cast<float>(k), 0.62f}, {120.0f, 180.0f});
        auto* reward = line->gameObject()->AddComponent<UIReward>();
        reward->_icon = T::Image(T::Rect(line, "_icon", {0.5f, 0.65f}, {110.0f, 110.0f}), "");
        reward->_icon->SetRaycastTarget(false);
        reward->_icon->SetEnabled(false);
        reward->_quantity = T::Text(T::Rect(line, "_quantity", {0.5f, 0.12f}, {140.0f, 50.0f}));
        item->_rewardItems.push_back(reward);
    }
    return item;
}

// Gives an empty function when there is nothing to run, so callers must test the result before
// calling it. What it does return is a copy, independent of the args.
std::function<void()> NextPopup(const Kestro::UI::PanelArgs* args) {
    if (args == nullptr || !args->data) return {};
    const std::any* value = args->data->Find("next_popup");
    if (value == nullptr) return {};
    // The pointer form of any_cast gives null for another type instead of throwing. The stored
    // type has to match exactly: a bare lambda put in the args matches neither cast and ends up in
    // the log.
    if (const auto* function = std::any_cast<std::function<void()>>(value)) return *function;
    if (const auto* callback = std::any_cast<SimpleCallback>(value)) return [cb = *callback] { cb(); };
    QLogger::LogError("[Shop] \"next_popup\" is not a callback; it is ignored");
    return {};
}

}  // namespace

// Serves coin and gem packs alike. The top-left anchors set here are only a default, since
// SpawnPacks anchors each spawned tile to the top centre of its container.
void UIPanelShop::BuildPackTemplate(engine::GameObject& root) {
    auto* rect = root.GetComponent<RectTransform>();
    if (rect == nullptr) rect = root.AddComponent<RectTransform>();
    rect->SetAnchorMin({0.0f, 1.0f});
    rect->SetAnchorMax({0.0f, 1.0f});
    rect->SetSizeDelta(PackSize);
    OfferTile(rect, {0.5f, 0.68f}, {180.0f, 180.0f}, {0.5f, 0.15f});
}

void UIPanelShop::BuildTemplate(engine::GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelShop>();
    // One clip serves both directions: TransitionOutAsync plays it in reverse.
    ShopAnimator.Set(panel, T::Animator(container->gameObject(), {{"PanelShop_FadeIn", ShowLength}}));
    T::Image(T::Stretched(container, "Background"), "UI/Shop/Backdrop", {0.99f, 0.95f, 0.86f, 1.0f});

    RectTransform* header = T::Rect(container, "Header", {0.5f, 1.0f}, {1080.0f, 180.0f});
    header->SetAnchoredPosition({0.0f, -90.0f});
    T::Heading(T::Rect(header, "Title", {0.5f, 0.5f}, {400.0f, 100.0f}), "Shop");
    ShopClose.Set(panel, T::Button<Kestro::UI::NiceButton>(
                             T::Rect(header, ShopClose.name, {0.08f, 0.5f}, {120.0f, 120.0f}), "UI/Button/Close", "X"));
    // The add button of the shop's own counter scrolls to its section.
    ShopCoin.Set(panel, Kestro::UI::UICurrency::Create(header, ShopCoin.name, CurrencyType::Coin, {0.8f, 0.5f}))
        ->onClick = [panel](CurrencyType type) { panel->OnCurrencySelected(type); };

    RectTransform* view = T::Stretched(container, ShopScroll.name);
    view->SetAnchorMax({1.0f, 1.0f});
    // The view is 180 shorter than the container and its centre sits 90 lower, so it starts right
    // under the header and still reaches the bottom edge.
    view->SetSizeDelta({0.0f, -180.0f});
    view->SetAnchoredPosition({0.0f, -90.0f});
    RectTransform* content = T::Rect(view, "Content", {0.5f, 1.0f}, {ContentWidth, 0.0f});
    content->SetAnchorMin({0.0f, 1.0f});
    content->SetAnchorMax({1.0f, 1.0f});
    // With the pivot on the top edge, the height set at the end grows the content downwards and
    // the rows, measured from the top, stay in place.
    content->SetPivot({0.5f, 1.0f});
    view->gameObject()->AddComponent<engine::RectMask2D>();  // the cards never reach the header
    ShopScroll.Set(panel, view->gameObject()->AddComponent<engine::ScrollRect>())->SetContent(content);
    panel->_scrollRect->SetHorizontal(false);

    // Running distance from the content's top, moved past each row once it is placed. The title is
    // at 30, the bundles at 130, 590 and 1050, the free coins at 1510, the coin title at 1800 and
    // the packs at 1900, which ends the content at 2330.
    float top = Gap;
    T::Heading(Row(content, "BundlesTitle", top, {ContentWidth, TitleHeight}), "Special Offers");
    top += TitleHeight;
    for (int k = 0; k < BundleTiles; ++k) {
        panel->_bundleItems.push_back(BundleTile(content, k, top));
        top += BundleHeight + Gap;
    }
    RectTransform* free = Row(content, "FreeCoin", top, {ContentWidth, FreeCoinHeight});
    ShopFreeCoin.Set(panel, OfferTile(free, {0.15f, 0.6f}, {170.0f, 170.0f}, {0.84f, 0.5f}));
    T::Text(T::Rect(free, "Caption", {0.47f, 0.5f}, {440.0f, 90.0f}), "Watch a video for free coins");
    top += FreeCoinHeight + Gap;

    T::Heading(ShopCoinTitle.Set(panel, Row(content, ShopCoinTitle.name, top, {ContentWidth, TitleHeight})), "Coins");
    top += TitleHeight;
    // Room for one row, that is up to PackColumns coin packs. SetupCoins does not resize the
    // container, so a longer pack list needs this raised.
    const float packRows = 1.0f;
    const float coinHeight = packRows * PackSize.y;
    ShopCoinContainer.Set(panel, Row(content, ShopCoinContainer.name, top, {ContentWidth, coinHeight}));
    top += coinHeight + Gap;
    // The pack paths must already be registered when this builder runs; RegisterShopTemplates
    // registers them ahead of the panel.
    ShopCoinPrefab.Set(panel, engine::Resources::LoadTemplate(CoinItemPath));

    // The gem section is kept for the navigation page's layout; this panel fills none of it.
    RectTransform* gems = Row(content, "Gems", top, {ContentWidth, TitleHeight + PackSize.y});
    T::Heading(ShopGemTitle.Set(panel, Row(gems, ShopGemTitle.name, 0.0f, {ContentWidth, TitleHeight})), "Gems");
    ShopGemContainer.Set(panel, Row(gems, ShopGemContainer.name, TitleHeight, {ContentWidth, PackSize.y}));
    ShopGemPrefab.Set(panel, engine::Resources::LoadTemplate(GemItemPath));
    // The section is hidden and top is not moved past it, so the scroll range ends after the coin
    // packs.
    gems->gameObject()->SetActive(false);
    // The zero width matters: the anchors now span the view, so the ContentWidth given at creation
    // would be added to the view's width.
    content->SetSizeDelta({0.0f, top});
}

// The order counts: the wiring is checked before any field is used, and the definition is fetched
// before the setup methods, which read it through _shopDefinition.
void UIPanelShop::Init(const std::string& id) {
    UIBasePanel::Init(id);
    Kestro::UI::RequireWired(this, ShopScroll, ShopAnimator, ShopFreeCoin, ShopGemContainer, ShopGemPrefab,
                             ShopGemTitle, ShopCoinContainer, ShopCoinPrefab, ShopCoinTitle, ShopClose, ShopCoin);
    // The bundle tiles sit in a vector, not in a field of their own, so they have no WiredPart and
    // are checked one by one.
    for (UIShopItem* bundle : _bundleItems) engine::RequireWired(this, bundle, "_bundleItems");
    // Only the address is kept, so the definition must stay in place for as long as the panel uses
    // it.
    _shopDefinition = &Core::Definition().Shop();
    SetupBundles();
    SetupCoins();
    _itemFreeCoin->Init(_shopDefinition->freeCoinPack);
    Subscribe(_itemFreeCoin);
    _closeButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPanelShop::OnClickedButtonClose>(this));
    Kestro::Services::BehaviourEventBusExtensions::EventSubscribe<CurrencyChangedEvent>(
        this, Kestro::Services::EventAction<CurrencyChangedEvent>([this](CurrencyChangedEvent e) {
            // Changes not marked instant do not refresh the counter from here.
            if (e.isInstant) RefreshCoins();
        }));
}

void UIPanelShop::Subscribe(UIShopItem* item) {
    // Assigning replaces the handler a tile had before, which matters for pooled tiles. The
    // handler holds the panel's plain pointer, so the panel has to outlive any purchase made on
    // its tiles.
    item->onPurchasedSuccessfully = [this](const ShopItemData& data) { return OnItemPurchasedSuccessfully(data); };
}

void UIPanelShop::SetupBundles() {
    const auto& bundles = _shopDefinition->bundles;
    if (bundles.size() > _bundleItems.size())
        QLogger::LogError("[Shop] " + std::to_string(bundles.size()) + " bundles, but only " +
                          std::to_string(_bundleItems.size()) + " tiles; the rest are not shown");
    // Stops at the shorter of the two lists, so neither surplus bundles nor surplus tiles are
    // indexed out of range.
    for (size_t k = 0; k < bundles.size() && k < _bundleItems.size(); ++k) {
        _bundleItems[k]->Init(bundles[k]);
        Subscribe(_bundleItems[k]);
    }
}

// Places the packs row by row, centred in the container. The returned list holds just the tiles
// that did spawn, in pack order.
std::vector<UIShopItem*> UIPanelShop::SpawnPacks(const std::vector<ShopItemData>& packs, const engine::Template* prefab,
                                                 RectTransform* container) {
    std::vector<UIShopItem*> items;
    const float rowWidth = PackColumns * PackSize.x + (PackColumns - 1) * PackSpacing;
    for (size_t i = 0; i < packs.size(); ++i) {
        auto* item =
            Kestro::Services::IPrefabPoolServiceExtensions::Spawn<UIShopItem>(Core::GlobalPool(), prefab, container);
        // The index still advances, so a pack that failed to spawn leaves its place in the grid
        // empty and the later ones keep theirs.
        if (item == nullptr) continue;
        const int column = static_cast<int>(i % PackColumns), row = static_cast<int>(i / PackColumns);
        if (auto* rect = dynamic_cast<RectTransform*>(item->transform())) {
            rect->SetAnchorMin({0.5f, 1.0f});
            rect->SetAnchorMax({0.5f, 1.0f});
            // The row is 990 wide, so the columns are centred at -340, 0 and 340. Pack 4 falls in
            // column 1 of row 1, at x = 0 and y = -200 - 430 = -630.
            rect->SetAnchoredPosition(
                {-rowWidth * 0.5f + PackSize.x * 0.5f + static_cast<float>(column) * (PackSize.x + PackSpacing),
                 -PackSize.y * 0.5f - static_cast<float>(row) * (PackSize.y + PackSpacing)});
        }
        item->Init(packs[i]);
        Subscribe(item);
        items.push_back(item);
    }
    return items;
}

void UIPanelShop::SetupCoins() { coinItems_ = SpawnPacks(_shopDefinition->goldPacks, _coinItemPrefab, _coinContainer); }

// Needs Init to have run, as it reads _shopDefinition. It leaves the section's active state alone.
void UIPanelShop::SetupGems() {
    const auto items = SpawnPacks(_shopDefinition->gemPacks, _gemItemPrefab, _gemContainer);
    // Rounds up to whole rows: 4 tiles give (4 + 2) / 3 = 2 rows and a height of 2 * 400 + 30 =
    // 830. No tiles give a height of 0, where the formula alone would go negative.
    const int rows = static_cast<int>((items.size() + PackColumns - 1) / PackColumns);
    const Vector2 size = _gemContainer->SizeDelta();
    _gemContainer->SetSizeDelta(
        {size.x, rows == 0 ? 0.0f : rows * PackSize.y + static_cast<float>(rows - 1) * PackSpacing});
}

void UIPanelShop::RefreshCoins() { _coinCurrency->Init(); }

Kestro::UI::IRewardTarget* UIPanelShop::GetRewardTarget(CurrencyType type) {
    return type == CurrencyType::Coin ? _coinCurrency : nullptr;
}

void UIPanelShop::Glide(ScrollGlide glide) {
    // Each glide takes the next number and runs only while that is the latest. If glide 1 is under
    // way and a second one starts, glides_ becomes 2 and the first ends when it next resumes, so
    // two loops never pull the scroll view at once.
    const std::uint64_t ticket = ++glides_;
    engine::Ref<UIPanelShop> self(this);
    // The lambda captures nothing and takes all it needs as parameters, because parameters are
    // copied or moved into the coroutine's frame. Captures would live in the temporary lambda,
    // which is gone after this statement while the loop may still be suspended.
    [](engine::Ref<UIPanelShop> owner, std::uint64_t mine, ScrollGlide run) -> engine::Task<> {
        // The order of the tests matters: the Ref is checked before the panel is read, and
        // MoveNext comes last so that a replaced glide does not take another step.
        while (owner && owner->glides_ == mine && run.MoveNext()) {
            auto frame = engine::NextFrame();
            co_await frame;
        }
    }(self, ticket, std::move(glide))
                                                                                   .Forget();
}

void UIPanelShop::OnBeforeFocus() {
    UIBasePanel::OnBeforeFocus();
    RefreshCoins();
    CurrencyType currency = CurrencyType::Coin;
    // A currency without a section, neither coin nor gem, still takes this branch, so the list
    // then stays where it was rather than going to the top.
    if (pArgs() && pArgs()->TryGetData("currency", currency))
        OnCurrencySelected(currency);
    else
        Glide(ScrollViewExtensions::FocusAtNormalizedPositionCoroutine(_scrollRect, {0.0f, 1.0f}, GlideSpeed));
}

void UIPanelShop::OnCurrencySelected(CurrencyType type) {
    RectTransform* title = type == CurrencyType::Gem    ? _gemTitleRectTransform
                           : type == CurrencyType::Coin ? _coinTitleRectTransform
                                                        : nullptr;
    // Returns before Glide, so an unsupported currency does not stop a glide already running.
    if (title == nullptr) return;
    Glide(ScrollViewExtensions::FocusOnItemCoroutine(_scrollRect, title, TitleOffset, GlideSpeed));
}

void UIPanelShop::OnBeforeLostFocus() {
    UIBasePanel::OnBeforeLostFocus();
    // Fetched and called in one go; the test covers both a missing arg and a stored function that
    // is empty.
    if (auto next = NextPopup(pArgs().get())) next();
}

void UIPanelShop::OnClickedButtonClose() { Close(); }

// The tile calls this through the handler set in Subscribe. The rewards are credited before the
// panel opens, so the credit does not depend on the panel being shown or closed.
bool UIPanelShop::OnItemPurchasedSuccessfully(const ShopItemData& data) {
    // The tile's own rewards, credited now, with the price just taken; the congratulation panel
    // only shows them.
    DataShortcut::ClaimRewards(data.rewards, true);
    auto args = Kestro::UI::PanelArgs::Default();
    args->AddData(Kestro::UI::UIPanelCongratulation::RewardDataKey, data.rewards);
    args->AddData(Kestro::UI::UIPanelCongratulation::ClaimedKey, true);
    Core::UI().ShowPanel(Kestro::UI::UIPanelCongratulation::Id, args);
    return true;
}

// The base class's transition hook; it finishes when the clip has played.
engine::Task<> UIPanelShop::TransitionInAsync(engine::CancellationToken token) {
    engine::Task<> played = Kestro::UI::PopupParts::PlayAsync(_animator, _showAnimation, ShowLength, token);
    co_await played;
}

engine::Task<> UIPanelShop::TransitionOutAsync(engine::CancellationToken token) {
    // The show clip is named here on purpose: reversed and given 0.4 instead of 0.5, it closes the
    // panel a little faster than it opened.
    engine::Task<> played = Kestro::UI::PopupParts::PlayReverseAsync(_animator, _showAnimation, HideLength, token);
    co_await played;
}

void UIPanelShop::OnDestroy() {
    // The buttons are children: they are gone by now and take their listeners with them.
    ++glides_;
}

// Coin and gem packs share one builder under two paths, so a change to BuildPackTemplate alters
// both kinds of tile.
void RegisterShopTemplates() {
    engine::Resources::RegisterTemplate(UIPanelShop::CoinItemPath, &UIPanelShop::BuildPackTemplate);
    engine::Resources::RegisterTemplate(UIPanelShop::GemItemPath, &UIPanelShop::BuildPackTemplate);
    engine::Resources::RegisterTemplate(UIPanelShop::TemplatePath, &UIPanelShop::BuildTemplate);
    RegisterSkinTemplates();
}

}  // namespace Kestro::Shop::UI

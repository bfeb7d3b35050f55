/*
 * Builds the pager and runs its main and shop pages. BuildPager makes the object tree and fills
 * the wired parts, and a page's Init later checks those same parts before anything uses them.
 * Focus then drives the pages: counters are read when the pager starts turning, while button
 * listeners and the shop's glide wait until the page is centred. The shop turns its offers into
 * pooled tiles in a grid, and each tile calls back into the page once its offer is paid.
 * RegisterPagerTemplates has to run before BuildPager, which loads the tab template by its path.
 */
#include "ui/navigation/UINavigationPages.h"

#include "framework/core/Core.h"
#include "framework/extensions/ScrollViewExtensions.h"
#include "framework/logging/QLogger.h"
#include "framework/pools/PrefabPoolService.h"
#include "framework/services/container/ServiceContainer.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/scene/Resources.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/ScrollSnap.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/WiredParts.h"
#include "ui/reward/UIBaseRewardTarget.h"
#include "ui/reward/UIObtainRewardPanel.h"
#include "ui/widgets/NiceButton.h"
#include "ui/widgets/UICurrency.h"

namespace Kestro::UI::Navigation {

namespace T = PanelTemplate;
using Kestro::Extensions::ScrollViewExtensions;
using Listener = engine::Delegate<void()>;
using Kestro::Shop::Definition::ShopItemData;

namespace {

// Each constant ties a field to its name. BuildPager sets the field through it and names the scene
// object after it, and Init passes it to RequireWired, so a new part belongs in all three places.
constexpr WiredPart MainSetting{&UINavigationPage_Main::_settingButton, "_settingButton"};
constexpr WiredPart MainBattle{&UINavigationPage_Main::_battleButton, "_battleButton"};
constexpr WiredPart MainCoin{&UINavigationPage_Main::_coinCurrency, "_coinCurrency"};
constexpr WiredPart MainGem{&UINavigationPage_Main::_gemCurrency, "_gemCurrency"};

constexpr WiredPart ShopScroll{&UINavigationPage_Shop::_scrollRect, "_scrollRect"};
constexpr WiredPart ShopGemContainer{&UINavigationPage_Shop::_gemContainer, "_gemContainer"};
constexpr WiredPart ShopGemTitle{&UINavigationPage_Shop::_gemTitleRectTransform, "_gemTitleRectTransform"};
constexpr WiredPart ShopGem{&UINavigationPage_Shop::_gemCurrency, "_gemCurrency"};
constexpr WiredPart ShopCoinContainer{&UINavigationPage_Shop::_coinContainer, "_coinContainer"};
constexpr WiredPart ShopCoinTitle{&UINavigationPage_Shop::_coinTitleRectTransform, "_coinTitleRectTransform"};
constexpr WiredPart ShopCoin{&UINavigationPage_Shop::_coinCurrency, "_coinCurrency"};
constexpr WiredPart ShopGemPrefab{&UINavigationPage_Shop::_gemItemPrefab, "_gemItemPrefab"};
constexpr WiredPart ShopCoinPrefab{&UINavigationPage_Shop::_coinItemPrefab, "_coinItemPrefab"};

}  // namespace

// ---- The main page ----

void UINavigationPage_Main::Init(const std::string& id) {
    // The base goes first: it stores the id and sets the state to Closed.
    UINavigationPage::Init(id);
    RequireWired(this, MainSetting, MainBattle, MainCoin, MainGem);
}

void UINavigationPage_Main::OnBeforeFocus() {
    UINavigationPage::OnBeforeFocus();
    // The counters are read while the page is still gliding in, so they are current by the time it
    // is centred. RequireWired in Init has already ruled out null here.
    for (UICurrency* counter : {_coinCurrency, _gemCurrency}) counter->Init();
}

void UINavigationPage_Main::OnAfterFocus() {
    UINavigationPage::OnAfterFocus();
    // Listening starts once the page is centred, so a tap during the turn starts nothing.
    _battleButton->onClick().AddListener(Listener::Bind<&UINavigationPage_Main::OnBattleButtonClicked>(this));
    _settingButton->onClick().AddListener(Listener::Bind<&UINavigationPage_Main::OnSettingButtonClicked>(this));
}

void UINavigationPage_Main::OnBeforeLostFocus() {
    UINavigationPage::OnBeforeLostFocus();
    // Binds the same method and object as OnAfterFocus, which is what identifies the listener to
    // remove. This happens as the page begins to lose focus, before it has left the screen.
    _battleButton->onClick().RemoveListener(Listener::Bind<&UINavigationPage_Main::OnBattleButtonClicked>(this));
    _settingButton->onClick().RemoveListener(Listener::Bind<&UINavigationPage_Main::OnSettingButtonClicked>(this));
}

void UINavigationPage_Main::OnBattleButtonClicked() { Core::Game(); }
void UINavigationPage_Main::OnSettingButtonClicked() { Core::ShowPopup("Settings"); }

IRewardTarget* UINavigationPage_Main::GetRewardTarget(CurrencyType type) {
    if (type == CurrencyType::Coin) return _coinCurrency;
    if (type == CurrencyType::Gem) return _gemCurrency;
    return nullptr;
}

IRewardTarget* UINavigationPage_Main::GetRewardTarget(BoosterType) {
    // The booster type is ignored. The target is looked up as a component beside the play button,
    // where BuildPager puts a UIBaseRewardTarget.
    return _battleButton->gameObject()->GetComponent<IRewardTarget>();
}

// ---- The shop page ----

void UINavigationPage_Shop::Init(const std::string& id) {
    UINavigationPage::Init(id);
    RequireWired(this, ShopScroll, ShopGemContainer, ShopGemTitle, ShopGem, ShopCoinContainer, ShopCoinTitle, ShopCoin,
                 ShopGemPrefab, ShopCoinPrefab);
    // A pointer into the definitions, not a copy, so they must outlive the page. It is set before
    // SetupItems, which reads the packs through it.
    _shopDefinition = &Core::Definition().Shop();
    SetupItems();
}

void UINavigationPage_Shop::SetupItems() {
    // Earlier tiles go back to the pool before the list is cleared; otherwise a second run would
    // lay new tiles over the old ones.
    for (engine::GameObject* tile : tiles_) Core::ScenePool().Recycle(tile);
    tiles_.clear();
    SpawnTiles(_shopDefinition->gemPacks, _gemItemPrefab, _gemContainer);
    SpawnTiles(_shopDefinition->goldPacks, _coinItemPrefab, _coinContainer);
}

void UINavigationPage_Shop::SpawnTiles(const std::vector<ShopItemData>& offers, const engine::Template* prefab,
                                       engine::RectTransform* container) {
    // Three cells and the two gaps between them: 3 * 310 + 2 * 30 = 990.
    const float rowWidth = Columns * CellWidth + (Columns - 1) * Spacing;
    for (std::size_t i = 0; i < offers.size(); ++i) {
        engine::GameObject* copy =
            Core::ScenePool().Spawn(prefab, container, engine::Vector3::zero(), engine::Quaternion::identity());
        // The tile is found by its interface, so the page needs to know nothing of the template's
        // own class. A failed spawn and a template without the component both end as null here.
        auto* tile = copy ? copy->GetComponent<IShopOfferTile>() : nullptr;
        if (tile == nullptr) {
            // A copy that cannot show an offer is returned at once, since tiles_ will not hold it
            // for a later recycle.
            if (copy) Core::ScenePool().Recycle(copy);
            QLogger::LogError("[Shop] The tile template of the shop page has no offer tile; " + offers[i].productId +
                              " is not shown");
            continue;
        }
        // The cell follows from the offer's index, filling rows from the left: offer 4 lands in
        // column 1 of row 1. An offer left out above keeps its cell empty, and the later ones do
        // not move up.
        const int column = static_cast<int>(i % Columns), row = static_cast<int>(i / Columns);
        // Tiles are placed from the container's top centre. Columns 0, 1 and 2 get x = -340, 0 and
        // 340, and rows 0 and 1 get y = -200 and -630. Anchoring to the top keeps these positions
        // valid when the container's height is set afterwards.
        if (auto* rect = dynamic_cast<engine::RectTransform*>(copy->transform())) {
            rect->SetAnchorMin({0.5f, 1.0f});
            rect->SetAnchorMax({0.5f, 1.0f});
            rect->SetAnchoredPosition(
                {-rowWidth * 0.5f + CellWidth * 0.5f + static_cast<float>(column) * (CellWidth + Spacing),
                 -CellHeight * 0.5f - static_cast<float>(row) * (CellHeight + Spacing)});
        }
        // The callback holds a bare pointer to this page, so a tile must not report a payment
        // after the page is gone.
        tile->SetupOffer(offers[i], [this](const ShopItemData& data) { return OnItemPurchasedSuccessfully(data); });
        tiles_.push_back(copy);
    }
    // The section is as tall as its rows of tiles.
    const auto rows = static_cast<float>((offers.size() + Columns - 1) / Columns);
    // Four offers make two rows, (4 + 2) / 3, and a height of 400 * 2 + 30 = 830. Without offers
    // the height is 0, as the formula alone would give -30. The width stays as built.
    container->SetSizeDelta(
        {container->SizeDelta().x, rows == 0.0f ? 0.0f : CellHeight * rows + Spacing * (rows - 1.0f)});
}

bool UINavigationPage_Shop::OnItemPurchasedSuccessfully(const ShopItemData& data) {
    const auto catalogue = _shopDefinition->GetShopItemDictionary();
    const auto found = catalogue.find(data.productId);
    // Never a price taken for nothing: an offer the map does not hold grants its own rewards.
    std::vector<RewardData> rewards = found != catalogue.end() ? found->second.rewards : data.rewards;
    // The rewards are a copy, so moving them into the panel leaves the catalogue and the tile's
    // offer intact.
    Core::ShowObtainRewardPanel<UINavigationPage_Shop>(std::move(rewards));
    return true;
}

void UINavigationPage_Shop::OnBeforeFocus() {
    UINavigationPage::OnBeforeFocus();
    for (UICurrency* counter : {_coinCurrency, _gemCurrency}) counter->Init();
}

void UINavigationPage_Shop::OnAfterFocus() {
    UINavigationPage::OnAfterFocus();
    // The old glide is cancelled before its source is replaced, so two glides never pull at the
    // scroll view together. The new source must exist before ScrollAsync starts, because that
    // takes its own hold of it first.
    if (_scroll) _scroll->Cancel();
    _scroll = std::make_shared<engine::CancellationTokenSource>();
    ScrollAsync().Forget();
}

engine::Task<> UINavigationPage_Shop::ScrollAsync() {
    // A later focus replaces _scroll, so this run keeps the source it began with and sees its own
    // cancellation, not that of the next glide.
    auto scroll = _scroll;
    // Turns false once the page is destroyed. The loop tests it after each frame, before the glide
    // can touch the scroll view again.
    engine::Ref<UINavigationPage_Shop> self(this);
    CurrencyType currency = CurrencyType::Coin;
    // The Coin default above does not count as a request: asked stays false without args or
    // without a "currency" entry, and the page then goes to the top.
    const bool asked = pArgs() && pArgs()->TryGetData("currency", currency);
    std::optional<Kestro::Extensions::ScrollGlide> glide;
    if (!asked)
        glide.emplace(ScrollViewExtensions::FocusAtNormalizedPositionCoroutine(_scrollRect, {0.0f, 1.0f}, FocusSpeed));
    else if (currency == CurrencyType::Gem)
        glide.emplace(
            ScrollViewExtensions::FocusOnItemCoroutine(_scrollRect, _gemTitleRectTransform, FocusOffset, FocusSpeed));
    else if (currency == CurrencyType::Coin)
        glide.emplace(
            ScrollViewExtensions::FocusOnItemCoroutine(_scrollRect, _coinTitleRectTransform, FocusOffset, FocusSpeed));
    // Empty when the args name a currency without a section here; the scroll position is then left
    // alone.
    if (!glide) co_return;
    while (self && !scroll->IsCancellationRequested() && glide->MoveNext()) co_await engine::NextFrame();
}

void UINavigationPage_Shop::OnDestroy() {
    // Stops the glide at its next check, as its coroutine may still be waiting for a frame.
    if (_scroll) _scroll->Cancel();
    tiles_.clear();
    // Either template can be null if the page is destroyed before it was wired.
    for (const engine::Template* prefab : {_coinItemPrefab, _gemItemPrefab})
        if (prefab) Core::ScenePool().Clear(prefab, true);
}

IRewardTarget* UINavigationPage_Shop::GetRewardTarget(CurrencyType type) {
    if (type == CurrencyType::Coin) return _coinCurrency;
    if (type == CurrencyType::Gem) return _gemCurrency;
    return nullptr;
}

// ---- The pager's template ----

namespace {

// Pages stand one page width apart: index 0 at x = 0, index 1 at 1080, index 2 at 2160.
engine::RectTransform* Page(engine::RectTransform* content, const std::string& name, int index) {
    engine::RectTransform* page = T::Stretched(content, name);
    page->SetAnchoredPosition({PagerLayout::PageWidth * static_cast<float>(index), 0.0f});
    return page;
}

}  // namespace

// This builds and wires without calling Init. The pages get their ids, and the bar its tabs, when
// UINavigation::Init runs on the result.
UINavigation* BuildPager(engine::RectTransform* parent) {
    engine::RectTransform* root = T::Stretched(parent, "_navigation");
    auto* navigation = root->gameObject()->AddComponent<UINavigation>();
    engine::RectTransform* viewport = T::Stretched(root, PagerScrollSnap.name);
    viewport->gameObject()->AddComponent<engine::RectMask2D>();
    // Set hands back the part it stored, so it can be configured in the same statement. The snap
    // width must equal the spacing used by Page, or the pages would not come to rest centred.
    PagerScrollSnap.Set(navigation, viewport->gameObject()->AddComponent<engine::ScrollSnap>())
        ->SetPageWidth(PagerLayout::PageWidth);
    engine::RectTransform* content = T::Stretched(viewport, "Content");
    navigation->_scrollSnap->SetContent(content);

    // Shop, home and skins, home in the middle.
    engine::RectTransform* shopRect = Page(content, "Page_Shop", 0);
    auto* shop = shopRect->gameObject()->AddComponent<UINavigationPage_Shop>();
    T::Heading(T::Rect(shopRect, "Title", {0.5f, 0.9f}, {800.0f, 120.0f}), "Shop");
    ShopCoin.Set(shop, UICurrency::Create(shopRect, ShopCoin.name, CurrencyType::Coin, {0.3f, 0.96f}));
    ShopGem.Set(shop, UICurrency::Create(shopRect, ShopGem.name, CurrencyType::Gem, {0.7f, 0.96f}));
    engine::RectTransform* scrollView = T::Rect(shopRect, ShopScroll.name, {0.5f, 0.47f}, {1000.0f, 1300.0f});
    scrollView->gameObject()->AddComponent<engine::RectMask2D>();
    ShopScroll.Set(shop, scrollView->gameObject()->AddComponent<engine::ScrollRect>())->SetHorizontal(false);
    engine::RectTransform* list = T::Rect(scrollView, "Content", {0.5f, 1.0f}, {1000.0f, 2400.0f});
    // The list hangs from its top edge, so its start lines up with the top of the scroll view.
    list->SetPivot({0.5f, 1.0f});
    shop->_scrollRect->SetContent(list);
    T::Text(ShopCoinTitle.Set(shop, T::Rect(list, ShopCoinTitle.name, {0.5f, 0.95f}, {900.0f, 120.0f})), "Coins");
    // The height of 800 is a starting value; SpawnTiles replaces it with the height of the rows.
    ShopCoinContainer.Set(shop, T::Rect(list, ShopCoinContainer.name, {0.5f, 0.92f}, {900.0f, 800.0f}));
    T::Text(ShopGemTitle.Set(shop, T::Rect(list, ShopGemTitle.name, {0.5f, 0.7f}, {900.0f, 120.0f})), "Gems");
    ShopGemContainer.Set(shop, T::Rect(list, ShopGemContainer.name, {0.5f, 0.67f}, {900.0f, 800.0f}));
    // Sections hang from their tops and grow down with their rows.
    for (engine::RectTransform* section : {shop->_coinContainer, shop->_gemContainer}) section->SetPivot({0.5f, 1.0f});
    // RegisterPagerTemplates covers the tab alone, so the two tile templates have to be registered
    // separately under these paths.
    ShopCoinPrefab.Set(shop, engine::Resources::LoadTemplate(UINavigationPage_Shop::CoinItemPath));
    ShopGemPrefab.Set(shop, engine::Resources::LoadTemplate(UINavigationPage_Shop::GemItemPath));

    engine::RectTransform* mainRect = Page(content, "Page_Main", 1);
    auto* main = mainRect->gameObject()->AddComponent<UINavigationPage_Main>();
    MainCoin.Set(main, UICurrency::Create(mainRect, MainCoin.name, CurrencyType::Coin, {0.3f, 0.96f}));
    MainGem.Set(main, UICurrency::Create(mainRect, MainGem.name, CurrencyType::Gem, {0.7f, 0.96f}));
    MainSetting.Set(main, T::Button<NiceButton>(T::Rect(mainRect, MainSetting.name, {0.9f, 0.88f}, {130.0f, 130.0f}),
                                                "UI/Button/Settings", ""));
    // The added component is what GetRewardTarget finds for boosters; without it they would have
    // no place to land.
    MainBattle
        .Set(main, T::Button<NiceButton>(T::Rect(mainRect, MainBattle.name, {0.5f, 0.22f}, {560.0f, 200.0f}),
                                         "UI/Button/Green", "Play"))
        ->gameObject()
        ->AddComponent<UIBaseRewardTarget>();

    engine::RectTransform* skinRect = Page(content, "Page_Skin", 2);
    auto* skin = skinRect->gameObject()->AddComponent<UINavigationPage_Skin>();
    T::Heading(T::Rect(skinRect, "Title", {0.5f, 0.9f}, {800.0f, 120.0f}), "Skins");

    // Pages and definitions are matched by index, and the order must also agree with the index
    // given to Page above. Moving a page means changing all three, and "Home" must stay among the
    // ids because it is the default page.
    navigation->_pages = {shop, main, skin};
    navigation->_definitions = {
        {"Shop", "Shop", "UI/Icon/Shop"}, {"Home", "Home", "UI/Icon/Home"}, {"Skin", "Skin", "UI/Icon/Skin"}};

    engine::RectTransform* barRect =
        T::Rect(root, PagerBar.name, {0.5f, 0.0f}, {PagerLayout::PageWidth, PagerLayout::BarHeight});
    // With its pivot at the bottom, the bar rises its full 200 from the lower edge of the screen
    // area.
    barRect->SetPivot({0.5f, 0.0f});
    T::Image(barRect, "UI/Navigation/Bar", {0.15f, 0.2f, 0.3f, 1.0f});
    auto* bar = barRect->gameObject()->AddComponent<UINavigationBar>();
    BarTabPrefab.Set(bar, engine::Resources::LoadTemplate(PagerLayout::TabTemplatePath));
    // The selection is 360 wide, one of three equal tabs in a bar of 1080, so a different number
    // of pages needs another width. It takes no raycasts, which lets presses reach the tab it
    // covers.
    T::Image(BarSelection.Set(bar, T::Rect(barRect, BarSelection.name, {0.5f, 0.5f}, {360.0f, PagerLayout::BarHeight})),
             "UI/Navigation/Selection", {1.0f, 1.0f, 1.0f, 0.35f})
        ->SetRaycastTarget(false);
    PagerBar.Set(navigation, bar);
    return navigation;
}

void RegisterPagerTemplates() {
    // Registers the builder function under the path that BuildPager loads for the bar.
    engine::Resources::RegisterTemplate(PagerLayout::TabTemplatePath, &UINavigationButton::BuildTemplate);
}

}  // namespace Kestro::UI::Navigation

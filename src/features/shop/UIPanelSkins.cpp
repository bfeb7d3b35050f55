/*
 * Builds a shop panel and its tiles in code, then keeps the tiles, the preview and the player's
 * skin record in step. RegisterSkinTemplates has to run first, since the panel's template loads
 * the two tile templates by path; Init then makes one container of tiles per tab, and each show
 * refills them from the record. A tap runs from the tile's button through its container, which
 * stores the selected id, to the panel, which reads that id back to redraw the preview. Buying and
 * equipping write to the record first and then update the tiles. The open tab's index is cast
 * straight to SkinType, so tabs, pages and type values share one order.
 */
#include "features/shop/UIPanelSkins.h"

#include "framework/core/Core.h"
#include "framework/data/DataShortcut.h"
#include "framework/extensions/AnimatorExtension.h"
#include "framework/extensions/ScrollViewExtensions.h"
#include "framework/logging/Log.h"
#include "framework/logging/QLogger.h"
#include "framework/services/eventbus/EventBusExtensions.h"
#include "platform/async/Awaitables.h"
#include "platform/core/Transform.h"
#include "platform/core/Wiring.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/Resources.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "ui/panels/PanelTemplate.h"
#include "ui/panels/PopupParts.h"
#include "ui/panels/WiredParts.h"
#include "ui/widgets/NiceButton.h"

namespace Kestro::Shop::UI {

using engine::RectTransform;
using engine::Vector2;
using Kestro::Extensions::AnimatorExtension;
using Kestro::Extensions::ScrollGlide;
using Kestro::Extensions::ScrollViewExtensions;
using Kestro::UI::WiredPart;
namespace T = Kestro::UI::PanelTemplate;

namespace {

// Each entry pairs a member with its name. The builders name the child objects from the same entry
// that Init later checks, so a rename here reaches both.
constexpr WiredPart TileButton{&UISkinItem::_button, "_button"};
constexpr WiredPart TileEquipped{&UISkinItem::_panelEquipped, "_panelEquipped"};
constexpr WiredPart TileLock{&UISkinItem::_panelLock, "_panelLock"};
constexpr WiredPart TileOwned{&UISkinItem::_panelOwned, "_panelOwned"};
constexpr WiredPart TileIcon{&UISkinItem::_icon, "_icon"};
constexpr WiredPart TileSelection{&UISkinItem::_selection, "_selection"};
constexpr WiredPart TileNotice{&UISkinItem::_notice, "_notice"};

constexpr WiredPart SkinsAnimator{&UIPanelSkins::_animator, "_animator"};
constexpr WiredPart SkinsBack{&UIPanelSkins::_backButton, "_backButton"};
constexpr WiredPart SkinsPager{&UIPanelSkins::_scrollSnap, "_scrollSnap"};
constexpr WiredPart SkinsRandomPanel{&UIPanelSkins::_panelRandom, "_panelRandom"};
constexpr WiredPart SkinsRandom{&UIPanelSkins::_buyRandomButton, "_buyRandomButton"};
constexpr WiredPart SkinsEquipPanel{&UIPanelSkins::_panelEquip, "_panelEquip"};
constexpr WiredPart SkinsEquip{&UIPanelSkins::_equipButton, "_equipButton"};
constexpr WiredPart SkinsThumbnail{&UIPanelSkins::_backgroundThumbnail, "_backgroundThumbnail"};
constexpr WiredPart SkinsItemPrefab{&UIPanelSkins::_itemPrefab, "_itemPrefab"};
constexpr WiredPart SkinsThemePrefab{&UIPanelSkins::_itemThemePrefab, "_itemThemePrefab"};
constexpr WiredPart SkinsCoin{&UIPanelSkins::_coinCurrency, "_coinCurrency"};

// The pager's layout and the slide in SelectTab both use this width. If they used different
// values, a tab would stop between two pages.
constexpr float PageWidth = 1080.0f;
constexpr Vector2 TileSize{280.0f, 280.0f};
constexpr float TileSpacing = 40.0f;
constexpr int TileColumns = 3;
// Passed on by both gliding paths; a jump without animation uses 0.5 instead.
constexpr float SelectedOffset = 0.8f;
constexpr float TabGlideSpeed = 2.0f;
constexpr float UnlockGlideSpeed = 5.0f;
// Index k in these three arrays is one tab: its button, its page and its visible label. The order
// has to follow SkinType, because tab indexes are cast to it. The labels are what the player
// reads, so the NUT tab is shown as "Pots".
const char* const TabNames[] = {"TabNut", "TabBolt", "TabTheme"};
const char* const ContentNames[] = {"ContentNut", "ContentBolt", "ContentTheme"};
const char* const TabLabels[] = {"Pots", "Flowers", "Gardens"};

const Kestro::Definition::SkinDefinition& Skins() { return Core::Definition().Skin(); }

// Fits each list whose entries have an id and an icon, and returns copies, so the tab builder can
// walk the three types in one loop.
template <class List>
std::vector<std::pair<int, std::string>> Entries(const List& list) {
    std::vector<std::pair<int, std::string>> entries;
    for (const auto& entry : list) entries.emplace_back(entry.id, entry.icon);
    return entries;
}

std::vector<std::pair<int, std::string>> EntriesOf(SkinType type) {
    const auto& skins = Skins();
    switch (type) {
        case SkinType::NUT: return Entries(skins.nuts);
        case SkinType::BOLT: return Entries(skins.bolts);
        case SkinType::THEME: return Entries(skins.themes);
    }
    // A value outside the three types gives an empty list, and so a tab without tiles.
    return {};
}

// Makes one state layer of a tile. The returned group lets the tile show or hide picture and label
// together through one alpha, and an empty label adds no text object.
engine::CanvasGroup* Overlay(RectTransform* tile, const std::string& name, const std::string& sprite,
                             const std::string& label, engine::Color colour) {
    RectTransform* rect = T::Stretched(tile, name);
    T::Image(rect, sprite, colour)->SetRaycastTarget(false);
    if (!label.empty()) T::Text(T::Rect(rect, "Label", {0.5f, 0.14f}, {260.0f, 50.0f}), label);
    auto* group = rect->gameObject()->AddComponent<engine::CanvasGroup>();
    group->SetBlocksRaycasts(false);
    return group;
}

void BuildTile(engine::GameObject& root, Vector2 iconSize) {
    auto* rect = root.GetComponent<RectTransform>();
    // The root may come without a RectTransform, and the size and all the children below depend on
    // one.
    if (rect == nullptr) rect = root.AddComponent<RectTransform>();
    rect->SetSizeDelta(TileSize);
    auto* item = root.AddComponent<UISkinItem>();
    // This background is what receives taps. The icon, selection and notice turn their raycast
    // targets off and the state layers sit in groups that block no raycasts, so a tap on them
    // still reaches the button on the root.
    T::Image(rect, "UI/Skins/Tile");
    TileButton.Set(item, root.AddComponent<engine::Button>());
    TileIcon.Set(item, T::Image(T::Rect(rect, TileIcon.name, {0.5f, 0.55f}, iconSize), ""))->SetRaycastTarget(false);
    TileOwned.Set(item, Overlay(rect, TileOwned.name, "UI/Backdrop", "", {1.0f, 1.0f, 1.0f, 0.0f}));
    TileLock.Set(item, Overlay(rect, TileLock.name, "UI/Backdrop", "Locked", {0.0f, 0.0f, 0.0f, 0.35f}));
    TileEquipped.Set(item, Overlay(rect, TileEquipped.name, "UI/Backdrop", "In use", {0.2f, 0.6f, 0.3f, 0.35f}));
    engine::Image* selection = TileSelection.Set(
        item, T::Image(T::Stretched(rect, TileSelection.name), "UI/Skins/Selection", {1.0f, 0.8f, 0.2f, 0.5f}));
    selection->SetRaycastTarget(false);
    // Starts unselected. The image's enabled flag is itself the selection state, which IsSelected
    // reads back, so there is no separate flag to keep in step.
    selection->SetEnabled(false);
    RectTransform* notice = T::Rect(rect, TileNotice.name, {0.88f, 0.88f}, {50.0f, 50.0f});
    T::Image(notice, "UI/Icon/Notice", {0.9f, 0.2f, 0.2f, 1.0f})->SetRaycastTarget(false);
    TileNotice.Set(item, notice->gameObject())->SetActive(false);
}

void Glide(engine::ScrollRect* scroll, RectTransform* item, float speed, bool animating) {
    // The item is null when the selected id has no tile in the tab; the view then stays where it
    // is.
    if (scroll == nullptr || item == nullptr) return;
    if (!animating) {
        ScrollViewExtensions::FocusOnItem(scroll, item, 0.5f);
        return;
    }
    // The glide is a parameter, not a capture, so the coroutine's frame owns it. A capture would
    // live in the temporary lambda object, which is gone at the end of this statement while the
    // glide still has frames to run.
    [](ScrollGlide glide) -> engine::Task<> {
        while (glide.MoveNext()) {
            auto frame = engine::NextFrame();
            co_await frame;
        }
    }(ScrollViewExtensions::FocusOnItemCoroutine(scroll, item, SelectedOffset, speed))
                                 .Forget();
}

// Passes null through, so the result of a failed tile lookup can be handed straight to Glide.
RectTransform* RectOf(UISkinItem* item) { return item ? dynamic_cast<RectTransform*>(item->transform()) : nullptr; }

}  // namespace

// ---- A tile ----

bool UISkinItem::IsSelected() const { return _selection->Enabled(); }

void UISkinItem::Init(::SkinType skinType, int id, Clicked onClicked) {
    // Checked first, because the setters below use these parts without testing for null.
    Kestro::UI::RequireWired(this, TileButton, TileEquipped, TileLock, TileOwned, TileIcon, TileSelection, TileNotice);
    skinType_ = skinType;
    id_ = id;
    _onClicked = std::move(onClicked);
    _button->onClick().AddListener(engine::Delegate<void()>::Bind<&UISkinItem::OnClicked>(this));
    // Kept beside the plain pointer so that OnDestroy can tell whether the button still exists
    // before it removes the listener.
    buttonRef_ = _button;
}

void UISkinItem::OnClicked() {
    // The callback is empty after OnDestroy, and a tap then does nothing.
    if (_onClicked) _onClicked(skinType_, id_);
}

void UISkinItem::SetLock(bool isLock) {
    _isLock = isLock;
    _panelLock->SetAlpha(isLock ? 1.0f : 0.0f);
    // Shows the owned look for each unlocked tile, even the equipped one; the SetUsing call that
    // follows hides it there.
    _panelOwned->SetAlpha(isLock ? 0.0f : 1.0f);
    // A locked nut is greyed, while a locked theme keeps white, which leaves its icon untinted.
    greyed_ = isLock && skinType_ != ::SkinType::THEME;
    _icon->SetColor(greyed_ ? engine::Color{0.55f, 0.55f, 0.55f, 1.0f} : engine::Color::white());
}

void UISkinItem::SetUsing(bool isUsing) {
    _panelEquipped->SetAlpha(isUsing ? 1.0f : 0.0f);
    // Reads the lock state stored by SetLock. Unlocked and not equipped gives 1; locked or
    // equipped gives 0.
    _panelOwned->SetAlpha(_isLock || isUsing ? 0.0f : 1.0f);
}

void UISkinItem::SetSelection(bool selected) { _selection->SetEnabled(selected); }

void UISkinItem::SetNotice(bool active) { _notice->SetActive(active); }

void UISkinItem::SetThumbnail(const std::string& sprite) { _icon->SetSprite(engine::RenderAssets::LoadSprite(sprite)); }

void UISkinItem::OnDestroy() {
    // Removal works by building a delegate equal to the one added in Init, so both have to bind
    // the same method and object.
    if (buttonRef_) buttonRef_->onClick().RemoveListener(engine::Delegate<void()>::Bind<&UISkinItem::OnClicked>(this));
    _onClicked = nullptr;
}

// ---- A tab ----

UISkinContainer::UISkinContainer(::SkinType skinType, const engine::Template* itemPrefab,
                                 engine::ScrollRect* scrollRect)
    : _scrollRect(scrollRect), _skinType(skinType) {
    // Starts from the equipped skin, so the id is usable before the first Activate.
    SelectedSkinIdInShop = DataShortcut::SkinShop().GetSelectedId(skinType);
    RectTransform* content = scrollRect->Content();
    const auto entries = EntriesOf(skinType);
    // Three tiles of 280 with two gaps of 40 make 920.
    const float rowWidth = TileColumns * TileSize.x + (TileColumns - 1) * TileSpacing;
    int index = 0;
    for (const auto& [id, icon] : entries) {
        engine::GameObject* copy = engine::Instantiate(*itemPrefab, content->gameObject());
        auto* item = copy->GetComponent<UISkinItem>();
        // A template without a tile component is passed over without using up a grid slot.
        if (item == nullptr) continue;
        const int column = index % TileColumns, row = index / TileColumns;
        if (RectTransform* rect = RectOf(item)) {
            // Anchored to the middle of the content's top edge, so x counts from the centre and y
            // goes negative downwards. The columns sit at -320, 0 and 320; the first row is at
            // -180 and the second at -500.
            rect->SetAnchorMin({0.5f, 1.0f});
            rect->SetAnchorMax({0.5f, 1.0f});
            rect->SetAnchoredPosition(
                {-rowWidth * 0.5f + TileSize.x * 0.5f + static_cast<float>(column) * (TileSize.x + TileSpacing),
                 -TileSpacing - TileSize.y * 0.5f - static_cast<float>(row) * (TileSize.y + TileSpacing)});
        }
        // The tile keeps this container's raw address, so a container must not be moved or copied
        // once built. The panel holds each one in a unique_ptr, which keeps the address fixed.
        item->Init(skinType, id, [this](::SkinType type, int skinId) { OnSkinItemClicked(type, skinId); });
        item->SetThumbnail(icon);
        // Ids are unique within a type; a repeat keeps the first tile.
        if (!_itemDictionary.emplace(id, item).second) copy->SetActive(false);
        ++index;
    }
    // Rounds up, so a part-filled row still counts: 7 tiles give (7 + 2) / 3 = 3 rows and a height
    // of 40 + 3 * 320 = 1000. The last row ends at 960, which leaves the same 40 gap below it as
    // above the first. No tiles give 0 rows and a height of 40.
    const int rows = (index + TileColumns - 1) / TileColumns;
    content->SetSizeDelta(
        {content->SizeDelta().x, TileSpacing + static_cast<float>(rows) * (TileSize.y + TileSpacing)});
}

UISkinItem* UISkinContainer::Item(int id) const {
    auto found = _itemDictionary.find(id);
    return found == _itemDictionary.end() ? nullptr : found->second;
}

void UISkinContainer::Activate(bool animating) {
    auto& record = DataShortcut::SkinShop();
    // Drops a selection that was tapped but not equipped: each activation goes back to the
    // record's equipped skin.
    SelectedSkinIdInShop = record.GetSelectedId(_skinType);
    const int equipped = SelectedSkinIdInShop;
    for (const auto& [id, item] : _itemDictionary) {
        // The lock has to be set before the equipped look, because SetUsing decides on the owned
        // layer from the stored lock state.
        item->SetLock(!record.IsSkinUnlocked(_skinType, id));
        item->SetUsing(id == equipped);
        item->SetSelection(id == SelectedSkinIdInShop);
        item->SetNotice(record.HasNotify(_skinType, id));
    }
    Glide(_scrollRect, RectOf(Item(SelectedSkinIdInShop)), TabGlideSpeed, animating);
}

void UISkinContainer::Equip() {
    // The record has to hold the new skin before this is called, as the id is read from there and
    // not passed in. Locks, notices and scroll position are left alone, since equipping an owned
    // skin changes none of them.
    SelectedSkinIdInShop = DataShortcut::SkinShop().GetSelectedId(_skinType);
    for (const auto& [id, item] : _itemDictionary) item->SetUsing(id == SelectedSkinIdInShop);
}

void UISkinContainer::OnSkinItemClicked(::SkinType skinType, int skinId) {
    // The old tile is cleared before the new one is set, so a second tap on the selected tile
    // leaves it selected.
    if (UISkinItem* previous = Item(SelectedSkinIdInShop)) previous->SetSelection(false);
    SelectedSkinIdInShop = skinId;
    if (UISkinItem* item = Item(skinId)) {
        item->SetSelection(true);
        item->SetNotice(false);
    }
    DataShortcut::SkinShop().CheckoutJustRewardedSkin(skinType, skinId);
    // Comes last because the panel answers at once by reading SelectedSkinIdInShop and the record;
    // an earlier call would redraw the previous skin.
    if (onChangedPreview) onChangedPreview();
}

engine::Task<> UISkinContainer::DoUnlockSkin(int skinId) {
    // Equipped before the click below, so that the preview it triggers finds the skin already in
    // use and does not offer the equip button.
    DataShortcut::SkinShop().Use(_skinType, skinId);
    for (const auto& [id, item] : _itemDictionary) item->SetUsing(id == skinId);
    UISkinItem* unlocked = Item(skinId);
    if (unlocked) {
        // Unlocked before SetUsing, which would otherwise work from the old lock state.
        unlocked->SetLock(false);
        unlocked->SetUsing(true);
        unlocked->SetSelection(true);
    }
    // SelectedSkinIdInShop still holds the former id here, and that is how the former tile gets
    // deselected. Storing the new id any earlier would leave two tiles marked.
    OnSkinItemClicked(_skinType, skinId);
    // Without a tile there is nothing to scroll to, but the record and the preview are already up
    // to date.
    if (unlocked == nullptr) co_return;
    engine::Ref<RectTransform> target(RectOf(unlocked));
    ScrollGlide glide =
        ScrollViewExtensions::FocusOnItemCoroutine(_scrollRect, target.Get(), SelectedOffset, UnlockGlideSpeed);
    // From the first suspension on, the loop uses its own locals and no member of the container.
    // The reference turns empty when the tile is destroyed, which ends the glide if the panel
    // closes halfway.
    while (target && glide.MoveNext()) {
        auto frame = engine::NextFrame();
        co_await frame;
    }
}

// ---- The panel ----

void UIPanelSkins::BuildItemTemplate(engine::GameObject& root) { BuildTile(root, {200.0f, 200.0f}); }
void UIPanelSkins::BuildThemeItemTemplate(engine::GameObject& root) { BuildTile(root, {250.0f, 250.0f}); }

// Makes the fixed parts and leaves the pages empty. The tiles come later, in Init, when the
// containers fill each page's content.
void UIPanelSkins::BuildTemplate(engine::GameObject& root) {
    RectTransform* container = T::Root(root);
    auto* panel = root.AddComponent<UIPanelSkins>();
    // One fade clip is enough, because closing plays the same clip in reverse.
    SkinsAnimator.Set(panel, T::Animator(container->gameObject(), {{"UIFadeIn", ShowLength}}));
    T::Image(T::Stretched(container, "Background"), "UI/Skins/Backdrop", {0.93f, 0.97f, 0.9f, 1.0f});
    RectTransform* main = T::Stretched(container, "PanelMain");

    // The preview: the theme's background with the selected skin over it.
    RectTransform* preview = T::Rect(main, "Preview", {0.5f, 0.69f}, {1000.0f, 460.0f});
    // The rect is kept as well as the image, since UpdateBackgroundThumbnail changes its pivot and
    // height for each theme.
    panel->_backgroundThumbnailRectTransform = T::Rect(preview, SkinsThumbnail.name, {0.5f, 0.5f}, {1000.0f, 460.0f});
    SkinsThumbnail.Set(panel, T::Image(panel->_backgroundThumbnailRectTransform, ""))->SetRaycastTarget(false);
    panel->_previewImage = T::Image(T::Rect(preview, "_previewRenderImage", {0.5f, 0.5f}, {300.0f, 300.0f}), "");
    panel->_previewImage->SetRaycastTarget(false);

    RectTransform* header = T::Rect(main, "Header", {0.5f, 1.0f}, {1080.0f, 160.0f});
    header->SetAnchoredPosition({0.0f, -80.0f});
    T::Heading(T::Rect(header, "Title", {0.5f, 0.5f}, {400.0f, 100.0f}), "Skins");
    SkinsBack.Set(panel, T::Button<Kestro::UI::NiceButton>(
                             T::Rect(header, SkinsBack.name, {0.08f, 0.5f}, {120.0f, 120.0f}), "UI/Button/Close", "<"));
    SkinsCoin.Set(panel, Kestro::UI::UICurrency::Create(header, SkinsCoin.name, CurrencyType::Coin, {0.8f, 0.5f}));

    RectTransform* tabBar = T::Rect(main, "TabBar", {0.5f, 0.52f}, {1080.0f, 130.0f});
    for (int k = 0; k < 3; ++k) {
        // The tabs sit at 0.2, 0.5 and 0.8 of the 1080 wide bar, so their centres are 324 apart
        // and buttons of 300 leave gaps of 24.
        RectTransform* tab =
            T::Rect(tabBar, TabNames[k], {0.2f + 0.3f * static_cast<float>(k), 0.5f}, {300.0f, 110.0f});
        panel->_tabButtons.push_back(T::Button<Kestro::UI::NiceButton>(tab, "UI/Button/Tab", TabLabels[k]));
        panel->_tabAnimators.push_back(
            T::Animator(tab->gameObject(), {{"TabActive", TabLength}, {"TabDisable", TabLength}}));
        RectTransform* notice = T::Rect(tab, "Notice", {0.92f, 0.85f}, {44.0f, 44.0f});
        T::Image(notice, "UI/Icon/Notice", {0.9f, 0.2f, 0.2f, 1.0f})->SetRaycastTarget(false);
        panel->_tabNotices.push_back(notice->gameObject());
    }

    // The pager: three pages side by side, slid by the tabs.
    RectTransform* pagerView = T::Rect(main, "Pager", {0.5f, 0.275f}, {PageWidth, 680.0f});
    pagerView->gameObject()->AddComponent<engine::RectMask2D>();  // the pages beside stay hidden
    SkinsPager.Set(panel, T::Rect(pagerView, SkinsPager.name, {0.5f, 0.5f}, {PageWidth * 3.0f, 680.0f}));
    // With the pivot on the left edge, the strip's x is where page 0 begins. Half a page left of
    // the centre therefore puts page 0 exactly in the window, the same place SelectTab works out
    // for index 0.
    panel->_scrollSnap->SetPivot({0.0f, 0.5f});
    panel->_scrollSnap->SetAnchoredPosition({-PageWidth * 0.5f, 0.0f});
    for (int k = 0; k < 3; ++k) {
        RectTransform* page = T::Rect(panel->_scrollSnap, ContentNames[k], {0.0f, 0.5f}, {PageWidth, 680.0f});
        // Page centres lie at 540, 1620 and 2700 from the strip's left edge.
        page->SetAnchoredPosition({PageWidth * (static_cast<float>(k) + 0.5f), 0.0f});
        RectTransform* view = T::Stretched(page, "Scroll View");
        // Starts with no height; the container sets it once it knows its rows. The pivot on the
        // top edge makes the content grow downwards, so the first row stays at the top.
        RectTransform* content = T::Rect(view, "Content", {0.5f, 1.0f}, {PageWidth, 0.0f});
        content->SetPivot({0.5f, 1.0f});
        view->gameObject()->AddComponent<engine::RectMask2D>();
        auto* scroll = view->gameObject()->AddComponent<engine::ScrollRect>();
        scroll->SetContent(content);
        scroll->SetHorizontal(false);
        panel->_scrollViews[static_cast<size_t>(k)] = scroll;
    }

    RectTransform* random = T::Rect(main, SkinsRandomPanel.name, {0.5f, 0.05f}, {600.0f, 150.0f});
    SkinsRandomPanel.Set(panel, random->gameObject());
    // The price is turned into text when the template is built, so the skin definition has to be
    // available by then.
    SkinsRandom.Set(panel, T::Button<Kestro::UI::NiceButton>(T::Stretched(random, SkinsRandom.name), "UI/Button/Green",
                                                             std::to_string(Skins().randomPrice)));
    RectTransform* equip = T::Rect(main, SkinsEquipPanel.name, {0.5f, 0.05f}, {600.0f, 150.0f});
    SkinsEquipPanel.Set(panel, equip->gameObject());
    SkinsEquip.Set(panel,
                   T::Button<Kestro::UI::NiceButton>(T::Stretched(equip, SkinsEquip.name), "UI/Button/Green", "Equip"));
    // The buy and equip panels take up the same place, so one of them has to be hidden at any
    // time.
    panel->_panelEquip->SetActive(false);
    SkinsItemPrefab.Set(panel, engine::Resources::LoadTemplate(ItemPath));
    SkinsThemePrefab.Set(panel, engine::Resources::LoadTemplate(ThemeItemPath));
}

void UIPanelSkins::Init(const std::string& id) {
    UIBasePanel::Init(id);
    Kestro::UI::RequireWired(this, SkinsAnimator, SkinsBack, SkinsPager, SkinsRandomPanel, SkinsRandom, SkinsEquipPanel,
                             SkinsEquip);
    // Their objects carry other names.
    engine::RequireWired(this, _previewImage, "_previewImage");
    engine::RequireWired(this, _backgroundThumbnailRectTransform, "_backgroundThumbnailRectTransform");
    Kestro::UI::RequireWired(this, SkinsThumbnail, SkinsItemPrefab, SkinsThemePrefab, SkinsCoin);
    for (engine::Button* tab : _tabButtons) engine::RequireWired(this, tab, "_tabButtons");
    for (engine::Animator* tab : _tabAnimators) engine::RequireWired(this, tab, "_tabAnimators");
    for (engine::GameObject* notice : _tabNotices) engine::RequireWired(this, notice, "_tabNotices");
    // The inner check returns the view it has tested, so Content is read from a view known to be
    // there. The container constructors below use both without a test of their own.
    for (engine::ScrollRect* view : _scrollViews)
        engine::RequireWired(this, engine::RequireWired(this, view, "_scrollViews")->Content(),
                             "_scrollViews' Content");
    // The position in _scrollViews has to match the type given here, because SelectTab slides to
    // page k and activates the container of type k.
    _nutSkinContainer = std::make_unique<UISkinContainer>(SkinType::NUT, _itemPrefab, _scrollViews[0]);
    _boltSkinContainer = std::make_unique<UISkinContainer>(SkinType::BOLT, _itemPrefab, _scrollViews[1]);
    _themeSkinContainer = std::make_unique<UISkinContainer>(SkinType::THEME, _itemThemePrefab, _scrollViews[2]);
    for (UISkinContainer* tab : {_nutSkinContainer.get(), _boltSkinContainer.get(), _themeSkinContainer.get()})
        tab->onChangedPreview = [this] { UpdatePanelPreview(); };
    // The tab listeners hold this reference in place of a raw pointer and test it on each tap, so
    // a tap after the panel is gone does nothing.
    engine::Ref<UIPanelSkins> self(this);
    for (size_t k = 0; k < _tabButtons.size(); ++k) {
        _tabButtons[k]->onClick().RemoveAllListeners();
        // Copied for each pass, so every listener keeps its own tab number.
        const int index = static_cast<int>(k);
        _tabButtons[k]->onClick().AddListener(engine::Delegate<void()>([self, index] {
            if (self) self->OnTabSelected(index);
        }));
    }
    _backButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPanelSkins::OnClickedButtonBack>(this));
    _buyRandomButton->onClick().AddListener(
        engine::Delegate<void()>::Bind<&UIPanelSkins::OnClickedButtonBuyRandom>(this));
    _equipButton->onClick().AddListener(engine::Delegate<void()>::Bind<&UIPanelSkins::OnClickedButtonEquip>(this));
    using Kestro::Services::BehaviourEventBusExtensions;
    using Kestro::Services::EventAction;
    BehaviourEventBusExtensions::EventSubscribe<CurrencyChangedEvent>(
        this, EventAction<CurrencyChangedEvent>([this](CurrencyChangedEvent) { RefreshCoins(); }));
    BehaviourEventBusExtensions::EventSubscribe<::OnSkinShopNotifyChanged>(
        this, EventAction<::OnSkinShopNotifyChanged>::Bind<&UIPanelSkins::OnSkinShopNotifyChanged>(this));
}

UISkinContainer* UIPanelSkins::Container(SkinType type) const {
    switch (type) {
        case SkinType::NUT: return _nutSkinContainer.get();
        case SkinType::BOLT: return _boltSkinContainer.get();
        case SkinType::THEME: return _themeSkinContainer.get();
    }
    // A value outside the three types has no container, so callers test the result.
    return nullptr;
}

void UIPanelSkins::OnBeforeFocus() {
    UIBasePanel::OnBeforeFocus();
    OnActivate();
}

void UIPanelSkins::OnActivate() {
    // Fills every tab without gliding, so pages that are not in view also match the record before
    // the player slides to them.
    for (SkinType type : {SkinType::NUT, SkinType::BOLT, SkinType::THEME})
        if (UISkinContainer* tab = Container(type)) tab->Activate(false);
    // Set before SelectTab, which treats _currentTab as the tab being left. A tab remembered from
    // an earlier show would otherwise be the one it closes.
    _currentTab = 0;
    auto& record = DataShortcut::SkinShop();
    for (size_t k = 0; k < _tabButtons.size(); ++k) {
        const bool current = static_cast<int>(k) == _currentTab;
        if (k < _tabAnimators.size())
            AnimatorExtension::SetState(_tabAnimators[k], current ? _hashTabDisable : _hashTabActive);
        _tabButtons[k]->SetInteractable(!current);
        if (k < _tabNotices.size()) _tabNotices[k]->SetActive(record.HasNotify(static_cast<SkinType>(k)));
    }
    SelectTab(0, true);
    RefreshCoins();
    UpdatePanelPreview();
}

void UIPanelSkins::OnTabSelected(int index) {
    if (index != _currentTab) SelectTab(index, false);
}

void UIPanelSkins::SelectTab(int index, bool force) {
    if (index < 0 || index >= static_cast<int>(_tabButtons.size())) {
        QLogger::Log("[Skin] No tab " + std::to_string(index) + "; the tab stays " + std::to_string(_currentTab));
        return;
    }
    _currentSkinTabActive = index;
    // Stops a slide still under way, which would go on moving the strip against the new position.
    engine::TweenRunner::Kill(_scrollSnap);
    // Brings the centre of the page to the centre of the window: index 0 gives -540, index 1 gives
    // -1620 and index 2 gives -2700.
    const float x = -PageWidth * (static_cast<float>(index) + 0.5f);
    if (force)
        _scrollSnap->SetAnchoredPosition({x, 0.0f});
    else
        engine::Tweens::AnchorPosX(_scrollSnap, x, PageGlide);
    const size_t left = static_cast<size_t>(_currentTab), next = static_cast<size_t>(index);
    // Leaving comes before entering, for the animators and the buttons alike. On a forced reselect
    // both are the same tab, and the later call has to win so that it ends active and not
    // tappable.
    if (left < _tabAnimators.size()) AnimatorExtension::PlayManual(_tabAnimators[left], _hashTabDisable);
    if (next < _tabAnimators.size()) AnimatorExtension::PlayManual(_tabAnimators[next], _hashTabActive);
    // The left index needs no range test here: _currentTab is either 0 or an index that passed the
    // check above.
    _tabButtons[left]->SetInteractable(true);
    _tabButtons[next]->SetInteractable(false);
    _currentTab = index;
    // Also puts the tab's selection back to its equipped skin, so the preview has to be redrawn
    // after this and not before.
    if (UISkinContainer* tab = Container(static_cast<SkinType>(index))) tab->Activate(!force);
    UpdatePanelPreview();
}

int UIPanelSkins::GetCurrentSelectSkinIdByCurrentTab() const {
    UISkinContainer* tab =
        _currentTab >= 0 && _currentTab < 3 ? Container(static_cast<SkinType>(_currentTab)) : nullptr;
    // Gives 0 when the tab has no container.
    return tab ? tab->SelectedSkinIdInShop : 0;
}

void UIPanelSkins::UpdatePanelPreview() {
    const auto type = static_cast<SkinType>(_currentTab);
    const int selected = GetCurrentSelectSkinIdByCurrentTab();
    auto& record = DataShortcut::SkinShop();
    // Three cases: a locked skin and the equipped one both leave the buy panel up, and an owned
    // skin not in use brings the equip panel. Exactly one of the two panels is shown.
    const bool canEquip = record.IsSkinUnlocked(type, selected) && record.GetSelectedId(type) != selected;
    const auto& skins = Skins();
    const bool allUnlocked = type == SkinType::NUT    ? skins.IsAllNutsUnlocked()
                             : type == SkinType::BOLT ? skins.IsAllBoltsUnlocked()
                                                      : skins.IsAllThemesUnlocked();
    _panelEquip->SetActive(canEquip);
    _panelRandom->SetActive(!canEquip);
    _buyRandomButton->SetInteractable(!allUnlocked);
    const auto* entry = skins.GetDefinition(type, selected);
    _previewImage->SetSprite(
        engine::RenderAssets::LoadSprite(entry && type != SkinType::THEME ? entry->icon : std::string()));
    // A theme shows in the preview as the background alone, so the skin image over it is hidden.
    _previewImage->gameObject()->SetActive(type != SkinType::THEME);
    UpdateBackgroundThumbnail();
}

void UIPanelSkins::UpdateBackgroundThumbnail() {
    if (_themeSkinContainer == nullptr) return;
    // Taken from the themes tab's selection whichever tab is open. A theme tapped but not equipped
    // therefore stays behind a nut or bolt until the themes tab is activated again.
    const auto* theme = Skins().GetBackgroundDefinition(_themeSkinContainer->SelectedSkinIdInShop);
    if (theme == nullptr) return;
    auto sprite = engine::RenderAssets::LoadSprite(theme->backgroundAsset.ResourcePath);
    _backgroundThumbnail->SetSprite(sprite);
    RectTransform* rect = _backgroundThumbnailRectTransform;
    const Vector2 pivot = rect->Pivot();
    switch (theme->alignType) {
        // The pivot picks which height of the picture lies on the preview's centre. At 0.15, a
        // picture 1000 high reaches 850 above the centre and 150 below; at 0.85 it is the other
        // way round.
        case BackgroundAlignType::BOTTOM: rect->SetPivot({0.5f, 0.15f}); break;
        case BackgroundAlignType::CENTER: rect->SetPivot({0.5f, 0.5f}); break;
        case BackgroundAlignType::TOP: rect->SetPivot({0.5f, 0.85f}); break;
        default: rect->SetPivot(pivot); break;
    }
    rect->SetAnchoredPosition({0.0f, 0.0f});
    // The width test guards the division below. The width on screen is kept and the height follows
    // the sprite's proportions: a 2000 by 1000 sprite shown 1000 wide becomes 500 high.
    if (sprite && sprite->textureRect.width > 0.0f) {
        const float width = rect->LocalRect().width;
        rect->SetSizeDelta({rect->SizeDelta().x, sprite->textureRect.height / sprite->textureRect.width * width});
    }
}

void UIPanelSkins::OnClickedButtonEquip() {
    const auto type = static_cast<SkinType>(_currentTab);
    const int id = GetCurrentSelectSkinIdByCurrentTab();
    // Written before the tab's Equip, which reads the equipped id back from the record.
    DataShortcut::SkinShop().Use(type, id);
    DataShortcut::Save();
    if (UISkinContainer* tab = Container(type)) tab->Equip();
    // The selected skin is now the equipped one, the case in which UpdatePanelPreview would show
    // the buy panel as well.
    _panelEquip->SetActive(false);
    _panelRandom->SetActive(true);
}

void UIPanelSkins::OnClickedButtonBuyRandom() {
    const auto& skins = Skins();
    auto& currency = DataShortcut::Currency();
    // Having exactly the price is enough to buy.
    if (currency.GetCurrency(CurrencyType::Coin) < skins.randomPrice) {
        Core::ShowPopup("PopupNotEnoughCoin");
        return;
    }
    const auto type = static_cast<SkinType>(_currentTab);
    const int id = type == SkinType::NUT    ? skins.GetRandomAvailableNut()
                   : type == SkinType::BOLT ? skins.GetRandomAvailableBolt()
                                            : skins.GetRandomAvailableTheme();
    // The draw answers -1 when no locked skin is left. Testing it before the coins are touched
    // means nobody pays for an empty draw.
    if (id == -1) {
        _buyRandomButton->SetInteractable(false);
        Log::Info("No available skin " + EnumName(type) + " to unlock");
        return;
    }
    // Payment, unlock and save all happen before the glide starts, so closing the panel during the
    // glide loses neither the skin nor the charge.
    currency.AddCurrency(CurrencyType::Coin, -skins.randomPrice, true);
    DataShortcut::SkinShop().UnlockSkin(type, id, false);
    DataShortcut::Save();
    DoUnlockSkinItem(id).Forget();
}

engine::Task<> UIPanelSkins::DoUnlockSkinItem(int id) {
    engine::Ref<UIPanelSkins> self(this);
    unlocking_ = true;
    _buyRandomButton->SetInteractable(false);
    if (UISkinContainer* tab = Container(static_cast<SkinType>(_currentTab))) {
        // Runs on the tab open at the moment of purchase, which is the tab the skin was drawn for.
        engine::Task<> shown = tab->DoUnlockSkin(id);
        co_await shown;
    }
    // The panel can be destroyed while the tile glides into view, so no member may be touched
    // after the wait until this test passes.
    if (!self) co_return;
    _buyRandomButton->SetInteractable(true);
    unlocking_ = false;
}

void UIPanelSkins::OnSkinShopNotifyChanged(::OnSkinShopNotifyChanged e) {
    const auto k = static_cast<size_t>(e.skinType);
    // An event for a type without a tab is ignored. The mark is read from the record, which covers
    // the whole type, so one skin being seen does not hide it while others are still new.
    if (k < _tabNotices.size()) _tabNotices[k]->SetActive(DataShortcut::SkinShop().HasNotify(e.skinType));
}

void UIPanelSkins::RefreshCoins() { _coinCurrency->Init(); }

Kestro::UI::IRewardTarget* UIPanelSkins::GetRewardTarget(CurrencyType type) {
    return type == CurrencyType::Coin ? _coinCurrency : nullptr;
}

void UIPanelSkins::OnClickedButtonBack() { Close(); }

engine::Task<> UIPanelSkins::TransitionInAsync(engine::CancellationToken token) {
    engine::Task<> played = Kestro::UI::PopupParts::PlayAsync(_animator, _showAnimation, ShowLength, token);
    co_await played;
}

engine::Task<> UIPanelSkins::TransitionOutAsync(engine::CancellationToken token) {
    // Plays the opening clip backwards, over 0.4 where opening takes 0.5.
    engine::Task<> played = Kestro::UI::PopupParts::PlayReverseAsync(_animator, _showAnimation, HideLength, token);
    co_await played;
}

void UIPanelSkins::OnDestroy() {
    // These callbacks hold the panel's raw address. Clearing them keeps a late tile tap from
    // calling into a panel that has been destroyed.
    for (UISkinContainer* tab : {_nutSkinContainer.get(), _boltSkinContainer.get(), _themeSkinContainer.get()})
        if (tab) tab->onChangedPreview = nullptr;
}

void RegisterSkinTemplates() {
    // BuildTemplate loads both tile templates by these paths, so they have to be registered before
    // the panel is first built.
    engine::Resources::RegisterTemplate(UIPanelSkins::ItemPath, &UIPanelSkins::BuildItemTemplate);
    engine::Resources::RegisterTemplate(UIPanelSkins::ThemeItemPath, &UIPanelSkins::BuildThemeItemTemplate);
    engine::Resources::RegisterTemplate(UIPanelSkins::TemplatePath, &UIPanelSkins::BuildTemplate);
}

}  // namespace Kestro::Shop::UI

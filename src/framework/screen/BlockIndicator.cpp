/*
 * Shows short texts as animated rows on a canvas of their own and reuses the rows through a pool.
 * Toast makes sure the single instance exists, asks the pool for a row and runs a one-second
 * sequence on it; the completion callback then frees the row and its text. A row counts as free
 * while its object is inactive, so the active flag is what Get searches by. The texts on show are
 * kept in activeKeys in the order they started, and HandleToastCompleted relies on that order.
 */
#include "framework/screen/BlockIndicator.h"

#include <algorithm>

#include "framework/extensions/TransformExtensions.h"
#include "platform/core/Wiring.h"
#include "platform/scene/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Main::Scripts::Common {

using engine::RectTransform;

namespace {
// A function-local static is constructed on first use, so SetTemplate can be called before an
// indicator exists.
std::function<engine::GameObject*()>& TemplateBuilder() {
    static std::function<engine::GameObject*()> builder;
    return builder;
}

RectTransform* MakeUi(const std::string& name, engine::Transform* parent) {
    auto* go = engine::GameObject::Create(name);
    auto* rt = go->AddComponent<RectTransform>();
    if (parent != nullptr) rt->SetParent(parent, false);
    return rt;
}

// One row: a canvas group that fades it and its "Label" text.
RectTransform* BuildRow(engine::Transform* parent) {
    RectTransform* row = MakeUi("Toast", parent);
    row->SetSizeDelta({900.0f, 120.0f});
    row->gameObject()->AddComponent<engine::CanvasGroup>();
    row->gameObject()->AddComponent<engine::Image>()->SetColor({0.0f, 0.0f, 0.0f, 0.7f});
    RectTransform* label = MakeUi("Label", row);
    label->SetAnchorMin({0, 0});
    label->SetAnchorMax({1, 1});
    label->SetSizeDelta({0, 0});
    label->gameObject()->AddComponent<engine::Text>()->SetFontSize(48.0f);
    // A new row starts inactive, which marks it as free for Get and keeps it hidden until Toast
    // has set it up.
    row->gameObject()->SetActive(false);
    return row;
}
}  // namespace

void BlockIndicator::SetTemplate(std::function<engine::GameObject*()> builder) {
    TemplateBuilder() = std::move(builder);
}

engine::GameObject* BlockIndicator::BuildDefaultTemplate() {
    auto* go = engine::GameObject::Create("BlockIndicator");
    go->AddComponent<RectTransform>();
    auto* canvas = go->AddComponent<engine::Canvas>();
    canvas->SetSortingOrder(1000);  // over every panel
    RectTransform* row = BuildRow(go->transform());
    auto* indicator = go->AddComponent<BlockIndicator>();
    indicator->m_Canvas = canvas;
    indicator->m_ToastContainer = row;
    // The pool grows with this same builder, so later rows have the canvas group and "Label" that
    // MemberOf requires.
    indicator->m_RowBuilder = BuildRow;
    return go;
}

std::shared_ptr<BlockIndicator::ToastPoolMember> BlockIndicator::ToastPooling::MemberOf(RectTransform* row) {
    auto member = std::make_shared<ToastPoolMember>();
    member->root = row;
    member->canvasGroup =
        engine::RequireWired("BlockIndicator's toast row", row->GetComponent<engine::CanvasGroup>(), "CanvasGroup");
    member->labelToast =
        engine::RequireWired("BlockIndicator's toast row",
                             Kestro::Extensions::TransformExtensions::FindDeep<engine::Text>(row, "Label"), "Label");
    return member;
}

BlockIndicator::ToastPoolMember* BlockIndicator::ToastPooling::Get(const std::string& text) {
    if (std::find(activeKeys.begin(), activeKeys.end(), text) != activeKeys.end()) return nullptr;
    ToastPoolMember* free = nullptr;
    for (auto& m : poolMembers) {
        if (m->root && !m->root->gameObject()->ActiveSelf()) {
            free = m.get();
            break;
        }
    }
    // With every row busy, one more is built under the template row's parent. Without a row
    // builder the pool cannot grow, and Toast drops the text.
    if (free == nullptr) {
        RectTransform* copy = makeRow ? makeRow(prefab ? prefab->Parent() : nullptr) : nullptr;
        if (copy == nullptr) return nullptr;
        // Members are held by shared_ptr, so the plain pointer returned here, which the completion
        // callback also keeps, stays valid when the vector reallocates.
        poolMembers.push_back(MemberOf(copy));
        free = poolMembers.back().get();
    }
    if (free->labelToast) free->labelToast->SetText(text);
    // Recorded only after a row was found, so a text that got none is not taken for one already
    // showing.
    activeKeys.push_back(text);
    return free;
}

void BlockIndicator::SafeInitialize() {
    if (m_Instance) return;
    auto& builder = TemplateBuilder();
    engine::GameObject* go = builder ? builder() : BuildDefaultTemplate();
    BlockIndicator* instance = engine::RequireWired(
        "BlockIndicator's template", go ? go->GetComponent<BlockIndicator>() : nullptr, "BlockIndicator");
    engine::RequireWired(instance, instance->m_Canvas, "m_Canvas");
    engine::RequireWired(instance, instance->m_ToastContainer, "m_ToastContainer");
    m_Instance = instance;
    instance->m_Canvas->SetEnabled(false);
    ToastPooling& pool = instance->m_ToastPooling;
    pool = {};
    pool.prefab = instance->m_ToastContainer;
    pool.makeRow = instance->m_RowBuilder;
    // The template row doubles as the first pool member, so it has to be inactive for Get to find
    // it free.
    instance->m_ToastContainer->gameObject()->SetActive(false);
    pool.poolMembers.push_back(ToastPooling::MemberOf(instance->m_ToastContainer));
    engine::SceneManager::DontDestroyOnLoad(go);
}

void BlockIndicator::Toast(const std::string& text) {
    SafeInitialize();
    BlockIndicator* self = m_Instance.Get();
    if (self == nullptr) return;
    ToastPoolMember* toast = self->m_ToastPooling.Get(text);
    if (toast == nullptr || !toast->root) return;
    RectTransform* row = toast->root.Get();
    engine::CanvasGroup* group = toast->canvasGroup.Get();
    self->m_Canvas->SetEnabled(true);
    // A reused row was left 200 units up and faded out by its last run, so position, scale and
    // alpha are reset before it is activated.
    row->SetAnchoredPosition({0.0f, 0.0f});
    // The first frame of the sequence, shown until it starts.
    row->SetLocalScale({0.8f, 0.0f, 0.0f});
    if (group) group->SetAlpha(0.0f);
    row->gameObject()->SetActive(true);
    row->SetAsLastSibling();

    // Timeline in seconds: from 0 to 0.25 the row fades in and unfolds from a flat line to full
    // size; from 0.25 to 1.0 it rises 200 units and fades out. Without a canvas group only the
    // fades are left out, so the length stays 1.0.
    engine::Sequence seq = engine::Sequence::Create();
    seq.SetEase(engine::Ease::Linear).SetTarget(row);
    if (group) seq.Insert(0.0f, engine::Tweens::Fade(group, 1.0f, 0.25f).From(0.0f));
    seq.Insert(0.0f, engine::Tweens::Scale(row, engine::Vector3::one(), 0.25f)
                         .From(engine::Vector3{0.8f, 0.0f, 0.0f})
                         .SetEase(engine::Ease::OutBack));
    seq.Insert(0.25f, engine::Tweens::AnchorPosY(row, 200.0f, 0.75f).From(0.0f).SetEase(engine::Ease::InCubic));
    if (group) seq.Insert(0.25f, engine::Tweens::Fade(group, 0.0f, 0.75f).From(1.0f).SetEase(engine::Ease::InCirc));
    // The callback holds a reference, not self, so it does nothing once the indicator is gone. The
    // toast pointer is used only while the indicator, which owns the pool, still exists.
    engine::Ref<BlockIndicator> ref(self);
    seq.OnComplete([ref, toast] {
        if (BlockIndicator* b = ref.Get()) b->HandleToastCompleted(toast);
    });
    toast->animationSequence = seq;
}

// Frees by age, not by text: "A" started at 0 s and "B" at 0.4 s end at 1.0 s and 1.4 s, so
// popping the front removes "A" first. Giving toasts different lengths would break this pairing.
void BlockIndicator::HandleToastCompleted(ToastPoolMember* toast) {
    if (toast->root) toast->root->gameObject()->SetActive(false);
    // Every toast lasts as long, so the oldest text is this row's.
    if (!m_ToastPooling.activeKeys.empty()) m_ToastPooling.activeKeys.pop_front();
    bool anyRunning = std::any_of(m_ToastPooling.poolMembers.begin(), m_ToastPooling.poolMembers.end(), [](auto& m) {
        return m->animationSequence.IsActive() && !m->animationSequence.IsComplete();
    });
    if (!anyRunning) m_Canvas->SetEnabled(false);
}

}  // namespace Main::Scripts::Common

/*
 * Searches a transform's descendants breadth first, lays out a rectangle from flagged margins, and
 * converts world points to a rectangle's local points. The list form of FindDeep chains single
 * searches, each result becoming the next starting point. Margin edits local copies of the
 * rectangle's values through one small helper per side or axis, and writes them back together at
 * the end.
 */
#include "framework/extensions/TransformExtensions.h"

#include <deque>

#include "platform/core/Exceptions.h"
#include "platform/loop/Console.h"
#include "platform/ui/Camera.h"
#include "platform/ui/ScrollRect.h"

namespace Kestro::Extensions {

using engine::Transform;
using engine::Vector2;

Transform* TransformExtensions::FindDeep(Transform* source, const std::string& name) {
    if (source == nullptr) {
        engine::Console::LogError("TransformExtensions.FindDeep: no object to search below for \"" + name + "\"");
        return nullptr;
    }
    std::deque<Transform*> queue{source};
    while (!queue.empty()) {
        Transform* head = queue.front();
        // Find looks at the head's children before they are queued, so for a plain name a
        // shallower match wins over a deeper one, and siblings' subtrees are taken in child order.
        if (Transform* found = head->Find(name)) return found;
        queue.pop_front();
        for (int i = 0; i < head->ChildCount(); ++i) queue.push_back(head->GetChild(i));
    }
    engine::Console::LogError("Error! Not found object with name \"" + name + "\" - is child of object \"" +
                              source->gameObject()->Name() + "\"");
    return nullptr;
}

Transform* TransformExtensions::FindDeep(Transform* source, const std::vector<std::string>& names) {
    Transform* at = source;
    for (const auto& name : names) {
        at = FindDeep(at, name);
        // Stopping at the first miss also avoids a second error, since the next search would log
        // again for its null source.
        if (at == nullptr) return nullptr;
    }
    return at;
}

void TransformExtensions::Margin(engine::RectTransform* rectTransform, const MarginConfig& config) {
    const int c = config.anchorConfig;
    // Checked before anything is written, so a bad config leaves the rectangle untouched.
    if (c <= 0 || c > 15) throw engine::ArgumentOutOfRangeException("config", "'Margin Config' is wrong format!");
    Vector2 anchorMin = rectTransform->AnchorMin(), anchorMax = rectTransform->AnchorMax();
    Vector2 offsetMin = rectTransform->OffsetMin(), offsetMax = rectTransform->OffsetMax();
    Vector2 anchored = rectTransform->AnchoredPosition();

    auto left = [&] {
        // A side that is flagged but has no value changes nothing; the other helpers treat missing
        // values the same way.
        if (!config.left) return;
        anchorMin.x = anchorMax.x = 0.0f;
        anchored.x = *config.left;
    };
    auto right = [&] {
        if (!config.right) return;
        anchorMin.x = anchorMax.x = 1.0f;
        // Margins count inwards, so those from the right and top edges are negated: a right margin
        // of 20 gives an x of -20 from the right edge.
        anchored.x = -*config.right;
    };
    auto bottom = [&] {
        if (!config.bottom) return;
        anchorMin.y = anchorMax.y = 0.0f;
        anchored.y = *config.bottom;
    };
    auto top = [&] {
        if (!config.top) return;
        anchorMin.y = anchorMax.y = 1.0f;
        anchored.y = -*config.top;
    };
    auto horizontalBothSide = [&] {
        // Stretching needs both margins. With only one of them given, the whole axis keeps its
        // values, and the one given is not applied alone.
        if (!config.left || !config.right) return;
        anchorMin.x = 0.0f;
        anchorMax.x = 1.0f;
        offsetMin.x = *config.left;
        offsetMax.x = -*config.right;
    };
    auto verticalBothSide = [&] {
        if (!config.bottom || !config.top) return;
        anchorMin.y = 0.0f;
        anchorMax.y = 1.0f;
        offsetMin.y = *config.bottom;
        offsetMax.y = -*config.top;
    };

    // Each case is a sum of the AnchorConfig flags: 7 is LEFT + RIGHT + BOTTOM, so the width
    // stretches while the rectangle is pinned to the bottom edge.
    switch (c) {
        case 1: left(); break;
        case 2: right(); break;
        case 3: horizontalBothSide(); break;
        case 4: bottom(); break;
        case 5:
            left();
            bottom();
            break;
        case 6:
            right();
            bottom();
            break;
        case 7:
            horizontalBothSide();
            bottom();
            break;
        case 8: top(); break;
        case 9:
            left();
            top();
            break;
        case 10:
            right();
            top();
            break;
        case 11:
            horizontalBothSide();
            top();
            break;
        case 12: verticalBothSide(); break;
        case 13:
            // The helpers for one axis never write the other, so left() here sets only x and the
            // vertical stretch from 0 to 1 stays.
            verticalBothSide();
            left();
            break;
        case 14:
            verticalBothSide();
            right();
            break;
        case 15:
            horizontalBothSide();
            verticalBothSide();
            anchored = Vector2::zero();
            break;
    }
    rectTransform->SetAnchorMin(anchorMin);
    rectTransform->SetAnchorMax(anchorMax);
    rectTransform->SetOffsetMin(offsetMin);
    rectTransform->SetOffsetMax(offsetMax);
    rectTransform->SetAnchoredPosition(anchored);
}

// Goes through screen space, using the same camera both ways. Since (0, 0) is also a valid local
// point, the result alone does not tell a caller whether the conversion failed.
Vector2 TransformExtensions::ConvertWorldToAnchored(engine::Vector3 position, const engine::Camera* camera,
                                                    const engine::RectTransform* rect) {
    Vector2 screen = engine::RectTransformUtility::WorldToScreenPoint(camera, position);
    Vector2 local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rect, screen, camera, local))
        return Vector2::zero();
    return local;
}

}  // namespace Kestro::Extensions

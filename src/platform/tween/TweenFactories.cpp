// The ready-made tweens of transforms and UI values.
#include <cmath>

#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

namespace {
// Every factory that takes a target passes it through here, so a null target throws at the call
// that makes the tween and not later during an update.
template <class T>
Ref<T> Checked(T* target) {
    if (target == nullptr) throw ArgumentNullException("target");
    return Ref<T>(target);
}

// The general path for UI values, with a getter and setter that capture their own handle. It does
// not test target for null, so callers run Checked first. The cast to Object gives the same
// pointer that TweenRunner::Key uses for lookups by target.
template <class V, class T>
Tween Make(T* target, std::function<V()> get, std::function<void(V)> set, V end, float duration) {
    Tween t = Tweens::To<V>(std::move(get), std::move(set), end, duration);
    t.SetTarget(static_cast<const Object*>(target));
    return t;
}

// A transform's value, read and written through plain functions with the handle kept in the core:
// the tweens made by the dozen for every flight allocate only their core.
template <class V>
class TransformValueCore final : public detail::ValueCore<V> {
public:
    // Read and Write both ask this handle for the transform again, so one that is gone yields the
    // fallback or a write that does nothing.
    Ref<Transform> ref;
    // Plain function pointers accept only lambdas without captures; whatever they need must come
    // in through the Transform argument.
    V (*get)(const Transform&) = nullptr;
    void (*set)(Transform&, V) = nullptr;
    V fallback{};

protected:
    V Read() override {
        const Transform* t = ref.Get();
        return t != nullptr ? get(*t) : fallback;
    }
    void Write(V value) override {
        if (Transform* t = ref.Get()) set(*t, value);
    }
};

// The getter and setter of ValueCore stay empty here because Read and Write are overridden. The
// core still derives from ValueCore<V>, which is what lets Tween::From<V> find it.
template <class V>
Tween MakeOn(Transform* target, V (*get)(const Transform&), void (*set)(Transform&, V), V fallback, V end,
             float duration) {
    auto core = std::make_shared<TransformValueCore<V>>();
    // Checked throws before Register is reached, so a null target leaves no half-made tween with
    // the runner.
    core->ref = Checked(target);
    core->get = get;
    core->set = set;
    core->fallback = fallback;
    core->endOrBy = end;
    core->duration = duration;
    Tween t = Tweens::Register(core);
    t.SetTarget(static_cast<const Object*>(target));
    return t;
}

// Each axis takes the short way round.
void ShortestAngles(Vector3& start, Vector3& end) {
    // Only end changes, and it may leave the 0 to 360 range: from 350 to 10 the difference is 20,
    // so end becomes 370 and the plain interpolation never swings back through 180.
    for (int i = 0; i < 3; ++i) end[i] = start[i] + Mathf::DeltaAngle(start[i], end[i]);
}

// Startup draws a list of random offsets once, and Render walks in straight lines from one to the
// next, adding each to origin. The first and last offsets are zero, so the shake begins and ends
// on the value it found. It is no ValueCore, so From throws on it.
class ShakeCore : public detail::TweenCore {
public:
    std::function<Vector3()> getter;
    std::function<void(Vector3)> setter;
    Vector3 strength;
    int vibrato = 10;
    float randomness = 90.0f;
    bool fadeOut = true;
    Vector3 origin;
    std::vector<Vector3> points;

    void Startup() override {
        origin = getter ? getter() : Vector3::zero();
        // The number of segments: 10 shakes per second over 0.5 seconds give 5 segments and 6
        // points. At least 2 are needed to have one point between the two zero ends.
        int n = std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
        points.assign(static_cast<size_t>(n) + 1, Vector3::zero());
        // With randomness 0 the side flips at each point. With 90, half the draws flip outright
        // and half of the rest do too, so about three in four flip.
        float sign = 1.0f;
        for (int k = 1; k < n; ++k) {
            // With 5 segments the fading amplitudes are 0.8, 0.6, 0.4 and 0.2.
            float amp = fadeOut ? 1.0f - static_cast<float>(k) / static_cast<float>(n) : 1.0f;
            // Mostly alternate the direction; randomness (degrees) lets some shakes repeat a side.
            if (Random::Range(0.0f, 180.0f) >= randomness)
                sign = -sign;
            else if (Random::value() < 0.5f)
                sign = -sign;
            // The axes share one sign but draw their own size: strength 10 at amplitude 0.8 gives
            // 4 to 8 on that axis.
            for (int a = 0; a < 3; ++a)
                points[static_cast<size_t>(k)][a] = sign * strength[a] * amp * Random::Range(0.5f, 1.0f);
        }
    }
    void Render(float, float to, int, bool) override {
        float f = duration > 0.0f ? EasedFraction(to / duration) : 1.0f;
        // An ease may overshoot 0 to 1, which would index outside points.
        f = Mathf::Clamp01(f);
        float scaled = f * static_cast<float>(points.size() - 1);
        // Keeps i + 1 valid at the very end: with 6 points and f at 1, scaled is 5, i is 4 and the
        // blend lands fully on the last point. This relies on Startup having filled points.
        size_t i = std::min(static_cast<size_t>(scaled), points.size() - 2);
        Vector3 offset = Vector3::LerpUnclamped(points[i], points[i + 1], scaled - static_cast<float>(i));
        if (setter) setter(origin + offset);
    }
    void RenderStartSilently() override {
        if (setter) setter(origin);
    }
};

Tween Shake(Transform* target, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut,
            bool rotation) {
    // The lambdas below copy this handle and test it on each call.
    Ref<Transform> ref = Checked(target);
    auto core = std::make_shared<ShakeCore>();
    core->duration = duration;
    core->strength = strength;
    core->vibrato = vibrato;
    core->randomness = randomness;
    core->fadeOut = fadeOut;
    if (rotation) {
        core->getter = [ref] { return ref ? ref->LocalEulerAngles() : Vector3::zero(); };
        core->setter = [ref](Vector3 v) {
            if (ref) ref->SetLocalEulerAngles(v);
        };
    } else {
        core->getter = [ref] { return ref ? ref->LocalPosition() : Vector3::zero(); };
        core->setter = [ref](Vector3 v) {
            if (ref) ref->SetLocalPosition(v);
        };
    }
    Tween t = Tweens::Register(core);
    t.SetTarget(static_cast<const Object*>(target));
    return t;
}
}  // namespace

// No getter is needed because From supplies the start value, so Startup never reads one. No target
// is set either, so whatever onValue captures must outlive the tween or the caller must kill it.
Tween Tweens::Float(float from, float to, float duration, std::function<void(float)> onValue) {
    Tween t = To<float>(nullptr, std::move(onValue), to, duration);
    t.From(from);
    return t;
}

// The interval pushes the callback to `seconds` on the sequence's line, which leaves OnComplete
// free for the caller. The returned Tween shares the sequence's core.
Tween Tweens::DelayedCall(float seconds, std::function<void()> callback) {
    return Sequence::Create().AppendInterval(seconds).AppendCallback(std::move(callback));
}

// Each write reads the whole vector again and replaces one axis, so tweens of different axes can
// run on one transform together without undoing each other.
#define ENGINE_AXIS_TWEEN(NAME, GET, SET, AXIS) \
    Tween Tweens::NAME(Transform* target, float to, float duration) { \
        return MakeOn<float>( \
            target, [](const Transform& t) { return t.GET().AXIS; }, \
            [](Transform& t, float v) { \
                Vector3 p = t.GET(); \
                p.AXIS = v; \
                t.SET(p); \
            }, \
            0.0f, to, duration); \
    }

ENGINE_AXIS_TWEEN(MoveX, Position, SetPosition, x)
ENGINE_AXIS_TWEEN(MoveY, Position, SetPosition, y)
ENGINE_AXIS_TWEEN(MoveZ, Position, SetPosition, z)
ENGINE_AXIS_TWEEN(LocalMoveX, LocalPosition, SetLocalPosition, x)
ENGINE_AXIS_TWEEN(LocalMoveY, LocalPosition, SetLocalPosition, y)
ENGINE_AXIS_TWEEN(LocalMoveZ, LocalPosition, SetLocalPosition, z)
#undef ENGINE_AXIS_TWEEN

Tween Tweens::Move(Transform* target, Vector3 to, float duration) {
    return MakeOn<Vector3>(
        target, [](const Transform& t) { return t.Position(); }, [](Transform& t, Vector3 v) { t.SetPosition(v); },
        Vector3::zero(), to, duration);
}

Tween Tweens::LocalMove(Transform* target, Vector3 to, float duration) {
    return MakeOn<Vector3>(
        target, [](const Transform& t) { return t.LocalPosition(); },
        [](Transform& t, Vector3 v) { t.SetLocalPosition(v); }, Vector3::zero(), to, duration);
}

Tween Tweens::Scale(Transform* target, Vector3 to, float duration) {
    // The fallback is one, not zero, since that is the neutral scale.
    return MakeOn<Vector3>(
        target, [](const Transform& t) { return t.LocalScale(); }, [](Transform& t, Vector3 v) { t.SetLocalScale(v); },
        Vector3::one(), to, duration);
}

Tween Tweens::Scale(Transform* target, float to, float duration) {
    return Scale(target, Vector3{to, to, to}, duration);
}

Tween Tweens::Rotate(Transform* target, Vector3 toEuler, float duration, RotateMode mode) {
    Tween t = MakeOn<Vector3>(
        target, [](const Transform& x) { return x.EulerAngles(); },
        [](Transform& x, Vector3 v) { x.SetEulerAngles(v); }, Vector3::zero(), toEuler, duration);
    auto* core = static_cast<detail::ValueCore<Vector3>*>(t.Core().get());
    // Runs from Startup, once the start angles are known. FastBeyond360 leaves prepare empty, so 0
    // to 720 makes two full turns. The raw pointer is enough because the core owns this function;
    // a shared one would keep the core alive forever.
    if (mode == RotateMode::Fast)
        core->prepare = [c = core](Vector3& s, Vector3& e) {
            // Checked at startup, so a SetRelative chained after Rotate still counts. A relative
            // turn keeps its full size instead of being cut to the short way.
            if (!c->relative) ShortestAngles(s, e);
        };
    return t;
}

Tween Tweens::LocalRotate(Transform* target, Vector3 toEuler, float duration, RotateMode mode) {
    Tween t = MakeOn<Vector3>(
        target, [](const Transform& x) { return x.LocalEulerAngles(); },
        [](Transform& x, Vector3 v) { x.SetLocalEulerAngles(v); }, Vector3::zero(), toEuler, duration);
    // The cast holds because MakeOn<Vector3> builds a core derived from this type.
    auto* core = static_cast<detail::ValueCore<Vector3>*>(t.Core().get());
    if (mode == RotateMode::Fast)
        core->prepare = [c = core](Vector3& s, Vector3& e) {
            if (!c->relative) ShortestAngles(s, e);
        };
    return t;
}

Tween Tweens::ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(target, duration, strength, vibrato, randomness, fadeOut, true);
}

Tween Tweens::ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato, float randomness,
                            bool fadeOut) {
    return Shake(target, duration, strength, vibrato, randomness, fadeOut, false);
}

Tween Tweens::AnchorPos(RectTransform* target, Vector2 to, float duration) {
    Ref<RectTransform> ref = Checked(target);
    return Make<Vector2>(
        target, [ref] { return ref ? ref->AnchoredPosition() : Vector2::zero(); },
        [ref](Vector2 v) {
            if (ref) ref->SetAnchoredPosition(v);
        },
        to, duration);
}

Tween Tweens::AnchorPosX(RectTransform* target, float to, float duration) {
    Ref<RectTransform> ref = Checked(target);
    return Make<float>(
        target, [ref] { return ref ? ref->AnchoredPosition().x : 0.0f; },
        [ref](float v) {
            // Takes y afresh at each write, so AnchorPosY can run alongside.
            if (ref) ref->SetAnchoredPosition({v, ref->AnchoredPosition().y});
        },
        to, duration);
}

Tween Tweens::AnchorPosY(RectTransform* target, float to, float duration) {
    Ref<RectTransform> ref = Checked(target);
    return Make<float>(
        target, [ref] { return ref ? ref->AnchoredPosition().y : 0.0f; },
        [ref](float v) {
            if (ref) ref->SetAnchoredPosition({ref->AnchoredPosition().x, v});
        },
        to, duration);
}

Tween Tweens::SizeDelta(RectTransform* target, Vector2 to, float duration) {
    Ref<RectTransform> ref = Checked(target);
    return Make<Vector2>(
        target, [ref] { return ref ? ref->SizeDelta() : Vector2::zero(); },
        [ref](Vector2 v) {
            if (ref) ref->SetSizeDelta(v);
        },
        to, duration);
}

Tween Tweens::Fade(CanvasGroup* target, float to, float duration) {
    Ref<CanvasGroup> ref = Checked(target);
    return Make<float>(
        target, [ref] { return ref ? ref->Alpha() : 0.0f; },
        [ref](float v) {
            if (ref) ref->SetAlpha(v);
        },
        to, duration);
}

Tween Tweens::Fade(Graphic* target, float to, float duration) {
    Ref<Graphic> ref = Checked(target);
    return Make<float>(
        target, [ref] { return ref ? ref->GetColor().a : 0.0f; },
        [ref](float v) {
            if (!ref) return;
            // Fetches the current colour each time so that only alpha changes. ColorTo writes
            // alpha as well, so when both run on one graphic the later write wins.
            Color c = ref->GetColor();
            c.a = v;
            ref->SetColor(c);
        },
        to, duration);
}

Tween Tweens::ColorTo(Graphic* target, Color to, float duration) {
    Ref<Graphic> ref = Checked(target);
    return Make<Color>(
        target, [ref] { return ref ? ref->GetColor() : Color::white(); },
        [ref](Color v) {
            if (ref) ref->SetColor(v);
        },
        to, duration);
}

}  // namespace engine

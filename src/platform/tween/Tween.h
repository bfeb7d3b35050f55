#pragma once
// Tweens: values that change over time, driven once per frame by TweenRunner::Update.
//
// A tween starts playing by itself: it waits out its delay, then reads its start value (unless
// From gave one), and moves to its end value over its duration with its ease (default out-quad),
// for its loops (1; -1 endless), restarting, going back and forth (yoyo) or adding up
// (incremental). Completing a tween calls OnComplete and then kills it; killing calls OnKill. A tween
// with a target dies silently with its target's object. Handles are small shared values: a handle
// of a finished tween stays valid and simply reports IsActive() false.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "platform/async/Cancellation.h"
#include "platform/core/Color.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Object.h"
#include "platform/core/Quaternion.h"
#include "platform/core/Vector.h"
#include "platform/tween/Ease.h"

namespace engine {

class Transform;
class RectTransform;
class CanvasGroup;
class Graphic;

enum class LoopType { Restart, Yoyo, Incremental };
// Fast turns the short way round to the end angles; FastBeyond360 goes through every degree.
enum class RotateMode { Fast, FastBeyond360 };

class TweenAwaiter;
class Sequence;

namespace detail {

class SequenceCore;

class TweenCore {
public:
    virtual ~TweenCore() = default;

    // Settings.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = DefaultEase;
    std::function<float(float)> customEase;
    bool unscaled = false;
    float timeScale = 1.0f;  // of this tween alone, on top of the game's
    bool autoKill = true;
    bool relative = false;
    const void* targetKey = nullptr;
    Ref<Object> targetRef;
    bool hasObjectTarget = false;
    std::function<void()> onStart, onUpdate, onStepComplete, onComplete, onKill;
    CancellationTokenRegistration cancelLink;

    // State.
    bool killed = false;
    bool playing = true;
    bool started = false;
    bool complete = false;
    bool delayComplete = true;
    float elapsedDelay = 0.0f;
    float position = 0.0f;  // time since the start, all loops together
    int completedLoops = 0;
    SequenceCore* parent = nullptr;
    std::vector<TweenAwaiter*> waiters;

    bool Infinite() const { return loops < 0; }
    int EffectiveLoops() const { return duration <= 0.0f ? 1 : loops; }
    float FullDuration() const;
    bool TargetAlive() const { return !hasObjectTarget || static_cast<bool>(targetRef); }
    float EasedFraction(float fraction) const { return customEase ? customEase(fraction) : Evaluate(ease, fraction); }

    // Moves to time t (0 .. FullDuration), forwards with every callback, or backwards.
    void Goto(float t);
    // Back to the start of the first loop, as if not yet played, keeping start values.
    void Rewind();
    // Stops for good; OnKill runs, waiters resume.
    void Kill();
    // Kills what the core holds (a sequence's tweens), before its own OnKill runs.
    virtual void KillHeld() {}
    void Fire(const std::function<void()>& callback);
    void ResumeWaiters();

    // Reads start values the first time the tween plays.
    virtual void Startup() {}
    // Shows the tween at cycle-local time `to`, coming from `from` (the sequence plays what lies between).
    virtual void Render(float from, float to, int cycle, bool freshCycle) = 0;
    // A new loop begins (sequences rewind what they hold).
    virtual void BeginCycle(int /*cycle*/) {}
    // Back to the start pose without callbacks.
    virtual void RenderStartSilently() = 0;

protected:
    void RenderCycle(float from, float to, int cycle, bool fresh);
    bool freshCycle_ = true;
};

template <class V>
V LerpValue(const V& a, const V& b, float t) {
    if constexpr (std::is_same_v<V, float>) {
        return a + (b - a) * t;
    } else {
        return V::LerpUnclamped(a, b, t);
    }
}

template <class V>
class ValueCore : public TweenCore {
public:
    std::function<V()> getter;
    std::function<void(V)> setter;
    V endOrBy{};
    std::optional<V> from;
    V start{};
    V end{};
    // Adjusts start/end once they are known (rotations pick their way round).
    std::function<void(V& start, V& end)> prepare;

    void Startup() override {
        start = from ? *from : Read();
        end = relative ? start + endOrBy : endOrBy;
        if (prepare) prepare(start, end);
    }
    void Render(float, float to, int cycle, bool) override {
        float fraction = duration > 0.0f ? to / duration : 1.0f;
        V value = LerpValue(start, end, EasedFraction(fraction));
        if (loopType == LoopType::Incremental && cycle > 0) value = value + (end - start) * static_cast<float>(cycle);
        Write(value);
    }
    void RenderStartSilently() override { Write(LerpValue(start, end, EasedFraction(0.0f))); }

protected:
    // The value where it stands, and its change; a core that knows its target does both itself,
    // without a std::function's allocation each.
    virtual V Read() { return getter ? getter() : V{}; }
    virtual void Write(V value) {
        if (setter) setter(value);
    }
};

// A transform's move, scale or turn that a sequence plays itself: it goes through the states a
// tween of its own would (started, complete, killed with a dead target) with the same arithmetic,
// without a core, a handle and a place in the runner's list each.
struct TransformStep {
    enum class Kind : std::uint8_t { Move, Scale, TurnY };
    Kind kind = Kind::Move;
    Ease ease = DefaultEase;
    bool started = false;
    bool complete = false;
    bool killed = false;
    float duration = 0.0f;
    float position = 0.0f;
    Ref<Transform> target;
    // Move and Scale: the value read at the start and the end. TurnY: the local angles read when
    // the step was made, and in start.x / end.x the yaw added at the start and at the end.
    Vector3 base, start, end;

    float FullDuration() const { return duration <= 0.0f ? 0.0f : duration; }
    void Goto(float t);
    void Rewind();
    void Write(float fraction);
};

class SequenceCore : public TweenCore {
public:
    struct Item {
        float at = 0.0f;
        std::shared_ptr<TweenCore> tween;  // null for a callback or a step
        std::function<void()> callback;
        int step = -1;  // index into steps
    };
    std::vector<Item> items;
    std::vector<TransformStep> steps;
    float lastInsertTime = 0.0f;

    void Render(float from, float to, int cycle, bool fresh) override;
    void BeginCycle(int cycle) override;
    void RenderStartSilently() override;
    void KillHeld() override;
};

}  // namespace detail

// A handle to one tween (or sequence).
class Tween {
public:
    Tween() = default;

    bool IsActive() const { return core_ && !core_->killed; }
    bool IsPlaying() const { return IsActive() && core_->playing; }
    bool IsComplete() const { return core_ && core_->complete; }
    bool IsSequenced() const { return core_ && core_->parent != nullptr; }
    explicit operator bool() const { return core_ != nullptr; }
    float Duration(bool includeLoops = true) const;
    float Elapsed(bool includeLoops = true) const;
    float Delay() const { return core_ ? core_->delay : 0.0f; }
    int Loops() const { return core_ ? core_->loops : 0; }
    int CompletedLoops() const { return core_ ? core_->completedLoops : 0; }
    const void* Target() const { return core_ ? core_->targetKey : nullptr; }

    Tween& SetEase(Ease ease);
    Tween& SetEase(std::function<float(float)> curve);
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetDelay(float seconds);
    // True: the tween runs on unscaled (real) time, not slowed by the game's time scale.
    Tween& SetIgnoreTimeScale(bool unscaled = true);
    // Plays this tween (a sequence: all it holds) faster or slower; may change while it runs.
    Tween& SetTimeScale(float scale);
    float TimeScale() const { return core_ ? core_->timeScale : 1.0f; }
    Tween& SetAutoKill(bool autoKill);
    // The end value is added to the start value.
    Tween& SetRelative(bool relative = true);
    Tween& SetTarget(const Object* target);
    Tween& SetTarget(const void* key);
    // Kills the tween (OnKill runs, OnComplete does not) when the token is cancelled, at once when
    // it is already; for a tween or sequence of its own, not one inside a sequence.
    Tween& SetCancellation(const CancellationToken& token);
    Tween& OnStart(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);
    Tween& OnStepComplete(std::function<void()> callback);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnKill(std::function<void()> callback);
    // The start value instead of the one read when the tween starts; V must be the tween's value type.
    template <class V>
    Tween& From(V value) {
        auto* v = core_ ? dynamic_cast<detail::ValueCore<V>*>(core_.get()) : nullptr;
        if (v == nullptr) throw InvalidOperationException("From: the tween does not animate a value of this type");
        v->from = value;
        return *this;
    }

    void Pause();
    void Play();
    // Jumps to the end of the last loop, running the callbacks on the way; endless tweens ignore it.
    void Complete();
    // Stops the tween; with complete it jumps to its end first.
    void Kill(bool complete = false);
    // Moves to a time (seconds from the start, all loops together), after the delay.
    void Goto(float seconds);
    // From the start again (delay included), playing.
    void Restart();

    // `co_await tween.WaitForCompletion();` resumes once the tween has completed or was killed.
    TweenAwaiter WaitForCompletion() const;

    friend bool operator==(const Tween& a, const Tween& b) { return a.core_ == b.core_; }

    const std::shared_ptr<detail::TweenCore>& Core() const { return core_; }

protected:
    friend class Sequence;
    friend class Tweens;
    friend class TweenRunner;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    std::shared_ptr<detail::TweenCore> core_;
};

// Tweens and callbacks laid out on one time line. The sequence takes over the tweens added to it:
// their delays become their places on the line and endless loops become one.
class Sequence : public Tween {
public:
    Sequence() = default;
    static Sequence Create();

    Sequence& Append(const Tween& tween);
    Sequence& Join(const Tween& tween);  // at the start of the last tween added
    Sequence& Insert(float atSeconds, const Tween& tween);
    Sequence& Prepend(const Tween& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& PrependInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
    // Steps the sequence plays itself, each as Insert(atSeconds, Tweens::Move / Tweens::Scale
    // (target, to, duration).SetEase(ease)) would; a flight of many parts makes no tween each.
    Sequence& InsertMove(float atSeconds, Transform* target, Vector3 to, float duration, Ease ease);
    Sequence& InsertScale(float atSeconds, Transform* target, Vector3 to, float duration, Ease ease);
    // As Insert(atSeconds, Tweens::Float(fromYaw, toYaw, duration, f).SetEase(ease)) with f setting
    // the target's local angles, read now, turned by the value about Y (while the target lives).
    Sequence& InsertTurnY(float atSeconds, Transform* target, float fromYaw, float toYaw, float duration, Ease ease);
    // Room for `items` more entries (tweens, callbacks, steps), `steps` of them steps: a sequence
    // built of many is then made without moving its entries as it grows. Plays the same.
    Sequence& Reserve(size_t items, size_t steps);

    Sequence& SetEase(Ease ease) {
        Tween::SetEase(ease);
        return *this;
    }
    Sequence& SetLoops(int loops, LoopType type = LoopType::Restart) {
        Tween::SetLoops(loops, type);
        return *this;
    }
    Sequence& SetDelay(float seconds) {
        Tween::SetDelay(seconds);
        return *this;
    }
    Sequence& SetIgnoreTimeScale(bool unscaled = true) {
        Tween::SetIgnoreTimeScale(unscaled);
        return *this;
    }
    Sequence& SetTimeScale(float scale) {
        Tween::SetTimeScale(scale);
        return *this;
    }
    Sequence& SetAutoKill(bool autoKill) {
        Tween::SetAutoKill(autoKill);
        return *this;
    }
    Sequence& SetTarget(const Object* target) {
        Tween::SetTarget(target);
        return *this;
    }
    Sequence& SetTarget(const void* key) {
        Tween::SetTarget(key);
        return *this;
    }
    Sequence& SetCancellation(const CancellationToken& token) {
        Tween::SetCancellation(token);
        return *this;
    }
    Sequence& OnStart(std::function<void()> cb) {
        Tween::OnStart(std::move(cb));
        return *this;
    }
    Sequence& OnUpdate(std::function<void()> cb) {
        Tween::OnUpdate(std::move(cb));
        return *this;
    }
    Sequence& OnStepComplete(std::function<void()> cb) {
        Tween::OnStepComplete(std::move(cb));
        return *this;
    }
    Sequence& OnComplete(std::function<void()> cb) {
        Tween::OnComplete(std::move(cb));
        return *this;
    }
    Sequence& OnKill(std::function<void()> cb) {
        Tween::OnKill(std::move(cb));
        return *this;
    }

private:
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}
    detail::SequenceCore& Seq() const;
    void Adopt(const Tween& tween, float at);
    Sequence& AddStep(float atSeconds, detail::TransformStep step);
};

// Awaitable form of a tween, usable from any C++20 coroutine. Destroying a suspended coroutine
// unregisters it.
class TweenAwaiter {
public:
    explicit TweenAwaiter(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}
    TweenAwaiter(const TweenAwaiter&) = delete;
    TweenAwaiter& operator=(const TweenAwaiter&) = delete;
    ~TweenAwaiter();

    bool await_ready() const { return !core_ || core_->killed || core_->complete; }
    void await_suspend(std::coroutine_handle<> handle);
    // True when the tween reached its end, false when it was killed before.
    bool await_resume() const { return core_ && core_->complete; }

private:
    friend class detail::TweenCore;
    std::shared_ptr<detail::TweenCore> core_;
    std::coroutine_handle<> handle_;
};

// Creates tweens. A tween of a component's value takes that component as its target.
class Tweens {
public:
    template <class V>
    static Tween To(std::function<V()> getter, std::function<void(V)> setter, V endValue, float duration) {
        auto core = std::make_shared<detail::ValueCore<V>>();
        core->getter = std::move(getter);
        core->setter = std::move(setter);
        core->endOrBy = endValue;
        core->duration = duration;
        return Register(core);
    }
    // A value from `from` to `to` handed to onValue at every step.
    static Tween Float(float from, float to, float duration, std::function<void(float)> onValue);
    // A timer: calls callback after `seconds`.
    static Tween DelayedCall(float seconds, std::function<void()> callback);

    static Tween Move(Transform* target, Vector3 to, float duration);
    static Tween MoveX(Transform* target, float to, float duration);
    static Tween MoveY(Transform* target, float to, float duration);
    static Tween MoveZ(Transform* target, float to, float duration);
    static Tween LocalMove(Transform* target, Vector3 to, float duration);
    static Tween LocalMoveX(Transform* target, float to, float duration);
    static Tween LocalMoveY(Transform* target, float to, float duration);
    static Tween LocalMoveZ(Transform* target, float to, float duration);
    static Tween Scale(Transform* target, Vector3 to, float duration);
    static Tween Scale(Transform* target, float to, float duration);  // uniform
    static Tween Rotate(Transform* target, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
    static Tween LocalRotate(Transform* target, Vector3 toEuler, float duration, RotateMode mode = RotateMode::Fast);
    // Shakes the local rotation (or position) about its value at the start; vibrato shakes per second,
    // randomness in degrees of direction change; with fadeOut the amplitude falls to zero.
    static Tween ShakeRotation(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);
    static Tween ShakePosition(Transform* target, float duration, Vector3 strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

    static Tween AnchorPos(RectTransform* target, Vector2 to, float duration);
    static Tween AnchorPosX(RectTransform* target, float to, float duration);
    static Tween AnchorPosY(RectTransform* target, float to, float duration);
    static Tween SizeDelta(RectTransform* target, Vector2 to, float duration);
    static Tween Fade(CanvasGroup* target, float to, float duration);
    static Tween Fade(Graphic* target, float to, float duration);
    static Tween ColorTo(Graphic* target, Color to, float duration);

    // Starts a tween of a custom kind.
    static Tween Register(std::shared_ptr<detail::TweenCore> core);
};

// Steps every live tween. The frame loop calls Update once per frame; tests call it directly.
class TweenRunner {
public:
    static void Update(float scaledDelta, float unscaledDelta);
    // The deltas of the Update in progress (0 outside one): what tween callbacks step by.
    static float CurrentDelta();
    static float CurrentUnscaledDelta();
    static bool IsUpdating();

    // Top-level tweens (not those inside sequences) with this target.
    template <class T>
    static int Kill(const T* target, bool complete = false) {
        return KillKey(Key(target), complete);
    }
    template <class T>
    static int Complete(const T* target) {
        return CompleteKey(Key(target));
    }
    template <class T>
    static bool IsTweening(const T* target) {
        return IsTweeningKey(Key(target));
    }
    static int KillAll(bool complete = false);
    // Fills `keys` with every target IsTweening is true for now, sorted: one list to look up while
    // walking many objects, taken again whenever the walk may have started or ended a tween.
    static void TweeningKeys(std::vector<const void*>& keys);
    // Live top-level tweens and sequences.
    static int ActiveCount();
    // Forgets every tween without callbacks; tests start clean with it.
    static void Reset();

    template <class T>
    static const void* Key(const T* target) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return static_cast<const Object*>(target);
        } else {
            return target;
        }
    }

private:
    friend class Tweens;
    friend class Tween;
    static int KillKey(const void* key, bool complete);
    static int CompleteKey(const void* key);
    static bool IsTweeningKey(const void* key);
    static void Add(std::shared_ptr<detail::TweenCore> core);
};

}  // namespace engine

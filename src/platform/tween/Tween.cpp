/*
 * Advances tweens and sequences over time and writes move, scale and turn steps to transforms.
 * TweenRunner::Update adds each frame's delta to the position of every playing top-level core and
 * hands the result to Goto, which splits the way there into loop cycles, renders them and fires
 * the callbacks. A sequence renders by passing its own local time on to the tweens, steps and
 * callbacks it holds. Tween and Sequence are handles on shared cores, and a sequence can be built
 * only until its first Goto. The active list is shared by all of them and is not compacted while
 * an update walks it.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/core/StaticResets.h"
#include "platform/core/Transform.h"

namespace engine {

namespace {
// The list shares ownership of its cores, so a running tween needs no handle to stay alive. The
// deltas are zero outside an update.
struct RunnerState {
    std::vector<std::shared_ptr<detail::TweenCore>> active;
    bool updating = false;
    float delta = 0.0f;
    float unscaledDelta = 0.0f;
};
RunnerState& Runner() {
    static RunnerState state;
    return state;
}

// What IsTweening counts: a live top-level tween under way.
bool Tweening(const detail::TweenCore& core) {
    return !core.killed && core.parent == nullptr && core.playing && !core.complete;
}

// Drops killed tweens and those a sequence has adopted, which that sequence's items keep alive. It
// shifts the list, so callers outside Update first check that no update is walking it by index.
void Compact() {
    auto& list = Runner().active;
    list.erase(
        std::remove_if(list.begin(), list.end(), [](const auto& c) { return c->killed || c->parent != nullptr; }),
        list.end());
}
}  // namespace

namespace detail {

// Zero length is tested before endless looping, so an endless tween of no length lasts 0 and not
// infinity. Three loops of 0.5 s last 1.5 s.
float TweenCore::FullDuration() const {
    if (duration <= 0.0f) return 0.0f;
    if (Infinite()) return std::numeric_limits<float>::infinity();
    return duration * static_cast<float>(loops);
}

void TweenCore::Fire(const std::function<void()>& callback) {
    if (!callback) return;
    auto copy = callback;  // the callback may replace itself while it runs
    copy();
}

void TweenCore::ResumeWaiters() {
    if (waiters.empty()) return;
    // The list is taken out first, because a resumed coroutine may wait on this tween again and
    // add to waiters. Each handle is cleared before its resume, so the awaiter's destructor, run
    // by that coroutine, does not search the list.
    auto list = std::move(waiters);
    waiters.clear();
    for (TweenAwaiter* w : list) {
        auto h = w->handle_;
        w->handle_ = nullptr;
        if (h) h.resume();
    }
}

// The flag is set before anything else runs, so a Kill from within onKill or a resumed coroutine
// returns at once. Waiters resume here too: an await ends on a kill as well as on completion.
void TweenCore::Kill() {
    if (killed) return;
    killed = true;
    playing = false;
    cancelLink.Dispose();
    KillHeld();
    Fire(onKill);
    ResumeWaiters();
}

void TweenCore::RenderCycle(float from, float to, int cycle, bool fresh) {
    if (loopType == LoopType::Yoyo && cycle % 2 == 1) {
        Render(duration - from, duration - to, cycle, fresh);
    } else {
        Render(from, to, cycle, fresh);
    }
}

// Shows the tween at time t, counted over all loops and without the delay. Callbacks may kill the
// tween, so killed is tested again after each point where foreign code can run.
void TweenCore::Goto(float t) {
    if (killed) return;
    if (!TargetAlive()) {
        Kill();
        return;
    }
    // The first play runs Startup before onStart. A rewind leaves started set, so neither happens
    // a second time.
    if (!started) {
        started = true;
        freshCycle_ = true;
        Startup();
        Fire(onStart);
        if (killed) return;
    }
    const float d = duration;
    const bool endless = Infinite() && d > 0.0f;
    const int loopCount = EffectiveLoops();
    const float full = FullDuration();
    if (t < 0.0f) t = 0.0f;
    if (!endless && t > full) t = full;
    if (complete && t >= position) return;

    if (t < position) {
        // Backwards: only a sequence going back and forth, or an explicit Goto, does this.
        int cycle = d > 0.0f ? static_cast<int>(std::floor(t / d)) : 0;
        // Rounding in t / d may reach loopCount for a time just short of the end.
        if (!endless) cycle = std::min(cycle, loopCount - 1);
        float local = t - static_cast<float>(cycle) * d;
        // A complete tween has completedLoops equal to loopCount, so its current cycle is the one
        // before, standing at its end.
        int currentCycle = complete ? loopCount - 1 : completedLoops;
        float currentLocal = complete ? d : position - static_cast<float>(completedLoops) * d;
        // Cycles between the old and the new one are skipped. With a duration of 1 and three
        // loops, going from 2.25 to 1.5 renders only cycle 1, from 1 to 0.5.
        float fromLocal = cycle == currentCycle ? currentLocal : d;
        complete = false;
        completedLoops = cycle;
        position = t;
        RenderCycle(fromLocal, local, cycle, false);
        if (killed) return;
        Fire(onUpdate);
        return;
    }

    // The number of whole cycles that must be finished at time t; a tween of no length finishes
    // one at once.
    int target;
    if (d <= 0.0f) {
        target = 1;
    } else {
        double whole = std::floor(static_cast<double>(t) / d);
        // The cap keeps the cast to int defined for very large times.
        target = whole > INT_MAX / 2 ? INT_MAX / 2 : static_cast<int>(whole);
        // The end is compared directly, so rounding in the division cannot leave the last loop
        // unfinished.
        if (!endless) target = (t >= full) ? loopCount : std::min(target, loopCount);
    }
    float prevLocal = d > 0.0f ? position - static_cast<float>(completedLoops) * d : 0.0f;
    // Each cycle is rendered up to its end before the next begins, so a long frame does not skip
    // callbacks inside a sequence. With a duration of 1, going from 0.5 to 2.25 renders 0.5 to 1,
    // 0 to 1 and then 0 to 0.25.
    while (completedLoops < target) {
        RenderCycle(prevLocal, d, completedLoops, freshCycle_);
        freshCycle_ = false;
        if (killed) return;
        ++completedLoops;
        // Multiplied out afresh rather than summed, so rounding errors do not build up over many
        // loops.
        position = static_cast<float>(completedLoops) * d;
        // The last cycle's onStepComplete waits until after onUpdate, when complete is already
        // set.
        if (!endless && completedLoops >= loopCount) break;
        Fire(onStepComplete);
        if (killed) return;
        // Runs after onStepComplete, so that callback still sees the end of the old cycle.
        BeginCycle(completedLoops);
        freshCycle_ = true;
        if (killed) return;
        prevLocal = 0.0f;
    }
    const bool finished = !endless && completedLoops >= loopCount;
    if (!finished) {
        // On an exact cycle boundary this is 0, so the next cycle is shown at its start.
        float local = t - static_cast<float>(completedLoops) * d;
        RenderCycle(prevLocal, local, completedLoops, freshCycle_);
        freshCycle_ = false;
        position = t;
        if (killed) return;
    } else {
        position = full;
    }
    Fire(onUpdate);
    if (killed) return;
    if (finished && !complete) {
        // Set before the callbacks, so they see a finished tween. The order is onStepComplete,
        // onComplete, the waiters and last, with autoKill, onKill.
        complete = true;
        Fire(onStepComplete);
        if (killed) return;
        Fire(onComplete);
        if (killed) return;
        ResumeWaiters();
        // A tween in a sequence stays alive after its end, because the sequence may rewind it or
        // play it backwards.
        if (autoKill && parent == nullptr) Kill();
    }
}

// Back to the start without losing the start values, since started stays set. The fresh cycle lets
// callbacks placed at time zero fire again. A tween never played has nothing to undo.
void TweenCore::Rewind() {
    if (!started || killed) return;
    position = 0.0f;
    completedLoops = 0;
    complete = false;
    freshCycle_ = true;
    RenderStartSilently();
}

// A step's Goto is a tween's of one loop with no callbacks: started on its first play, killed
// instead when its target is gone, and complete once it was shown at its end.
void TransformStep::Goto(float t) {
    if (killed) return;
    // A turn whose target is gone is not killed here; Write then does nothing and the step still
    // runs to its end.
    if (kind != Kind::TurnY && !target) {
        killed = true;
        return;
    }
    if (!started) {
        started = true;
        // Read on the first play and not when the step is added, so a move that follows another
        // starts where that one left the target.
        if (kind == Kind::Move) start = target->Position();
        if (kind == Kind::Scale) start = target->LocalScale();
    }
    const float full = FullDuration();
    if (t < 0.0f) t = 0.0f;
    if (t > full) t = full;
    if (complete && t >= position) return;
    // A step of no length goes straight to its end value.
    const float fraction = duration > 0.0f ? t / duration : 1.0f;
    if (t < position) {
        complete = false;
        position = t;
        Write(fraction);
        return;
    }
    if (t >= full) {
        // As a tween's last show: its end over its duration.
        Write(duration > 0.0f ? duration / duration : 1.0f);
        position = full;
        complete = true;
        return;
    }
    Write(fraction);
    position = t;
}

// Writes the start value back to the target, unlike a step never played, whose target stays
// untouched.
void TransformStep::Rewind() {
    if (!started || killed) return;
    position = 0.0f;
    complete = false;
    Write(0.0f);
}

void TransformStep::Write(float fraction) {
    Transform* t = target.Get();
    if (t == nullptr) return;
    const float eased = Evaluate(ease, fraction);
    switch (kind) {
        // Unclamped, because back and elastic eases leave the range 0 to 1 and the overshoot must
        // show.
        case Kind::Move: t->SetPosition(Vector3::LerpUnclamped(start, end, eased)); break;
        case Kind::Scale: t->SetLocalScale(Vector3::LerpUnclamped(start, end, eased)); break;
        case Kind::TurnY: {
            // Only x of start and end is used, holding the yaw to add to the base angles. With
            // base.y 90 and yaws 0 to 180, an eased fraction of 0.5 gives 180.
            const float yaw = LerpValue(start.x, end.x, eased);
            t->SetLocalEulerAngles({base.x, base.y + yaw, base.z});
            break;
        }
    }
}

// Held tweens go through Kill, so their own onKill and waiters run; steps have neither and are
// only marked.
void SequenceCore::KillHeld() {
    for (auto& item : items)
        if (item.tween) item.tween->Kill();
    for (auto& step : steps) step.killed = true;
}

// Moves the held items from one local time to another. Forward they run in the order they were
// added, not by their times; backwards in reverse. A callback may kill the sequence, hence the
// test in both loop conditions.
void SequenceCore::Render(float from, float to, int, bool fresh) {
    // The sequence's ease bends its time line before any item is placed on it. An even time line
    // skips the work, and a zero duration would divide by zero.
    if (duration > 0.0f && (ease != Ease::Linear || customEase)) {
        from = duration * EasedFraction(from / duration);
        to = duration * EasedFraction(to / duration);
    }
    if (to >= from) {
        for (size_t i = 0; i < items.size() && !killed; ++i) {
            Item& item = items[i];
            if (item.step >= 0) {
                TransformStep& s = steps[static_cast<size_t>(item.step)];
                if (s.killed || s.complete || to < item.at) continue;
                // An item at 1 lasting 0.5 gets 0.2 when the sequence reaches 1.2, and 0.5 when
                // one long frame takes it to 3.
                s.Goto(std::min(to - item.at, s.FullDuration()));
                continue;
            }
            if (!item.tween) {
                // Fires for times after from and up to to, so a callback on the border of two
                // frames fires once. One at time 0 lies outside that range, and only the fresh
                // flag of a new cycle lets it fire.
                if ((from < item.at || (fresh && item.at == from)) && item.at <= to) Fire(item.callback);
                continue;
            }
            TweenCore& c = *item.tween;
            if (c.killed || c.complete || to < item.at) continue;
            c.Goto(std::min(to - item.at, c.FullDuration()));
        }
    } else {
        // Reverse order lets the earlier item write last where two items drive the same target.
        for (size_t i = items.size(); i-- > 0 && !killed;) {
            Item& item = items[i];
            if (item.step >= 0) {
                TransformStep& s = steps[static_cast<size_t>(item.step)];
                const float full = s.FullDuration();
                // Skips items the sequence had not reached, and those whose end still lies before
                // the new time. For an item from 1 to 1.5, going from 2 to 1.2 takes it to 0.2,
                // and going to 0.5 takes it to 0.
                if (s.killed || !s.started || from < item.at || to > item.at + full) continue;
                s.Goto(std::clamp(to - item.at, 0.0f, full));
                continue;
            }
            if (!item.tween) {
                // The range is mirrored when running backwards: to counts and from does not,
                // except in a fresh cycle. A callback exactly at a yoyo's turning point thus fires
                // once in each direction.
                if ((to <= item.at && item.at < from) || (fresh && item.at == from)) Fire(item.callback);
                continue;
            }
            TweenCore& c = *item.tween;
            float full = c.FullDuration();
            if (c.killed || !c.started || from < item.at || to > item.at + full) continue;
            c.Goto(std::clamp(to - item.at, 0.0f, full));
        }
    }
}

// A yoyo goes on from where the last cycle ended; a restarting sequence first puts its items back
// to their starts.
void SequenceCore::BeginCycle(int) {
    if (loopType == LoopType::Yoyo) return;
    RenderStartSilently();
}

// In reverse, so a target driven by several items ends at the start value of the first. The
// sequence's own callbacks do not fire, and items not yet played are left alone.
void SequenceCore::RenderStartSilently() {
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i].step >= 0) steps[static_cast<size_t>(items[i].step)].Rewind();
        if (items[i].tween) items[i].tween->Rewind();
    }
}

}  // namespace detail

// ---- Tween ----

float Tween::Duration(bool includeLoops) const {
    if (!core_) return 0.0f;
    return includeLoops ? core_->FullDuration() : core_->duration;
}

// A finished tween counts as standing at the end of its last loop: with a duration of 2 and three
// loops, 6 - 2 * 2 gives 2 and not 0.
float Tween::Elapsed(bool includeLoops) const {
    if (!core_) return 0.0f;
    if (includeLoops || core_->duration <= 0.0f) return core_->position;
    int cycle = core_->complete ? core_->EffectiveLoops() - 1 : core_->completedLoops;
    return core_->position - static_cast<float>(cycle) * core_->duration;
}

Tween& Tween::SetEase(Ease ease) {
    if (core_) {
        core_->ease = ease;
        core_->customEase = nullptr;
    }
    return *this;
}
Tween& Tween::SetEase(std::function<float(float)> curve) {
    if (core_) core_->customEase = std::move(curve);
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    // A tween inside a sequence keeps the place the sequence gave it.
    if (core_ && !core_->started && core_->parent == nullptr) {
        // Negative counts become -1, endless; 0 becomes a single loop.
        core_->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        core_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Ignored once started or held by a sequence, which has already turned the delay into part of
    // the start time.
    if (core_ && !core_->started && core_->parent == nullptr) {
        core_->delay = std::max(0.0f, seconds);
        core_->elapsedDelay = 0.0f;
        core_->delayComplete = core_->delay <= 0.0f;
    }
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool unscaled) {
    if (core_) core_->unscaled = unscaled;
    return *this;
}
Tween& Tween::SetTimeScale(float scale) {
    if (core_) core_->timeScale = scale;
    return *this;
}
Tween& Tween::SetAutoKill(bool autoKill) {
    if (core_) core_->autoKill = autoKill;
    return *this;
}
Tween& Tween::SetRelative(bool relative) {
    if (core_ && !core_->started) core_->relative = relative;
    return *this;
}
Tween& Tween::SetTarget(const Object* target) {
    if (core_) {
        // The key is only compared, by the kill and query calls. The reference follows the
        // object's life, and the flag tells an object that is gone from a tween that never had
        // one.
        core_->targetKey = target;
        core_->targetRef = Ref<Object>(const_cast<Object*>(target));
        core_->hasObjectTarget = target != nullptr;
    }
    return *this;
}
Tween& Tween::SetTarget(const void* key) {
    if (core_) {
        core_->targetKey = key;
        core_->targetRef = nullptr;
        core_->hasObjectTarget = false;
    }
    return *this;
}
Tween& Tween::SetCancellation(const CancellationToken& token) {
    if (!core_ || core_->killed || !token.CanBeCanceled()) return *this;
    // A tween follows one token at a time; the later call replaces the earlier one.
    core_->cancelLink.Dispose();
    // Weak, so a long-lived token does not keep a finished tween in memory.
    std::weak_ptr<detail::TweenCore> weak = core_;
    core_->cancelLink = token.Register([weak] {
        if (auto core = weak.lock()) core->Kill();
    });
    return *this;
}
Tween& Tween::OnStart(std::function<void()> cb) {
    if (core_) core_->onStart = std::move(cb);
    return *this;
}
Tween& Tween::OnUpdate(std::function<void()> cb) {
    if (core_) core_->onUpdate = std::move(cb);
    return *this;
}
Tween& Tween::OnStepComplete(std::function<void()> cb) {
    if (core_) core_->onStepComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> cb) {
    if (core_) core_->onComplete = std::move(cb);
    return *this;
}
Tween& Tween::OnKill(std::function<void()> cb) {
    if (core_) core_->onKill = std::move(cb);
    return *this;
}

void Tween::Pause() {
    if (IsActive()) core_->playing = false;
}
void Tween::Play() {
    if (IsActive()) core_->playing = true;
}

// Jumps to the end and skips any delay left. Does nothing for an endless tween, which has no end,
// or one in a sequence, whose time the sequence sets.
void Tween::Complete() {
    if (!IsActive() || core_->parent != nullptr) return;
    if (core_->Infinite() && core_->duration > 0.0f) return;
    // Callbacks may drop or reassign this handle; the copy keeps the core alive until Goto
    // returns.
    auto keep = core_;
    keep->delayComplete = true;
    keep->Goto(keep->FullDuration());
}

void Tween::Kill(bool complete) {
    if (!IsActive()) return;
    auto keep = core_;
    if (complete) Complete();
    // After Complete the tween may already be dead through autoKill, and this call then returns at
    // once. It still ends tweens that Complete leaves alone, such as endless ones.
    keep->Kill();
}

void Tween::Goto(float seconds) {
    if (!IsActive() || core_->parent != nullptr) return;
    auto keep = core_;
    keep->delayComplete = true;
    keep->Goto(seconds);
}

void Tween::Restart() {
    if (!IsActive() || core_->parent != nullptr) return;
    // Rewind alone leaves the delay spent and a paused tween paused; the lines below count the
    // delay again and set it playing.
    core_->Rewind();
    core_->elapsedDelay = 0.0f;
    core_->delayComplete = core_->delay <= 0.0f;
    core_->playing = true;
}

TweenAwaiter Tween::WaitForCompletion() const { return TweenAwaiter(core_); }

// ---- Sequence ----

Sequence Sequence::Create() {
    auto core = std::make_shared<detail::SequenceCore>();
    core->ease = Ease::Linear;  // a sequence's own time line runs evenly unless told otherwise
    Tweens::Register(core);
    return Sequence(core);
}

// The cast is unchecked, so a non-empty Sequence handle must hold a SequenceCore.
detail::SequenceCore& Sequence::Seq() const {
    if (!core_) throw InvalidOperationException("The sequence handle is empty");
    return static_cast<detail::SequenceCore&>(*core_);
}

namespace {
// A sequence is mostly built of several steps: room for eight at once, not one reallocation a step.
void MakeRoom(std::vector<detail::SequenceCore::Item>& items) {
    if (items.size() == items.capacity()) items.reserve(std::max<size_t>(8, items.capacity() * 2));
}
}  // namespace

// Takes over a new tween and fixes its place on the time line. Its delay moves into that place:
// appended to 2 s with a delay of 0.5, it starts at 2.5, and a later Join starts there too.
void Sequence::Adopt(const Tween& tween, float at) {
    auto& seq = Seq();
    if (seq.started) throw InvalidOperationException("A sequence cannot change once it has started");
    if (!tween.core_) throw ArgumentNullException("tween");
    auto& c = *tween.core_;
    if (c.killed || c.parent != nullptr || c.started || tween.core_ == core_)
        throw InvalidOperationException("Only a new tween that is in no sequence can join a sequence");
    // The sequence may itself be nested, so its parents are checked as well; a loop in the tree
    // would make Goto call itself without end.
    for (auto* p = &seq; p != nullptr; p = p->parent)
        if (p == tween.core_.get()) throw InvalidOperationException("A sequence cannot hold itself");
    // From here on the runner skips the tween, and the next Compact drops it from the active list.
    c.parent = &seq;
    at += c.delay;
    c.delay = 0.0f;
    c.elapsedDelay = 0.0f;
    c.delayComplete = true;
    // Cut to one loop, since an infinite length would leave the sequence without an end.
    if (c.Infinite()) c.loops = 1;
    MakeRoom(seq.items);
    seq.items.push_back({at, tween.core_, nullptr});
    seq.lastInsertTime = at;
    seq.duration = std::max(seq.duration, at + c.FullDuration());
}

Sequence& Sequence::Append(const Tween& tween) {
    Adopt(tween, Seq().duration);
    return *this;
}
Sequence& Sequence::Join(const Tween& tween) {
    // Callbacks and AppendInterval leave lastInsertTime alone, so Join still lines up with the
    // last tween or step added before them.
    Adopt(tween, Seq().lastInsertTime);
    return *this;
}
Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    Adopt(tween, std::max(0.0f, atSeconds));
    return *this;
}
Sequence& Sequence::Prepend(const Tween& tween) {
    if (!tween.core_) throw ArgumentNullException("tween");
    // Measured before Adopt clears the delay and cuts endless loops to one. A delay of 0.5 and a
    // length of 1 shift the other items by 1.5, and the tween then starts at 0.5.
    float shift = tween.core_->delay + (tween.core_->Infinite() ? tween.core_->duration : tween.core_->FullDuration());
    PrependInterval(shift);
    Adopt(tween, 0.0f);
    return *this;
}
Sequence& Sequence::AppendInterval(float seconds) {
    auto& seq = Seq();
    if (seq.started) throw InvalidOperationException("A sequence cannot change once it has started");
    seq.duration += std::max(0.0f, seconds);
    return *this;
}
Sequence& Sequence::PrependInterval(float seconds) {
    auto& seq = Seq();
    if (seq.started) throw InvalidOperationException("A sequence cannot change once it has started");
    seconds = std::max(0.0f, seconds);
    for (auto& item : seq.items) item.at += seconds;
    seq.duration += seconds;
    seq.lastInsertTime = 0.0f;
    return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(Seq().duration, std::move(callback));
}
Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    auto& seq = Seq();
    if (seq.started) throw InvalidOperationException("A sequence cannot change once it has started");
    atSeconds = std::max(0.0f, atSeconds);
    MakeRoom(seq.items);
    seq.items.push_back({atSeconds, nullptr, std::move(callback)});
    seq.duration = std::max(seq.duration, atSeconds);
    return *this;
}

Sequence& Sequence::Reserve(size_t items, size_t steps) {
    auto& seq = Seq();
    // Both counts come on top of what the sequence already holds.
    if (seq.items.capacity() < seq.items.size() + items) seq.items.reserve(seq.items.size() + items);
    if (seq.steps.capacity() < seq.steps.size() + steps) seq.steps.reserve(seq.steps.size() + steps);
    return *this;
}

Sequence& Sequence::AddStep(float atSeconds, detail::TransformStep step) {
    auto& seq = Seq();
    if (seq.started) throw InvalidOperationException("A sequence cannot change once it has started");
    const float at = std::max(0.0f, atSeconds);
    MakeRoom(seq.items);
    // The item keeps an index and not a pointer, because steps may move when it grows. The index
    // is the size before the push below, so the two pushes belong together.
    seq.items.push_back({at, nullptr, nullptr, static_cast<int>(seq.steps.size())});
    seq.lastInsertTime = at;
    seq.duration = std::max(seq.duration, at + step.FullDuration());
    if (seq.steps.size() == seq.steps.capacity()) seq.steps.reserve(std::max<size_t>(8, seq.steps.capacity() * 2));
    seq.steps.push_back(std::move(step));
    return *this;
}

namespace {
detail::TransformStep StepOn(detail::TransformStep::Kind kind, Transform* target, float duration, Ease ease) {
    if (target == nullptr) throw ArgumentNullException("target");
    detail::TransformStep step;
    step.kind = kind;
    step.ease = ease;
    step.duration = duration;
    step.target = Ref<Transform>(target);
    return step;
}
}  // namespace

Sequence& Sequence::InsertMove(float atSeconds, Transform* target, Vector3 to, float duration, Ease ease) {
    detail::TransformStep step = StepOn(detail::TransformStep::Kind::Move, target, duration, ease);
    step.end = to;
    return AddStep(atSeconds, std::move(step));
}

Sequence& Sequence::InsertScale(float atSeconds, Transform* target, Vector3 to, float duration, Ease ease) {
    detail::TransformStep step = StepOn(detail::TransformStep::Kind::Scale, target, duration, ease);
    step.end = to;
    return AddStep(atSeconds, std::move(step));
}

namespace {
// The angles of a rotation, remembered for the last few rotations asked: a flight turns parts
// that a pool put back at the same few rotations, and reading the angles takes arc functions.
Vector3 AnglesOf(const Quaternion& q) {
    struct Known {
        Quaternion rotation;
        Vector3 angles;
    };
    // A ring of eight per thread, needing no lock; a ninth rotation replaces the oldest. The
    // filled count keeps unused entries from matching.
    static thread_local std::array<Known, 8> known{};
    static thread_local size_t filled = 0, next = 0;
    auto same = [&q](const Quaternion& k) {
        return std::memcmp(&k, &q, sizeof(Quaternion)) == 0;  // to the bit: -0 is not 0 here
    };
    for (size_t i = 0; i < filled; ++i)
        if (same(known[i].rotation)) return known[i].angles;
    const Vector3 angles = q.eulerAngles();
    known[next] = {q, angles};
    next = (next + 1) % known.size();
    filled = std::min(filled + 1, known.size());
    return angles;
}
}  // namespace

Sequence& Sequence::InsertTurnY(float atSeconds, Transform* target, float fromYaw, float toYaw, float duration,
                                Ease ease) {
    detail::TransformStep step = StepOn(detail::TransformStep::Kind::TurnY, target, duration, ease);
    // Read when the turn is added, unlike the start of a move or scale, so rotations made between
    // now and its play are overwritten. The yaws are plain numbers: 0 to 720 makes two full turns.
    step.base = AnglesOf(target->LocalRotation());
    step.start.x = fromYaw;
    step.end.x = toYaw;
    return AddStep(atSeconds, std::move(step));
}

// ---- TweenAwaiter ----

TweenAwaiter::~TweenAwaiter() {
    // A handle still set means the coroutine is destroyed while waiting; its pointer must leave
    // the list before the awaiter's memory goes.
    if (core_ && handle_) {
        auto& w = core_->waiters;
        w.erase(std::remove(w.begin(), w.end(), this), w.end());
    }
}

void TweenAwaiter::await_suspend(std::coroutine_handle<> handle) {
    handle_ = handle;
    core_->waiters.push_back(this);
}

// ---- Tweens ----

Tween Tweens::Register(std::shared_ptr<detail::TweenCore> core) {
    TweenRunner::Add(core);
    return Tween(std::move(core));
}

// ---- TweenRunner ----

void TweenRunner::Add(std::shared_ptr<detail::TweenCore> core) { Runner().active.push_back(std::move(core)); }

void TweenRunner::Update(float scaledDelta, float unscaledDelta) {
    RunnerState& r = Runner();
    // A callback that calls Update again gets nothing, so no tween advances twice in one step.
    if (r.updating) return;
    r.updating = true;
    r.delta = scaledDelta;
    r.unscaledDelta = unscaledDelta;
    // Tweens made during this step wait for the next one.
    const size_t count = r.active.size();
    for (size_t i = 0; i < count; ++i) {
        // A copy, because callbacks may add tweens and reallocate the list while this one runs.
        std::shared_ptr<detail::TweenCore> core = r.active[i];
        if (core->killed || core->parent != nullptr) continue;
        if (!core->TargetAlive()) {
            core->Kill();
            continue;
        }
        if (!core->playing || core->complete) continue;
        float dt = (core->unscaled ? unscaledDelta : scaledDelta) * core->timeScale;
        if (!core->delayComplete) {
            core->elapsedDelay += dt;
            if (core->elapsedDelay < core->delay) continue;
            // Time beyond the delay is not lost: with a delay of 1 and 0.9 already waited, a step
            // of 0.2 moves the tween by 0.1.
            dt = core->elapsedDelay - core->delay;
            core->delayComplete = true;
        }
        core->Goto(core->position + dt);
    }
    Compact();
    r.delta = 0.0f;
    r.unscaledDelta = 0.0f;
    r.updating = false;
}

float TweenRunner::CurrentDelta() { return Runner().delta; }
float TweenRunner::CurrentUnscaledDelta() { return Runner().unscaledDelta; }
bool TweenRunner::IsUpdating() { return Runner().updating; }

namespace {
// The active tweens on the key, copied: completion callbacks may start or kill other tweens, and
// copying only these keeps a kill from costing a copy of every running tween.
std::vector<std::shared_ptr<detail::TweenCore>> OnKey(const std::vector<std::shared_ptr<detail::TweenCore>>& active,
                                                      const void* key) {
    std::vector<std::shared_ptr<detail::TweenCore>> list;
    for (const auto& core : active)
        if (core->targetKey == key) list.push_back(core);
    return list;
}
}  // namespace

int TweenRunner::KillKey(const void* key, bool complete) {
    if (key == nullptr) return 0;
    auto list = OnKey(Runner().active, key);
    int n = 0;
    for (auto& core : list) {
        // Tested again, since callbacks of tweens killed earlier in this loop may have killed this
        // one, put it in a sequence or changed its key.
        if (core->killed || core->parent != nullptr || core->targetKey != key) continue;
        Tween(core).Kill(complete);
        ++n;
    }
    // Nothing killed leaves nothing to sweep: most kills by key find no tween.
    if (n > 0 && !Runner().updating) Compact();
    return n;
}

int TweenRunner::CompleteKey(const void* key) {
    if (key == nullptr) return 0;
    auto list = OnKey(Runner().active, key);
    int n = 0;
    for (auto& core : list) {
        if (core->killed || core->parent != nullptr || core->targetKey != key || core->complete) continue;
        // Complete would leave an endless tween as it is, so it is not counted.
        if (core->Infinite() && core->duration > 0.0f) continue;
        Tween(core).Complete();
        ++n;
    }
    if (n > 0 && !Runner().updating) Compact();
    return n;
}

bool TweenRunner::IsTweeningKey(const void* key) {
    if (key == nullptr) return false;
    for (auto& core : Runner().active)
        if (core->targetKey == key && Tweening(*core)) return true;
    return false;
}

// A key appears once for each of its tweens, so duplicates stand side by side in the sorted
// result.
void TweenRunner::TweeningKeys(std::vector<const void*>& keys) {
    keys.clear();
    for (auto& core : Runner().active)
        if (core->targetKey != nullptr && Tweening(*core)) keys.push_back(core->targetKey);
    std::sort(keys.begin(), keys.end());
}

int TweenRunner::KillAll(bool complete) {
    // A copy of the list, so tweens started by the callbacks are not killed with the rest.
    auto list = Runner().active;
    int n = 0;
    for (auto& core : list) {
        if (core->killed || core->parent != nullptr) continue;
        Tween(core).Kill(complete);
        ++n;
    }
    // Nothing killed leaves nothing to sweep: most kills by key find no tween.
    if (n > 0 && !Runner().updating) Compact();
    return n;
}

int TweenRunner::ActiveCount() {
    int n = 0;
    for (auto& core : Runner().active)
        if (!core->killed && core->parent == nullptr) ++n;
    return n;
}

// Drops everything without firing onKill or resuming a waiting coroutine. The killed mark makes
// Goto and Kill do nothing on cores that handles still hold.
void TweenRunner::Reset() {
    RunnerState& r = Runner();
    for (auto& core : r.active) {
        core->killed = true;
        core->waiters.clear();
    }
    r.active.clear();
    r.delta = r.unscaledDelta = 0.0f;
    r.updating = false;
}

namespace {
const StaticReset TweenRunnerReset("TweenRunner", ResetStage::Run, &TweenRunner::Reset);
}  // namespace

}  // namespace engine

#pragma once
// Animator states driven by tweens: posed at their first (or last) frame and stepped by hand each
// tween frame, so a clip can be stretched, delayed, repeated, reversed, sequenced and awaited.
#include "platform/anim/Animator.h"
#include "platform/tween/Tween.h"

namespace Kestro::Extensions {

class AnimatorExtension {
public:
    // Plays the state at normalised time 0 (1 reversed), then steps by the frame's delta time
    // (its negative reversed) so the pose shows at once.
    static void SetState(engine::Animator* animator, int stateNameHash, bool isReversed = false);
    // The length of the clip named like the state (an override controller's replacement, or the base
    // clip when the pair has none); 0 when no clip bears the name.
    static float GetClipLength(const engine::Animator* animator, int stateNameHash);

    // Stops the animator's tweens, then plays the whole clip once per cycle over duration
    // (its own length when not above 0).
    static engine::Tween PlayManual(engine::Animator* animator, int stateNameHash, float duration = -1.0f,
                                    float delay = 0.0f, int cycles = 1);
    // The same, from the clip's end back to its start.
    static engine::Tween PlayReverse(engine::Animator* animator, int stateNameHash, float duration = -1.0f,
                                     float delay = 0.0f, int cycles = 1);
    // A sequence of its own that re-poses the state each cycle, to be grouped into larger sequences.
    static engine::Sequence PlayNested(engine::Animator* animator, int stateNameHash, float duration = -1.0f,
                                       bool isFirstUpdate = false, float delay = 0.0f, int cycles = 1);
    static engine::Sequence PlayNestedReverse(engine::Animator* animator, int stateNameHash, float duration = -1.0f,
                                              bool isFirstUpdate = false, float delay = 0.0f, int cycles = 1);

    // The frame's scaled delta: the tween step's while one runs, else the frame stamp's.
    static float FrameDelta();

private:
    static engine::Tween Manual(engine::Animator* animator, int stateNameHash, float duration, float delay, int cycles,
                                bool reversed);
    static engine::Sequence Nested(engine::Animator* animator, int stateNameHash, float duration, bool isFirstUpdate,
                                   float delay, int cycles, bool reversed);
};

}  // namespace Kestro::Extensions

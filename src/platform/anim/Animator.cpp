/*
 * Keeps a playback clock in seconds for one current state and turns it into a pose time, which
 * goes out through onPose after a successful play or step. States are identified by the CRC-32
 * hash of their name, and the controller decides which clip a state plays, so an override
 * controller can swap clips without touching the states. A controller has to be set before Play,
 * because hashes are looked up in its base. The clock is not wrapped or clamped where it is
 * stored; PoseTime does that on reading, so the state info can still count passes.
 */
#include "platform/anim/Animator.h"

#include <array>
#include <cmath>

#include "platform/loop/Console.h"
#include "platform/loop/FrameStamp.h"

namespace engine {

namespace {
// Entry i is i after eight bit steps of the reflected CRC-32 polynomial, worked out at compile
// time so that hashing a byte takes one lookup.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr auto CrcTable = MakeCrcTable();
}  // namespace

int Animator::StringToHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (unsigned char ch : name) c = CrcTable[(c ^ ch) & 0xFFu] ^ (c >> 8);
    // A hash with its top bit set comes out negative, so a negative value is an ordinary hash and
    // not an error.
    return static_cast<int>(c ^ 0xFFFFFFFFu);
}

// The returned reference points into states_, so adding another state may invalidate it.
AnimatorState& AnimatorController::AddState(std::string stateName, std::shared_ptr<AnimationClip> clip) {
    // The hash is taken before the name is moved into the new state.
    int hash = Animator::StringToHash(stateName);
    states_.push_back({std::move(stateName), hash, std::move(clip), 1.0f});
    return states_.back();
}

// The first match wins when two states share a name; null means no such state.
const AnimatorState* AnimatorController::FindState(int nameHash) const {
    for (const auto& s : states_)
        if (s.nameHash == nameHash) return &s;
    return nullptr;
}

// A clip shared by two states is listed twice, which is why GetOverrides drops repeats itself.
std::vector<std::shared_ptr<AnimationClip>> AnimatorController::AnimationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    for (const auto& s : states_)
        if (s.clip) out.push_back(s.clip);
    return out;
}

void AnimatorOverrideController::SetOverride(const std::shared_ptr<AnimationClip>& baseClip,
                                             std::shared_ptr<AnimationClip> overrideClip) {
    for (auto& pair : overrides_)
        if (pair.first == baseClip) {
            pair.second = std::move(overrideClip);
            return;
        }
    overrides_.emplace_back(baseClip, std::move(overrideClip));
}

// Pairs are built from the base's clips, so an override for a clip the base does not use stays
// stored but is not listed.
std::vector<AnimatorOverrideController::ClipPair> AnimatorOverrideController::GetOverrides() const {
    std::vector<ClipPair> out;
    if (!base_) return out;
    for (const auto& clip : base_->AnimationClips()) {
        bool seen = false;
        for (const auto& p : out) seen = seen || p.first == clip;
        if (seen) continue;
        std::shared_ptr<AnimationClip> replacement;
        for (const auto& p : overrides_)
            if (p.first == clip) replacement = p.second;
        out.emplace_back(clip, replacement);
    }
    return out;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorOverrideController::AnimationClips() const {
    std::vector<std::shared_ptr<AnimationClip>> out;
    if (!base_) return out;
    for (const auto& s : base_->States())
        if (auto c = ClipFor(s)) out.push_back(c);
    return out;
}

std::shared_ptr<AnimationClip> AnimatorOverrideController::ClipFor(const AnimatorState& state) const {
    // A pair whose replacement is null is passed over, which is how a cleared override falls back
    // to the state's own clip.
    for (const auto& p : overrides_)
        if (p.first == state.clip && p.second) return p.second;
    return state.clip;
}

bool AnimatorStateInfo::IsName(std::string_view name) const {
    int h = Animator::StringToHash(name);
    return h == shortNameHash || h == fullPathHash;
}

// Rewinds to the first state without raising onPose; a controller with no states leaves hasState_
// false, so Current gives null.
void Animator::SetController(std::shared_ptr<RuntimeAnimatorController> controller) {
    controller_ = std::move(controller);
    hasState_ = false;
    time_ = 0.0f;
    if (controller_ && controller_->Base() && !controller_->Base()->States().empty()) {
        currentHash_ = controller_->Base()->States().front().nameHash;
        hasState_ = true;
    }
}

// Looks the state up by hash on each call instead of holding a pointer, which growth of states_
// could leave dangling.
const AnimatorState* Animator::Current() const {
    if (!hasState_ || !controller_ || !controller_->Base()) return nullptr;
    return controller_->Base()->FindState(currentHash_);
}

float Animator::CurrentLength() const {
    const AnimatorState* s = Current();
    if (s == nullptr) return 0.0f;
    auto clip = controller_->ClipFor(*s);
    return clip ? clip->length : 0.0f;
}

bool Animator::HasState(int layer, int stateNameHash) const {
    if (layer != 0 || !controller_ || !controller_->Base()) return false;
    return controller_->Base()->FindState(stateNameHash) != nullptr;
}

void Animator::Play(int stateNameHash, int /*layer*/, float normalizedTime) {
    if (!controller_ || !controller_->Base() || controller_->Base()->FindState(stateNameHash) == nullptr) {
        Console::LogWarning("Animator.GotoState: State could not be found");
        return;
    }
    // Compared before currentHash_ is overwritten, or the state would always look unchanged.
    bool same = hasState_ && currentHash_ == stateNameHash;
    currentHash_ = stateNameHash;
    hasState_ = true;
    if (std::isinf(normalizedTime) && normalizedTime < 0.0f) {
        if (!same) time_ = 0.0f;
    } else {
        // CurrentLength already reads the new state here: 0.5 on a 2 second clip sets the clock to
        // 1 second.
        time_ = normalizedTime * CurrentLength();
    }
    onPose.Invoke(currentHash_, PoseTime());
}

void Animator::Update(float deltaSeconds) {
    const AnimatorState* s = Current();
    if (s == nullptr) return;
    time_ += deltaSeconds * speed_ * s->speed;
    onPose.Invoke(currentHash_, PoseTime());
}

void Animator::Update() {
    if (autoAdvance_) Update(FrameStamp::DeltaTime());
}

float Animator::PoseTime() const {
    const AnimatorState* s = Current();
    float length = CurrentLength();
    if (s == nullptr || length <= 0.0f) return 0.0f;
    auto clip = controller_->ClipFor(*s);
    if (clip && clip->loop) {
        // fmod keeps the sign of the clock, so stepping back past the start needs one length
        // added: -0.5 on a 2 second clip shows 1.5.
        float t = std::fmod(time_, length);
        return t < 0.0f ? t + length : t;
    }
    return time_ < 0.0f ? 0.0f : (time_ > length ? length : time_);
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int /*layer*/) const {
    AnimatorStateInfo info;
    const AnimatorState* s = Current();
    if (s == nullptr) return info;
    float length = CurrentLength();
    auto clip = controller_->ClipFor(*s);
    info.shortNameHash = s->nameHash;
    // With the fixed layer prefix hashed as well, IsName accepts a state's plain name and its
    // "Base Layer." form.
    info.fullPathHash = StringToHash("Base Layer." + s->name);
    info.length = length;
    info.normalizedTime = length > 0.0f ? time_ / length : 0.0f;
    info.speed = s->speed;
    info.loop = clip && clip->loop;
    return info;
}

}  // namespace engine

/*
 * Works out playback from a start position, the real time it was taken and the pitch, so no update
 * per frame is needed. Changes to the pitch or position move that starting point, and the getters
 * compute from it on demand.
 */
#include "platform/audio/AudioSource.h"

#include <cmath>

#include "platform/core/Mathf.h"
#include "platform/loop/Console.h"
#include "platform/loop/Time.h"

namespace engine {

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    Stop();
    clip_ = std::move(clip);
    startPosition_ = 0.0;
}

void AudioSource::SetPitch(float pitch) {
    // The time so far must be counted at the old pitch. After 2 seconds at pitch 1, a change to 2
    // gives 2 + 1 * 2 = 4 one second later; without this it would give 3 * 2 = 6.
    Rebase();
    pitch_ = pitch;
}

void AudioSource::SetVolume(float volume) { volume_ = Mathf::Clamp01(volume); }

double AudioSource::Position() const {
    if (!playing_ || !(pitch_ > 0.0f)) return startPosition_;
    double elapsed = static_cast<double>(Time::RealNanos() - startReal_) / 1e9;
    return startPosition_ + elapsed * pitch_;
}

void AudioSource::Rebase() {
    // Position reads startReal_, so it has to come before the clock is read anew.
    startPosition_ = Position();
    startReal_ = Time::RealNanos();
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Console::LogWarning("Can not play a disabled audio source");
        return;
    }
    if (!clip_) return;
    // Without a position set since the last play, playing again restarts, and a source that
    // reached its end starts again from the top.
    if (!timeSet_ && (playing_ || (!loop_ && startPosition_ >= clip_->Length()))) startPosition_ = 0.0;
    timeSet_ = false;
    playing_ = true;
    startReal_ = Time::RealNanos();
}

void AudioSource::Stop() {
    playing_ = false;
    timeSet_ = false;
    startPosition_ = 0.0;
}

bool AudioSource::IsPlaying() const {
    if (!playing_ || !clip_) return false;
    if (loop_) return true;
    // playing_ stays set when a clip runs out; the end shows only in this comparison.
    return Position() < clip_->Length();
}

float AudioSource::Time() const {
    double p = Position();
    if (!clip_) return static_cast<float>(p);
    double length = clip_->Length();
    if (length <= 0.0) return 0.0f;
    // A looping position grows without wrapping: 7.5 in a 3 second clip reads as 1.5.
    if (loop_) return static_cast<float>(std::fmod(p, length));
    return static_cast<float>(p < length ? p : length);
}

void AudioSource::SetTime(float seconds) {
    startPosition_ = seconds > 0.0f ? seconds : 0.0;
    startReal_ = Time::RealNanos();
    timeSet_ = true;
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine

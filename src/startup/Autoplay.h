#pragma once
// A bot that plays the levels the way a player would: it looks at what a player sees (the
// flowers' colours, which of them stand open, the tubes' counts, the tray), touches the screen
// through the same pointer path as a finger, uses a booster button when it is stuck, and answers
// the booster introduction, out-of-space, lose and win screens with their own buttons.
//
// The launcher calls Tick once after every frame. Its decisions draw from a generator of its own,
// seeded with the run's seed, so one seed gives one run, tap for tap.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Vector.h"

namespace engine {
class GameObject;
}

namespace startup {

struct AutoplayOptions {
    // Stop after this many wins (none: play on).
    std::optional<std::int64_t> levels;
    // Where each won level's painted picture is written ("Picture_{level}.png"); none when empty.
    std::string picturesDir;
    std::uint32_t seed = 0;
    // Gets one line per level attempt.
    std::function<void(const std::string&)> report;
    // Makes each touch in place of the pointer path's Tap (a benchmark times the taps with it).
    std::function<void(engine::Vector2)> touch;
};

class AutoplayBot {
public:
    // Frames between two touches, about what a quick player needs.
    static constexpr int TouchInterval = 12;
    // Frames a screen stays up before the bot answers it.
    static constexpr int ReadInterval = 30;
    // Frames without anything left to do before the bot gives the attempt up.
    static constexpr int StuckFrames = 1200;
    // Frames without a board to play before the bot gives the run up (a level loads in a few).
    static constexpr int NoBoardFrames = 3600;
    // Frames an attempt may go without a touch of the bot's (a flower kept covered, a screen that
    // never takes touches) before the bot gives the run up.
    static constexpr int WaitFrames = 3600;

    struct Attempt {
        int level = 0;
        bool won = false;
        int taps = 0;
        int boosters = 0;
        std::int64_t frames = 0;
    };

    explicit AutoplayBot(AutoplayOptions options);

    void Tick();
    // The wins asked for are in (and saved with the level advanced): time to quit.
    bool Done() const { return done_; }
    // The run cannot go on as asked (a level was skipped, no board came): it quits, and the
    // launcher exits with status 1.
    bool Failed() const { return failed_; }
    int Wins() const { return wins_; }
    const std::vector<Attempt>& Attempts() const { return attempts_; }
    static std::string Line(const Attempt& attempt);

private:
    struct Seen;
    void Fail(const std::string& line);
    bool SeesTrouble();
    void StartAttempt();
    void EndAttempt(bool won);
    bool AnswerScreens();
    void Play();
    bool TryBooster(const Seen& seen);
    bool Touch(engine::Vector2 screen);
    bool TouchButton(const std::string& panelId, const std::string& button);
    bool IsOpen(const std::string& panelId) const;
    // Open and taking touches (its show has ended).
    bool IsReady(const std::string& panelId) const;

    AutoplayOptions options_;
    engine::RandomGenerator random_;
    std::int64_t frame_ = 0;
    bool playing_ = false;
    bool done_ = false;
    bool failed_ = false;
    size_t skippedSeen_ = 0;
    std::int64_t lastBoard_ = 0;
    bool winSeen_ = false;
    int wins_ = 0;
    Attempt current_;
    std::int64_t attemptStart_ = 0;
    std::int64_t nextTouch_ = 0;
    std::int64_t lastTouch_ = 0;
    std::int64_t screenSince_ = -1;
    std::int64_t idleSince_ = -1;
    std::int64_t lastProgress_ = 0;
    int lastFlowers_ = 0;
    std::int64_t askedForGame_ = -1;
    std::vector<Attempt> attempts_;
};

}  // namespace startup

#pragma once
// The scripted driver: runs a file of commands against the running game, one per line, so the
// screens can be played end to end the way the autoplay bot plays the board.
//
//   # a comment; blank lines are skipped
//   frames 30                        run 30 frames
//   wait 0.5                         run frames for half a second of game time
//   tap PopupMessage _closeButton    a touch at the centre of that panel's widget
//   popup PopupMessage               open a loaded panel as a popup, as the game's code does
//   clock +3600                      move the wall clock on by an hour
//   clock 2026-01-02T08:00:00        set the wall clock
//   dump out/ui.json                 write what the player sees as JSON
//   expect Game m_LblLevel Level 1   fail unless the widget's text is "Level 1"
//   drag Shop _scrollRect 0 600      a finger down on the widget, moved 600 pixels up, let go
//   key 6                            the number key 6 held for one frame
//   screenshot out/game.png          the frame as PNG (the launcher adds it: it draws with SDL)
//
// The launcher calls Tick after every frame. A failing line stops the run with "file:line: why".
// More commands are added with RegisterCommand.
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace startup {

class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ScriptDriver {
public:
    static constexpr std::size_t MaxFileBytes = 1 << 20;
    static constexpr std::size_t MaxLineLength = 4096;
    static constexpr std::int64_t MaxFrames = 10'000'000;

    // What one line does when its turn comes; throws ScriptError when it fails.
    using Step = std::function<void(ScriptDriver&)>;
    // Turns a command's arguments (the rest of its line) into its step; throws ScriptError when
    // they are bad.
    using Parser = std::function<Step(const std::string& args)>;
    // Adds or replaces a command.
    static void RegisterCommand(const std::string& name, Parser parser);

    // Parses the whole text at once, so a bad line fails before anything runs. Throws
    // ScriptError "file:line: why".
    static ScriptDriver FromText(const std::string& file, const std::string& text, float frameStep = 1.0f / 60.0f);
    static ScriptDriver FromFile(const std::string& file, float frameStep = 1.0f / 60.0f);

    // Runs the lines whose turn has come after this frame.
    void Tick();
    // A last wait or frames line is run out before the script counts as done.
    bool Done() const { return (next_ >= lines_.size() && waiting_ == 0) || failed_; }
    bool Failed() const { return failed_; }
    // "file:line: why" of the failing line.
    const std::string& Error() const { return error_; }

    // For steps: frames to run before the next line; eachFrame, when given, runs after each of
    // them with the number still to run (the last one sees 0).
    void RunFrames(std::int64_t frames, std::function<void(std::int64_t left)> eachFrame = {}) {
        waiting_ = frames;
        eachFrame_ = std::move(eachFrame);
    }
    float FrameStep() const { return frameStep_; }

    // The screen as a player sees it: every open panel in sort order with its active objects
    // (path, text, interactable, sprite), and the game state.
    static std::string DumpJson();

private:
    struct Line {
        int number = 0;
        Step step;
    };
    static std::map<std::string, Parser>& Commands();

    std::string file_;
    std::vector<Line> lines_;
    std::size_t next_ = 0;
    std::int64_t waiting_ = 0;
    std::function<void(std::int64_t)> eachFrame_;
    float frameStep_ = 1.0f / 60.0f;
    bool failed_ = false;
    std::string error_;
};

}  // namespace startup

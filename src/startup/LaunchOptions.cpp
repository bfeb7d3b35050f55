/*
 * Turns the launcher's command line into a LaunchOptions value or a one-line error, and holds the
 * usage and version texts. ParseLaunchOptions first ties each option name to a small handler that
 * checks its value and writes one field, then lets the command-line reader call the handlers, and
 * last checks the options against each other. A refused value travels as an exception from the
 * handler to the catch block, where it becomes the error text. ParseLocalTime also serves the
 * script driver's clock command.
 */
#include "startup/LaunchOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <type_traits>

#include "tools/cli/CommandLine.h"

namespace startup {

namespace {
// Takes a whole decimal number from min to max, both included. On failure out keeps its old value,
// so callers can leave a default in it.
bool ParseInt(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    // strtoll reports a number too large for its type only through errno, and a success does not
    // reset it, so it must be cleared first.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // The check on *end refuses trailing characters: "12x" stops at the x, and text without a
    // number stops at its first character.
    if (errno != 0 || end == nullptr || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}
bool ParsePositiveDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // strtod also reads words such as "inf" and "nan", so the finite check is needed besides the
    // one for a value above zero.
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
    out = v;
    return true;
}
}  // namespace

std::optional<engine::DateTime> ParseLocalTime(const std::string& text) {
    // Exactly YYYY-MM-DDTHH:MM:SS.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    // Reads one fixed-width part of the text and checks its range.
    auto field = [&](size_t at, size_t length, std::int64_t min, std::int64_t max, std::int64_t& out) {
        const std::string part = text.substr(at, length);
        // Digits are checked first because strtoll accepts a sign or leading spaces: "+5" would
        // otherwise pass as a two-character month.
        for (char c : part)
            if (c < '0' || c > '9') return false;
        return ParseInt(part, min, max, out);
    };
    std::int64_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!field(0, 4, 1, 9999, year) || !field(5, 2, 1, 12, month) || !field(8, 2, 1, 31, day) ||
        !field(11, 2, 0, 23, hour) || !field(14, 2, 0, 59, minute) || !field(17, 2, 0, 59, second))
        return std::nullopt;
    // The month is known to be 1 to 12 here, so month - 1 stays inside the table. February has its
    // common length, and the leap day is added below.
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // For 2024-02-30 the limit is 28 + 1 = 29, so the day is refused. 1900 divides by 100 but not
    // by 400, so its February ends on the 28th.
    if (day > days[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    return engine::DateTime(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                            static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(second));
}

std::string LaunchVersion() { return std::string("petalpaint ") + PETALPAINT_VERSION + "\n"; }

// This text is written by hand: a new option, limit or default in ParseLaunchOptions or
// LaunchOptions has to be changed here too.
std::string LaunchUsage() {
    return "usage: petalpaint [--scene NAME] [--headless] [--frames N | --seconds S] [--data-dir DIR] [--dev]\n"
           "                  [--log FILE] [--verbose] [--debug] [--seed N] [--autoplay [--levels N] [--pictures "
           "DIR]]\n"
           "                  [--no-ads-fill] [--remote-fail] [--clock YYYY-MM-DDTHH:MM:SS]\n"
           "                  [--script FILE] [--screenshot FILE] [--size WxH] [--fps]\n"
           "  --scene NAME     the first scene: Bootstrap (default), Home or Game\n"
           "  --headless       run without a window (without a display every run is headless)\n"
           "  --frames N       quit through the normal quit path after N frames\n"
           "  --seconds S      quit after S seconds of game time (60 frames a second)\n"
           "  --data-dir DIR   where the save, the crash report and remote_config.json live\n"
           "  --dev            development environment: ads always reward, log lines name their source\n"
           "  --log FILE       append every log line to FILE as plain text, each with its time and level\n"
           "  --verbose        show every log line but debug ones on the console, not only warnings and errors\n"
           "  --debug          show debug lines too (key tables, grid dumps); implies --verbose\n"
           "  --seed N         seed every random draw (0 to 4294967295), for reproducible runs\n"
           "  --autoplay       a bot plays the levels and prints one line per attempt\n"
           "  --levels N       with --autoplay: quit after N won levels\n"
           "  --pictures DIR   with --autoplay: write each won level's picture to DIR as a PNG\n"
           "  --no-ads-fill    the stand-in ad networks find no ad, so every ad load fails\n"
           "  --remote-fail    every remote configuration fetch fails\n"
           "  --clock TIME     the local wall clock starts at TIME (YYYY-MM-DDTHH:MM:SS) and moves with game time\n"
           "  --script FILE    run the scripted driver's commands from FILE, then quit\n"
           "  --screenshot FILE write the last frame as a PNG at the end of the run (headless too)\n"
           "  --size WxH       the window's or the screenshot's size in pixels (default 1080x1920)\n"
           "  --fps            show the frame time in the window\n"
           "  --version        show the version and exit\n"
           "  --help, -h       show this help and exit\n"
           "Options that take a value take it as the next word or after '=' (--seed=7).\n"
           "NO_COLOR set and not empty: no terminal colours.\n";
}

ParseResult ParseLaunchOptions(const std::vector<std::string>& args) {
    ParseResult r;
    // The handlers below keep references into r.options, so r has to stay in place until the
    // command line has been read.
    LaunchOptions& o = r.options;
    Tools::CommandLine line;
    // Capturing out by reference binds to the option's field itself, not to the parameter, so the
    // handler stays valid after this helper returns.
    auto flag = [&](const char* names, bool& out) { line.Flag(names, [&out] { out = true; }); };
    flag("--version", o.version);
    flag("--headless", o.headless);
    flag("--dev", o.dev);
    flag("--verbose", o.verbose);
    line.Flag("--debug", [&o] { o.verbose = o.debug = true; });
    flag("--remote-fail", o.remoteFail);
    flag("--no-ads-fill", o.noAdsFill);
    flag("--autoplay", o.autoplay);
    flag("--fps", o.fps);
    flag("--help,-h", o.help);
    // An option's value is checked as it comes; without one it gets the same line as a bad one.
    auto value = [&](const char* name, const char* error, std::function<bool(const std::string&)> take) {
        // The handler holds its own copy of take, since it runs later, during Read, when the
        // caller's lambda is gone.
        line.Value(
            name,
            [error, take](const std::string& v) {
                if (!take(v)) throw Tools::CommandLineError(error);
            },
            error);
    };
    // An empty value is refused, so an empty string in one of these fields without a default means
    // the option was not given; the --pictures check at the end relies on that.
    auto text = [&](const char* name, const char* error, std::string& out) {
        value(name, error, [&out](const std::string& v) {
            out = v;
            return !v.empty();
        });
    };
    // The fields are optionals, and value_type is the number inside. The limits passed in must fit
    // that type, since the cast does not check: the largest seed, 4294967295, just fits its 32
    // bits.
    auto whole = [&](const char* name, const char* error, std::int64_t min, std::int64_t max, auto& out) {
        value(name, error, [&out, min, max](const std::string& v) {
            std::int64_t n = 0;
            if (!ParseInt(v, min, max, n)) return false;
            out = static_cast<typename std::decay_t<decltype(out)>::value_type>(n);
            return true;
        });
    };
    whole("--levels", "--levels needs a whole number of levels from 1", 1, 1'000'000, o.levels);
    text("--pictures", "--pictures needs a folder", o.picturesDir);
    text("--screenshot", "--screenshot needs a file", o.screenshot);
    value("--size", "--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels", [&o](const std::string& v) {
        // Splits at the first x: "1080x1920" gives 1080 and 1920. A second x stays in the height
        // part and makes ParseInt refuse it.
        const size_t x = v.find('x');
        std::int64_t w = 0, h = 0;
        if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, w) || !ParseInt(v.substr(x + 1), 16, 8192, h))
            return false;
        o.size = std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
        return true;
    });
    text("--scene", "--scene needs a scene name", o.scene);
    whole("--frames", "--frames needs a whole number of frames from 1", 1, 1'000'000'000, o.frames);
    value("--seconds", "--seconds needs a number of seconds above 0", [&o](const std::string& v) {
        double s = 0;
        if (!ParsePositiveDouble(v, s)) return false;
        o.seconds = s;
        return true;
    });
    text("--data-dir", "--data-dir needs a folder", o.dataDir);
    text("--log", "--log needs a file", o.logFile);
    whole("--seed", "--seed needs a whole number from 0 to 4294967295", 0, 4'294'967'295LL, o.seed);
    // The assignment stores the parsed time, and its conversion to bool tells whether there was
    // one.
    value("--clock", "--clock needs a local time YYYY-MM-DDTHH:MM:SS",
          [&o](const std::string& v) { return static_cast<bool>(o.clock = ParseLocalTime(v)); });
    text("--script", "--script needs a file", o.script);
    try {
        // The launcher takes no words of its own: each is an unknown option.
        line.Read(args, false);
    } catch (const Tools::CommandLineError& error) {
        // Options read before the bad one remain set in r, so a caller has to look at ok() before
        // using them.
        r.error = error.what();
        return r;
    }
    // Checked after the whole line is read, so the order in which the options were typed does not
    // matter.
    if (o.frames && o.seconds)
        r.error = "--frames and --seconds cannot be used together";
    else if ((o.levels || !o.picturesDir.empty()) && !o.autoplay)
        r.error = "--levels and --pictures go with --autoplay";
    return r;
}

}  // namespace startup

#include "startup/LaunchOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace startup {

namespace {
bool ParseInt(const std::string& text, std::int64_t min, std::int64_t max, std::int64_t& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || end == nullptr || *end != '\0' || v < min || v > max) return false;
    out = v;
    return true;
}
bool ParsePositiveDouble(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || end == nullptr || *end != '\0' || !std::isfinite(v) || v <= 0) return false;
    out = v;
    return true;
}
}  // namespace

std::string LaunchUsage() {
    return "usage: petalpaint [--scene NAME] [--headless] [--frames N | --seconds S] [--data-dir DIR] [--dev]\n"
           "                  [--log FILE] [--seed N] [--autoplay [--levels N] [--pictures DIR]]\n"
           "                  [--screenshot FILE] [--size WxH] [--fps]\n";
}

ParseResult ParseLaunchOptions(const std::vector<std::string>& args) {
    ParseResult r;
    LaunchOptions& o = r.options;
    auto fail = [&](const std::string& message) {
        r.error = message;
        return r;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dev") {
            o.dev = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--levels") {
            std::int64_t n = 0;
            if (!value(v) || !ParseInt(v, 1, 1'000'000, n)) return fail("--levels needs a whole number of levels from 1");
            o.levels = n;
        } else if (a == "--pictures") {
            if (!value(v) || v.empty()) return fail("--pictures needs a folder");
            o.picturesDir = v;
        } else if (a == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshot = v;
        } else if (a == "--size") {
            const size_t x = value(v) ? v.find('x') : std::string::npos;
            std::int64_t w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), 16, 8192, w) || !ParseInt(v.substr(x + 1), 16, 8192, h))
                return fail("--size needs WIDTHxHEIGHT, each from 16 to 8192 pixels");
            o.size = std::pair<int, int>{static_cast<int>(w), static_cast<int>(h)};
        } else if (a == "--fps") {
            o.fps = true;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            o.scene = v;
        } else if (a == "--frames") {
            std::int64_t n = 0;
            if (!value(v) || !ParseInt(v, 1, 1'000'000'000, n)) return fail("--frames needs a whole number of frames from 1");
            o.frames = n;
        } else if (a == "--seconds") {
            double s = 0;
            if (!value(v) || !ParsePositiveDouble(v, s)) return fail("--seconds needs a number of seconds above 0");
            o.seconds = s;
        } else if (a == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (a == "--log") {
            if (!value(v) || v.empty()) return fail("--log needs a file");
            o.logFile = v;
        } else if (a == "--seed") {
            std::int64_t n = 0;
            if (!value(v) || !ParseInt(v, 0, 4'294'967'295LL, n)) return fail("--seed needs a whole number from 0 to 4294967295");
            o.seed = static_cast<std::uint32_t>(n);
        } else {
            return fail("unknown option " + a);
        }
    }
    if (o.frames && o.seconds) return fail("--frames and --seconds cannot be used together");
    if ((o.levels || !o.picturesDir.empty()) && !o.autoplay) return fail("--levels and --pictures go with --autoplay");
    return r;
}

}  // namespace startup

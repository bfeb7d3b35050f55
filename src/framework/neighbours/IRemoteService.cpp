/*
 * Reads configuration text as a boolean, ignoring case.
 */
#include "framework/neighbours/IRemoteService.h"

#include <algorithm>
#include <cctype>

namespace Kestro::Services::remote_detail {

bool ParseBool(std::string_view text) {
    std::string lower(text);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    // The readings the configuration service documents for its boolean values.
    for (const char* yes : {"1", "true", "t", "yes", "y", "on"})
        if (lower == yes) return true;
    for (const char* no : {"0", "false", "f", "no", "n", "off", ""})
        if (lower == no) return false;
    // Fail throws a DecodeError, which GetValue logs and turns into false.
    Fail("'" + engine::LogSafe(text) + "' is not a boolean");
}

}  // namespace Kestro::Services::remote_detail

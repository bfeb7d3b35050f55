#pragma once
// Text from outside (remote values, saves, scripts, options) as it may appear in a log line or an
// error: at most a short prefix, with control bytes escaped, so a huge or binary value can neither
// flood the log nor drive the terminal. Plain short text comes back as it was.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

inline constexpr std::size_t LogSafePrefixBytes = 80;

// The text when short; "prefix... (N bytes)" when longer than `prefix` bytes. Bytes below 0x20, DEL
// and the C1 controls are written as escapes (\n, \x1b, \u0085); a cut never splits a UTF-8
// sequence.
std::string LogSafe(std::string_view text, std::size_t prefix = LogSafePrefixBytes);

}  // namespace engine

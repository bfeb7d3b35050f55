/*
 * Copies a bounded prefix of a text while replacing control bytes with printable escapes. The
 * limit counts input bytes, so the escaped result can be longer.
 */
#include "platform/core/LogSafe.h"

#include <fmt/format.h>

namespace engine {

namespace {
bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

std::string LogSafe(std::string_view text, std::size_t prefix) {
    std::size_t cut = text.size();
    if (cut > prefix) {
        cut = prefix;
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(text[cut]))) --cut;
    }
    std::string out;
    for (std::size_t i = 0; i < cut; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // A C1 control in UTF-8 is 0xC2 followed by 0x80..0x9F.
        if (c == 0xC2 && i + 1 < cut && static_cast<unsigned char>(text[i + 1]) <= 0x9F &&
            IsContinuation(static_cast<unsigned char>(text[i + 1]))) {
            // After 0xC2 the second byte equals the code point, so it is printed directly, and ++i
            // consumes it.
            out += fmt::format("\\u{:04x}", static_cast<unsigned char>(text[++i]));
            continue;
        }
        switch (c) {
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    out += fmt::format("\\x{:02x}", c);
                else
                    out += static_cast<char>(c);
        }
    }
    if (cut < text.size()) out += fmt::format("... ({} bytes)", text.size());
    return out;
}

}  // namespace engine

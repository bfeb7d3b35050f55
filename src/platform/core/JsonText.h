#pragma once
// The one way JSON from outside (saves, data assets, remote configuration) is read. Text nested
// deeper than MaxJsonDepth is refused before the library builds anything: its dump, compare and
// copy recurse, so a hostile file could overflow the stack. Every error the library can raise
// while reading (a malformed text, a number too large for a double) becomes the reason.
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace engine {

inline constexpr int MaxJsonDepth = 64;

// Empty when no array or object in text is nested deeper than maxDepth; else the reason.
std::string JsonDepthFault(std::string_view text, int maxDepth = MaxJsonDepth);

// The one JSON value in text; nothing, with reason set, when it is not one value or is too deep.
// The reason never quotes the text.
template <class J>
std::optional<J> ParseJson(std::string_view text, std::string& reason) {
    reason = JsonDepthFault(text);
    if (!reason.empty()) return std::nullopt;
    try {
        return J::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        reason = "not valid JSON (error at byte " + std::to_string(e.byte) + ")";
    } catch (const nlohmann::json::out_of_range&) {
        reason = "not valid JSON (a number is out of range)";
    } catch (const nlohmann::json::exception&) {
        reason = "not valid JSON";
    }
    return std::nullopt;
}

}  // namespace engine

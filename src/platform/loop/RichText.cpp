/*
 * Turns log text with rich-text tags into plain or ANSI-styled text in one pass. Walk copies
 * ordinary characters and asks ReadTag at each '<'; a recognised tag is left out of the output and
 * given to a callback. Strip's callback does nothing, while ToAnsi's keeps a list of open tags and
 * writes escape codes.
 */
#include "platform/loop/RichText.h"

#include <array>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <utility>
#include <vector>

namespace engine::RichText {

namespace {

// The views point into the text being read, so a Tag must not outlive it.
struct Tag {
    bool closing = false;
    std::string_view name;
    std::string_view value;
    size_t length = 0;  // of the whole tag, '<' to '>'
};

// Matched exactly, so upper-case names are left as text.
constexpr std::array<std::string_view, 6> Names{"color", "b", "i", "u", "s", "size"};

// The tag that starts at text[0], when it is one of ours.
std::optional<Tag> ReadTag(std::string_view text) {
    // The shortest tag, such as <b>, has three characters.
    if (text.size() < 3 || text[0] != '<') return std::nullopt;
    const size_t end = text.find('>');
    // Values are short; a long or broken run is text.
    if (end == std::string_view::npos || end > 40) return std::nullopt;
    std::string_view inner = text.substr(1, end - 1);
    Tag tag;
    tag.length = end + 1;
    if (!inner.empty() && inner[0] == '/') {
        tag.closing = true;
        inner.remove_prefix(1);
    }
    const size_t equals = inner.find('=');
    tag.name = inner.substr(0, equals);
    if (equals != std::string_view::npos) {
        // A closing tag with a value, such as </color=red>, is treated as text.
        if (tag.closing) return std::nullopt;
        tag.value = inner.substr(equals + 1);
        if (tag.value.empty() || tag.value.find_first_of("<\n") != std::string_view::npos) return std::nullopt;
    }
    for (std::string_view known : Names)
        if (tag.name == known) return tag;
    return std::nullopt;
}

// Accepts both cases; -1 marks a character that is not a hex digit.
int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// The SGR parameters for a colour value; empty for one the terminal is not told about.
std::string ColourCode(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
    if (!value.empty() && value[0] == '#') {
        // Takes six or eight digits after the '#'. Only the first six are read, so the last pair
        // of eight has no effect, not even when it is malformed.
        if (value.size() != 7 && value.size() != 9) return {};
        std::string code = "38;2";
        for (size_t i = 1; i < 7; i += 2) {
            const int hi = Hex(value[i]), lo = Hex(value[i + 1]);
            if (hi < 0 || lo < 0) return {};
            // Each pair becomes one decimal channel: #ff8000 gives 38;2;255;128;0.
            code += ";" + std::to_string(hi * 16 + lo);
        }
        return code;
    }
    static const std::pair<std::string_view, std::string_view> kColours[] = {
        {"black", "30"},        {"red", "31"},           {"green", "32"},          {"yellow", "33"},
        {"blue", "34"},         {"magenta", "35"},       {"fuchsia", "35"},        {"cyan", "36"},
        {"aqua", "36"},         {"white", "39"},         {"grey", "90"},           {"gray", "90"},
        {"lime", "92"},         {"orange", "38;5;208"},  {"purple", "38;5;93"},    {"brown", "38;5;130"},
        {"olive", "38;5;100"},  {"teal", "38;5;30"},     {"navy", "38;5;18"},      {"maroon", "38;5;88"},
        {"silver", "38;5;250"}, {"darkblue", "38;5;19"}, {"lightblue", "38;5;153"}};
    for (const auto& [name, code] : kColours)
        if (value == name) return std::string(code);
    return {};
}

std::string StyleCode(const Tag& tag) {
    if (tag.name == "color") return ColourCode(tag.value);
    if (tag.name == "b") return "1";
    if (tag.name == "i") return "3";
    if (tag.name == "u") return "4";
    if (tag.name == "s") return "9";
    return {};  // size has no terminal form
}

// A '<' that starts no known tag is copied like other characters, and the scan resumes right after
// it, so a real tag further on is still found.
template <class OnTag>
std::string Walk(std::string_view text, OnTag onTag) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '<') {
            if (auto tag = ReadTag(text.substr(i))) {
                onTag(*tag, out);
                i += tag->length;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

}  // namespace

std::string Strip(std::string_view text) {
    return Walk(text, [](const Tag&, std::string&) {});
}

std::string ToAnsi(std::string_view text) {
    // The open tags, innermost last, with their codes; a closing tag ends the innermost of its name.
    std::vector<std::pair<std::string_view, std::string>> open;
    bool styled = false;
    // The reset clears every style at once, so the codes of the tags still open are written again,
    // outermost first. In <b>a<color=red>b</b>c, closing b writes the reset and then 31, which
    // keeps c red.
    auto restyle = [&](std::string& out) {
        out += "\033[0m";
        for (const auto& [name, code] : open)
            if (!code.empty()) out += "\033[" + code + "m";
    };
    std::string out = Walk(text, [&](const Tag& tag, std::string& into) {
        if (!tag.closing) {
            // Tags without a code, such as size or an unknown colour, are recorded too, so that
            // their closing tag finds its own partner and not an outer tag of the same name.
            open.emplace_back(tag.name, StyleCode(tag));
            if (!open.back().second.empty()) {
                into += "\033[" + open.back().second + "m";
                styled = true;
            }
            return;
        }
        // Tags may close out of order; a closing tag with no open partner is dropped without
        // output.
        for (size_t k = open.size(); k-- > 0;) {
            if (open[k].first != tag.name) continue;
            const bool hadCode = !open[k].second.empty();
            open.erase(open.begin() + static_cast<std::ptrdiff_t>(k));
            if (hadCode) restyle(into);
            break;
        }
    });
    // With no tag left open, the last styled tag to close has already written the reset.
    if (styled && !open.empty()) out += "\033[0m";
    return out;
}

}  // namespace engine::RichText

/*
 * Holds the non-template half of the JSON layer: error wording, text to value and back, and the
 * float and colour forms. Failures of the library or the platform parser are turned into
 * DecodeError or EncodeError here.
 */
#include "framework/serialization/Json.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>

#include "platform/core/JsonText.h"

namespace Kestro::Json {

std::string KindOf(const Value& json) {
    switch (json.type()) {
        case Value::value_t::null: return "null";
        case Value::value_t::object: return "an object";
        case Value::value_t::array: return "an array";
        case Value::value_t::string: return "a string";
        case Value::value_t::boolean: return "a boolean";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned: return "an integer";
        case Value::value_t::number_float: return "a fractional number";
        default: return "an unknown value";
    }
}

void ThrowMismatch(const char* expected, const Value& json) {
    throw DecodeError(std::string("expected ") + expected + ", got " + KindOf(json));
}

std::string Dump(const Value& json) {
    try {
        // Strict handling makes the library throw on invalid UTF-8 instead of replacing or
        // dropping bytes.
        return json.dump(-1, ' ', false, nlohmann::detail::error_handler_t::strict);
    } catch (const nlohmann::json::type_error&) {
        throw EncodeError("a text that is not valid UTF-8");
    }
}

Value Parse(std::string_view text) {
    std::string reason;
    auto json = engine::ParseJson<Value>(text, reason);
    if (!json) throw DecodeError(reason);
    return std::move(*json);
}

double FloatToJsonNumber(float value) {
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    // Widening 0.3f directly would give 0.30000001192..., so the float's shortest text "0.3" is
    // read back as a double. The widened value remains as the fallback.
    double shortest = static_cast<double>(value);
    if (ec == std::errc()) std::from_chars(buffer, end, shortest);
    return shortest;
}

Value Codec<engine::Color>::Encode(const engine::Color& value) {
    const engine::Color32 c(value);
    // Room for '#', eight hex digits and the terminator. Alpha is written even when opaque: red
    // becomes "#FF0000FF".
    char text[10];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", c.r, c.g, c.b, c.a);
    return std::string(text);
}

void Codec<engine::Color>::Decode(const Value& json, engine::Color& out) {
    if (!json.is_string()) ThrowMismatch("a colour text", json);
    const auto& text = json.get_ref<const std::string&>();
    // Checked before parsing so that only the two documented lengths get through, whatever other
    // forms the parser takes.
    const bool hex =
        (text.size() == 7 || text.size() == 9) && text[0] == '#' &&
        std::all_of(text.begin() + 1, text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
    std::optional<engine::Color> colour = hex ? engine::ColorUtility::TryParseHtmlString(text) : std::nullopt;
    if (!colour) throw DecodeError("colour is not #RRGGBB or #RRGGBBAA");
    // Assigned last, so a failed read leaves out unchanged.
    out = *colour;
}

}  // namespace Kestro::Json

#include "framework/serialization/Json.h"

#include <charconv>

#include "platform/core/JsonText.h"

namespace Kestro::Json {

std::string KindOf(const Value& json) {
    switch (json.type()) {
        case Value::value_t::null:
            return "null";
        case Value::value_t::object:
            return "an object";
        case Value::value_t::array:
            return "an array";
        case Value::value_t::string:
            return "a string";
        case Value::value_t::boolean:
            return "a boolean";
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
            return "an integer";
        case Value::value_t::number_float:
            return "a fractional number";
        default:
            return "an unknown value";
    }
}

void ThrowMismatch(const char* expected, const Value& json) {
    throw DecodeError(std::string("expected ") + expected + ", got " + KindOf(json));
}

std::string Dump(const Value& json) {
    try {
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
    double shortest = static_cast<double>(value);
    if (ec == std::errc()) std::from_chars(buffer, end, shortest);
    return shortest;
}

}  // namespace Kestro::Json

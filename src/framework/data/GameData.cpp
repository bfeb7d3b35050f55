/*
 * Converts the saved entry between its containers and JSON text. The record texts are carried as
 * strings and not parsed here, so a damaged record does not stop the entry from loading.
 */
#include "framework/data/GameData.h"

using Kestro::Json::DecodeError;
using Kestro::Json::Value;

std::string GameData::ToText() const {
    Value containers = Value::object();
    for (const auto& [key, container] : data) {
        Value entry = Value::object();
        // A container without text is written as null, which keeps it apart from one holding an
        // empty string.
        entry["_json"] = container._json ? Value(*container._json) : Value(nullptr);
        containers[key] = std::move(entry);
    }
    Value root = Value::object();
    root["data"] = std::move(containers);
    return Kestro::Json::Dump(root);
}

GameData GameData::FromText(std::string_view text) {
    const Value root = Kestro::Json::Parse(text);
    try {
        return FromJson(root);
    } catch (const nlohmann::json::exception&) {
        throw DecodeError("a value the reader cannot take");
    }
}

GameData GameData::FromJson(const Value& root) {
    if (!root.is_object()) Kestro::Json::ThrowMismatch("an object", root);
    GameData game;
    if (!root.contains("data")) return game;
    const Value& containers = root.at("data");
    if (!containers.is_object()) Kestro::Json::ThrowMismatch("an object", containers);
    for (const auto& [key, entry] : containers.items()) {
        try {
            if (!entry.is_object()) Kestro::Json::ThrowMismatch("an object", entry);
            SaveDataContainer container;
            if (entry.contains("_json")) Kestro::Json::DecodeInto(entry.at("_json"), container._json);
            game.data.Set(key, std::move(container));
        } catch (const DecodeError& e) {
            // Adds the place to the error, such as "data.LevelData".
            throw e.In("data." + key);
        }
    }
    return game;
}

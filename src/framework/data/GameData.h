#pragma once
// The saved entry "GameData": {"data":{"<record key>":{"_json":"<record text>"},...}}. Containers
// keep their order: the stored ones first, new ones in the order they were first asked for.
#include <string>
#include <string_view>

#include "framework/data/SaveDataContainer.h"
#include "platform/core/OrderedMap.h"

class GameData {
public:
    engine::OrderedMap<std::string, SaveDataContainer> data;

    // Compact text of the entry; an EncodeError when a stored text is not valid UTF-8.
    std::string ToText() const;
    // A DecodeError when the text is not such an entry.
    static GameData FromText(std::string_view text);

private:
    static GameData FromJson(const Kestro::Json::Value& root);
};

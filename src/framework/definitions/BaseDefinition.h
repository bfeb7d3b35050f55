#pragma once
// Definition entries and the keyed table that most definition assets are.
#include <string>
#include <vector>

#include "framework/serialization/MemberTable.h"
#include "platform/core/OrderedMap.h"

namespace Kestro::Definition {

// BaseDefinitionData<> is the plain entry the reward and shop screens show;
// BaseDefinitionData<T> adds the key of an entry in a keyed table.
template <class T = void>
struct BaseDefinitionData;

template <>
struct BaseDefinitionData<void> {
    virtual ~BaseDefinitionData() = default;

    std::string displayName;
    // Resource paths of the sprites.
    std::string icon;
    std::string thumbnail;

    static const Json::MemberTable<BaseDefinitionData>& JsonMembers() {
        static const auto table = Json::MemberTable<BaseDefinitionData>()
                                      .Field("displayName", &BaseDefinitionData::displayName)
                                      .Field("icon", &BaseDefinitionData::icon)
                                      .Field("thumbnail", &BaseDefinitionData::thumbnail);
        return table;
    }
};

template <class T>
struct BaseDefinitionData : BaseDefinitionData<> {
    T type{};

    static const Json::MemberTable<BaseDefinitionData>& JsonMembers() {
        static const auto table = Json::MemberTable<BaseDefinitionData>()
                                      .Inherit(BaseDefinitionData<>::JsonMembers())
                                      .Field("type", &BaseDefinitionData::type);
        return table;
    }
};

// A list of entries looked up by key; the last entry with a key wins.
template <class T, class D>
class BaseDefinition {
public:
    BaseDefinition() = default;
    // The entries as given, the key map built at once.
    explicit BaseDefinition(std::vector<D> definitions) : _definitions(std::move(definitions)) { OnEnable(); }

    const std::vector<D>& Definitions() const { return _definitions; }
    // The entry stored for key, or nothing. The list itself is never searched.
    const D* GetDefinition(T key) const {
        const size_t* index = _definitionMap.Find(key);
        return index ? &_definitions[*index] : nullptr;
    }
    // Rebuilds the key map; runs when the asset becomes active (after it is read).
    void OnEnable() {
        _definitionMap.Clear();
        for (size_t i = 0; i < _definitions.size(); ++i) _definitionMap.Set(_definitions[i].type, i);
    }

    static const Json::MemberTable<BaseDefinition>& JsonMembers() {
        static const auto table =
            Json::MemberTable<BaseDefinition>().ArrayField("_definitions", &BaseDefinition::_definitions);
        return table;
    }

protected:
    std::vector<D> _definitions;
    engine::OrderedMap<T, size_t> _definitionMap;
};

}  // namespace Kestro::Definition

#pragma once
// Maps that keep their insertion order, for data that is stored or shown in order.
#include "platform/core/OrderedMap.h"

namespace Kestro::Util {

template <class TKey, class TValue>
class SerializableDictionary : public engine::OrderedMap<TKey, TValue> {};

// A class key and a value-record value.
template <class TKey, class TValue>
class SerializableDictionaryClassStruct : public engine::OrderedMap<TKey, TValue> {};

// A value-record key and a class value.
template <class TKey, class TValue>
class SerializableDictionaryStructClass : public engine::OrderedMap<TKey, TValue> {};

}  // namespace Kestro::Util

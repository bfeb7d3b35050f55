#pragma once
// One table per saved or authored class: its JSON members in the order they are written, how
// each is read back, and the remote-configuration key bound to it.
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/neighbours/IRemoteService.h"
#include "framework/serialization/Json.h"

namespace Kestro::Json {

template <class T>
class MemberTable {
public:
    struct Member {
        std::string name;
        // Empty for a member that is read and never written.
        std::function<Value(const T&)> encode;
        // Empty for a member that is written and never read back.
        std::function<void(const Value&, T&)> decode;
        // Empty when no remote value is bound to the member.
        std::string remoteKey;
        // Empty for a member the remote value cannot be written into.
        std::function<bool(T&, const Services::IRemoteService&, const std::string&)> applyRemote;
    };

    // A member read and written through a data member. A list or map is read into what the
    // constructor made (appended, set by key); a nested object is read into in place.
    template <class M>
    MemberTable& Field(std::string name, M T::*field) {
        Member m;
        m.name = std::move(name);
        m.encode = [field](const T& object) { return Codec<M>::Encode(object.*field); };
        m.decode = [field](const Value& json, T& object) { Codec<M>::Decode(json, object.*field); };
        m.applyRemote = [field](T& object, const Services::IRemoteService& remote, const std::string& key) {
            M value{};
            if (!remote.GetValue<M>(key, value)) return false;
            object.*field = std::move(value);
            return true;
        };
        members_.push_back(std::move(m));
        return *this;
    }

    // An array: a read text replaces the constructor's elements.
    template <class E>
    MemberTable& ArrayField(std::string name, std::vector<E> T::*field) {
        Field(std::move(name), field);
        members_.back().decode = [field](const Value& json, T& object) {
            std::vector<E> fresh;
            Codec<std::vector<E>>::Decode(json, fresh);
            object.*field = std::move(fresh);
        };
        return *this;
    }

    // A value that is written and never read back (a property without a setter).
    template <class Getter>
    MemberTable& ReadOnly(std::string name, Getter getter) {
        using M = std::decay_t<std::invoke_result_t<Getter, const T&>>;
        Member m;
        m.name = std::move(name);
        m.encode = [getter](const T& object) { return Codec<M>::Encode(getter(object)); };
        members_.push_back(std::move(m));
        return *this;
    }

    // A member that authored assets carry and saved texts leave out: read, never written.
    template <class M>
    MemberTable& AuthoredOnly(std::string name, M T::*field) {
        Field(std::move(name), field);
        members_.back().encode = nullptr;
        members_.back().applyRemote = nullptr;
        return *this;
    }

    // Replaces how the member added last is read. Both this and Remote need a member added before them.
    MemberTable& ReadWith(std::function<void(const Value&, T&)> decode) {
        members_.back().decode = std::move(decode);
        return *this;
    }

    // Binds the member added last to a remote-configuration key.
    MemberTable& Remote(std::string key) {
        members_.back().remoteKey = std::move(key);
        return *this;
    }

    // Binds field, the member added last, to a remote-configuration key; a value in which check
    // finds a fault (a reason, empty when there is none) keeps the member as it was and is logged
    // with the key and the reason.
    template <class M>
    MemberTable& Remote(std::string key, M T::*field, std::string (*check)(const M&)) {
        Remote(std::move(key));
        members_.back().applyRemote = [field, check](T& object, const Services::IRemoteService& remote,
                                                     const std::string& name) {
            M value{};
            if (!remote.GetValue<M>(name, value)) return false;
            if (std::string fault = check(value); !fault.empty()) {
                QLogger::LogError("Remote value for key " + name + " ignored: " + fault);
                return false;
            }
            object.*field = std::move(value);
            return true;
        };
        return *this;
    }

    // The members of a base class first, as the base writes them.
    template <class B>
    MemberTable& Inherit(const MemberTable<B>& base) {
        static_assert(std::is_base_of_v<B, T>);
        for (const auto& bm : base.Members()) {
            Member m;
            m.name = bm.name;
            m.remoteKey = bm.remoteKey;
            if (bm.encode) m.encode = [enc = bm.encode](const T& object) { return enc(static_cast<const B&>(object)); };
            if (bm.decode)
                m.decode = [dec = bm.decode](const Value& json, T& object) { dec(json, static_cast<B&>(object)); };
            if (bm.applyRemote)
                m.applyRemote = [app = bm.applyRemote](T& object, const Services::IRemoteService& remote,
                                                       const std::string& key) {
                    return app(static_cast<B&>(object), remote, key);
                };
            members_.push_back(std::move(m));
        }
        return *this;
    }

    // Every written member in table order; an EncodeError names the member.
    Value Encode(const T& object) const {
        Value json = Value::object();
        for (const auto& m : members_) {
            if (!m.encode) continue;
            try {
                json[m.name] = m.encode(object);
            } catch (const EncodeError& e) {
                throw EncodeError(m.name + ": " + e.what());
            }
        }
        return json;
    }

    // Members of the text the table does not read are ignored; members it lacks keep their value.
    void Decode(const Value& json, T& object) const {
        if (!json.is_object()) ThrowMismatch("an object", json);
        for (const auto& [name, element] : json.items()) {
            const Member* m = Find(name);
            if (m == nullptr || !m->decode) continue;
            try {
                m->decode(element, object);
            } catch (const DecodeError& e) {
                throw e.In(name);
            }
        }
    }

    // Offers every member bound to a key to the remote configuration, in table order.
    void ApplyRemote(T& object, const Services::IRemoteService& remote) const {
        for (const auto& m : members_)
            if (!m.remoteKey.empty() && m.applyRemote) m.applyRemote(object, remote, m.remoteKey);
    }

    // The first member of the name, or null.
    const Member* Find(const std::string& name) const {
        for (const auto& m : members_)
            if (m.name == name) return &m;
        return nullptr;
    }
    const std::vector<Member>& Members() const { return members_; }

private:
    std::vector<Member> members_;
};

}  // namespace Kestro::Json

/*
 * Turns a demangled type name into dotted form, so Kestro::Live::LiveData reads
 * Kestro.Live.LiveData.
 */
#include "framework/core/Singleton.h"

namespace detail {

std::string FullTypeName(const std::type_info& type) {
    std::string name = engine::DemangledName(type);
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            out += '.';
            // Steps over the second colon.
            ++i;
        } else {
            out += name[i];
        }
    }
    return out;
}

}  // namespace detail

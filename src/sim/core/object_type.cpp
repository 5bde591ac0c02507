/*
 * Joins two 16-bit definition words into one 32-bit GUID, absent words counting as 0.
 */
#include "sim/core/object_type.h"

namespace wrn::sim {

std::uint32_t guidOf(const objd::ObjectDefinition& definition) {
    return definitionWord(definition, kGuidLowWord) |
           static_cast<std::uint32_t>(definitionWord(definition, kGuidHighWord)) << 16;
}

} // namespace wrn::sim

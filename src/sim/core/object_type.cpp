#include "sim/core/object_type.h"

namespace wrn::sim {

std::uint16_t definitionWord(const objd::ObjectDefinition& definition, std::size_t index) {
    return index < definition.words.size() ? definition.words[index] : 0;
}

std::uint32_t guidOf(const objd::ObjectDefinition& definition) {
    return definitionWord(definition, kGuidLowWord) |
           static_cast<std::uint32_t>(definitionWord(definition, kGuidHighWord)) << 16;
}

bool isPerson(const objd::ObjectDefinition& definition) { return definitionWord(definition, kKindWord) == kPersonKind; }

} // namespace wrn::sim

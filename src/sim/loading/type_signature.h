#pragma once

#include "formats/objects/object_type_table.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"

#include <array>
#include <cstdint>

// What a lot's type table remembers of an object type's code, so that a load can tell whether the code changed
// since the save.
namespace wrn::sim {

// Init signature | main signature << 32, then definition word 58 | word 59 << 32.
using SavedTypeValues = std::array<std::uint64_t, 2>;

// The sum of the versions of the tree and every tree it calls, each once, plus the tree's own version << 16.
// Ids below 4096 are global trees, up to 8191 the type's own, from 8192 its semi-global group's.
std::uint32_t treeSignature(CodeSource& code, std::uint32_t group, std::uint16_t tree);

// From object functions 0 (init) and 1 (main); a function the type's list doesn't reach signs as 0.
SavedTypeValues savedTypeValues(CodeSource& code, const ObjectType& type);

// The eight 16-bit halves that a type table entry stores, low half first.
std::array<std::int16_t, 8> typeValueHalves(const SavedTypeValues& values);

// Whether any of the type's four saved values differs from the halves in the entry's values 0 to 7.
bool typeChangedSinceSave(CodeSource& code, const ObjectType& type, const objt::Entry& entry);

} // namespace wrn::sim

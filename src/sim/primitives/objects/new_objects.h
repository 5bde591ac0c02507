#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "sim/vm/vm.h"

// Objects made by behaviour code and by the interpreter's entry points: made in the World with the counts their
// type gives, stamped with the clock and given their value; and the object primitives' hooks.
namespace wrn::sim::vm_detail {

// Objects the remove primitive leaves in place.
inline constexpr std::array<std::uint32_t, 7> kProtectedGuids{0xCC7B08F8, 0x6C7B0905, 0xCC203477, 0x865A6812,
                                                              0x81E6BEF9, 0xD20C0AEE, 0x39CCF441};

// Made in the World with the type's group, a copy of its definition and its container slots (a person takes the
// larger count of its template's type), its target-slot count and its semi-global group's text count.
SimObject& makeObject(World& world, CodeSource& code, const ObjectType& type);
// Birth year, month, day, hour and minute from simulator globals 8, 7, 1, 0 and 5.
void stampBirth(SimObject& object, std::span<const std::int16_t> globals);
// Definition field 18; 0 for a shorter definition.
void giveValue(SimObject& object);
// The objects of a type brought into the world, lead first: each part of a multi-tile lead (none when the code has
// no parts for it), else one object of the type itself, made as makeObject makes them. Running out of ids removes
// the objects made so far and gives none.
std::vector<SimObject*> makeArchived(World& world, CodeSource& code, const ObjectType& type);
// Every part of a multi-tile lead type, out of the world, lead first; the first part leads and carries the type's
// value. Running out of ids removes the parts made so far before the error goes on.
std::vector<SimObject*> makeParts(World& world, CodeSource& code, const ObjectType& type,
                                  std::span<const std::int16_t> globals);

// Fills Sleep, the object primitives, Create Object, the looks, sound and effect primitives and the creation
// services the entry points use.
void installObjectPrimitives(VmHooks& hooks);

} // namespace wrn::sim::vm_detail

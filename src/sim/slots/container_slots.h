#pragma once

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/core/world.h"

#include <functional>

// Objects held in other objects' container slots: putting them in, taking them out, the checks a container makes,
// and what removed containers leave behind.
namespace wrn::sim {

// Empties the object's slot in its container (a removed one too) while that slot holds it, and clears its
// container and slot.
void takeOutOfSlot(World& world, SimObject& object);

// Moves the object into the container's slot: it takes the container's place and facing, turned by the slot's
// first joint when the container's model has it. A slot the container lacks changes nothing and answers false.
bool putInSlot(World& world, CodeSource& code, SimObject& object, SimObject& container, short slot);

// Whether the object is the container or holds it, climbing through at most 15 holders above the container.
bool holdsContainer(const World& world, const SimObject& object, const SimObject& container);

// 0, or 0x10000 | the reason the container's slot refuses the object: 17 a multi-tile part, 14 no such slot, 12
// the slot is taken or the object holds the container, 15 too little room, 37 no fitting container kind.
unsigned containerSlotRefusal(const World& world, const ObjectType* containerType, const SimObject& object,
                              const SimObject& container, short slot);

// Clears what removed objects held: the Zora in a removed container of kind 16 or 17 are taken out and handed to
// `freed`; everything else held is removed too, and so on down.
void removeSlotContents(World& world, const std::function<void(SimObject&)>& freed);

} // namespace wrn::sim

#pragma once

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/sim_object.h"
#include "sim/loading/build_world.h"
#include "sim/vm/vm.h"

// Setting an object of a running lot back to a clean start: a fresh main thread, its data back to its definition's
// starting values. Failed runs, lot starts and created objects end in these; Zora have their own reset.
namespace wrn::sim {

// Empties the thread and pushes the main tree (object function 1) at node 0 when the type has one that exists.
void restartMain(SimObject& object, const ObjectType& type, CodeSource& code);

// Object data 0 to 113 back to the definition's starting values, temporaries cleared, then a fresh main thread.
void resetObject(SimObject& object, const ObjectType& type, CodeSource& code);

// A part of a multi-tile object: definition word 10 is not 0.
bool isMultiTilePart(const ObjectType& type);

// What a single-tile object takes last: its definition's placement words 106 and 107, when either is set.
void finishSingleTileReset(SimObject& object, const ObjectType& type);

// Fills the interpreter's reset entries (resetObject, restartMain, resetZora, finishSingleTileReset,
// isMultiTilePart).
void installObjectReset(VmHooks& hooks);
// Fills the world rebuild's check of saved type values.
void installObjectReset(RebuildServices& services);

} // namespace wrn::sim

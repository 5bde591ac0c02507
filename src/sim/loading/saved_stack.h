#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "formats/objects/object_type_table.h"
#include "formats/objects/xobj.h"
#include "sim/core/code_source.h"
#include "sim/core/sim_object.h"

namespace wrn::sim {

// Puts a saved stack, bottom frame first, back onto the object's thread. Each frame's tree is looked up by the
// code owner that the lot's type table names; the first frame that can't be rebuilt leaves the thread without
// frames and is the answer. `waitEntry` is the object's entry of the lot's wait table, the ticks it still had to
// sleep minus one: a thread that slept on its top frame goes on sleeping for the entry + 1 ticks (a negative entry
// was awake).
std::optional<std::string> restoreSavedStack(SimObject& object, std::span<const xobj::StackFrame> saved,
                                             const objt::ObjectTypeTable& types, CodeSource& code,
                                             std::optional<std::int16_t> waitEntry);

} // namespace wrn::sim

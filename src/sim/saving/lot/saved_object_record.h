#pragma once

#include "formats/objects/xobj.h"
#include "formats/package/package_writer.h"
#include "sim/core/sim_object.h"
#include "sim/saving/lot/lot_save_state.h"

#include <cstdint>
#include <optional>
#include <vector>

// A lot's saved-object records rewritten from the running objects. A record is never built field by field: it
// starts from one of the right shape, the values the simulation owns come from the live object, and the rest
// stays as read. Only version-216 records come out.
namespace wrn::sim {

// The record with the live object's values, its stack when it can be saved, and for a Zora its motives, person
// data, end-of-state values and queue. Without counters the queue is numbered from zeroed ones.
xobj::SavedObject objectRecord(const xobj::SavedObject& record, const SimObject& object, const TypeOwners& owners,
                               SaveCounters* counters);

namespace lot_save_detail {

// A stored record at the version it was saved with, brought to 216. Throws the decompressor's and the reader's
// errors, "XOBJ: no upgrade from this version", and "XOBJ: a person state that can't be read can't be saved".
xobj::SavedObject readSaved(const dbpf::StoredResource& resource, std::uint32_t version, xobj::RecordKind kind);

// A blank record of the same shape, for a new object to start from.
xobj::SavedObject asTemplate(const xobj::SavedObject& record);

// The object's running stack as saved frames; none when a frame's code owner has no type id on the lot.
std::optional<std::vector<xobj::StackFrame>> stackOf(const xobj::SavedObject& record, const SimObject& object,
                                                     const TypeOwners& owners);

} // namespace lot_save_detail
} // namespace wrn::sim

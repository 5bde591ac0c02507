#pragma once

#include "sim/saving/lot/lot_save_state.h"

// Records for the objects bought, built, spawned or born since the lot loaded.
namespace wrn::sim::lot_save_detail {

// Gives every live object the main pass didn't write a saved-object record modelled on one the package holds
// (for an ordinary object without one, a blank record, counted), a Zora its routing aggregate, and a scene record
// where its kind asks for one; objects it can't give a record are counted and left out. The state's types must be
// present. The record writers' errors pass out with the image part extended.
void addNewObjects(SaveState& state);

} // namespace wrn::sim::lot_save_detail

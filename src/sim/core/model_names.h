#pragma once

#include <functional>
#include <optional>
#include <string>

#include "sim/core/sim_object.h"

// The model an object is drawn under, and whether it is drawn at all.
namespace wrn::sim {

// The name without a trailing "_cres" (in any case), the rest in its own case; empty for no model ("", "nullmodel"
// and "nomodel" in any case).
std::string drawnModelName(std::string name);

// The object's own model name, else the name its graphic number gives (object data 0, else definition field 72);
// empty when neither names one.
std::string createdModelName(const SimObject& object,
                             const std::function<std::optional<std::string>(unsigned long)>& graphicName);

// Object data 34 bit 0 or bit 5.
bool modelHidden(const SimObject& object);

} // namespace wrn::sim

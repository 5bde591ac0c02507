#pragma once

#include "content/ui/ui_data.h"
#include "formats/code/objd.h"

#include <string>

namespace app {

// The ratings lines of a catalog description (comfort, hunger, skills and the like), one per rating the object's
// definition gives, each ended by "\n"; then, for an aspiration reward, its note. Empty for an object that rates
// nothing.
std::string catalogRatings(wrn::content::UiData& uiData, const wrn::objd::ObjectDefinition& definition);

} // namespace app

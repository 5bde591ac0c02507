#pragma once

#include <cstdint>

namespace app {

// Whether an answer to Change Appearance changes the Zora's look: only an accepted one, given while the dialog is
// open for the shown request's own Zora.
bool appearanceAnswerWears(bool accepted, bool dialogOpen, bool requestShown, std::int16_t shownZora,
                           std::int16_t requestZora);

} // namespace app

#include "app/lot_ui/funds_text.h"

#include "content/ui/ui_text.h"

namespace app {

// In 64 bits, so the most negative amount keeps its magnitude.
std::string fundsText(std::int32_t funds) { return wrn::content::moneyText(funds); }

} // namespace app

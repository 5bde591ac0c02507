#pragma once

#include <cstdint>
#include <string>

namespace app {

// The household's money as the control panel shows it: "-" for debt, the section sign, then the digits grouped by
// thousands with ",".
std::string fundsText(std::int32_t funds);

} // namespace app

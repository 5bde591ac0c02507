#pragma once

#include <string>

namespace app {

// The first name, one space and the last name; only the one there is when the other is empty.
std::string fullName(const std::string& first, const std::string& last);

} // namespace app

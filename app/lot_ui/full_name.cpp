/*
 * Joins two name parts with a space, or returns the one present.
 */
#include "app/lot_ui/full_name.h"

namespace app {

std::string fullName(const std::string& first, const std::string& last) {
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + " " + last;
}

} // namespace app

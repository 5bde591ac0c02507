#pragma once

#include "content/lot/lot.h"

#include <string>
#include <vector>

namespace wrn::content::lotfixture {

// The names of the lot's members that differ between the two, every field of every record compared; empty when
// the lots are equal.
std::vector<std::string> lotDifferences(const Lot& first, const Lot& second);

} // namespace wrn::content::lotfixture

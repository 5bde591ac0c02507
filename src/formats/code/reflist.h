#pragma once

#include "formats/scenegraph/scenegraph_container.h"

#include <span>
#include <vector>

// 3IDR reference lists: the resources a character's parts, outfits, face data and catalog bins point at.
namespace wrn::reflist {

// A list shorter than its count gives the references that are whole.
std::vector<scenegraph::Link> parse(std::span<const std::uint8_t> bytes);

} // namespace wrn::reflist

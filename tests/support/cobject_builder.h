#pragma once

#include "formats/scene/cobject.h"

#include <cstdint>
#include <vector>

namespace wrn::test {

// The versions a scene record is laid out at; the defaults are those the system writes.
struct CObjectVersions {
    std::uint32_t object = 17;     // 12 to 17
    std::uint32_t animatable = 16; // 8 to 16
    std::uint32_t request = 11;    // any; parts a version lacks are left out
    std::uint32_t instance = 2;    // 1 stores one body word less
    bool paddedLengths = false;    // every 7-bit text length one group longer than needed
};

// The package form of the record at those versions, fields the versions lack left out. At the defaults it gives
// the same bytes as `cobject::writeRecord`.
std::vector<std::uint8_t> buildCObject(const cobject::Record& record, const CObjectVersions& versions = {});

// A record of the chain whose lists each hold one or two entries and whose fields hold distinct values; its
// second animation slot is empty, and the first carries a request part and a blend curve.
cobject::Record sampleCObject(cobject::Chain chain);

} // namespace wrn::test

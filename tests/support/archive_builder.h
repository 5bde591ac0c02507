#pragma once

#include "formats/objects/object_archive.h"
#include "formats/objects/xobj.h"

#include <cstdint>
#include <vector>

namespace wrn::test {

// A saved object as an archive keeps one part of an object: every value distinct and non-zero (object data i is
// 100 + i), its old id in object data 11 and the given slot values, laid out exactly as the archive writes it.
xobj::SavedObject archivedPart(std::int16_t oldId, std::vector<std::int16_t> slots = {});

// An archived object of the lead type with one part per saved object, lead first.
archive::Object archivedObject(std::uint32_t leadGuid, std::vector<xobj::SavedObject> parts);

// The archive's bytes as the neighborhood keeps them.
std::vector<std::uint8_t> archiveBytes(std::vector<archive::Object> objects);

} // namespace wrn::test

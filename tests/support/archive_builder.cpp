#include "support/archive_builder.h"

#include "support/cobject_builder.h"
#include "support/xobj_builder.h"

#include <utility>

namespace wrn::test {

xobj::SavedObject archivedPart(std::int16_t oldId, std::vector<std::int16_t> slots) {
    xobj::SavedObject part = sampleSavedObject(xobj::kWrittenVersion, xobj::RecordKind::Object);
    part.floats[0] = 0; // an archived part starts with a zero word
    part.data[11] = oldId;
    part.tail->slotValues = std::move(slots); // a counted list, as the sample's marker says
    // What the archived form doesn't store is left out as its reader leaves it.
    std::size_t used = 0;
    return xobj::parseArchived(xobj::writeArchived(part, xobj::RecordKind::Object), xobj::RecordKind::Object, used);
}

archive::Object archivedObject(std::uint32_t leadGuid, std::vector<xobj::SavedObject> parts) {
    archive::Object object;
    object.id = leadGuid;
    for (xobj::SavedObject& part : parts)
        object.parts.push_back({std::move(part), {}});
    object.sceneRecord = sampleCObject(cobject::Chain::Object);
    return object;
}

std::vector<std::uint8_t> archiveBytes(std::vector<archive::Object> objects) {
    archive::Record record;
    record.objects = std::move(objects);
    return archive::writeRecord(record);
}

} // namespace wrn::test

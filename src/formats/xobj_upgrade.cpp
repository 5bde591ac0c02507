#include "formats/xobj.h"

namespace wrn::xobj {

// Members an older version didn't store already hold what version 216 writes for them, as the reader left
// them; only the person data changes length.
std::optional<SavedObject> upgraded(SavedObject object) {
    if (object.version < 147 || object.version > 215 || !object.tail) return std::nullopt;
    object.version = kWrittenVersion;
    if (object.person) object.person->data.resize(kWrittenPersonDataCount, 0);
    return object;
}

} // namespace wrn::xobj

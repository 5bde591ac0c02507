#include "formats/objects/xobj.h"

namespace wrn::xobj {

// Members an older version didn't store already hold what version 216 writes for them, as the reader left
// them; only the person data changes length. A person state that couldn't be read is dropped with its bytes, which
// are in the older layout: the record then has no state, as any whose state can't be read.
std::optional<SavedObject> upgraded(SavedObject object) {
    if (object.version < 147 || object.version > 215 || !object.tail) return std::nullopt;
    object.version = kWrittenVersion;
    if (object.person) object.person->data.resize(kWrittenPersonDataCount, 0);
    if (object.person && object.person->stateUnreadable) object.trailing.clear();
    return object;
}

} // namespace wrn::xobj

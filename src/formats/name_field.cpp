/*
 * Takes the whole fixed-size field before looking for its end, so the next read starts past the
 * padding.
 */
#include "formats/name_field.h"

#include <algorithm>

namespace wrn {

std::string readNameField(BinaryReader& reader) {
    auto field = reader.bytes(kNameFieldSize);
    auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

} // namespace wrn

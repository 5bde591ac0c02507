/*
 * Reads a table of named floats and looks values up by name. `parse` checks the signature and the
 * count before it allocates, then keeps the entries in file order, which `find` searches from the
 * front.
 */
#include "formats/code/fcns.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <stdexcept>

namespace wrn::fcns {
namespace {

// Compared as a little-endian word, so the bytes in the data run 53 4E 43 46.
constexpr std::uint32_t kSignature = 0x46434E53;
constexpr std::size_t kSmallestValue = 6; // length byte, value and the skipped byte

} // namespace

std::optional<float> Tunings::find(std::string_view valueName) const {
    auto found =
        std::find_if(values.begin(), values.end(), [&](const Value& value) { return value.name == valueName; });
    if (found == values.end()) return std::nullopt;
    return found->value;
}

Tunings parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    Tunings tunings;
    tunings.name = reader.nameHeader();
    if (reader.u32() != kSignature) throw std::runtime_error("FCNS: bad signature");
    tunings.version = reader.u32();
    reader.skip(4);
    // Bounds the reserve: with 60 bytes left, a count above 10 throws.
    std::size_t count = reader.checkedCount(reader.u32(), kSmallestValue);
    tunings.values.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Tunings::Value value;
        value.name = reader.text(reader.u8());
        value.value = reader.f32();
        reader.skip(1);
        tunings.values.push_back(std::move(value));
    }
    return tunings;
}

} // namespace wrn::fcns

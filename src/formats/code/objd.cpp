#include "formats/code/objd.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <array>

namespace wrn::objd {
namespace {

// The low word of each 32-bit field 201 to 210; the high word follows it.
constexpr std::array<std::size_t, 10> kPairStarts = {0, 14, 70, 72, 92, 21, 23, 29, 52, 64};
constexpr std::size_t kFirstPairField = 201;

} // namespace

std::optional<std::int32_t> ObjectDefinition::scriptField(std::size_t index) const {
    auto word = [&](std::size_t at) -> std::uint16_t { return at < words.size() ? words[at] : 0; };
    if (index < kMaxWords) return static_cast<std::int16_t>(word(index));
    if (index < kFirstPairField || index >= kFirstPairField + kPairStarts.size()) return std::nullopt;
    std::size_t low = kPairStarts[index - kFirstPairField];
    return static_cast<std::int32_t>(std::uint32_t(word(low)) | std::uint32_t(word(low + 1)) << 16);
}

ObjectDefinition parse(std::span<const std::uint8_t> bytes) {
    BinaryReader reader{bytes};
    ObjectDefinition definition;
    definition.name = reader.nameHeader();
    // Words past the last one that object code knows are not read, nor an odd last byte.
    std::size_t count = std::min(kMaxWords, reader.left() / 2);
    definition.words.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        definition.words.push_back(reader.u16());
    return definition;
}

std::uint32_t ObjectDefinition::guid() const {
    constexpr std::size_t kLow = 14;
    constexpr std::size_t kHigh = 15;
    if (words.size() <= kLow) return 0;
    const std::uint32_t high = words.size() > kHigh ? words[kHigh] : 0;
    return words[kLow] | (high << 16);
}

} // namespace wrn::objd

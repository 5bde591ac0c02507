#include "support/tga_builder.h"

namespace wrn::test {

std::vector<std::uint8_t> tgaFile(const TgaHead& head, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out(18, 0);
    out.reserve(18 + head.idLength + data.size());
    out[0] = head.idLength;
    out[1] = head.colourMapType;
    out[2] = head.type;
    out[12] = std::uint8_t(head.width);
    out[13] = std::uint8_t(head.width >> 8);
    out[14] = std::uint8_t(head.height);
    out[15] = std::uint8_t(head.height >> 8);
    out[16] = head.depth;
    out[17] = head.descriptor;
    out.insert(out.end(), head.idLength, 'i');
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace wrn::test

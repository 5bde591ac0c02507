/*
 * Writes still and animated cursors byte by byte from a spec. A still cursor is built image first,
 * because the directory in front of it needs the finished image's size. An animated one nests RIFF
 * chunks from the inside out, with complete cursor files as its frames. Spec values go into the
 * headers unchecked.
 */
#include "support/cursor_builder.h"

#include "support/riff_chunk.h"

namespace wrn::test {

using Bytes = std::vector<std::uint8_t>;

Bytes cur(const CurSpec& spec) {
    std::uint32_t w = std::uint32_t(spec.width);
    // The height field counts the colour rows and the mask rows together, so 16 means 8 rows of
    // each.
    std::uint32_t h = std::uint32_t(spec.heightField) / 2;
    BinaryWriter image;
    for (std::uint32_t v : {40u, w, std::uint32_t(spec.heightField)})
        image.u32(v);
    image.u16(1);
    image.u16(spec.bits);
    image.u32(spec.compression);
    // The bitmap header's image size and its two resolution fields, all left at zero.
    image.bytes.insert(image.bytes.end(), 12, 0);
    image.u32(spec.coloursUsed);
    image.u32(0);
    if (spec.bits <= 8) {
        // Zero colours used stands for a full palette: 256 entries at 8 bits, 2 at 1 bit.
        std::uint32_t entries = spec.coloursUsed ? spec.coloursUsed : 1u << spec.bits;
        for (std::uint32_t i = 0; i < entries; ++i)
            image.bytes.insert(image.bytes.end(), {std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i), 0});
    }
    // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits need 15 bytes and take 16,
    // and their mask row takes 4.
    std::size_t colourRow = (spec.bits * w + 31) / 32 * 4;
    std::size_t maskRow = (w + 31) / 32 * 4;
    for (std::uint32_t row = 0; row < h; ++row) {
        Bytes bytes(colourRow, 0);
        for (std::uint32_t x = 0; x < w; ++x) {
            if (spec.bits >= 24) {
                std::uint8_t* p = &bytes[x * (spec.bits / 8)];
                p[0] = 10, p[1] = 20, p[2] = 30;
                if (spec.bits == 32) p[3] = spec.alpha;
            } else if (spec.bits <= 8) {
                std::size_t bit = x * spec.bits;
                // Pixels fill each byte from its high bits down: at 4 bits, index 1 is shifted by
                // 4 and then by 0, giving 0x11. The index must fit in the pixel's bits, or it
                // spills into its neighbour.
                bytes[bit / 8] |= std::uint8_t(spec.index << (8 - spec.bits - bit % 8));
            }
        }
        image.bytes.insert(image.bytes.end(), bytes.begin(), bytes.end());
    }
    for (std::uint32_t row = 0; row < h; ++row) {
        Bytes mask(maskRow, 0);
        if (spec.maskFirstPixel && row == h - 1) mask[0] = 0x80; // stored bottom row first: the last is the top
        image.bytes.insert(image.bytes.end(), mask.begin(), mask.end());
    }
    BinaryWriter file;
    file.u16(0);
    file.u16(spec.type);
    file.u16(spec.images);
    // Each directory entry points to the same single image, which starts after the 6-byte header
    // and the 16-byte entries: at 22 for one entry, at 38 for two.
    for (std::uint16_t i = 0; i < spec.images; ++i) {
        file.bytes.insert(file.bytes.end(), {std::uint8_t(w), std::uint8_t(h), 0, 0});
        file.u16(spec.hotX);
        file.u16(spec.hotY);
        file.u32(std::uint32_t(image.bytes.size()));
        file.u32(6 + 16u * spec.images);
    }
    file.bytes.insert(file.bytes.end(), image.bytes.begin(), image.bytes.end());
    return file.bytes;
}

namespace {

Bytes words(const std::vector<std::uint32_t>& values) {
    BinaryWriter writer;
    for (std::uint32_t v : values)
        writer.u32(v);
    return writer.bytes;
}

} // namespace

Bytes ani(const AniSpec& spec) {
    BinaryWriter body;
    body.bytes = {'A', 'C', 'O', 'N'};
    // The first value is the chunk's own length, nine values of 4 bytes. The four zeros are the
    // size and colour format fields, which the frames carry themselves.
    riffChunk(body, "anih", words({36, spec.frames, spec.steps, 0, 0, 0, 0, spec.defaultRate, spec.flags}));
    if (!spec.sequence.empty()) riffChunk(body, "seq ", words(spec.sequence));
    if (!spec.rates.empty()) riffChunk(body, "rate", words(spec.rates));
    BinaryWriter list;
    // The list type stands bare at the start of the body, ahead of the chunks, as the form type
    // does above.
    list.bytes = {'f', 'r', 'a', 'm'};
    for (std::uint32_t i = 0; i < spec.frames; ++i)
        riffChunk(list, "icon", spec.icon);
    riffChunk(body, "LIST", list.bytes);
    BinaryWriter file;
    riffChunk(file, "RIFF", body.bytes);
    return file.bytes;
}

} // namespace wrn::test

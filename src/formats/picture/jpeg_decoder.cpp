/*
 * Decodes a JPEG held in memory to RGBA in one forward pass. decode() walks the marker segments,
 * and the table, frame and restart segments fill the shared Decoder. The first scan header ends
 * the walk, so the frame and the tables it needs have to come before it. decodeScan() then takes
 * one MCU row at a time from bits to coefficients, through the paired inverse DCT into small
 * component planes, and on to colour conversion before the next row reuses those planes.
 */
#include "formats/picture/jpeg_decoder.h"

#include "formats/picture/jpeg_colour.h"
#include "formats/picture/jpeg_entropy.h"
#include "formats/picture/jpeg_idct.h"

#include <algorithm>
#include <array>
#include <vector>

namespace wrn::jpeg {
namespace {

constexpr std::uint64_t kMaxPixels = 0x4000000;

// h and v are the blocks a component adds to an MCU across and down. The plane holds one MCU row,
// not the whole picture.
struct Component {
    int id = 0;
    int h = 1, v = 1;
    int quant = 0;
    int dcTable = 0, acTable = 0;
    std::uint32_t dcPredictor = 0; // only its low 16 bits reach the coefficient; unsigned so it wraps
    std::size_t stride = 0, rows = 0;
    std::vector<std::uint8_t> plane;
};

struct QuantTable {
    bool defined = false;
    std::array<std::uint16_t, 64> values{}; // natural order
};

// Decoded blocks wait in pairs for the inverse DCT, which transforms two at once.
struct BlockPairs {
    alignas(32) std::int16_t coefficients[2][64];
    unsigned waitingRows = 0;
    std::uint8_t* waitingOut = nullptr;
    std::size_t waitingStride = 0;
    bool waiting = false;

    // Gives slot 0 when no block waits and slot 1 when one does. Each block needs its add() before
    // the following next(), or the second would overwrite the first.
    std::int16_t* next() { return coefficients[waiting ? 1 : 0]; }
    // The block just decoded into next().
    void add(unsigned rows, std::uint8_t* out, std::size_t stride) {
        if (!waiting) {
            waitingRows = rows, waitingOut = out, waitingStride = stride, waiting = true;
            return;
        }
        inverseDctPair(coefficients[0], waitingRows, waitingOut, waitingStride, coefficients[1], rows, out, stride);
        waiting = false;
    }
    void flush() {
        if (waiting) inverseDct(coefficients[0], waitingRows, waitingOut, waitingStride);
        waiting = false;
    }
};

struct Decoder {
    std::span<const std::uint8_t> data;
    std::uint32_t maxSide = 0;
    std::uint32_t width = 0, height = 0;
    std::vector<Component> components;
    std::array<Huffman, 4> dcTables, acTables;
    std::array<QuantTable, 4> quant;
    std::uint32_t restartInterval = 0;

    bool readFrame(std::span<const std::uint8_t> content);
    bool readHuffman(std::span<const std::uint8_t> content);
    bool readQuant(std::span<const std::uint8_t> content);
    bool readScanHeader(std::span<const std::uint8_t> content);
    std::optional<tga::Pixels> decodeScan(std::size_t start);
};

std::uint32_t be16(const std::uint8_t* p) { return std::uint32_t(p[0]) << 8 | p[1]; }

// Content is precision, height, width, component count, then three bytes per component. On false
// the members may be half filled; decode() then gives up and drops them.
bool Decoder::readFrame(std::span<const std::uint8_t> content) {
    if (content.size() <= 5 || content[0] != 8) return false;
    height = be16(&content[1]);
    width = be16(&content[3]);
    if (width == 0 || height == 0 || width > maxSide || height > maxSide) return false;
    if (std::uint64_t(width) * height > kMaxPixels) return false;
    std::size_t count = content[5];
    if ((count != 1 && count != 3) || content.size() < 6 + 3 * count) return false;
    components.assign(count, {});
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &content[6 + 3 * i];
        Component& component = components[i];
        component.id = p[0];
        component.h = p[1] >> 4;
        component.v = p[1] & 15;
        component.quant = p[2];
        // decodeScan() relies on factors of 1 or 2 when it derives how far samples spread; the
        // table number indexes an array of four.
        if (component.h < 1 || component.h > 2 || component.v < 1 || component.v > 2 || component.quant > 3) {
            return false;
        }
    }
    return true;
}

bool Decoder::readHuffman(std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        if (content.size() < 17) return false;
        int tableClass = content[0] >> 4;
        int number = content[0] & 15;
        if (tableClass > 1 || number > 3) return false;
        std::size_t total = 0;
        for (int i = 1; i <= 16; ++i)
            total += content[i];
        if (total > 256 || content.size() < 17 + total) return false;
        std::vector<std::uint8_t> values(content.begin() + 17, content.begin() + 17 + total);
        Huffman& table = tableClass == 0 ? dcTables[number] : acTables[number];
        if (!build(table, &content[1], std::move(values))) return false;
        content = content.subspan(17 + total);
    }
    return true;
}

// Takes tables of 65 bytes until the content runs out. A high nibble other than 0 announces 16-bit
// entries and is refused. Entries arrive in zigzag order and are stored in natural order.
bool Decoder::readQuant(std::span<const std::uint8_t> content) {
    while (!content.empty()) {
        if (content.size() < 65 || content[0] >> 4 != 0 || (content[0] & 15) > 3) return false;
        QuantTable& table = quant[content[0] & 15];
        for (int i = 0; i < 64; ++i)
            table.values[kNaturalOrder[i]] = content[1 + i];
        table.defined = true;
        content = content.subspan(65);
    }
    return true;
}

// The scan has to announce as many components as the frame holds, so a file that splits them over
// several scans is refused, as is a scan before any frame.
bool Decoder::readScanHeader(std::span<const std::uint8_t> content) {
    if (content.empty() || components.empty() || content[0] != components.size()) return false;
    std::size_t count = content[0];
    if (content.size() < 1 + 2 * count + 3) return false;
    for (std::size_t i = 0; i < count; ++i) {
        int selector = content[1 + 2 * i];
        auto named = std::find_if(components.begin(), components.end(), [&](auto& c) { return c.id == selector; });
        if (named == components.end()) return false;
        int tables = content[2 + 2 * i];
        named->dcTable = tables >> 4;
        named->acTable = tables & 15;
        if (named->dcTable > 3 || named->acTable > 3) return false;
    }
    const std::uint8_t* spectral = &content[1 + 2 * count];
    // Coefficients 0 to 63 with no successive approximation: whole blocks in one scan, as
    // sequential JPEG has them.
    if (spectral[0] != 0 || spectral[1] != 63 || spectral[2] != 0) return false;
    // Checked here and not in readFrame(), because tables may follow the frame header.
    return std::all_of(components.begin(), components.end(), [&](const Component& c) {
        return quant[c.quant].defined && dcTables[c.dcTable].built && acTables[c.acTable].built;
    });
}

std::optional<tga::Pixels> Decoder::decodeScan(std::size_t start) {
    bool single = components.size() == 1;
    int hMax = 1, vMax = 1;
    for (const Component& c : components) {
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    // A lone component is not interleaved, so its MCU is one 8x8 block whatever its factors say.
    // With 2x2 luma and 1x1 chroma the MCU is 16x16 and has 4 + 1 + 1 = 6 blocks; a width of 100
    // then needs (100 + 15) / 16 = 7 across.
    std::uint32_t mcuWidth = single ? 8 : 8 * hMax;
    std::uint32_t mcuHeight = single ? 8 : 8 * vMax;
    std::uint64_t across = (width + mcuWidth - 1) / mcuWidth;
    std::uint64_t down = (height + mcuHeight - 1) / mcuHeight;
    std::uint64_t blocksPerMcu = 0;
    for (const Component& c : components)
        blocksPerMcu += single ? 1 : c.h * c.v;
    // Every block takes at least two bits, so a small file can't make us decode a huge picture.
    if (4 * std::uint64_t(data.size() - start) < blocksPerMcu * across * down) return std::nullopt;

    // One row of MCUs at a time: its samples become pixels while they are still in the cache.
    for (Component& c : components) {
        if (single) c.h = c.v = 1;
        c.stride = c.h * across * 8;
        c.rows = c.v * 8;
        c.plane.assign(c.stride * c.rows, 0);
    }
    if (single) hMax = vMax = 1;
    // The picture grows by whole MCU rows converted in a small buffer, so its memory is written once, not
    // cleared first.
    tga::Pixels pixels{width, height, {}};
    pixels.rgba.reserve(std::size_t(width) * height * 4);
    constexpr std::uint32_t kRowsAtOnce = 2; // two rows share a chroma row at most
    std::vector<std::uint8_t> converted(std::size_t(width) * kRowsAtOnce * 4);
    std::array<SamplePlane, 3> planes;
    for (std::size_t i = 0; i < components.size(); ++i) {
        const Component& c = components[i];
        // Beside 2x2 luma, 1x1 chroma gets columnShift 1 and rowRepeat 2. The pointers lead into
        // the component planes, so those vectors must not be resized from here on.
        planes[i] = {c.plane.data(), c.stride, c.rows, hMax / c.h == 2 ? 1 : 0, std::uint32_t(vMax / c.v)};
    }
    Bits bits{data.data() + start, data.data() + data.size()};
    BlockPairs blocks;
    std::uint64_t mcu = 0;
    for (std::uint64_t my = 0; my < down; ++my) {
        for (std::uint64_t mx = 0; mx < across; ++mx, ++mcu) {
            // The count runs over the whole picture, not per row. After a restart the DC
            // differences build up from 0 again, so the predictors are cleared together with the
            // reader's restart.
            if (restartInterval && mcu > 0 && mcu % restartInterval == 0) {
                bits.restart();
                for (Component& c : components)
                    c.dcPredictor = 0;
            }
            for (Component& c : components) {
                for (int by = 0; by < c.v; ++by) {
                    for (int bx = 0; bx < c.h; ++bx) {
                        unsigned rows = decodeBlock(bits, c.dcPredictor, dcTables[c.dcTable], acTables[c.acTable],
                                                    quant[c.quant].values, blocks.next());
                        // A component's blocks lie side by side in its plane: with h = 2, mx = 3
                        // and bx = 1 the block starts at column (3 * 2 + 1) * 8 = 56.
                        std::size_t x0 = (mx * c.h + bx) * 8;
                        blocks.add(rows, c.plane.data() + std::size_t(by) * 8 * c.stride + x0, c.stride);
                    }
                }
            }
        }
        // An odd block may still wait; it has to reach its plane before toRgba() reads the
        // samples.
        blocks.flush();
        // The last MCU row may reach past the picture: height 100 with 16-row MCUs leaves 100 - 96
        // = 4 rows.
        std::uint32_t rows = std::min(mcuHeight, height - std::uint32_t(my * mcuHeight));
        for (std::uint32_t first = 0; first < rows; first += kRowsAtOnce) {
            std::array<SamplePlane, 3> from = planes;
            for (std::size_t i = 0; i < components.size(); ++i) {
                // first is even and rowRepeat is 1 or 2, so each pair starts on a whole sample
                // row: first = 6 skips 3 chroma rows when they repeat.
                std::size_t skipped = first / from[i].rowRepeat;
                from[i].samples += skipped * from[i].stride;
                from[i].rows -= skipped;
            }
            std::uint32_t count = std::min(kRowsAtOnce, rows - first);
            toRgba(std::span(from.data(), components.size()), width, count, converted.data());
            pixels.rgba.insert(pixels.rgba.end(), converted.begin(),
                               converted.begin() + std::ptrdiff_t(width) * count * 4);
        }
    }
    return pixels;
}

} // namespace

std::optional<tga::Pixels> decode(std::span<const std::uint8_t> bytes, std::uint32_t maxSide) {
    if (bytes.size() < 6 || bytes[0] != 0xFF || bytes[1] != 0xD8) return std::nullopt;
    Decoder decoder;
    decoder.data = bytes;
    decoder.maxSide = maxSide;
    std::size_t pos = 2;
    while (true) {
        if (pos + 2 > bytes.size() || bytes[pos] != 0xFF) return std::nullopt;
        std::uint8_t marker = bytes[pos + 1];
        // Extra 0xFF fill bytes may precede a marker, so move on by one and look again.
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0xD9 || pos + 4 > bytes.size()) return std::nullopt;
        // The length counts its own two bytes but not the marker: 16 means 14 bytes of content,
        // with the next marker 18 bytes on from this one.
        std::size_t length = be16(&bytes[pos + 2]);
        if (length < 2 || pos + 2 + length > bytes.size()) return std::nullopt;
        auto content = bytes.subspan(pos + 4, length - 2);
        std::size_t next = pos + 2 + length;
        bool ok = true;
        switch (marker) {
        case 0xC0:
        case 0xC1:
            ok = decoder.readFrame(content);
            break;
        // Progressive, lossless, hierarchical and arithmetic-coded frames. 0xC4 is absent from the
        // run because it carries Huffman tables.
        case 0xC2:
        case 0xC3:
        case 0xC5:
        case 0xC6:
        case 0xC7:
        case 0xC9:
        case 0xCA:
        case 0xCB:
        case 0xCD:
        case 0xCE:
        case 0xCF:
            return std::nullopt;
        case 0xC4:
            ok = decoder.readHuffman(content);
            break;
        case 0xDB:
            ok = decoder.readQuant(content);
            break;
        case 0xDD:
            ok = content.size() >= 2;
            if (ok) decoder.restartInterval = be16(content.data());
            break;
        case 0xDA:
            if (!decoder.readScanHeader(content)) return std::nullopt;
            return decoder.decodeScan(next);
        default:
            break;
        }
        if (!ok || next + 4 > bytes.size()) return std::nullopt;
        pos = next;
    }
}

} // namespace wrn::jpeg

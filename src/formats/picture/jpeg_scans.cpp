/*
 * Walks a JPEG file's markers and Huffman data without computing a picture, to tell whether its
 * scans code every block the frame calls for. Walk::run reads segments up to the frame, then scans
 * and further segments until the end marker; tables, restart interval and component state carry
 * over from scan to scan. walkScan reads the coded data through its own Bits and hands position
 * and marker back to Walk. Input the walk does not accept ends it with false. Progressive files
 * also need a mask of non-zero coefficients per block, since refinement scans read bits according
 * to it.
 */
#include "formats/picture/jpeg_scans.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>
#include <vector>

namespace wrn::jpeg {
namespace {

constexpr std::uint8_t kNoMarker = 0xFF;
constexpr std::uint8_t kEndMarker = 0xD9;
constexpr std::uint8_t kScanMarker = 0xDA;
constexpr std::uint8_t kLinesMarker = 0xDC;
constexpr std::uint32_t kMaxSide = 1u << 24; // stb's own limit
// Used as the interval when there is none. Sides are 16-bit, so a scan has at most 8192 · 8192 =
// 67108864 units and the countdown never reaches zero.
constexpr std::uint32_t kNoRestarts = 0x7FFFFFFF;

bool isRestart(std::uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }
bool isFrame(std::uint8_t marker) { return marker == 0xC0 || marker == 0xC1 || marker == 0xC2; }

// Canonical codes: those of one length are consecutive, from firstCode up to (not including) endCode.
struct Table {
    bool defined = false;
    std::array<std::uint32_t, 17> firstCode{}, endCode{};
    std::array<int, 17> firstIndex{};
    std::array<std::uint8_t, 256> values{};
};

// stb's bit reader over the real bits only: bytes are taken as stb takes them (0xFF 0x00 is 0xFF, fill bytes
// before a marker are dropped) up to the marker that ends the data; any bit wanted past it fails the walk.
// stb always has at least as many bytes loaded as this reader, so when this one has met the marker, so has stb.
struct Bits {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 0;
    std::uint64_t buffer = 0; // most significant first, zeros below `count`
    int count = 0;
    bool ended = false;
    std::uint8_t marker = kNoMarker; // the one that ended the data; none at the end of the file
    bool failed = false;

    // Needs count ≤ 56, which load keeps by stopping at the number wanted, at most 24 here. Once a
    // marker has ended the data, pos is just past it.
    void loadByte() {
        if (pos >= bytes.size()) {
            ended = true;
            return;
        }
        std::uint8_t byte = bytes[pos++];
        if (byte == 0xFF) {
            std::uint8_t next = 0xFF;
            while (next == 0xFF)
                next = pos < bytes.size() ? bytes[pos++] : 0; // stb reads zeros past the end
            if (next != 0) {
                ended = true;
                marker = next;
                return;
            }
        }
        buffer |= std::uint64_t(byte) << (56 - count);
        count += 8;
    }
    void load(int wanted) {
        while (count < wanted && !ended)
            loadByte();
    }
    void consume(int n) {
        buffer <<= n;
        count -= n;
    }
    // Failure sticks: later calls return 0 and take nothing, so callers may check failed once
    // after several reads. n = 0 returns early because a shift by 64 is undefined.
    std::uint32_t take(int n) {
        if (n == 0 || failed) return 0;
        load(n);
        if (count < n) {
            failed = true;
            return 0;
        }
        auto value = std::uint32_t(buffer >> (64 - n));
        consume(n);
        return value;
    }
    int symbol(const Table& table) {
        if (failed) return -1;
        // Fewer than 16 bits may be left before the marker; the zeros below count then fill up the
        // lookahead.
        load(16);
        auto next = std::uint32_t(buffer >> 48);
        for (int length = 1; length <= 16; ++length) {
            std::uint32_t code = next >> (16 - length);
            // A code not below the previous length's endCode is, one bit longer, not below this
            // length's firstCode, so the subtraction for the index cannot go negative.
            if (code < table.endCode[length]) {
                // The match relied on padding zeros past the real data.
                if (length > count) break;
                consume(length);
                return table.values[std::size_t(table.firstIndex[length]) + code - table.firstCode[length]];
            }
        }
        failed = true;
        return -1;
    }
    // At the end of a restart interval stb loads until it holds more than 24 bits and wants the marker by then.
    // Whether it gets there with 24 or more bits left depends on how far it had loaded, so that is refused.
    bool reachesMarker() {
        if (ended) return true;
        load(24);
        return ended && count < 24;
    }
    // pos is left alone: loadByte has already stepped over the marker.
    void restart() {
        buffer = 0;
        count = 0;
        ended = false;
        marker = kNoMarker;
    }
    // Discards the rest of the scan's data. Restarting before each byte empties the buffer, so it
    // never overflows. If the end was met already, its marker is kept.
    void skipToMarker() {
        while (!ended) {
            restart();
            loadByte();
        }
    }
};

int extend(std::uint32_t bits, int size) {
    int value = int(bits);
    return value < (1 << (size - 1)) ? value - (1 << size) + 1 : value;
}

struct Component {
    int id = 0, h = 1, v = 1, quant = 0;
    int dcTable = 0, acTable = 0;
    std::size_t blocksAcross = 0, blocksDown = 0; // those a scan of this component alone codes
    std::size_t stride = 0;                       // blocks per row of the interleaved layout
    bool whole = false; // every block written by a scan that ran to its end (progressive: a first DC scan)
    std::vector<std::uint64_t> nonZero; // progressive: bit k for zigzag position k
};

struct Walk {
    std::span<const std::uint8_t> bytes;
    std::size_t pos = 2;
    // A marker that walkScan read at the end of its data, for nextMarker to return first.
    std::uint8_t pending = kNoMarker;
    bool progressive = false;
    std::uint32_t height = 0;
    std::size_t mcusAcross = 0, mcusDown = 0;
    std::vector<Component> components;
    std::array<Table, 4> dcTables, acTables;
    std::array<bool, 4> quantDefined{};
    std::uint32_t restartInterval = 0;
    std::vector<int> order; // the scan's components
    // The zigzag band the scan codes, and the previous and current bit positions of successive
    // approximation; high = 0 means a first pass.
    int start = 0, end = 0, high = 0, low = 0;
    std::uint32_t endOfBlockRun = 0;

    std::uint8_t get8() { return pos < bytes.size() ? bytes[pos++] : 0; }
    std::uint32_t get16() {
        std::uint32_t first = get8();
        return first << 8 | get8();
    }
    void skip(std::size_t n) { pos = std::min(bytes.size(), pos + n); }
    std::uint8_t nextMarker();
    bool readMarker(std::uint8_t marker);
    bool readHuffman();
    bool readQuant();
    bool readFrame();
    bool readScanHeader();
    bool walkScan();
    bool decodeUnit(Bits& bits, std::size_t across, std::size_t down);
    bool block(Bits& bits, Component& c, std::size_t index);
    bool baselineBlock(Bits& bits, const Component& c);
    bool dcBlock(Bits& bits, Component& c, std::size_t index);
    bool acBlock(Bits& bits, Component& c, std::size_t index);
    bool acRefinement(Bits& bits, std::uint64_t& nonZero, const Table& table);
    bool run();
};

std::uint8_t Walk::nextMarker() {
    if (pending != kNoMarker) return std::exchange(pending, kNoMarker);
    std::uint8_t byte = get8();
    if (byte != 0xFF) return kNoMarker;
    while (byte == 0xFF)
        byte = get8();
    return byte;
}

// One segment may define several tables, each taking 17 + symbols bytes. The last must end exactly
// at the stated length, or left goes below zero and the segment is refused.
bool Walk::readHuffman() {
    int left = int(get16()) - 2;
    while (left > 0) {
        int kind = get8();
        int number = kind & 15;
        if (kind >> 4 > 1 || number > 3) return false;
        Table& table = kind >> 4 == 0 ? dcTables[number] : acTables[number];
        std::array<int, 17> counts{};
        int symbols = 0;
        for (int length = 1; length <= 16; ++length)
            symbols += counts[length] = get8();
        if (symbols > 256) return false;
        std::uint32_t code = 0;
        int index = 0;
        for (int length = 1; length <= 16; ++length) {
            table.firstCode[length] = code;
            table.firstIndex[length] = index;
            // With two codes of length 2 and one of length 3, length 2 covers 0 up to 2 and, after
            // doubling, length 3 covers 4 up to 5.
            code += counts[length];
            index += counts[length];
            if (code > (1u << length)) return false;
            table.endCode[length] = code;
            code <<= 1;
        }
        for (int i = 0; i < symbols; ++i)
            table.values[i] = get8();
        table.defined = true;
        left -= 17 + symbols;
    }
    return left == 0;
}

bool Walk::readQuant() {
    int left = int(get16()) - 2;
    while (left > 0) {
        int kind = get8();
        bool sixteen = kind >> 4 == 1;
        if (kind >> 4 > 1 || (kind & 15) > 3) return false;
        skip(sixteen ? 128 : 64);
        quantDefined[kind & 15] = true;
        left -= sixteen ? 129 : 65;
    }
    return left == 0;
}

// Handles the segments accepted both before and after the frame header. A second frame marker is
// refused here, so the set of components stays fixed for the whole walk.
bool Walk::readMarker(std::uint8_t marker) {
    if (marker == 0xDD) {
        if (get16() != 4) return false;
        restartInterval = get16();
        return true;
    }
    if (marker == 0xDB) return readQuant();
    if (marker == 0xC4) return readHuffman();
    if ((marker >= 0xE0 && marker <= 0xEF) || marker == 0xFE) {
        std::uint32_t length = get16();
        if (length < 2) return false;
        skip(length - 2);
        return true;
    }
    return false;
}

bool Walk::readFrame() {
    std::uint32_t length = get16();
    if (length < 11 || get8() != 8) return false;
    height = get16();
    std::uint32_t width = get16();
    if (height == 0 || width == 0 || height > kMaxSide || width > kMaxSide) return false;
    std::size_t count = get8();
    if ((count != 1 && count != 3 && count != 4) || length != 8 + 3 * count) return false;
    components.assign(count, {});
    int hMax = 1, vMax = 1;
    for (Component& c : components) {
        c.id = get8();
        int sampling = get8();
        c.h = sampling >> 4;
        c.v = sampling & 15;
        c.quant = get8();
        if (c.h < 1 || c.h > 4 || c.v < 1 || c.v > 4 || c.quant > 3) return false;
        hMax = std::max(hMax, c.h);
        vMax = std::max(vMax, c.v);
    }
    mcusAcross = (width + 8 * hMax - 1) / (8 * hMax);
    mcusDown = (height + 8 * vMax - 1) / (8 * vMax);
    for (Component& c : components) {
        if (hMax % c.h != 0 || vMax % c.v != 0) return false;
        // A scan of this component alone covers just its own samples, while stride is padded to
        // whole MCUs. With width 17, h = 2 and hMax = 2 this is (17 + 7) / 8 = 3 blocks, but
        // stride is 2 · 2 = 4.
        c.blocksAcross = ((std::size_t(width) * c.h + hMax - 1) / hMax + 7) / 8;
        c.blocksDown = ((std::size_t(height) * c.v + vMax - 1) / vMax + 7) / 8;
        c.stride = mcusAcross * c.h;
        if (progressive) c.nonZero.assign(c.stride * mcusDown * c.v, 0);
    }
    return true;
}

bool Walk::readScanHeader() {
    std::uint32_t length = get16();
    std::size_t count = get8();
    if (count < 1 || count > components.size() || length != 6 + 2 * count) return false;
    order.clear();
    for (std::size_t i = 0; i < count; ++i) {
        int id = get8();
        int tables = get8();
        // Components sharing an id resolve to the first, so the others are never marked whole and
        // the file is refused at the end.
        auto named = std::find_if(components.begin(), components.end(), [&](auto& c) { return c.id == id; });
        if (named == components.end() || tables >> 4 > 3 || (tables & 15) > 3) return false;
        named->dcTable = tables >> 4;
        named->acTable = tables & 15;
        order.push_back(int(named - components.begin()));
    }
    start = get8();
    end = get8();
    int approximation = get8();
    high = approximation >> 4;
    low = approximation & 15;
    // A sequential scan codes all 64 coefficients, so end is taken as 63 whatever the header says.
    if (!progressive) {
        end = 63;
        return start == 0 && high == 0 && low == 0;
    }
    return start <= end && end <= 63 && high <= 13 && low <= 13;
}

// Follows the codes only to find where the block ends; the coefficient values are dropped.
bool Walk::baselineBlock(Bits& bits, const Component& c) {
    int size = bits.symbol(dcTables[c.dcTable]);
    if (size < 0 || size > 15) return false;
    bits.take(size);
    const Table& ac = acTables[c.acTable];
    for (int k = 1; k < 64 && !bits.failed;) {
        int symbol = bits.symbol(ac);
        if (symbol < 0) return false;
        if ((symbol & 15) == 0) {
            if (symbol != 0xF0) break;
            k += 16;
        } else {
            k += (symbol >> 4) + 1;
            bits.take(symbol & 15);
        }
    }
    return !bits.failed;
}

// A progressive DC scan may not hold AC coefficients, so end must be 0. A refinement codes one
// plain bit per block.
bool Walk::dcBlock(Bits& bits, Component& c, std::size_t index) {
    if (end != 0) return false;
    if (high != 0) {
        bits.take(1);
        return !bits.failed;
    }
    c.nonZero[index] = 0; // stb clears the whole block here
    int size = bits.symbol(dcTables[c.dcTable]);
    if (size < 0 || size > 15) return false;
    bits.take(size);
    return !bits.failed;
}

bool Walk::acBlock(Bits& bits, Component& c, std::size_t index) {
    std::uint64_t& nonZero = c.nonZero[index];
    const Table& table = acTables[c.acTable];
    if (high != 0) return acRefinement(bits, nonZero, table);
    if (endOfBlockRun > 0) {
        --endOfBlockRun;
        return true;
    }
    int k = start;
    do {
        int symbol = bits.symbol(table);
        if (symbol < 0) return false;
        int size = symbol & 15, run = symbol >> 4;
        if (size == 0) {
            if (run < 15) {
                // Counts the blocks after this one: run 3 with extra bits 2 gives 8 + 2 − 1 = 9.
                endOfBlockRun = (1u << run) + bits.take(run) - 1;
                break;
            }
            k += 16;
        } else {
            k += run;
            int at = std::min(k, 63); // stb's table sends overshooting runs to the last position
            ++k;
            // stb keeps the shifted value in 16 bits, where it may wrap to zero.
            if (std::int16_t(extend(bits.take(size), size) * (1 << low)) != 0) nonZero |= std::uint64_t(1) << at;
        }
    } while (k <= end && !bits.failed);
    return !bits.failed;
}

bool Walk::acRefinement(Bits& bits, std::uint64_t& nonZero, const Table& table) {
    auto isSet = [&](int k) { return (nonZero >> k & 1) != 0; };
    // Even inside an end-of-block run, each coefficient already non-zero has a correction bit.
    if (endOfBlockRun > 0) {
        --endOfBlockRun;
        for (int k = start; k <= end; ++k)
            if (isSet(k)) bits.take(1);
        return !bits.failed;
    }
    int k = start;
    do {
        int symbol = bits.symbol(table);
        if (symbol < 0) return false;
        int size = symbol & 15, run = symbol >> 4;
        if (size == 0 && run < 15) {
            // The run again excludes this block. With run 64 the loop below cannot reach run 0
            // within the band, so it takes the correction bits of the remaining positions and adds
            // no coefficient.
            endOfBlockRun = (1u << run) - 1 + bits.take(run);
            run = 64;
        } else if (size != 0) {
            if (size != 1) return false;
            // The new coefficient's sign, which comes before the correction bits.
            bits.take(1);
        }
        // run counts positions that are still zero; set ones take a bit without counting. From
        // position 4 with run 2 and only 5 set, 4 and 6 use up the run and the new coefficient
        // goes to 7. Symbol 0xF0 passes up to sixteen zero positions this way and sets none.
        while (k <= end) {
            int at = k++;
            if (isSet(at)) {
                bits.take(1);
            } else if (run == 0) {
                if (size != 0) nonZero |= std::uint64_t(1) << at;
                break;
            } else {
                --run;
            }
        }
    } while (k <= end && !bits.failed);
    return !bits.failed;
}

// A progressive scan of several components goes to dcBlock whatever its band; one with AC
// positions is then refused there, as end is not 0.
bool Walk::block(Bits& bits, Component& c, std::size_t index) {
    if (!progressive) return baselineBlock(bits, c);
    return start == 0 || order.size() > 1 ? dcBlock(bits, c, index) : acBlock(bits, c, index);
}

// One unit is a single block when the scan has one component, otherwise an MCU of h · v blocks
// from each. Both index the same stride layout, so later scans find the masks that earlier ones
// left.
bool Walk::decodeUnit(Bits& bits, std::size_t across, std::size_t down) {
    if (order.size() == 1) {
        Component& c = components[std::size_t(order[0])];
        return block(bits, c, across + down * c.stride);
    }
    for (int number : order) {
        Component& c = components[std::size_t(number)];
        for (int y = 0; y < c.v; ++y) {
            for (int x = 0; x < c.h; ++x) {
                if (!block(bits, c, across * c.h + x + (down * c.v + y) * c.stride)) return false;
            }
        }
    }
    return true;
}

bool Walk::walkScan() {
    bool firstDc = progressive && start == 0 && high == 0;
    for (int number : order) {
        const Component& c = components[std::size_t(number)];
        if (!progressive) {
            if (!dcTables[c.dcTable].defined || !acTables[c.acTable].defined || !quantDefined[c.quant]) return false;
        } else if (firstDc) {
            if (!dcTables[c.dcTable].defined) return false;
        } else if (!c.whole || (start != 0 && !acTables[c.acTable].defined)) {
            return false; // refining blocks stb never cleared
        }
    }
    std::size_t across = mcusAcross, down = mcusDown;
    if (order.size() == 1) {
        across = components[std::size_t(order[0])].blocksAcross;
        down = components[std::size_t(order[0])].blocksDown;
    }
    Bits bits{bytes, pos};
    endOfBlockRun = 0;
    std::uint32_t todo = restartInterval ? restartInterval : kNoRestarts;
    std::size_t units = across * down;
    bool complete = true;
    for (std::size_t unit = 0; unit < units; ++unit) {
        if (!decodeUnit(bits, unit % across, unit / across)) return false;
        if (--todo > 0) continue;
        if (!bits.reachesMarker()) return false;
        if (!isRestart(bits.marker)) {
            complete = unit + 1 == units; // stb leaves the scan at any other marker
            break;
        }
        bits.restart();
        endOfBlockRun = 0;
        todo = restartInterval ? restartInterval : kNoRestarts;
    }
    bits.skipToMarker();
    // The marker goes over through pending, since bits has already read past it. At the end of the
    // file it is kNoMarker, which makes run refuse the file.
    pos = bits.pos;
    pending = bits.marker;
    // An incomplete scan does not fail the walk, but it marks no component, so another scan has
    // to. Later progressive scans only add to blocks already started, so just the first DC scan
    // counts.
    if (complete && (!progressive || firstDc)) {
        for (int number : order)
            components[std::size_t(number)].whole = true;
    }
    return true;
}

bool Walk::run() {
    std::uint8_t marker = nextMarker();
    while (!isFrame(marker)) {
        if (!readMarker(marker)) return false;
        marker = nextMarker();
        // Stray bytes between segments are skipped only before the frame; after it they end the
        // walk.
        while (marker == kNoMarker) {
            if (pos >= bytes.size()) return false;
            marker = nextMarker();
        }
    }
    progressive = marker == 0xC2;
    if (!readFrame()) return false;
    for (marker = nextMarker(); marker != kEndMarker; marker = nextMarker()) {
        if (marker == kScanMarker) {
            if (!readScanHeader() || !walkScan()) return false;
        } else if (marker == kLinesMarker) {
            if (get16() != 4 || get16() != height) return false;
        } else if (!readMarker(marker)) {
            return false;
        }
    }
    // A component that no scan completed gets the file refused, as does one whose quantisation
    // table never came.
    return std::all_of(components.begin(), components.end(),
                       [&](const Component& c) { return c.whole && quantDefined[std::size_t(c.quant)]; });
}

} // namespace

bool scansAreWhole(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 2 || bytes[0] != 0xFF || bytes[1] != 0xD8) return false;
    Walk walk;
    walk.bytes = bytes;
    return walk.run();
}

} // namespace wrn::jpeg

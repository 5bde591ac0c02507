#include "formats/package/qfs.h"

#include "formats/binary_reader.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>
#include <string_view>

namespace wrn::qfs {

namespace {

[[noreturn]] void fail(std::string_view text) { throw std::runtime_error(fmt::format("QFS: {}", text)); }

constexpr std::string_view kEndsTooEarly = "compressed data ends too early";
constexpr std::string_view kBeforeStart = "back-reference points before start of output";
constexpr std::size_t kMostOutputPerByte = 1028 / 4;

struct CopyCommand {
    std::size_t bytes;    // the command's own bytes
    std::size_t literals; // 0 to 3
    std::size_t length;
    std::size_t offset; // 1 repeats the last byte
};

std::size_t copyCommandBytes(std::uint8_t control) { return control < 0x80 ? 2 : control < 0xC0 ? 3 : 4; }

// What a control byte 00-FB fixes of its command: a copy command of 2, 3 or 4 bytes, or a literal run (E0-FB)
// whose copy is empty and whose offset is 0. The rest comes from the next bytes: w16 is bytes 1 and 2
// big-endian, b3 is byte 3.
struct CommandForm {
    std::uint8_t bytes = 1;
    std::uint8_t literals = 0; // plus (w16 >> 14) & literalMask
    std::uint8_t literalMask = 0;
    std::uint8_t offsetShift = 0; // offset = offsetBase + ((w16 >> offsetShift) & offsetMask)
    std::uint16_t length = 0;     // plus b3 & lengthMask
    std::uint16_t lengthMask = 0;
    std::uint32_t offsetBase = 0;
    std::uint32_t offsetMask = 0;
};

constexpr CommandForm formOf(std::size_t control) {
    CommandForm form;
    if (control < 0x80) {
        form = {2,
                std::uint8_t(control & 0x03),
                0,
                8,
                std::uint16_t(((control >> 2) & 0x07) + 3),
                0,
                std::uint32_t(((control & 0x60) << 3) + 1),
                0xFF};
    } else if (control < 0xC0) {
        form = {3, 0, 0x03, 0, std::uint16_t((control & 0x3F) + 4), 0, 1, 0x3FFF};
    } else if (control < 0xE0) {
        form = {4,
                std::uint8_t(control & 0x03),
                0,
                0,
                std::uint16_t(((control & 0x0C) << 6) + 5),
                0xFF,
                std::uint32_t(((control & 0x10) << 12) + 1),
                0xFFFF};
    } else if (control < 0xFC) {
        form.literals = std::uint8_t((control & 0x1F) * 4 + 4);
    }
    return form;
}

constexpr std::array<CommandForm, 256> kForms = [] {
    std::array<CommandForm, 256> forms{};
    for (std::size_t control = 0; control < 256; ++control)
        forms[control] = formOf(control);
    return forms;
}();

// The copy forms (control bytes 00-DF) once more, one array per field, so that the fast loop reaches each
// field with the control byte as a plain index. The offset is kept less 16, so that one comparison finds both
// offsets below 16 and offsets reaching before the start.
struct CopyForms {
    std::int32_t offsetLess16[0xE0];
    std::uint32_t offsetMask[0xE0]; // for the big-endian 16 bits at offsetAt
    std::uint32_t length[0xE0];
    std::uint32_t lengthMask[0xE0]; // for byte 3
    std::uint8_t offsetAt[0xE0];    // byte 0 for the 2-byte form, whose offset takes byte 1 alone; else byte 1
    std::uint8_t bytes[0xE0];
};

constexpr CopyForms kCopyForms = [] {
    CopyForms forms{};
    for (std::size_t control = 0; control < 0xE0; ++control) {
        CommandForm form = formOf(control);
        bool twoBytes = form.bytes == 2;
        forms.offsetLess16[control] = std::int32_t(form.offsetBase) - 16;
        forms.offsetMask[control] = twoBytes ? 0xFF : form.offsetMask;
        forms.length[control] = form.length;
        forms.lengthMask[control] = form.lengthMask;
        forms.offsetAt[control] = twoBytes ? 0 : 1;
        forms.bytes[control] = form.bytes;
    }
    return forms;
}();

// Control bytes 00-FB; all four bytes that the longest form takes must be readable. One table look-up and no
// branch: the mix of forms in real data is unpredictable.
[[gnu::always_inline]] inline CopyCommand decodeCommand(const std::uint8_t* command) {
    const CommandForm& form = kForms[command[0]];
    std::size_t w16 = std::size_t(command[1]) << 8 | command[2];
    CopyCommand decoded;
    decoded.bytes = form.bytes;
    decoded.literals = form.literals + ((w16 >> 14) & form.literalMask);
    decoded.length = form.length + (command[3] & form.lengthMask);
    decoded.offset = form.offsetBase + ((w16 >> form.offsetShift) & form.offsetMask);
    return decoded;
}

// Control bytes E0-FB carry 4 to 112 literals, FC-FF (the stop command) 0 to 3.
inline std::size_t literalRunLength(std::uint8_t control) {
    return control >= 0xFC ? control & 0x03u : (control & 0x1Fu) * 4 + 4;
}

// Which command form comes next is unpredictable, so the fast loop picks between forms without a branch.
[[gnu::always_inline]] inline std::size_t pickBelow(std::size_t value, std::size_t limit, std::size_t ifBelow,
                                                    std::size_t otherwise) {
#if defined(__x86_64__) && defined(__GNUC__)
    // Compilers turn the plain choice into a branch here.
    asm("cmp %[limit], %[value]\n\tcmovb %[below], %[result]"
        : [result] "+r"(otherwise)
        : [value] "r"(value), [limit] "er"(limit), [below] "r"(ifBelow)
        : "cc");
    return otherwise;
#else
    return value < limit ? ifBelow : otherwise;
#endif
}

// Two bytes with the first in the highest bits, in one load.
[[gnu::always_inline]] inline std::uint16_t loadBigEndian16(const std::uint8_t* from) {
    std::uint16_t pair;
    std::memcpy(&pair, from, 2);
    if constexpr (std::endian::native == std::endian::little) pair = __builtin_bswap16(pair);
    return pair;
}

// Eight bytes with the first in the lowest bits.
[[gnu::always_inline]] inline std::uint64_t loadLittleEndian64(const std::uint8_t* from) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

enum class Slack { None, ThirtyTwoBytes };

// 8 bytes through a register, so that source and destination may be the same.
[[gnu::always_inline]] inline void copyWord(std::uint8_t* to, const std::uint8_t* from) {
    std::uint64_t word;
    std::memcpy(&word, from, 8);
    std::memcpy(to, &word, 8);
}

// 16 bytes through a register, so that source and destination may be the same.
[[gnu::always_inline]] inline void copyBlock(std::uint8_t* to, const std::uint8_t* from) {
    std::uint8_t block[16];
    std::memcpy(block, from, 16);
    std::memcpy(to, block, 16);
}

// Copies `length` bytes from `offset` back. With 32 bytes of slack it moves whole 8- or 16-byte blocks, the
// first 32 or 16 bytes unconditionally, and may write up to 31 bytes past the run; the next command
// overwrites them before anything reads them. Each block reads only bytes already written, since the
// offset is at least the block size. With slack, an offset of 0 and a length of 0 (a literal run's) rewrite
// 32 bytes past the output with themselves, through registers.
[[gnu::always_inline]] inline void copyMatch(std::uint8_t* out, std::size_t offset, std::size_t length, Slack slack) {
    const std::uint8_t* from = out - offset;
    if (slack == Slack::ThirtyTwoBytes && offset - 1 >= 15) {
        copyBlock(out, from);
        copyBlock(out + 16, from + 16);
        for (std::size_t i = 32; i < length; i += 16)
            copyBlock(out + i, from + i);
    } else if (slack == Slack::ThirtyTwoBytes && offset >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + 8, from + 8, 8);
        for (std::size_t i = 16; i < length; i += 8)
            std::memcpy(out + i, from + i, 8);
    } else if (offset == 1) {
        std::memset(out, *from, length);
    } else {
        // Each step copies at most `offset` bytes, so source and destination never overlap and a copy
        // longer than its offset repeats the pattern.
        for (std::size_t done = 0; done < length;) {
            std::size_t step = std::min(offset, length - done);
            std::memcpy(out + done, from + done, step);
            done += step;
        }
    }
}

// The rest of a copy longer than 32 bytes whose offset is at least 16, in 16-byte blocks; kept out of the fast
// loop, where it is rare.
[[gnu::noinline]] void copyLongMatch(std::uint8_t* out, const std::uint8_t* from, std::size_t length) {
    for (std::size_t i = 32; i < length; i += 16)
        copyBlock(out + i, from + i);
}

// Far from both ends of input and output no command can run past either, so the fast loop checks only
// back-references; the last commands go through the checked path with the codec's own messages.
// A literal run's bytes are copied in 16-byte blocks, so the longest run (112) reads 113 bytes from its control
// byte, and the next command's first 10 bytes are read before the loop knows whether it will run.
constexpr std::size_t kFastInput = 1 + 112 + 10;
constexpr std::size_t kFastOutput = 4 + 1028 + 32; // 4 literal bytes, the longest copy and its slack

class Decoder {
public:
    Decoder(std::span<const std::uint8_t> commands, std::vector<std::uint8_t>& output)
        : in(commands.data()), inEnd(commands.data() + commands.size()), begin(output.data()), out(output.data()),
          end(output.data() + output.size()) {}

    void run() {
        while (out != end) {
            fastCommands();
            if (out == end || !checkedCommand()) break;
        }
        if (out != end) fail(fmt::format("stream ended after {} of {} bytes", out - begin, end - begin));
    }

private:
    // Works on local copies of the cursors: the byte stores could otherwise alias the members.
    void fastCommands() {
        const std::uint8_t* input = in;
        std::uint8_t* output = out;
        std::uint8_t* const outputBegin = begin;
        // From 16 bytes of output on, a copy's offset is checked by one comparison.
        if (std::size_t(inEnd - input) < kFastInput || std::size_t(end - output) < kFastOutput ||
            output - outputBegin < 16)
            return;
        // No command reads more than 5 bytes for every 4 that it writes, so a bound on the output keeps the input
        // in bounds too, and the loop tests one bound a command.
        std::size_t inputRoom = std::size_t(inEnd - input) - kFastInput;
        std::size_t outputRoom = std::min(std::size_t(end - output) - kFastOutput, inputRoom / 5 * 4);
        std::uint8_t* const outputLimit = output + outputRoom;
        // The next command's first bytes come from the bytes after the current one's first two, shifted by the
        // current one's size, so that finding the next command never waits on a load.
        std::uint64_t head = loadLittleEndian64(input);
        std::uint64_t window = loadLittleEndian64(input + 2);
        while (output <= outputLimit) {
            std::size_t control = head & 0xFF;
            // Literal runs, the stop command, small offsets and long copies are rare: the compiler lays them aside.
            if (__builtin_expect(control >= 0xE0, 0)) {
                if (control >= 0xFC) break;
                std::size_t count = literalRunLength(std::uint8_t(control));
                for (std::size_t i = 0; i < count; i += 16)
                    copyBlock(output + i, input + 1 + i);
                input += 1 + count;
                output += count;
                head = loadLittleEndian64(input);
                window = loadLittleEndian64(input + 2);
                continue;
            }
            // Eight times the command's size less 2: its form's bytes and its 0 to 3 literals.
            std::size_t twoByteShift = (head << 3) & 0x18;
            std::size_t threeByteShift = ((head >> 11) & 0x18) + 8;
            std::size_t fourByteShift = twoByteShift + 16;
            std::size_t shift =
                pickBelow(control, 0x80, twoByteShift, pickBelow(control, 0xC0, threeByteShift, fourByteShift));
            std::uint64_t nextHead = window >> shift;
            window = loadLittleEndian64(input + (shift >> 3) + 4);

            std::size_t offsetLess16 =
                std::size_t(std::int64_t(kCopyForms.offsetLess16[control])) +
                (loadBigEndian16(input + kCopyForms.offsetAt[control]) & kCopyForms.offsetMask[control]);
            std::size_t length = kCopyForms.length[control] + (input[3] & kCopyForms.lengthMask[control]);
            std::size_t commandBytes = kCopyForms.bytes[control];
            std::size_t size = (shift >> 3) + 2;
            std::size_t literals = size - commandBytes;
            // 0 to 3 literals take one small store, which later loads rarely straddle.
            copyWord(output, input + commandBytes);
            input += size;
            output += literals;
            // Offsets below 16 wrap around to huge values here and take the careful path with the faulty ones.
            if (__builtin_expect(offsetLess16 > std::size_t(output - outputBegin) - 16, 0)) {
                std::size_t offset = offsetLess16 + 16;
                if (std::size_t(output - outputBegin) < offset) fail(kBeforeStart);
                copyMatch(output, offset, length, Slack::ThirtyTwoBytes);
            } else {
                const std::uint8_t* from = output - offsetLess16 - 16;
                copyBlock(output, from);
                copyBlock(output + 16, from + 16);
                if (__builtin_expect(length > 32, 0)) copyLongMatch(output, from, length);
            }
            output += length;
            head = nextHead;
        }
        in = input;
        out = output;
    }

    // One command with every check; returns false after the stop command.
    bool checkedCommand() {
        std::size_t inLeft = static_cast<std::size_t>(inEnd - in);
        if (inLeft == 0) fail(kEndsTooEarly);
        std::uint8_t control = in[0];
        if (control >= 0xE0) {
            ++in;
            copyLiterals(literalRunLength(control));
            return control < 0xFC;
        }
        std::size_t commandBytes = copyCommandBytes(control);
        if (inLeft < commandBytes) fail(kEndsTooEarly);
        std::uint8_t padded[4] = {};
        std::memcpy(padded, in, commandBytes);
        CopyCommand command = decodeCommand(padded);
        in += command.bytes;
        copyLiterals(command.literals);
        if (static_cast<std::size_t>(out - begin) < command.offset) fail(kBeforeStart);
        std::size_t outLeft = static_cast<std::size_t>(end - out);
        if (outLeft < command.length) fail("back-reference overflows output");
        copyMatch(out, command.offset, command.length,
                  outLeft - command.length >= 32 ? Slack::ThirtyTwoBytes : Slack::None);
        out += command.length;
        return true;
    }

    void copyLiterals(std::size_t count) {
        if (static_cast<std::size_t>(inEnd - in) < count) fail(kEndsTooEarly);
        if (static_cast<std::size_t>(end - out) < count) fail("literal run overflows output");
        std::memcpy(out, in, count);
        in += count;
        out += count;
    }

    const std::uint8_t* in;
    const std::uint8_t* inEnd;
    std::uint8_t* begin;
    std::uint8_t* out;
    std::uint8_t* end;
};

constexpr std::size_t kLargeInput = 250'000;
constexpr std::size_t kHashHeads = 65'536;
constexpr std::size_t kChainLinks = 131'072;
constexpr std::size_t kWindow = 131'071;
constexpr std::size_t kMaxMatch = 1028;

struct Match {
    std::size_t length = 2;
    std::size_t cost = 2;
    std::size_t offset = 0;
};

// Greedy LZ77 over hash chains. Inputs above kLargeInput insert only each match's first position into the
// chains, which keeps them short; smaller inputs insert every position.
class Encoder {
public:
    explicit Encoder(std::span<const std::uint8_t> input)
        : input(input), large(input.size() > kLargeInput), heads(kHashHeads, -1), links(kChainLinks, -1) {
        output.reserve(kHeaderSize + input.size() / 2 + 16);
        output.resize(kHeaderSize);
    }

    std::vector<std::uint8_t> run() {
        std::size_t position = 0;
        while (position < input.size()) {
            Match match = findMatch(position);
            if (match.offset == 0) {
                insert(position);
                ++position;
                continue;
            }
            emitMatch(position, match);
            std::size_t lastInserted = large ? position + 1 : position + match.length;
            for (std::size_t p = position; p < lastInserted; ++p)
                insert(p);
            position += match.length;
            literalStart = position;
        }
        finish(position);
        return std::move(output);
    }

private:
    std::uint8_t byteAt(std::size_t p) const { return p < input.size() ? input[p] : 0; }

    std::size_t hashAt(std::size_t p) const {
        return (std::size_t(byteAt(p)) * 256 + byteAt(p + 2)) ^ (std::size_t(byteAt(p + 1)) * 16);
    }

    void insert(std::size_t p) {
        std::size_t hash = hashAt(p);
        links[p % kChainLinks] = heads[hash];
        heads[hash] = static_cast<std::int64_t>(p);
    }

    std::size_t matchLength(std::size_t p, std::size_t q, std::size_t maximum) const {
        std::size_t n = 0;
        while (n + 8 <= maximum) {
            std::uint64_t a, b;
            std::memcpy(&a, &input[p + n], 8);
            std::memcpy(&b, &input[q + n], 8);
            if (a != b) return n + static_cast<std::size_t>(__builtin_ctzll(a ^ b) / 8);
            n += 8;
        }
        while (n < maximum && input[p + n] == input[q + n])
            ++n;
        return n;
    }

    static std::size_t costOf(std::size_t length, std::size_t offset) {
        if (length <= 10 && offset - 1 < 1024) return 2;
        if (length <= 67 && offset - 1 < 16'384) return 3;
        return 4;
    }

    Match findMatch(std::size_t p) const {
        Match best;
        std::size_t maximum = std::min(input.size() - p, kMaxMatch);
        std::int64_t windowStart = p > kWindow ? static_cast<std::int64_t>(p - kWindow) : 0;
        for (std::int64_t candidate = heads[hashAt(p)]; candidate >= windowStart;
             candidate = links[static_cast<std::size_t>(candidate) % kChainLinks]) {
            std::size_t q = static_cast<std::size_t>(candidate);
            // The byte just past the best length decides cheaply whether a candidate could beat it.
            if (p + best.length >= input.size() || input[p + best.length] != input[q + best.length]) continue;
            std::size_t length = matchLength(p, q, maximum);
            if (length <= best.length) continue;
            std::size_t cost = costOf(length, p - q);
            // Gain is length minus cost; compared without subtraction so a loss can't wrap around.
            if (length + best.cost > best.length + cost) {
                best = Match{length, cost, p - q};
                if (length == kMaxMatch) break;
            }
        }
        return best;
    }

    void put(std::size_t value) { output.push_back(static_cast<std::uint8_t>(value)); }

    void putLiterals(std::size_t count) {
        output.insert(output.end(), input.begin() + literalStart, input.begin() + literalStart + count);
        literalStart += count;
    }

    // Leaves 0 to 3 literals pending; they ride in the next command's literal field.
    void flushLiterals(std::size_t position) {
        while (position - literalStart >= 4) {
            std::size_t run = std::min<std::size_t>((position - literalStart) & ~std::size_t(3), 112);
            put(0xE0 + (run / 4 - 1));
            putLiterals(run);
        }
    }

    void emitMatch(std::size_t position, const Match& match) {
        flushLiterals(position);
        std::size_t literals = position - literalStart;
        std::size_t offset = match.offset - 1;
        std::size_t length = match.length;
        if (match.cost == 2) {
            put((offset >> 8) << 5 | (length - 3) << 2 | literals);
            put(offset & 0xFF);
        } else if (match.cost == 3) {
            put(0x80 | (length - 4));
            put(literals << 6 | offset >> 8);
            put(offset & 0xFF);
        } else {
            put(0xC0 | (offset >> 16) << 4 | ((length - 5) >> 8) << 2 | literals);
            put((offset >> 8) & 0xFF);
            put(offset & 0xFF);
            put((length - 5) & 0xFF);
        }
        putLiterals(literals);
    }

    void finish(std::size_t position) {
        flushLiterals(position);
        std::size_t literals = position - literalStart;
        put(0xFC + literals);
        putLiterals(literals);

        BinaryWriter header;
        header.u32(static_cast<std::uint32_t>(output.size()));
        std::size_t size = input.size();
        for (std::size_t byte : {std::size_t(0x10), std::size_t(0xFB), size >> 16, size >> 8, size}) {
            header.bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        std::copy(header.bytes.begin(), header.bytes.end(), output.begin());
    }

    std::span<const std::uint8_t> input;
    bool large;
    std::vector<std::int64_t> heads;
    std::vector<std::int64_t> links;
    std::vector<std::uint8_t> output;
    std::size_t literalStart = 0;
};

// The failure a decode of these commands meets when the claimed size is more than they could ever make, found by
// counting alone so that the claimed output is never made: such an output never fills, and no copy or run can pass
// its end.
[[noreturn]] void failAsDecodeWould(std::span<const std::uint8_t> commands, std::size_t size) {
    std::size_t in = 0;
    std::size_t made = 0;
    auto take = [&](std::size_t count) {
        if (commands.size() - in < count) fail(kEndsTooEarly);
        in += count;
    };
    for (;;) {
        if (in == commands.size()) fail(kEndsTooEarly);
        std::uint8_t control = commands[in];
        if (control >= 0xE0) {
            ++in;
            std::size_t count = literalRunLength(control);
            take(count);
            made += count;
            if (control >= 0xFC) fail(fmt::format("stream ended after {} of {} bytes", made, size));
            continue;
        }
        if (commands.size() - in < copyCommandBytes(control)) fail(kEndsTooEarly);
        std::uint8_t padded[4] = {};
        std::memcpy(padded, commands.data() + in, copyCommandBytes(control));
        CopyCommand command = decodeCommand(padded);
        in += command.bytes;
        take(command.literals);
        made += command.literals;
        if (made < command.offset) fail(kBeforeStart);
        made += command.length;
    }
}

} // namespace

bool isCompressed(std::span<const std::uint8_t> bytes) {
    return bytes.size() > 8 && bytes[4] == 0x10 && bytes[5] == 0xFB;
}

std::vector<std::uint8_t> decompress(std::span<const std::uint8_t> bytes) {
    if (!isCompressed(bytes)) fail("missing 0x10FB signature");
    BinaryReader header{bytes};
    header.skip(6);
    std::size_t size = std::size_t(header.u8()) << 16;
    size |= std::size_t(header.u8()) << 8;
    size |= header.u8();
    // No command gives more than the longest copy's 1028 bytes for its 4 bytes, so a claim past that can never be
    // met: refused before a byte is made, with the failure the decode would come to.
    if (size > (bytes.size() - kHeaderSize) * kMostOutputPerByte) failAsDecodeWould(bytes.subspan(kHeaderSize), size);
    std::vector<std::uint8_t> output(size);
    Decoder(bytes.subspan(kHeaderSize), output).run();
    return output;
}

std::vector<std::uint8_t> compress(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > kMaxInputSize) fail(fmt::format("input of {} bytes is too large to compress", bytes.size()));
    return Encoder(bytes).run();
}

} // namespace wrn::qfs

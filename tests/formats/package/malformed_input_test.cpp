#include "formats/package/dbpf_package.h"
#include "formats/package/qfs.h"

#include "support/raw_package.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Truncated and corrupted packages and QFS streams fail with the reader's own messages and nothing else.
namespace wrn {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::RawPackageBuilder;

enum class Target { Package, QfsStream };

// Opens a package and reads every resource, or decompresses a stream; returns the failure text.
std::string failureOf(Target target, const Bytes& bytes) {
    try {
        if (target == Target::QfsStream) {
            qfs::decompress(bytes);
        } else {
            dbpf::Package package(bytes);
            for (const dbpf::IndexEntry& entry : package.entries)
                package.read(entry);
        }
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "(no failure)";
}

Bytes qfsStream(std::uint32_t declaredSize, Bytes commands) {
    Bytes stream{0,
                 0,
                 0,
                 0,
                 0x10,
                 0xFB,
                 static_cast<std::uint8_t>(declaredSize >> 16),
                 static_cast<std::uint8_t>(declaredSize >> 8),
                 static_cast<std::uint8_t>(declaredSize)};
    stream.insert(stream.end(), commands.begin(), commands.end());
    return stream;
}

RawPackageBuilder onePlainResource() {
    RawPackageBuilder builder;
    builder.add(1, 2, 3, test::bytesOf("resource bytes"));
    return builder;
}

Bytes package(std::function<void(RawPackageBuilder&)> change) {
    RawPackageBuilder builder = onePlainResource();
    change(builder);
    return builder.build();
}

Bytes withWord(Bytes bytes, std::size_t offset, std::uint32_t value) {
    test::putU32(bytes, offset, value);
    return bytes;
}

struct Row {
    const char* name;
    Target target;
    Bytes bytes;
    std::string message;
};

std::vector<Row> rows() {
    Bytes packed = qfs::compress(Bytes(100, 'q'));
    Bytes valid = onePlainResource().build();
    return {
        {"qfsEightBytes", Target::QfsStream, Bytes{0, 0, 0, 0, 0x10, 0xFB, 0, 0}, "QFS: missing 0x10FB signature"},
        {"qfsWrongSignature", Target::QfsStream, Bytes{0, 0, 0, 0, 0x10, 0xFC, 0, 0, 1, 0xFD, 'a'},
         "QFS: missing 0x10FB signature"},
        {"qfsNoCommands", Target::QfsStream, qfsStream(5, {}), "QFS: compressed data ends too early"},
        {"qfsCommandCut", Target::QfsStream, qfsStream(5, {0xE0, 'a', 'b', 'c', 'd', 0x80, 0x00}),
         "QFS: compressed data ends too early"},
        {"qfsLiteralsCut", Target::QfsStream, qfsStream(4, {0xE0, 'a', 'b'}), "QFS: compressed data ends too early"},
        {"qfsLiteralsPastOutput", Target::QfsStream, qfsStream(2, {0xE0, 'a', 'b', 'c', 'd'}),
         "QFS: literal run overflows output"},
        {"qfsCopyBeforeStart", Target::QfsStream, qfsStream(3, {0x00, 0x00}),
         "QFS: back-reference points before start of output"},
        {"qfsCopyPastOutput", Target::QfsStream, qfsStream(3, {0x01, 0x00, 'a'}),
         "QFS: back-reference overflows output"},
        {"qfsEarlyStop", Target::QfsStream, qfsStream(10, {0xE0, 'a', 'b', 'c', 'd', 0xFE, 'e', 'f'}),
         "QFS: stream ended after 6 of 10 bytes"},
        {"qfsHugeDeclaredSize", Target::QfsStream, qfsStream(0xFFFFFF, {0xE0, 'a', 'b', 'c', 'd'}),
         "QFS: compressed data ends too early"},
        // A claim past 257 bytes (a 1028-byte copy for its 4 bytes) for every command byte is refused at once, with
        // the text its decode would reach.
        {"qfsClaimPastWhatItsBytesCanGive", Target::QfsStream, qfsStream(0xFFFFFF, {0xE0, 'a', 'b', 'c', 'd', 0xFC}),
         "QFS: stream ended after 4 of 16777215 bytes"},
        {"qfsClaimOneBytePastTheLongestCopies", Target::QfsStream,
         qfsStream(6 * 257 + 1, {0xCD, 0x00, 0x00, 0xFF, 'a', 0xFC}), "QFS: stream ended after 1029 of 1543 bytes"},
        {"qfsClaimAtTheLongestCopies", Target::QfsStream, qfsStream(6 * 257, {0xCD, 0x00, 0x00, 0xFF, 'a', 0xFC}),
         "QFS: stream ended after 1029 of 1542 bytes"},

        {"threeByteFile", Target::Package, Bytes{'D', 'B', 'P'}, "DBPF: file is smaller than the 96-byte header"},
        {"headerOneByteShort", Target::Package, Bytes(valid.begin(), valid.begin() + 95),
         "DBPF: file is smaller than the 96-byte header"},
        {"badMagic", Target::Package, package([](auto& b) { b.magic = "DBPX"; }),
         "DBPF: missing 'DBPF' magic - not a package file"},
        {"majorVersion2", Target::Package, package([](auto& b) { b.majorVersion = 2; }),
         "DBPF: unsupported DBPF version 2 (this reader handles The Zora 2 packages, version 1)"},
        {"indexVersion6", Target::Package, package([](auto& b) { b.indexMajorVersion = 6; }),
         "DBPF: unsupported index version 6"},
        {"indexMinor0", Target::Package, package([](auto& b) { b.indexMinorVersion = 0; }),
         "DBPF: index minor version 0: the game refuses this package"},
        {"indexOneByteShort", Target::Package, package([](auto& b) { b.indexSize = 19; }),
         "DBPF: index is smaller than its entry count says"},
        {"indexCountTooLarge", Target::Package, package([](auto& b) { b.indexCount = 2; }),
         "DBPF: index is smaller than its entry count says"},
        {"indexPastTheEnd", Target::Package, package([](auto& b) { b.indexOffset = 0x7FFFFFFF; }),
         "DBPF: read lies outside the file"},
        {"indexSizePastTheEnd", Target::Package, package([](auto& b) { b.indexSize = 0xFFFFFFFF; }),
         "DBPF: read lies outside the file"},
        {"resourcePastTheEnd", Target::Package, package([](auto& b) {
             b.add({4, 4, 4, 0, {}, 100, 0xFFFFFF00});
         }),
         "DBPF: read lies outside the file"},
        {"directoryPastTheEnd", Target::Package, package([](auto& b) {
             b.add({0xE86B1EEF, 0, 0, 0, {}, 0xFFFFFFF0, 16});
         }),
         "DBPF: read lies outside the file"},
        {"sizeDiffersFromDirectory", Target::Package, package([&](auto& b) {
             b.add(5, 5, 5, packed);
             b.addCompressionDirectory({{5, 5, 5, 0, 99}});
         }),
         "DBPF: decompressed size differs from the compression directory"},
        {"corruptCompressedResource", Target::Package, package([&](auto& b) {
             b.add(5, 5, 5, qfsStream(3, {0x00, 0x00}));
             b.addCompressionDirectory({{5, 5, 5, 0, 3}});
         }),
         "QFS: back-reference points before start of output"},
        {"majorVersionStoredBigEndian", Target::Package, withWord(valid, 4, 0x01000000),
         "DBPF: unsupported DBPF version 16777216 (this reader handles The Zora 2 packages, version 1)"},
    };
}

TEST(MalformedInput, failsWithTheReadersOwnMessage) {
    for (const Row& row : rows())
        EXPECT_EQ(failureOf(row.target, row.bytes), row.message) << row.name;
}

// '#' in a pattern stands for a decimal number.
bool matchesPattern(std::string_view message, std::string_view pattern) {
    std::size_t at = 0;
    for (char expected : pattern) {
        if (expected != '#') {
            if (at == message.size() || message[at] != expected) return false;
            ++at;
            continue;
        }
        std::size_t start = at;
        while (at < message.size() && std::isdigit(static_cast<unsigned char>(message[at])))
            ++at;
        if (at == start) return false;
    }
    return at == message.size();
}

bool isKnownFailure(const std::string& message) {
    static constexpr std::string_view kKnown[] = {
        "(no failure)",
        "QFS: missing 0x10FB signature",
        "QFS: compressed data ends too early",
        "QFS: literal run overflows output",
        "QFS: back-reference points before start of output",
        "QFS: back-reference overflows output",
        "QFS: stream ended after # of # bytes",
        "DBPF: file is smaller than the 96-byte header",
        "DBPF: missing 'DBPF' magic - not a package file",
        "DBPF: unsupported DBPF version # (this reader handles The Zora 2 packages, version 1)",
        "DBPF: unsupported index version #",
        "DBPF: index minor version 0: the game refuses this package",
        "DBPF: index is smaller than its entry count says",
        "DBPF: read lies outside the file",
        "DBPF: decompressed size differs from the compression directory",
    };
    return std::any_of(std::begin(kKnown), std::end(kKnown),
                       [&](std::string_view pattern) { return matchesPattern(message, pattern); });
}

// Every prefix and every single-byte change of a valid input either reads or fails with a known message.
void sweep(Target target, const Bytes& valid) {
    for (std::size_t length = 0; length < valid.size(); ++length) {
        std::string message = failureOf(target, Bytes(valid.begin(), valid.begin() + length));
        EXPECT_TRUE(isKnownFailure(message)) << "cut at " << length << ": " << message;
    }
    for (std::size_t at = 0; at < valid.size(); ++at) {
        for (std::uint8_t value : {0x00, 0x01, 0x7F, 0x80, 0xFF}) {
            Bytes corrupt = valid;
            corrupt[at] = static_cast<std::uint8_t>(corrupt[at] ^ value);
            std::string message = failureOf(target, corrupt);
            EXPECT_TRUE(isKnownFailure(message)) << "byte " << at << " ^ " << int(value) << ": " << message;
        }
    }
}

TEST(MalformedInput, truncatedOrCorruptedQfsStreamsFailCleanly) {
    Bytes text = test::bytesOf("abcabcabcabc the quick brown fox, the quick brown fox jumps; abcabc 0123456789");
    sweep(Target::QfsStream, qfs::compress(text));
}

TEST(MalformedInput, truncatedOrCorruptedPackagesFailCleanly) {
    Bytes text(400, 'r');
    RawPackageBuilder builder;
    builder.indexMinorVersion = 2;
    builder.add(1, 2, 3, test::bytesOf("plain"));
    builder.add({1, 2, 4, 9, qfs::compress(text), {}, {}});
    builder.addCompressionDirectory({{1, 2, 4, 9, 400}});
    sweep(Target::Package, builder.build());
}

} // namespace
} // namespace wrn

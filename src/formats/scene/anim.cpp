/*
 * Turns the bytes of one resource into an Animation. parse finds the block by its name, reads a
 * fixed header, then passes one shared reader through targets, channels, curves, chains and events
 * in that order. The reader's position is the state these steps share, so each must consume
 * exactly its own bytes before the next begins. Counts and lengths usually come in one pass and
 * the data they size in a later one, so they are kept in Target, in curve headers or in side lists
 * meanwhile. Recurring marker words are checked on the way, and a mismatch throws instead of
 * letting shifted data through.
 */
#include "formats/scene/anim.h"

#include "formats/binary_reader.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string_view>

// The resource is a scene-graph container, but its blocks are found by name and read as one flat layout.
namespace wrn::anim {
namespace {

constexpr std::uint32_t kMarker = 0x11BA05F0;
constexpr std::uint16_t kMorphType = 7;
constexpr std::uint16_t kOtherMorphType = 9;

[[noreturn]] void fail(const char* what) { throw std::runtime_error(std::string("animation: ") + what); }

std::optional<std::size_t> find(std::span<const std::uint8_t> bytes, std::string_view needle) {
    // The comparison casts the character to an unsigned byte, so a needle character above 127
    // would still match where char is signed. The first match in the whole resource wins.
    auto at = std::search(bytes.begin(), bytes.end(), needle.begin(), needle.end(),
                          [](std::uint8_t byte, char c) { return byte == static_cast<std::uint8_t>(c); });
    if (at == bytes.end()) return std::nullopt;
    return static_cast<std::size_t>(at - bytes.begin());
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Old versions store the header code scaled by 16 and in other bands.
std::uint16_t remappedCode(std::uint32_t code, std::uint32_t version) {
    if (version >= 7) return static_cast<std::uint16_t>(code);
    // The bands are tested on the unscaled code, not the quotient. Before version 7, code 160
    // becomes 10, code 176 becomes 11 + 89 = 100 and code 480 becomes 30 + 170 = 200.
    std::uint32_t remapped = code / 16;
    if (code > 479)
        remapped += 170;
    else if (code > 175)
        remapped += 89;
    return static_cast<std::uint16_t>(remapped);
}

// The version of the resource's constant block, when its name and the whole value are there.
std::uint32_t blockVersion(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kBlock = "cAnimResourceConst";
    std::optional<std::size_t> at = find(bytes, kBlock);
    if (!at) return 0;
    BinaryReader reader{bytes, *at + kBlock.size()};
    // Four bytes lie between the name and the version, so eight must remain. A shorter rest gives
    // 0, which remappedCode treats as an old version.
    if (reader.left() < 8) return 0;
    reader.skip(4);
    return reader.u32();
}

// The stored slope has no implied leading one: mantissa x 2^(exponent - 31).
float slope(std::uint16_t code) {
    // Ten bits of mantissa, five of exponent and a sign bit on top. Code 0x5600 has mantissa 512
    // and exponent 21, so it gives 512 x 2^-10 = 0.5. The largest exponent is an ordinary one
    // here, not infinity or NaN.
    float magnitude = std::ldexp(static_cast<float>(code & 0x3FF), ((code >> 10) & 0x1F) - 31);
    return (code & 0x8000) ? -magnitude : magnitude;
}

// A baked curve stores no times: its keys lie a 30th of a second apart.
float bakedTime(std::size_t index) {
    float time = static_cast<float>(index) * 33.333332f;
    // The added sixth lifts index 1 from 33.33 to 33.5, which rounds to 34 rather than 33. Index 2
    // gives 67 and index 3 gives 100.
    time += 0.16666667f;
    return std::round(time);
}

// Scales for the signed 16-bit values of baked curves, reaching about 256, 32 and 8 in magnitude.
// The default case serves format 3, because readKeys refuses 2 and anything above 4 and reads
// format 4 as floats.
float valueScale(std::uint32_t format) {
    switch (format) {
    case 0:
        return 1.0f / 128;
    case 1:
        return 1.0f / 1024;
    default:
        return 1.0f / 4096;
    }
}

// Scales for the values of keyed curves, which carry one bit more than the baked ones. The reach
// is about 512, 32 and 8.
float packedScale(std::uint32_t format) {
    switch (format) {
    case 0:
        return 1.0f / 128;
    case 1:
        return 1.0f / 2048;
    default:
        return 1.0f / 8192;
    }
}

struct CurveHeader {
    std::uint16_t keyCount = 0;
    std::uint32_t kind = 0;   // 0 baked, 1 one tangent a key, 2 in and out tangents
    std::uint32_t format = 0; // 4 floats; 0, 1 and 3 fixed-point
};

// The counts are filled by readTargets and size the lists that readChannels and readChains fill
// later.
struct Target {
    std::uint16_t type = 0;
    std::uint16_t channelCount = 0;
    std::uint8_t chainCount = 0;
    // Leaves out the closing zero, so the stored name takes one byte more.
    std::uint16_t nameLength = 0;
    std::string name;
    std::vector<Channel> channels;
    std::vector<IkChain> chains;
};

struct AnimReader {
    BinaryReader& reader;

    void marker() {
        if (reader.u32() != kMarker) fail("layout not as expected");
    }
    void markers(int count) {
        for (int at = 0; at < count; ++at)
            marker();
    }
    // Exactly `size` bytes, kept up to the first zero.
    std::string fixedText(std::size_t size) {
        std::string text = reader.text(size);
        // Without a zero, find returns npos and the minimum keeps the whole text.
        text.resize(std::min(text.find('\0'), text.size()));
        return text;
    }
    std::size_t records(std::size_t count, std::size_t recordSize) {
        // Guards an allocation against a count the data cannot hold. Dividing the bytes left,
        // rather than multiplying the count, cannot overflow. The record size must not be zero.
        if (count > reader.left() / recordSize) fail("more records than data");
        return count;
    }

    void readTargets(std::vector<Target>& targets) {
        for (Target& target : targets) {
            markers(2);
            target.type = reader.u16();
            target.channelCount = reader.u16();
            target.chainCount = reader.u8();
            reader.skip(1);
            target.nameLength = reader.u16();
            markers(3);
        }
        // The names follow all the target records, hence the second loop. The total counts their
        // bytes with closing zeros, and the skip after them is its remainder by four: 9 bytes of
        // names skip 1 more.
        std::size_t total = 0;
        for (Target& target : targets) {
            target.name = fixedText(target.nameLength + 1u);
            total += target.nameLength + 1u;
        }
        reader.skip(total % 4);
    }

    void readChannels(std::vector<Target>& targets) {
        for (Target& target : targets) {
            // A channel record is exactly 24 bytes: four markers, four skipped bytes and the
            // flags. The channel names come after the records of all targets.
            target.channels.resize(records(target.channelCount, 24));
            for (Channel& channel : target.channels) {
                markers(2);
                reader.skip(4);
                marker();
                channel.flags = reader.u32();
                marker();
            }
        }
        std::size_t total = 0;
        for (Target& target : targets)
            for (Channel& channel : target.channels) {
                channel.name = reader.cString();
                total += channel.name.size() + 1;
            }
        reader.skip(total % 4);
    }

    Curve readKeys(const CurveHeader& header) {
        if (header.format == 2 || header.format > 4) fail("unknown key format");
        if (header.kind == 3) fail("unknown curve");
        // Two bytes is the smallest key, a baked fixed-point value. Larger keys can pass this
        // check and still run out of data while being read.
        std::size_t count = records(header.keyCount, 2);
        std::vector<Key> keys(count);
        std::vector<std::uint16_t> inCodes(count);
        std::vector<std::uint16_t> outCodes(count);
        for (std::size_t at = 0; at < count; ++at) {
            Key& key = keys[at];
            if (header.kind == 0) {
                key.time = bakedTime(at);
                key.value = header.format == 4 ? reader.f32() : reader.i16() * valueScale(header.format);
                continue;
            }
            if (header.format == 4) {
                key.time = reader.u16();
                key.value = reader.f32();
            } else {
                // The top bit of the first word is the lowest bit of the value, leaving 15 bits
                // for the time. Words 0x8064 and 0x0100 give time 100 and 2 x 256 + 1 = 513, which
                // in format 0 is 513 / 128, about 4.008.
                std::uint16_t low = reader.u16();
                std::uint16_t high = reader.u16();
                key.time = low & 0x7FFF;
                std::int32_t packed = 2 * static_cast<std::int16_t>(high) + (low >> 15);
                key.value = static_cast<float>(packed) * packedScale(header.format);
            }
            inCodes[at] = reader.u16();
            // With kind 1 a single stored code serves both sides, so no second word may be read
            // here.
            outCodes[at] = header.kind == 1 ? inCodes[at] : reader.u16();
        }
        // Tangents need the times of both neighbours, so they wait until every key is read. A
        // slope of 0.5 over 100 ms is kept as 50. The first key's in tangent and the last key's
        // out tangent stay 0. Writing the bound as at + 1 keeps an empty curve from wrapping below
        // zero.
        for (std::size_t at = 0; at + 1 < count; ++at) {
            Key& key = keys[at];
            Key& next = keys[at + 1];
            if (header.kind == 0) {
                // Both tangents equal to the rise make the cubic in Curve::sample a straight line
                // between baked keys.
                key.outTangent = next.value - key.value;
                next.inTangent = next.value - key.value;
            } else {
                key.outTangent = (next.time - key.time) * slope(outCodes[at]);
                next.inTangent = (next.time - key.time) * slope(inCodes[at + 1]);
            }
        }
        return Curve{std::move(keys)};
    }

    void readCurves(std::vector<Target>& targets) {
        // The headers of all curves come before the first key, so they are gathered in one list.
        // The second pass must visit targets, channels and curves in the same order, because next
        // is the only link between a curve and its header. The top three flag bits allow up to 7
        // curves a channel.
        std::vector<CurveHeader> headers;
        for (Target& target : targets)
            for (Channel& channel : target.channels)
                for (std::uint32_t at = 0; at < channel.flags >> 29; ++at) {
                    CurveHeader& header = headers.emplace_back();
                    header.keyCount = reader.u16();
                    std::uint8_t flags = reader.u8();
                    header.kind = flags & 3;
                    header.format = (flags >> 2) & 7;
                    reader.skip(1);
                    marker();
                }
        std::size_t next = 0;
        for (Target& target : targets)
            for (Channel& channel : target.channels) {
                channel.curves.reserve(channel.flags >> 29);
                for (std::uint32_t at = 0; at < channel.flags >> 29; ++at)
                    channel.curves.push_back(readKeys(headers[next++]));
            }
    }

    // Values are each followed by one byte that isn't kept; the third is not.
    void readChains(std::vector<Target>& targets, std::vector<std::vector<std::size_t>>& targetCounts) {
        for (Target& target : targets) {
            // One list for each target and one count for each chain, in step with targets and
            // chains, since the IK targets follow only after the records of all chains.
            std::vector<std::size_t>& counts = targetCounts.emplace_back();
            target.chains.resize(target.chainCount);
            for (IkChain& chain : target.chains) {
                markers(2);
                reader.skip(2);
                // An IK target takes 43 bytes: two markers, four skipped bytes, one byte, and six
                // values of four bytes with one skipped byte after each.
                counts.push_back(records(reader.u16(), 43));
                for (std::size_t at = 0; at < chain.values.size(); ++at) {
                    chain.values[at] = reader.u32();
                    if (at != 2) reader.skip(1);
                }
                marker();
            }
        }
        for (std::size_t t = 0; t < targets.size(); ++t)
            for (std::size_t c = 0; c < targets[t].chains.size(); ++c) {
                IkChain& chain = targets[t].chains[c];
                chain.targets.resize(targetCounts[t][c]);
                for (IkTarget& ik : chain.targets) {
                    markers(2);
                    reader.skip(4);
                    ik.first = reader.u8();
                    for (std::uint32_t& value : ik.values) {
                        value = reader.u32();
                        reader.skip(1);
                    }
                }
            }
    }

    // Too many events, or a cut-off text, leave the animation without events rather than failing it.
    std::vector<Event> readEvents(std::uint16_t count) {
        std::vector<Event> events;
        // An event record is 14 bytes: two markers and three 16-bit numbers. The texts follow all
        // the records.
        if (count == 0 || count > reader.left() / 14) return events;
        events.resize(count);
        std::vector<std::uint16_t> lengths(count);
        for (std::size_t at = 0; at < count; ++at) {
            marker();
            events[at].time = reader.u16();
            events[at].kind = reader.u16();
            lengths[at] = reader.u16();
            marker();
        }
        for (std::size_t at = 0; at < count; ++at) {
            // Tested before reading so that a short text drops all events instead of throwing. A
            // wrong marker in the records above still throws. Nothing is read after the events, so
            // stopping midway disturbs no other part.
            if (reader.left() < lengths[at] + 1u) return {};
            events[at].text = fixedText(lengths[at] + 1u);
        }
        return events;
    }
};

bool isMorph(std::uint16_t type) { return type == kMorphType || type == kOtherMorphType; }

} // namespace

Animation parse(std::span<const std::uint8_t> bytes) {
    constexpr std::string_view kResource = "cSGResource";
    std::optional<std::size_t> at = find(bytes, kResource);
    if (!at) fail("no name");
    BinaryReader reader{bytes, *at + kResource.size()};
    AnimReader anim{reader};
    Animation animation;
    reader.skip(8);
    animation.name = anim.fixedText(reader.u8());

    reader.skip(4);
    animation.length = reader.u16();
    std::uint16_t targetCount = reader.u16();
    std::uint16_t eventCount = reader.u16();
    std::uint8_t extraLength = reader.u8();
    std::uint8_t version = reader.u8();
    // One word holds two fields: the top 8 bits are the header name's length and bits 12 to 23 the
    // header code.
    std::uint32_t packed = reader.u32();
    anim.markers(4);
    float turn = anim.reader.f32();
    animation.turn = std::isfinite(turn) && std::fabs(turn) <= 8 ? turn : 0;
    for (int index = 0; index < 3; ++index)
        animation.headerFloats[index] = finiteOr(anim.reader.f32(), 0);
    reader.skip(4);
    for (int index = 3; index < 5; ++index)
        animation.headerFloats[index] = finiteOr(anim.reader.f32(), 0);
    float scale = anim.reader.f32();
    // The test for being above zero also turns a stored 0 or negative value into 1, the default
    // this element has in Animation.
    animation.headerFloats[5] = std::isfinite(scale) && scale > 0 ? scale : 1;
    animation.headerFloats[6] = finiteOr(anim.reader.f32(), 0);
    std::uint32_t nameLength = packed >> 24;
    animation.headerName = anim.fixedText(nameLength + 1);
    // The second text is read only to move past it.
    anim.fixedText(extraLength + 1u);
    // Remainders 0, 1, 2 and 3 skip 2, 3, 0 and 1 bytes. Lengths 5 and 4 add up to 9, remainder 1,
    // so 3 bytes are skipped.
    reader.skip(((nameLength + extraLength) % 4) ^ 2); // not a round-up to four, but what the game stores
    // A zero version byte means the version must come from the constant block, which is searched
    // for from the start of the resource.
    std::uint32_t codeVersion = version != 0 ? version : blockVersion(bytes);
    animation.headerCode = remappedCode((packed >> 12) & 0xFFF, codeVersion);

    // A target record is exactly 28 bytes: five markers and eight bytes of fields.
    std::vector<Target> targets(anim.records(targetCount, 28));
    anim.readTargets(targets);
    anim.readChannels(targets);
    anim.readCurves(targets);
    std::vector<std::vector<std::size_t>> ikTargetCounts;
    anim.readChains(targets, ikTargetCounts);
    animation.events = anim.readEvents(eventCount);

    for (Target& target : targets) {
        animation.targetTypes.push_back(target.type);
        // The channels are copied, not moved, and the first target's are moved out only after this
        // loop. Targets that are neither first nor morph leave just their type behind.
        if (isMorph(target.type)) animation.morphTargets.push_back({target.type, target.name, target.channels});
    }
    if (!targets.empty() && !isMorph(targets.front().type)) {
        animation.channels = std::move(targets.front().channels);
        animation.ikChains = std::move(targets.front().chains);
    }
    return animation;
}

} // namespace wrn::anim

/*
 * Writes an animation spec out as the bytes of an animation resource, for tests and benchmarks to
 * read back. The data are grouped by kind of record, not nested: target headers, target names,
 * channel headers, channel names, curve headers, keys, chains and events follow one another, and
 * each group walks the spec in the same order so that a reader can pair them up. Counts come from
 * the spec's lists unless a stored count replaces them, which changes the number written but not
 * the records. A second function makes a regular spec of any size to feed the builder.
 */
#include "support/anim_builder.h"

#include <bit>
#include <cmath>
#include <string_view>

namespace wrn::test {
namespace {

// Collects the output. Wider numbers are built from u8 with the low byte first, whatever the
// host's byte order, so 0x1234 is written as 34 12.
struct Out {
    std::vector<std::uint8_t> bytes;

    void u8(std::uint8_t value) { bytes.push_back(value); }
    void u16(std::uint16_t value) {
        u8(value & 0xFF);
        u8(value >> 8);
    }
    void u32(std::uint32_t value) {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }
    // Writes the float's exact bit pattern, so values such as -0 or NaN are kept as they are.
    void f32(float value) { u32(std::bit_cast<std::uint32_t>(value)); }
    void markers(int count) {
        for (int at = 0; at < count; ++at)
            u32(kAnimMarker);
    }
    void raw(std::string_view text) { bytes.insert(bytes.end(), text.begin(), text.end()); }
    void zeroEnded(std::string_view text) {
        raw(text);
        u8(0);
    }
    void zeros(std::size_t count) { bytes.insert(bytes.end(), count, 0); }
};

// Key size depends on the curve: a baked key is its value alone, while a keyed one adds a time
// before it and one or two tangent codes after it.
void writeKeys(Out& out, const AnimCurveSpec& curve) {
    for (const AnimKeySpec& key : curve.keys) {
        if (curve.kind == 0) {
            if (curve.format == 4)
                out.f32(key.value);
            else
                out.u16(static_cast<std::uint16_t>(key.stored));
            // Baked keys have no time and no tangent codes, so the keyed layout below must be
            // skipped.
            continue;
        }
        if (curve.format == 4) {
            out.u16(key.time);
            out.f32(key.value);
        } else {
            // The value's lowest bit rides in the time word's top bit.
            out.u16(static_cast<std::uint16_t>((key.time & 0x7FFF) | ((key.stored & 1) << 15)));
            // The upper 16 of the 17 bits. A stored 5 at time 100 gives the words 0x8064 and 2,
            // and 2 × 2 + 1 is 5 again. Negative values survive too: -3 gives a set low bit and
            // -2. The time keeps just 15 bits, so it must stay below 32768.
            out.u16(static_cast<std::uint16_t>(key.stored >> 1));
        }
        out.u16(key.inCode);
        if (curve.kind == 2) out.u16(key.outCode);
    }
}

// Goes over the targets twice: first come the records of all chains, then the IK targets of all
// chains in the same order. Writing a chain's targets right after its record would break this
// layout.
void writeChains(Out& out, const std::vector<AnimTargetSpec>& targets) {
    for (const AnimTargetSpec& target : targets)
        for (const anim::IkChain& chain : target.chains) {
            out.markers(2);
            out.u16(0);
            out.u16(target.storedIkTargetCount.value_or(static_cast<std::uint16_t>(chain.targets.size())));
            for (std::size_t at = 0; at < chain.values.size(); ++at) {
                out.u32(chain.values[at]);
                // A zero byte follows each value except the third.
                if (at != 2) out.u8(0);
            }
            out.markers(1);
        }
    for (const AnimTargetSpec& target : targets)
        for (const anim::IkChain& chain : target.chains)
            for (const anim::IkTarget& ik : chain.targets) {
                out.markers(2);
                out.zeros(4);
                out.u8(ik.first);
                for (std::uint32_t value : ik.values) {
                    out.u32(value);
                    out.u8(0);
                }
            }
}

} // namespace

// Neither argument is masked: a kind above 7 would run into the limb bits, and a limb above 15
// into the bits of the curve count, which buildAnimation clears. Kind 4 without a limb gives
// 0x1F000000.
std::uint32_t channelFlags(int kind, int limb) {
    return static_cast<std::uint32_t>(kind) << 22 | static_cast<std::uint32_t>(limb) << 25;
}

// Takes the smallest exponent whose mantissa fits in 10 bits, which keeps the most precision. A
// slope of 1 fits first at exponent 22 with mantissa 512, giving 0x5A00, and -1 adds the sign bit
// for 0xDA00. A slope of 0 gives code 0.
std::uint16_t tangentCode(float slope) {
    float magnitude = std::fabs(slope);
    for (int exponent = 0; exponent < 32; ++exponent) {
        float mantissa = std::ldexp(magnitude, 31 - exponent);
        if (mantissa <= 1023.0f || exponent == 31) {
            // Exponent 31 is the last one, so a magnitude above 1023 is held at 1023. At lower
            // exponents the mantissa is already within the limit, and rounding can't carry it into
            // the exponent bits.
            auto bits = static_cast<std::uint16_t>(std::lround(std::fmin(mantissa, 1023.0f)));
            return static_cast<std::uint16_t>((slope < 0 ? 0x8000 : 0) | exponent << 10 | bits);
        }
    }
    return 0;
}

std::vector<std::uint8_t> buildAnimation(const AnimSpec& spec) {
    Out out;
    out.raw("RCOLhead");
    if (spec.constBlockVersion) {
        out.raw("cAnimResourceConst");
        out.u32(0);
        out.u32(*spec.constBlockVersion);
    }
    out.raw("cSGResource");
    out.zeros(8);
    // The length takes one byte, so the name may have at most 255 characters.
    out.u8(static_cast<std::uint8_t>(spec.name.size()));
    out.raw(spec.name);

    auto nameLength = static_cast<std::uint32_t>(spec.headerName.size());
    auto extraLength = static_cast<std::uint32_t>(spec.extraText.size());
    out.u32(0);
    out.u16(spec.length);
    out.u16(spec.storedTargetCount.value_or(static_cast<std::uint16_t>(spec.targets.size())));
    out.u16(spec.storedEventCount.value_or(static_cast<std::uint16_t>(spec.events.size())));
    out.u8(static_cast<std::uint8_t>(extraLength));
    out.u8(spec.version);
    // The name length fills the top 8 bits, the raw code the 12 below them, and the lowest 12 stay
    // zero. Eight characters and code 0xABC give 0x08ABC000.
    out.u32(nameLength << 24 | (spec.rawCode & 0xFFFu) << 12);
    out.markers(4);
    out.f32(spec.turn);
    for (int at = 0; at < 3; ++at)
        out.f32(spec.headerFloats[at]);
    // A zero word splits the seven header floats into three and four.
    out.u32(0);
    for (int at = 3; at < 7; ++at)
        out.f32(spec.headerFloats[at]);
    out.zeroEnded(spec.headerName);
    out.zeroEnded(spec.extraText);
    // The lengths here leave out the two ending zeros. Remainders 0, 1, 2 and 3 give 2, 3, 0 and 1
    // zero bytes, so the default 8-character name with no extra text is followed by 2.
    out.zeros(((nameLength + extraLength) % 4) ^ 2);

    std::size_t targetNames = 0;
    for (const AnimTargetSpec& target : spec.targets) {
        out.markers(2);
        out.u16(target.type);
        out.u16(target.storedChannelCount.value_or(static_cast<std::uint16_t>(target.channels.size())));
        out.u8(static_cast<std::uint8_t>(target.chains.size()));
        out.u8(0);
        out.u16(static_cast<std::uint16_t>(target.name.size()));
        out.markers(3);
        targetNames += target.name.size() + 1;
    }
    for (const AnimTargetSpec& target : spec.targets)
        out.zeroEnded(target.name);
    // Writes as many zeros as the remainder itself, with the ending zeros counted in: "skeleton"
    // takes 9 bytes and is followed by 1.
    out.zeros(targetNames % 4);

    std::size_t channelNames = 0;
    for (const AnimTargetSpec& target : spec.targets)
        for (const AnimChannelSpec& channel : target.channels) {
            out.markers(2);
            out.u32(0);
            out.markers(1);
            // The curve count has the top 3 bits, so a channel can state at most 7 curves. Masking
            // the flags keeps them from altering that count.
            out.u32((channel.flagBits & 0x1FFFFFFF) | static_cast<std::uint32_t>(channel.curves.size()) << 29);
            out.markers(1);
            channelNames += channel.name.size() + 1;
        }
    for (const AnimTargetSpec& target : spec.targets)
        for (const AnimChannelSpec& channel : target.channels)
            out.zeroEnded(channel.name);
    out.zeros(channelNames % 4);

    for (const AnimTargetSpec& target : spec.targets)
        for (const AnimChannelSpec& channel : target.channels)
            for (const AnimCurveSpec& curve : channel.curves) {
                out.u16(curve.storedKeyCount.value_or(static_cast<std::uint16_t>(curve.keys.size())));
                // The kind takes the low 2 bits and the format the 3 above them: kind 2 with
                // format 4 gives 0x12.
                out.u8(static_cast<std::uint8_t>((curve.kind & 3) | (curve.format & 7) << 2));
                out.u8(0);
                out.markers(1);
            }
    // The keys carry no lengths of their own. A reader finds its way by the counts, kinds and
    // formats written above, so the order of curves must be the same in both passes.
    for (const AnimTargetSpec& target : spec.targets)
        for (const AnimChannelSpec& channel : target.channels)
            for (const AnimCurveSpec& curve : channel.curves)
                writeKeys(out, curve);

    writeChains(out, spec.targets);

    for (const anim::Event& event : spec.events) {
        out.markers(1);
        out.u16(event.time);
        out.u16(event.kind);
        out.u16(static_cast<std::uint16_t>(event.text.size()));
        out.markers(1);
    }
    for (const anim::Event& event : spec.events)
        out.zeroEnded(event.text);
    // A member of a local isn't moved on return by itself, so without std::move the whole buffer
    // would be copied.
    return std::move(out.bytes);
}

AnimSpec sampleAnimation(int joints, int curves, int keys, std::uint16_t length) {
    AnimSpec spec;
    spec.length = length;
    AnimTargetSpec& target = spec.targets.emplace_back();
    target.type = 1;
    target.name = "skeleton";
    for (int joint = 0; joint < joints; ++joint) {
        AnimChannelSpec& channel = target.channels.emplace_back();
        channel.name = "joint" + std::to_string(joint);
        for (int at = 0; at < curves; ++at) {
            AnimCurveSpec& curve = channel.curves.emplace_back();
            // Kind 2 makes both tangent codes count, and the format stays at its default of
            // floats, so the key's value is what gets written.
            curve.kind = 2;
            for (int key = 0; key < keys; ++key) {
                AnimKeySpec& stored = curve.keys.emplace_back();
                // Spreads the keys evenly from 0 to the full length: 5 keys over 1000 ms fall at
                // 0, 250, 500, 750 and 1000. A single key sits at 0, which avoids dividing by
                // zero.
                stored.time = static_cast<std::uint16_t>(keys > 1 ? key * length / (keys - 1) : 0);
                // The value depends on joint, curve and key, so neighboring curves differ, and it
                // is the same on each run.
                stored.value = std::sin(0.1f * static_cast<float>(joint + at + key));
                stored.inCode = tangentCode(0.01f * static_cast<float>(key % 3));
                stored.outCode = tangentCode(-0.01f * static_cast<float>(key % 2));
            }
        }
    }
    return spec;
}

} // namespace wrn::test

#include "scene/zora/smoothing.h"

#include "fuzz_target.h"

#include <cstring>
#include <limits>

// The input is a triangle list: a vertex count and a triangle count byte, then for each of the fourteen streams a
// byte choosing its length (empty, complete, or one value short or long), then its values, one byte each: floats
// from a small grid or one of NaN, the infinities, -0 and huge values; bones and morph ids from a few or 255;
// indices up to one past the last vertex. Smoothed, every complete stream stays complete for the new vertex count,
// every other stream keeps its bytes, and every index is below the vertex count.
namespace {

using wrn::scene::Primitive;

struct ListBytes {
    std::span<const std::uint8_t> data;
    std::size_t at = 0;
    std::uint8_t next() { return at < data.size() ? data[at++] : 0; }
};

float listFloat(std::uint8_t b) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    constexpr float kSpecial[] = {
        std::numeric_limits<float>::quiet_NaN(), kInf, -kInf, -0.0f, 3e38f, -3e38f, 1e-40f, 1e-20f};
    if (b >= 248) return kSpecial[b - 248];
    return (float(b) - 124.0f) / 16.0f;
}

std::size_t streamLength(std::uint8_t choice, std::size_t complete) {
    switch (choice % 5) {
    case 0:
        return 0;
    case 3:
        return complete + 1;
    case 4:
        return complete > 0 ? complete - 1 : 0;
    default:
        return complete;
    }
}

template <class T, class Make>
void fillStream(std::vector<T>& stream, std::size_t length, ListBytes& bytes, Make make) {
    stream.resize(length);
    for (T& value : stream)
        value = make(bytes.next());
}

template <class T> bool sameStream(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

template <class T>
void checkStream(const std::vector<T>& before, const std::vector<T>& after, std::size_t width, std::size_t vertices,
                 std::size_t grown) {
    if (before.size() == width * vertices)
        wrn::fuzz::require(after.size() == width * grown || sameStream(before, after), "a complete stream broke");
    else
        wrn::fuzz::require(sameStream(before, after), "an incomplete stream changed");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    ListBytes bytes{wrn::fuzz::bytesOf(data, size)};
    const std::size_t vertices = bytes.next() % 64;
    const std::size_t triangles = bytes.next() % 64;
    std::uint8_t choices[14];
    for (std::uint8_t& c : choices)
        c = bytes.next();
    const auto toFloat = [](std::uint8_t b) { return listFloat(b); };
    Primitive p;
    std::vector<float>* floatStreams[] = {&p.positions,   &p.normals,      &p.uvs,         &p.alphas,
                                          &p.directions,  &p.colors,       &p.uvs2,        &p.eyeUvs,
                                          &p.boneWeights, &p.morphFloatsA, &p.morphFloatsB};
    const std::size_t widths[] = {3, 3, 2, 1, 3, 3, 2, 2, 4, 24, 24};
    for (std::size_t s = 0; s < 11; ++s)
        fillStream(*floatStreams[s], streamLength(choices[s], widths[s] * vertices), bytes, toFloat);
    fillStream(p.boneIndices, streamLength(choices[11], 4 * vertices), bytes,
               [](std::uint8_t b) { return std::uint8_t(b >= 200 ? 255 : b % 8); });
    fillStream(p.morphSlots, streamLength(choices[12], 8 * vertices), bytes,
               [](std::uint8_t b) { return std::uint8_t(b >= 128 ? 255 : b % 12); });
    fillStream(p.indices, streamLength(choices[13], 3 * triangles), bytes,
               [&](std::uint8_t b) { return std::uint32_t(b % (vertices + 1)); });

    const Primitive before = p;
    wrn::scene::smoothSubdivide(p);
    const std::size_t grown = p.positions.size() / 3;
    for (std::size_t s = 0; s < 11; ++s) {
        const std::vector<float>& after = *floatStreams[s];
        const std::vector<float>* was[] = {&before.positions,    &before.normals,     &before.uvs,
                                           &before.alphas,       &before.directions,  &before.colors,
                                           &before.uvs2,         &before.eyeUvs,      &before.boneWeights,
                                           &before.morphFloatsA, &before.morphFloatsB};
        checkStream(*was[s], after, widths[s], vertices, grown);
    }
    checkStream(before.boneIndices, p.boneIndices, 4, vertices, grown);
    checkStream(before.morphSlots, p.morphSlots, 8, vertices, grown);
    for (std::uint32_t index : p.indices)
        wrn::fuzz::require(sameStream(before.indices, p.indices) || index < grown, "an index past the vertices");
    if (!sameStream(before.indices, p.indices))
        wrn::fuzz::require(p.indices.size() == before.indices.size() * 4, "not four triangles for each");
    return 0;
}

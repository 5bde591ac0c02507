/*
 * Converts between bytes and a scene mesh, so that seeds made from fixture meshes reach the target
 * through the same layout. Reading past the end gives zeros, so any input decodes to some mesh.
 * The decoder and the encoder walk a primitive's ten lists in one order; a change to one must be
 * made in the other, or the seeds turn into different meshes.
 */
#pragma once

#include "scene/model/material.h"
#include "scene/model/mesh.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

// The mesh packing target's input: a morph name count, then primitives of a material byte and ten lists, each a
// 16-bit little-endian entry count and its entries (floats and indices 4 bytes, bytes 1). Material 0 is a mirror,
// material 1 a skin material, so every packing path can be reached.
namespace wrn::fuzz::meshbytes {

inline std::vector<scene::Material> materials() {
    std::vector<scene::Material> list(2);
    list[0].mirror = true;
    list[1].zoraMaterial = true;
    return list;
}

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}
    bool more() const { return at < bytes.size(); }
    std::uint8_t byte() { return at < bytes.size() ? bytes[at++] : 0; }
    std::uint32_t word() {
        std::uint32_t w = 0;
        for (int k = 0; k < 4; ++k)
            w |= std::uint32_t{byte()} << (8 * k);
        return w;
    }
    template <typename T> void list(std::vector<T>& out) {
        const std::size_t count = std::size_t{byte()} | std::size_t{byte()} << 8;
        // The count may promise 65535 entries, but the list ends with the input, so a short input
        // can't ask for a large one. An entry cut off midway is filled up with zero bytes.
        for (std::size_t i = 0; i < count && more(); ++i) {
            if constexpr (sizeof(T) == 1) {
                out.push_back(byte());
            } else {
                const std::uint32_t w = word();
                T value{};
                // Copies the bit pattern, so NaN and infinity reach the packer too. Every T that
                // isn't one byte wide must be 4 bytes.
                std::memcpy(&value, &w, 4);
                out.push_back(value);
            }
        }
    }

private:
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

inline scene::Mesh decode(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    scene::Mesh mesh;
    // Keeps the count within 0 to 15: a byte of 19 gives 3 names. A mesh to be encoded needs fewer
    // than 16 names to come back unchanged.
    mesh.morphNames.resize(in.byte() % 16);
    while (in.more() && mesh.primitives.size() < 16) {
        scene::Primitive& p = mesh.primitives.emplace_back();
        // Read as signed, so 0xFF becomes material -1, and values outside the two materials are
        // tried as well.
        p.material = static_cast<std::int8_t>(in.byte());
        in.list(p.positions);
        in.list(p.normals);
        in.list(p.uvs);
        in.list(p.uvs2);
        in.list(p.indices);
        in.list(p.boneIndices);
        in.list(p.boneWeights);
        in.list(p.morphSlots);
        in.list(p.morphFloatsA);
        in.list(p.morphFloatsB);
    }
    return mesh;
}

class Writer {
public:
    std::vector<std::uint8_t> bytes;
    void byte(std::uint8_t b) { bytes.push_back(b); }
    template <typename T> void list(const std::vector<T>& values) {
        // Two bytes hold the count, so a list may have at most 65535 entries.
        byte(static_cast<std::uint8_t>(values.size()));
        byte(static_cast<std::uint8_t>(values.size() >> 8));
        for (const T& value : values) {
            if constexpr (sizeof(T) == 1) {
                byte(value);
            } else {
                std::uint32_t w = 0;
                std::memcpy(&w, &value, 4);
                for (int k = 0; k < 4; ++k)
                    byte(static_cast<std::uint8_t>(w >> (8 * k)));
            }
        }
    }
};

inline std::vector<std::uint8_t> encode(const scene::Mesh& mesh) {
    Writer out;
    out.byte(static_cast<std::uint8_t>(mesh.morphNames.size()));
    for (const scene::Primitive& p : mesh.primitives) {
        out.byte(static_cast<std::uint8_t>(p.material));
        out.list(p.positions);
        out.list(p.normals);
        out.list(p.uvs);
        out.list(p.uvs2);
        out.list(p.indices);
        out.list(p.boneIndices);
        out.list(p.boneWeights);
        out.list(p.morphSlots);
        out.list(p.morphFloatsA);
        out.list(p.morphFloatsB);
    }
    return out.bytes;
}

} // namespace wrn::fuzz::meshbytes

#pragma once

#include "formats/scenegraph/scenegraph_container.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace wrn::scenegraph {

inline constexpr std::uint32_t kElementPositions = 0x5B830781;
inline constexpr std::uint32_t kElementNormals = 0x3B83078B;
inline constexpr std::uint32_t kElementTextureCoordinates = 0xBB8307AB;

// One per-vertex data array.
struct Element {
    std::uint32_t kind = 0;
    std::uint32_t format = 0; // 0, 1, 2: one to three floats an entry; 4: four packed bytes
    std::uint32_t extra = 0;
    std::uint32_t set = 0;
    std::uint32_t number = 0;
    std::vector<std::uint8_t> data{};
};

// A vertex set: which elements its vertices use and how each kind is indexed.
struct ElementLink {
    std::vector<std::uint16_t> elements{};
    std::uint32_t value = 0;
    std::array<std::vector<std::uint16_t>, 3> indexLists{}; // positions, normals, texture coordinates
};

struct Group {
    std::string name{};
    std::uint32_t primitive = 0;
    std::uint32_t link = 0; // the ElementLink number
    std::vector<std::uint16_t> indices{};
    std::uint32_t value = 0;
    std::vector<std::uint16_t> joints{}; // inverse bind numbers; none for version 1
};

struct Mesh {
    struct InverseBind {
        std::array<float, 4> rotation{}; // quaternion x, y, z, w
        std::array<float, 3> translation{};
    };
    struct Morph {
        std::string first{};
        std::string second{};
    };
    struct Hull {
        std::vector<float> points{}; // three a point
        std::vector<std::uint16_t> corners{};
    };

    std::vector<Link> links{};
    std::vector<std::uint32_t> blockTypes{};
    std::uint32_t version = 0; // 1 to 4
    std::string name{};
    std::vector<Element> elements{};
    std::vector<ElementLink> elementLinks{};
    std::vector<Group> groups{};
    std::vector<InverseBind> inverseBinds{};
    std::vector<Morph> morphs{};
    Hull bounds{};
    std::vector<Hull> hulls{};
    bool hasHulls = false; // version 4 with a readable hull tail

    // The first element of `kind` in the link's element order, skipping numbers past the element list.
    const Element* find(const ElementLink& link, std::uint32_t kind) const;
};

Mesh parseMesh(std::span<const std::uint8_t> bytes);
// The element's bytes as floats; refuses packed-byte formats.
std::vector<float> floats(const Element& element);
// The n-th element of `kind` in the link, expanded through the kind's index list; empty when there is none
// or an index reaches past the data.
std::vector<float> vertexFloats(const Mesh& mesh, const ElementLink& link, std::uint32_t kind, std::size_t n);

} // namespace wrn::scenegraph

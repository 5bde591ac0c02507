#pragma once

#include "support/character_install.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// The install the new-character face target reads and the input's form, shared by the target and its seeds. The
// input is up to kMostReplacements pieces, each a byte naming what it replaces, a 16-bit little-endian length and
// that many bytes (fewer where the input ends): 0 names the first parent's face shape, n the install's resource
// n - 1 counted round, its skin resources first, then its scene resources.
namespace wrn::fuzz {

inline constexpr std::size_t kMostReplacements = 8;

struct Replacement {
    std::uint8_t what = 0;
    std::vector<std::uint8_t> bytes{};
};

inline std::vector<Replacement> replacementsOf(std::span<const std::uint8_t> input) {
    std::vector<Replacement> pieces;
    while (input.size() >= 3 && pieces.size() < kMostReplacements) {
        const std::size_t size = std::min<std::size_t>(std::size_t(input[1] | input[2] << 8), input.size() - 3);
        pieces.push_back({input[0], {input.begin() + 3, input.begin() + 3 + static_cast<std::ptrdiff_t>(size)}});
        input = input.subspan(3 + size);
    }
    return pieces;
}

inline std::vector<std::uint8_t> replacementBytes(const std::vector<Replacement>& pieces) {
    std::vector<std::uint8_t> out;
    for (const Replacement& piece : pieces) {
        out.insert(out.end(), {piece.what, static_cast<std::uint8_t>(piece.bytes.size()),
                               static_cast<std::uint8_t>(piece.bytes.size() >> 8)});
        out.insert(out.end(), piece.bytes.begin(), piece.bytes.end());
    }
    return out;
}

// The whole new-character install, with a skeleton "skel" holding both grips under its head.
class CharacterFacesInstall : public test::CharacterInstall {
public:
    CharacterFacesInstall() {
        add(test::modelResources({.name = "skel",
                                  .roots = {1},
                                  .nodes = {{.name = "root", .children = {2}},
                                            {.name = "head", .children = {3, 4}},
                                            {.name = "glasses_grip", .position = {1, 2, 3}},
                                            {.name = "mouth_grip", .position = {4, 5, 6}, .rotation = {0, 1, 0, 0}}}}));
    }

    std::size_t resourceCount() const { return skinResources.size() + sceneResources.size(); }

    test::SceneResource& resource(std::size_t number) {
        const std::size_t at = number % resourceCount();
        return at < skinResources.size() ? skinResources[at] : sceneResources[at - skinResources.size()];
    }

    // The piece's byte naming the resource of the key; 0 when the install holds none or it can't be named.
    std::uint8_t numberOf(const dbpf::ResourceKey& key) {
        for (std::size_t at = 0; at < resourceCount() && at < 255; ++at)
            if (resource(at).key == key) return static_cast<std::uint8_t>(at + 1);
        return 0;
    }
};

} // namespace wrn::fuzz

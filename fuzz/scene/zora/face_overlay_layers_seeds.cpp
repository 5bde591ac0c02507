/*
 * Builds three inputs for the face overlay target, each a property set, a reference list and a
 * material framed by their lengths. overlayInput makes the pieces in the order in which the target
 * cuts them, and appendPiece frames each one. Another order would hand a piece to the wrong
 * reader.
 */
#include "seed_sink.h"
#include "support/catalog_package.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

// An overlay whose first link is its material, one whose material index lies past its list, and one whose list
// links nothing.
namespace {

void appendPiece(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& piece) {
    // Low byte first: a piece of 300 bytes starts with 44, 1. Two bytes hold lengths up to 65535.
    out.push_back(static_cast<std::uint8_t>(piece.size()));
    out.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    out.insert(out.end(), piece.begin(), piece.end());
}

std::vector<std::uint8_t> overlayInput(const char* index, bool linked) {
    using namespace wrn::test;
    const wrn::dbpf::ResourceKey material = sceneKey(scenetype::kTxmt, "o_txmt");
    std::vector<wrn::scenegraph::Link> links;
    if (linked) links.push_back({material.type, material.group, material.instance, material.instanceHigh});
    std::vector<std::uint8_t> out;
    appendPiece(out, propertySet({{"materialkeyidx", index}}));
    appendPiece(out, referenceList(links));
    appendPiece(out, materialResource({.name = "o_txmt", .properties = {{"stdMatBaseTextureName", "o_t"}}}).bytes);
    return out;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("overlay.bin", overlayInput("0", true));
    // The list holds one link, at position 0, so 1 is the first index past it.
    seeds.add("past-list.bin", overlayInput("1", true));
    seeds.add("no-links.bin", overlayInput("0", false));
}

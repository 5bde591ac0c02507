/*
 * Writes two inputs for the look target, each holding age data, a part's property set, a model and
 * a material. input builds the pieces in the order in which the target cuts them, and append puts
 * the length before each. Both seeds share the part, model and material and differ in their age
 * data.
 */
#include "seed_sink.h"
#include "support/catalog_package.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

// A Zora wearing one face part in its everyday lists, the part with a model whose shape draws a face and a
// material listing overlay families.
namespace {

using Bytes = std::vector<std::uint8_t>;

void append(Bytes& input, const Bytes& piece) {
    input.push_back(static_cast<std::uint8_t>(piece.size()));
    input.push_back(static_cast<std::uint8_t>(piece.size() >> 8));
    input.insert(input.end(), piece.begin(), piece.end());
}

Bytes input(const wrn::test::TextValues& ageData, const wrn::test::TextValues& part) {
    using namespace wrn::test;
    Bytes bytes;
    append(bytes, propertySet(ageData));
    append(bytes, propertySet(part));
    // Only the builder's first resource is kept; the target installs it under the key of m_cres.
    append(bytes, modelResources({.name = "m", .roots = {1}, .nodes = {{.name = "root"}}}).front().bytes);
    append(
        bytes,
        materialResource({.name = "t_txmt", .properties = {{"cafNumOverlays", "1"}, {"cafOverlay0", "Brow,x"}}}).bytes);
    return bytes;
}

} // namespace

void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::ageDataValues;
    // In the target's reference list for the part, 0 is the model and 1 the material, so the
    // override gives subset face the material.
    const test::TextValues part{{"resourcekeyidx", "0"},
                                {"numoverrides", "1"},
                                {"override0resourcekeyidx", "1"},
                                {"override0subset", "face"},
                                {"flags", "2"}};
    // The braced entries stay at 0 and 1, the positions of the target's two character references,
    // which both name the one part.
    seeds.add("face.bin", input(ageDataValues({{"activecat", "1"}, {"stretch", "1.5"}},
                                              {{0x10002, {0}}, {0x10001, {1}}, {0x10008, {0}}}),
                                part));
    seeds.add("skin.bin", input(ageDataValues({{"activecat", "128"}, {"species", "2"}, {"petbodyoption", "1"}},
                                              {{0x800008, {0, 1}}, {0x800001, {0}}, {0x8000001, {1}}}),
                                part));
}

/*
 * Builds whole character packages as starting inputs for the target that rewrites outfits and
 * rebuilds faces, with one pick byte in front. A package is put together as an image, given its
 * resources and written to bytes, and only then gets the pick byte. The face variant starts from
 * that result: it strips the byte, reads the package back, adds face resources that refer to each
 * other by hashed name, and writes it again with another pick. Entry numbers in the age data are
 * places in the resource list.
 */
#include "formats/code/propset.h"
#include "formats/hash.h"
#include "formats/package/package_image.h"
#include "seed_sink.h"
#include "sim/saving/characters/character_file.h"
#include "sim/saving/characters/character_look.h"
#include "support/rcol_builder.h"

#include <bit>
#include <cstring>

namespace {

using Bytes = std::vector<std::uint8_t>;
using wrn::propset::Property;

// The count at offset 280 takes four bytes, so its 10 covers exactly what is left: 280 + 4 + 10 =
// 294. Change the size and the count together.
Bytes templateDefinition() {
    Bytes bytes(294, 0);
    const std::uint32_t length = 10;
    std::memcpy(bytes.data() + 280, &length, 4);
    return bytes;
}

// A new character file of the template, with age data, a resource list and pictures of two ages.
Bytes characterFile(bool withSkeleton, bool compressed) {
    using namespace wrn;
    // The flag compresses nothing here; it only makes the second resource a longer run of equal
    // bytes, 400 instead of 20.
    const std::vector<sim::TemplateResource> templates = {
        {{0x4F424A44, 0x7F00B002, 0x80, 0}, templateDefinition()},
        {{0x12345678, 0x7F00B002, 2, 0}, Bytes(compressed ? 400 : 20, 'a')}};
    sim::NewCharacter character;
    character.fileName = "N001_User00000";
    character.firstName = "Ann";
    dbpf::PackageImage image = sim::newCharacterPackage(templates, character, Bytes{1, 2, 3, 4});
    // Six keys that differ only in their instance, 0 to 5, so entry number n finds instance n. The
    // numbers 3, 4 and 5 used below need at least this many.
    std::vector<dbpf::ResourceKey> list;
    for (std::uint32_t n = 0; n < 6; ++n)
        list.push_back({0x0C560F39, 0x1C000000, n, 0});
    // Numbers sit in the word field and texts in the field after it, so the float goes in as its
    // bits: 1.0f is 0x3F800000. The text "2" of ls0 has to match the number of le0_ entries.
    std::vector<Property> properties = {{propset::AnyUint32, "age", 8, {}, {}},
                                        {propset::AnyUint32, "listcnt", 1, {}, {}},
                                        {propset::AnyString, "ls0", 0, "2", {}},
                                        {propset::AnyString, "lk0", 0, "7", {}},
                                        {propset::AnyUint32, "le0_0", 3, {}, {}},
                                        {propset::AnyUint32, "le0_1", 4, {}, {}},
                                        {propset::AnyFloat32, "stretch", std::bit_cast<std::uint32_t>(1.0f), {}, {}},
                                        {propset::AnyUint32, "hairtone", 2, {}, {}}};
    // 5 is the last place in the list, apart from places 3 and 4 that the outfit entries use.
    if (withSkeleton) properties.push_back({propset::AnyUint32, "skeletonkeyidx", 5, {}, {}});
    sim::character_detail::add(image, sim::kAgeDataKey, propset::writeBinary(properties));
    sim::character_detail::add(image, sim::kResourceListKey, sim::resourceList(list));
    for (std::uint32_t instance : {8u, 2048u, 4u})
        sim::character_detail::add(image, {0x856DDBAC, 0xFFFFFFFF, instance, 0}, Bytes(30, 'p'));
    Bytes file = dbpf::writeImage(image);
    // Zero sets none of the look's bits, so the rewrite runs with an empty look unless a caller
    // overwrites this byte.
    file.insert(file.begin(), 0); // the look picked by the first byte
    return file;
}

// Splits the 64-bit hash of the name over the key's two halves: 0x1122334455667788 gives instance
// 0x55667788 and high instance 0x11223344.
wrn::dbpf::ResourceKey named(std::uint32_t type, const char* name) {
    const std::uint64_t key = wrn::hash::scenegraphKey(name);
    return {type, 0xFFFFFFFF, std::uint32_t(key), std::uint32_t(key >> 32)};
}

// The new file with one face of its age: face part, model, shape, node, face material and its texture.
Bytes faceFile(bool compressed) {
    using namespace wrn;
    Bytes file = characterFile(false, compressed);
    // The package reader has to start at the package's own first byte, so the pick goes before the
    // image is read.
    file.erase(file.begin());
    dbpf::PackageImage image = dbpf::readImage(file);
    const dbpf::ResourceKey model = named(0xE519C933, "age8_0_cres");
    const dbpf::ResourceKey shape = named(0xFC6EB1F7, "age8_00_shpe");
    sim::character_detail::add(image, {0xEBCF3E27, 0xFFFFFFFF, 1, 0},
                               propset::writeBinary({{propset::AnyUint32, "age", 8, {}, {}}}));
    // Face part 1's list is the age data's.
    for (dbpf::StoredResource& resource : image.resources)
        if (resource.key == sim::kResourceListKey)
            resource = dbpf::storeResource(resource.key, sim::resourceList(std::vector{model}));
    // The model reaches the shape through this link, which has to repeat all four parts of the
    // shape's key.
    sim::character_detail::add(image, model,
                               test::rcolResource({test::resourceNodeBlock({.resourceName = "m", .nodeName = "m"})},
                                                  {{shape.type, shape.group, shape.instance, shape.instanceHigh}},
                                                  test::Versioned::Yes));
    sim::character_detail::add(
        image, shape,
        test::rcolResource({test::shapeBlock(
            {.name = "s", .items = {{.modelName = "age8_0_gmnd"}}, .parts = {{"face", "Face", 0, {}, 0}}})}));
    sim::character_detail::add(image, named(0x7BA3838C, "age8_0_gmnd"), Bytes{1});
    // The shape's part says "Face" while this key hashes "Face_txmt"; likewise the material's
    // texture "skin" is stored under "skin_txtr".
    sim::character_detail::add(
        image, named(0x49596978, "Face_txmt"),
        test::rcolResource({test::materialBlock({.name = "Face_txmt",
                                                 .properties = {{"paramAge", "8"}, {"stdMatBaseTextureName", "skin"}},
                                                 .textures = {"skin"}})}));
    sim::character_detail::add(image, named(0x1C4A276C, "skin_txtr"), Bytes{2});
    file = dbpf::writeImage(image);
    // Only the top bit is set, which sends the target down the rebuild path, where the look isn't
    // used.
    file.insert(file.begin(), 0x80); // the face rebuilt
    return file;
}

} // namespace

// Character files as a new Zora's file is made, with and without a skeleton among the outfit entries and
// compressed resources, and with a face to rebuild.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("plain.package", characterFile(false, false));
    seeds.add("skeleton-compressed.package", characterFile(true, true));
    Bytes everyLook = characterFile(true, false);
    // All seven look bits with the top bit clear: two outfit lists, of two parts and one, and the
    // texts "1.25", "12abc" and "3". The byte is already there, so it is replaced, not inserted.
    everyLook[0] = 0x7F;
    seeds.add("every-look.package", everyLook);
    seeds.add("face.package", faceFile(false));
    seeds.add("face-compressed.package", faceFile(true));
}

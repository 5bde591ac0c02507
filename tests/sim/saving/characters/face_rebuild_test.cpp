/*
 * Builds a character package in memory, has rebuildFace replace its face material, and checks
 * which resources remain, in what order and with what content. MadeFile supplies the starting file
 * and each test changes a few entries before bytes() packs them; keysOf() and bytesUnder() then
 * read the rebuilt package. Resources find each other by key, from face part to resource list,
 * model, shape, material and texture, so the names given to the helpers have to match for a chain
 * to hold. The last test writes the rebuilt bytes into a save folder and checks that a failed
 * commit leaves the old file alone.
 */
#include "sim/saving/characters/face_rebuild.h"

#include "formats/code/propset.h"
#include "formats/hash.h"
#include "formats/package/dbpf_package.h"
#include "formats/package/package_image.h"
#include "formats/package/qfs.h"
#include "formats/scenegraph/rcol.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "sim/saving/characters/character_look.h"
#include "sim/saving/characters/face_materials.h"
#include "support/failure.h"
#include "support/raw_package.h"
#include "support/rcol_builder.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using dbpf::ResourceKey;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kFacePart = 0xEBCF3E27;
constexpr std::uint32_t kAgeData = 0xAC598EAC;
constexpr std::uint32_t kModel = 0xE519C933;
constexpr std::uint32_t kNode = 0x7BA3838C;
constexpr std::uint32_t kShape = 0xFC6EB1F7;
constexpr std::uint32_t kMaterial = 0x49596978;
constexpr std::uint32_t kTexture = 0x1C4A276C;
// A face part and its resource list belong together by sharing an instance number: own(kFacePart,
// 2) goes with own(kList, 2).
constexpr std::uint32_t kList = 0xAC506764;
constexpr std::uint32_t kPicture = 0x856DDBAC;
constexpr std::uint32_t kMesh = 0xAC4F8687;
// The number the search for a free material name starts from. The same value also serves as a
// resource type in MadeFile, without any connection.
constexpr std::uint32_t kGuid = 0x12345678;

// Splits the 64-bit hash of the name into the two instance halves. A resource is found under this
// key only if the text is the same, ending included.
ResourceKey named(std::uint32_t type, const std::string& name) {
    const std::uint64_t key = hash::scenegraphKey(name);
    return {type, 0xFFFFFFFF, std::uint32_t(key), std::uint32_t(key >> 32)};
}
ResourceKey own(std::uint32_t type, std::uint32_t instance) { return {type, 0xFFFFFFFF, instance, 0}; }
// Joins the halves that named() splits, giving the form the set of used names holds. The high half
// is widened before the shift, as shifting a 32-bit value by 32 would be undefined.
std::uint64_t number(const ResourceKey& key) { return std::uint64_t{key.instanceHigh} << 32 | key.instance; }

// Without an age the property is left out altogether, which is not the same as an age of 0 written
// down.
Bytes ageSet(std::optional<std::uint32_t> age) {
    std::vector<propset::Property> properties = {{propset::AnyString, "name", 0, "x", {}}};
    if (age) properties.push_back({propset::AnyUint32, "age", *age, {}, {}});
    return propset::writeBinary(properties);
}

test::LinkSpec spec(const ResourceKey& key) { return {key.type, key.group, key.instance, key.instanceHigh}; }

// The links are what leads from a model to its shapes. The node itself has a fixed name, so models
// differ in nothing but their links.
Bytes model(const std::vector<ResourceKey>& links) {
    std::vector<test::LinkSpec> specs;
    for (const ResourceKey& key : links)
        specs.push_back(spec(key));
    return test::rcolResource({test::resourceNodeBlock({.resourceName = "m", .nodeName = "m"})}, specs,
                              test::Versioned::Yes);
}

// Each pair is a subset and the material it wears. Material names are given without the _txmt
// ending that their keys have.
Bytes shape(const std::string& node, const std::vector<std::pair<std::string, std::string>>& parts) {
    test::ShapeSpec shapeSpec{.name = "s", .nodeName = "s", .items = {{.modelName = node}}};
    for (const auto& [subset, material] : parts)
        shapeSpec.parts.push_back({subset, material, 0, {}, 0});
    return test::rcolResource({test::shapeBlock(shapeSpec)});
}

Bytes material(const std::string& name, const std::vector<std::string>& textures,
               std::vector<std::pair<std::string, std::string>> properties = {{"paramAge", "3"},
                                                                              {"paramGender", "1"}}) {
    // Added to whatever properties the caller gives, so even a material made with an empty list
    // has this one.
    properties.push_back({"stdMatBaseTextureName", "skin"});
    return test::rcolResource(
        {test::materialBlock({.name = name + "_txmt", .properties = properties, .textures = textures})});
}

// A made Zora's file at age 3: face part 1 with its model, shape (whose "face" part wears "OldFace"), geometry
// node, material and one of its two textures; face part 2 with an overlay model; face part 3 of age 5 with its
// own face; a picture, a stray texture, a mesh and a resource of another type.
struct MadeFile {
    std::vector<test::RawEntry> entries;
    // Empty means that the file has no compression directory and stores everything plain.
    std::optional<std::vector<ResourceKey>> directory; // the keys stored compressed

    // A key the file holds gets the new bytes in its place.
    void add(const ResourceKey& key, Bytes bytes) {
        // Replacing in place keeps the entry's position, which the tests rely on when they compare
        // key order; only a new key goes to the end.
        for (test::RawEntry& entry : entries)
            if (ResourceKey{entry.type, entry.group, entry.instance, entry.instanceHigh} == key) {
                entry.bytes = std::move(bytes);
                return;
            }
        entries.push_back({key.type, key.group, key.instance, key.instanceHigh, std::move(bytes), {}, {}});
    }
    void erase(const ResourceKey& key) {
        std::erase_if(entries, [&](const test::RawEntry& entry) {
            return ResourceKey{entry.type, entry.group, entry.instance, entry.instanceHigh} == key;
        });
    }

    // The order of the calls is the order in the file, and the expected key lists follow it. The
    // model age3_0_cres, for one, is entry 3, which a later test picks by that number.
    MadeFile() {
        add(kAgeDataKey, ageSet(3));
        add(own(kFacePart, 1), ageSet(3));
        add(own(kList, 1), resourceList(std::vector<ResourceKey>{named(kModel, "age3_0_cres"), own(kMesh, 1)}));
        // The second link names a mesh the file doesn't hold, so the rebuild has to put up with a
        // link that leads nowhere.
        add(named(kModel, "age3_0_cres"), model({named(kShape, "age3_00_shpe"), named(kMesh, "x")}));
        // OldFace is worn by two parts in different case and Hair by a third, to show that the new
        // name goes to each part wearing the old material, whatever its subset or case.
        add(named(kShape, "age3_00_shpe"),
            shape("age3_0_gmnd", {{"face", "OldFace"}, {"lashes", "OLDFACE"}, {"hair", "Hair"}}));
        add(named(kNode, "age3_0_gmnd"), {1});
        // The material's own name has a group prefix while its key is made without one. The
        // texture "gone" isn't in the file, and "skin" is.
        add(named(kMaterial, "OldFace_txmt"), material("#0x6f000001!OldFace", {"skin", "gone"}));
        add(named(kMaterial, "Hair_txmt"), material("Hair", {}));
        add(named(kTexture, "skin_txtr"), {2});
        add(own(kFacePart, 2), ageSet(3));
        add(own(kList, 2), resourceList(std::vector<ResourceKey>{named(kModel, "age3_2_cres")}));
        add(named(kModel, "age3_2_cres"), model({named(kShape, "age3_20_shpe")}));
        // This overlay's part is called "face" as well, yet its material Glasses must come through
        // unchanged.
        add(named(kShape, "age3_20_shpe"), shape("", {{"face", "Glasses"}}));
        add(named(kMaterial, "Glasses_txmt"), material("Glasses", {}));
        // Ages have to be equal. The bits of 5 and 3 overlap, but this face part still doesn't
        // count as one of age 3.
        add(own(kFacePart, 3), ageSet(5));
        add(own(kList, 3), resourceList(std::vector<ResourceKey>{named(kModel, "age5_0_cres")}));
        add(named(kModel, "age5_0_cres"), model({named(kShape, "age5_00_shpe")}));
        add(named(kShape, "age5_00_shpe"), shape("age5_0_gmnd", {{"face", "Older"}}));
        add(named(kMaterial, "Older_txmt"), material("Older", {}));
        add(own(kPicture, 3), {3});
        add(named(kTexture, "stray_txtr"), {4});
        add(own(kMesh, 1), {5, 6, 7});
        add({0x12345678, 0xFFFFFFFF, 1, 0}, {8});
    }

    // Without a directory nothing is listed, so the optional is tested before it is read.
    bool listed(const test::RawEntry& entry) const {
        const ResourceKey key{entry.type, entry.group, entry.instance, entry.instanceHigh};
        return directory && std::ranges::find(*directory, key) != directory->end();
    }

    // Listed resources are stored QFS-compressed, in the directory's order.
    Bytes bytes() const {
        test::RawPackageBuilder builder;
        builder.indexMinorVersion = 2;
        std::vector<test::RawCompressionRecord> records;
        // Taken by value, so compressing the bytes for the package leaves the entries as they
        // were.
        for (test::RawEntry entry : entries) {
            if (listed(entry)) {
                // The record needs the uncompressed size, so it has to be made before the next
                // step replaces the bytes.
                records.push_back({entry.type, entry.group, entry.instance, entry.instanceHigh,
                                   static_cast<std::uint32_t>(entry.bytes.size())});
                entry.bytes = qfs::compress(entry.bytes);
            }
            builder.add(entry);
        }
        // The directory is added after the loop, when the record of each listed entry is known.
        if (directory) builder.addCompressionDirectory(records);
        return builder.build();
    }
};

// The single layer is what makes the rebuilt material report "1" under cafNumOverlays.
FaceOverlays overlays() {
    FaceOverlays result;
    result.skinMaterial = "skin";
    result.layers = {{"brow", "browMaterial"}};
    result.overlayEntries = {"a"};
    return result;
}

// By default no name is taken in the folder and the search starts at kGuid.
Bytes rebuilt(const Bytes& file, const std::set<std::uint64_t>& used = {}, std::uint32_t guid = kGuid) {
    return rebuildFace(file, overlays(), guid, used);
}

// Keeps the order in which the package stores its resources, so comparing two results also
// compares positions.
std::vector<ResourceKey> keysOf(const Bytes& file) {
    std::vector<ResourceKey> keys;
    for (const dbpf::StoredResource& resource : dbpf::readImage(file).resources)
        keys.push_back(resource.key);
    return keys;
}

// An absent key gives empty bytes and not a failure.
Bytes bytesUnder(const Bytes& file, const ResourceKey& key) {
    dbpf::Package package{std::span<const std::uint8_t>(file)};
    for (const dbpf::IndexEntry& entry : package.entries)
        if (entry.key == key) return package.read(entry);
    return {};
}

// The 3 and the 1 are the paramAge and paramGender that material() writes by default, so this is
// the name to expect for a face made from MadeFile.
std::string firstName(std::uint32_t number) { return faceMaterialName(number, 3, 1); }

// Each case changes one complete file just enough to meet one refusal, and the text shows which
// check stopped it.
TEST(RebuildFace, RefusesFilesWhoseFaceCantBeRebuilt) {
    const std::string unknown = "the character file holds records whose rebuild is not known yet";
    const std::string notFirst = "the character file's face parts of the Zora's age aren't its first ones";
    // The two unknown records are empty, so their type alone is enough for a refusal. For the
    // notFirst cases the parts' ages become 3, 1, 3 and then 1, 3, 1 against a file age of 3: the
    // matching parts must start at part 1 and have no gap. In the last case part 2 still leads to
    // Glasses, a "face" material the file holds, but it doesn't stand in for the face of part 1.
    const std::vector<std::pair<std::function<void(MadeFile&)>, std::string>> cases = {
        {[](MadeFile& f) {
             f.add({0x65245517, 0x1234, 9, 9}, {});
         },
         unknown},
        {[](MadeFile& f) {
             f.add({0xFC700D40, 0, 0, 0}, {});
         },
         unknown},
        {[](MadeFile& f) { f.erase(kAgeDataKey); }, "the character file has no age data"},
        {[](MadeFile& f) { f.add(kAgeDataKey, ageSet(4)); }, "the character file has no face part of the Zora's age"},
        {[](MadeFile& f) { f.add(own(kFacePart, 2), ageSet(1)), f.add(own(kFacePart, 3), ageSet(3)); }, notFirst},
        {[](MadeFile& f) { f.add(own(kFacePart, 1), ageSet(1)), f.add(own(kFacePart, 3), ageSet(1)); }, notFirst},
        {[](MadeFile& f) { f.erase(named(kMaterial, "OldFace_txmt")); },
         "the character file's face has no face material"},
        {[](MadeFile& f) { f.erase(own(kList, 1)); }, "the character file's face has no face material"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // A fresh file for each case, so one change can't carry over into the next.
        MadeFile file;
        cases[i].first(file);
        EXPECT_EQ(test::failureOf([&] { rebuilt(file.bytes()); }), cases[i].second) << i;
    }
}

// Two missing ages match each other. Part 1 stays, while part 2 with its written age of 3 no
// longer belongs to the file's age and goes.
TEST(RebuildFace, CountsAFacePartWithoutAnAgeWithAnAgeDataWithoutOne) {
    MadeFile file;
    file.add(kAgeDataKey, ageSet(std::nullopt));
    file.add(own(kFacePart, 1), ageSet(std::nullopt));
    const std::vector<ResourceKey> keys = keysOf(rebuilt(file.bytes()));
    EXPECT_NE(std::ranges::find(keys, own(kFacePart, 1)), keys.end());
    EXPECT_EQ(std::ranges::find(keys, own(kFacePart, 2)), keys.end());
}

// Of the 23 entries 16 remain. Face part 3 goes with its list, model, shape and material, and so
// do the picture and the stray texture, which nothing kept leads to.
TEST(RebuildFace, KeepsWhatTheFaceReachesAndRemovesTheOtherLookResources) {
    const Bytes result = rebuilt(MadeFile().bytes());
    dbpf::verifyPackage(result);
    // Stands where OldFace_txmt stood, at position 6, so the new material takes over the old one's
    // place in the file and isn't added at the end.
    const ResourceKey fresh = named(kMaterial, firstName(kGuid) + "_txmt");
    const std::vector<ResourceKey> expected = {kAgeDataKey,
                                               own(kFacePart, 1),
                                               own(kList, 1),
                                               named(kModel, "age3_0_cres"),
                                               named(kShape, "age3_00_shpe"),
                                               named(kNode, "age3_0_gmnd"),
                                               fresh,
                                               named(kMaterial, "Hair_txmt"),
                                               named(kTexture, "skin_txtr"),
                                               own(kFacePart, 2),
                                               own(kList, 2),
                                               named(kModel, "age3_2_cres"),
                                               named(kShape, "age3_20_shpe"),
                                               named(kMaterial, "Glasses_txmt"),
                                               own(kMesh, 1),
                                               {0x12345678, 0xFFFFFFFF, 1, 0}};
    EXPECT_EQ(keysOf(result), expected);
    const MadeFile made;
    EXPECT_EQ(bytesUnder(result, own(kMesh, 1)), (Bytes{5, 6, 7}));
    // Entry 3 is this model. It names the shape by key and that key doesn't change, so its bytes
    // have to stay the same.
    EXPECT_EQ(bytesUnder(result, named(kModel, "age3_0_cres")), made.entries[3].bytes);

    const scenegraph::Material material = scenegraph::parseMaterial(bytesUnder(result, fresh));
    // The group prefix of the old name is kept and only the part after it is new.
    EXPECT_EQ(material.name, "#0x6f000001!" + firstName(kGuid) + "_txmt");
    EXPECT_EQ(material.properties.at("cafNumOverlays"), "1");
    const scenegraph::Shape face = scenegraph::parseShape(bytesUnder(result, named(kShape, "age3_00_shpe")));
    ASSERT_EQ(face.parts.size(), 3u);
    // The shape gets the new name in lower case, while Hair, which isn't replaced, keeps its
    // spelling.
    EXPECT_EQ(face.parts[0].material, hash::lowered(firstName(kGuid)));
    EXPECT_EQ(face.parts[1].material, hash::lowered(firstName(kGuid)));
    EXPECT_EQ(face.parts[2].material, "Hair");

    // Rebuilt again it takes the next free name and removes nothing more.
    const Bytes again = rebuilt(result);
    std::vector<ResourceKey> next = expected;
    // The first name now belongs to the file itself, so the search moves on to kGuid + 1 and the
    // earlier new material is replaced in its turn.
    next[6] = named(kMaterial, firstName(kGuid + 1) + "_txmt");
    EXPECT_EQ(keysOf(again), next);
}

// The search counts up by one from the given number and skips names used in the folder as well as
// names in the file.
TEST(RebuildFace, TakesTheFirstNameThatNeitherTheFolderNorTheFileUses) {
    MadeFile file;
    // No shape wears this material, but its name counts as taken all the same. With kGuid used in
    // the folder and kGuid + 1 here, kGuid + 2 is the first free one.
    file.add(named(kMaterial, firstName(kGuid + 1) + "_txmt"), material("x", {}));
    const std::set<std::uint64_t> used = {number(named(kMaterial, firstName(kGuid) + "_txmt"))};
    const std::vector<ResourceKey> keys = keysOf(rebuilt(file.bytes(), used));
    EXPECT_NE(std::ranges::find(keys, named(kMaterial, firstName(kGuid + 2) + "_txmt")), keys.end());

    // With the highest number taken the count wraps round to 0 and goes on from there.
    const std::set<std::uint64_t> top = {number(named(kMaterial, firstName(0xFFFFFFFF) + "_txmt"))};
    const std::vector<ResourceKey> wrapped = keysOf(rebuilt(MadeFile().bytes(), top, 0xFFFFFFFF));
    EXPECT_NE(std::ranges::find(wrapped, named(kMaterial, firstName(0) + "_txmt")), wrapped.end());

    // Takes the 0x100000 names, 1048576 of them, that follow from kGuid on. The search has to end
    // with a failure then and not run on.
    std::set<std::uint64_t> all;
    for (std::uint32_t i = 0; i < 0x100000; ++i)
        all.insert(number(named(kMaterial, firstName(kGuid + i) + "_txmt")));
    EXPECT_EQ(test::failureOf([&] { rebuilt(MadeFile().bytes(), all); }), "no free face material name");
}

// Checks the order of the directory's keys, which is kept apart from the order of the resources
// themselves.
TEST(RebuildFace, PutsTheNewMaterialInTheOldOnesPlaceOfTheCompressionDirectory) {
    MadeFile file;
    const ResourceKey old = named(kMaterial, "OldFace_txmt");
    const ResourceKey stray = named(kTexture, "stray_txtr");
    // Long enough that the new material is stored compressed, so the written directory lists it.
    file.add(old, material("#0x6f000001!OldFace", {"skin"},
                           {{"paramAge", "3"}, {"paramGender", "1"}, {"note", std::string(4000, 'x')}}));
    // One entry that is replaced, one that is removed and one that stays, so each way of treating
    // an old directory key is covered.
    file.directory = std::vector<ResourceKey>{old, stray, own(kMesh, 1)};
    const dbpf::PackageImage image = dbpf::readImage(rebuilt(file.bytes()));
    // The stray texture's key goes with it; the face shape, stored anew and compressed now, comes after the list.
    EXPECT_EQ(image.directoryKeys, (std::vector<ResourceKey>{named(kMaterial, firstName(kGuid) + "_txmt"),
                                                             own(kMesh, 1), named(kShape, "age3_00_shpe")}));
}

// A newborn's file has a face part for every later age; rebuilt as a baby it keeps only the baby's face.
TEST(RebuildFace, KeepsOnlyTheBabysFaceOfANewbornsSevenFaceParts) {
    MadeFile file;
    file.entries.clear();
    file.add(kAgeDataKey, ageSet(1));
    std::vector<ResourceKey> kept = {kAgeDataKey};
    for (std::uint32_t part = 1; part <= 7; ++part) {
        const std::string age = std::to_string(part);
        const ResourceKey model = named(kModel, "age" + age + "_0_cres");
        const ResourceKey shapeKey = named(kShape, "age" + age + "_00_shpe");
        // Gives the ages 1, 2, 4 and so on up to 64, one bit for each part, so only part 1 equals
        // the file's age of 1.
        file.add(own(kFacePart, part), ageSet(1u << (part - 1)));
        file.add(own(kList, part), resourceList(std::vector<ResourceKey>{model}));
        // The local variable model hides the helper function of that name, so the call has to be
        // qualified.
        file.add(model, ::wrn::sim::model({shapeKey}));
        file.add(shapeKey, shape("", {{"face", "Face" + age}}));
        file.add(named(kMaterial, "Face" + age + "_txmt"), material("Face" + age, {}));
        // Collects the keys in the order they were added. The material is left out here because
        // its key changes.
        if (part == 1) kept.insert(kept.end(), {own(kFacePart, 1), own(kList, 1), model, shapeKey});
    }
    // Comes last because Face1_txmt was added right after the shape and the new material takes its
    // place.
    kept.push_back(named(kMaterial, firstName(kGuid) + "_txmt"));
    const Bytes result = rebuilt(file.bytes());
    EXPECT_EQ(keysOf(result), kept);
    dbpf::verifyPackage(result);
}

// Naming one model over and over costs no more than naming it once, and changes nothing.
TEST(RebuildFace, ReadsAModelNamedManyTimesOnce) {
    MadeFile file;
    // Both files leave the mesh out of this list, so they differ only in how often the model is
    // named.
    file.add(own(kList, 1), resourceList(std::vector<ResourceKey>(100000, named(kModel, "age3_0_cres"))));
    MadeFile once;
    once.add(own(kList, 1), resourceList(std::vector<ResourceKey>{named(kModel, "age3_0_cres")}));
    EXPECT_EQ(keysOf(rebuilt(file.bytes())), keysOf(rebuilt(once.bytes())));
}

// A "face" part whose material the file doesn't hold is passed over; a material without "paramAge" and
// "paramGender" names the new one for age and gender 0.
TEST(RebuildFace, ChoosesTheFirstFacePartWhoseMaterialTheFileHolds) {
    // Both parts are called "face", but no Missing_txmt exists, so the choice falls on the second.
    MadeFile file;
    file.add(named(kShape, "age3_00_shpe"), shape("age3_0_gmnd", {{"face", "Missing"}, {"face", "OldFace"}}));
    file.add(named(kMaterial, "OldFace_txmt"), material("OldFace", {}, {}));
    const Bytes result = rebuilt(file.bytes());
    // The number is still kGuid; only age and gender fall back to 0, so the name differs from
    // firstName(kGuid).
    const std::string name = faceMaterialName(kGuid, 0, 0);
    const std::vector<ResourceKey> keys = keysOf(result);
    EXPECT_NE(std::ranges::find(keys, named(kMaterial, name + "_txmt")), keys.end());
    const scenegraph::Shape face = scenegraph::parseShape(bytesUnder(result, named(kShape, "age3_00_shpe")));
    ASSERT_EQ(face.parts.size(), 2u);
    // The part that was passed over keeps its material name even though nothing stands behind it.
    EXPECT_EQ(face.parts[0].material, "Missing");
    EXPECT_EQ(face.parts[1].material, hash::lowered(name));
}

// The fixture supplies the neighborhood folder and the lock that each writer needs.
class FaceRebuildSave : public content::SaveFolderTest {};

TEST_F(FaceRebuildSave, TheRebuiltFileReplacesTheOldOneOnlyWhenTheCommitSucceeds) {
    const std::filesystem::path path = neighborhood / "Characters" / "N001_User00001.package";
    const Bytes old = MadeFile().bytes();
    test::writeFile(path, old);
    // Works on bytes in memory, so the file on disk stays as it is until a writer commits.
    const Bytes result = rebuilt(old);

    // Makes the swap onto this path fail, so the commit gets as far as replacing the file and has
    // to give up there.
    content::refuseSwapOnto(path);
    {
        // The inner block ends this writer after its failed commit, before a second one is made on
        // the same lock.
        content::SaveWriter writer(*lock);
        writer.add(path, result, content::SaveTarget::replace);
        EXPECT_THROW(writer.commit(), content::SaveError);
    }
    // After the failure the old file must still be there byte for byte, neither cut short nor
    // partly overwritten.
    EXPECT_EQ(test::readFile(path), old);

    // Lifts the refusal, so the same bytes, path and target now go through and the commit is the
    // one thing that differs.
    content::useSystemFileCalls();
    content::SaveWriter writer(*lock);
    writer.add(path, result, content::SaveTarget::replace);
    writer.commit();
    EXPECT_EQ(test::readFile(path), result);
}

} // namespace
} // namespace wrn::sim

/*
 * Checks how a character file is given a new outfit look, and the helpers this rests on: writing a
 * resource list, telling list properties apart and removing resources from an image. Most tests
 * build a small package holding age data and a resource list, rewrite it with a look and decode
 * the result into properties, keys and image. The two resources depend on each other, since the
 * outfit properties hold indexes into the list, and both must change together. The last test puts
 * the rewritten file through a save commit that fails and one that succeeds.
 */
#include "sim/saving/characters/character_look.h"

#include "content/save/save_writer.h"
#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/package/package_writer.h"
#include "support/comma_locale.h"
#include "support/save_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Keys = std::vector<dbpf::ResourceKey>;
using propset::Property;

constexpr std::uint32_t kPicture = 0x856DDBAC;

Property uintProperty(const std::string& key, std::uint32_t value) { return {propset::AnyUint32, key, value, {}, {}}; }
Property textProperty(const std::string& key, const std::string& text) {
    return {propset::AnyString, key, 0, text, {}};
}
// A float is kept as its bit pattern in the same 32-bit word the integers use, so tests compare
// words and need no tolerance.
Property floatProperty(const std::string& key, float value) {
    return {propset::AnyFloat32, key, std::bit_cast<std::uint32_t>(value), {}, {}};
}

dbpf::ResourceKey part(std::uint32_t n) { return {0x0C560F39, 0x1C000000, n, 0}; }

// The keys have instances 100 to 107, so the key at index i is part(100 + i).
Keys eightKeys() {
    Keys keys;
    for (std::uint32_t n = 0; n < 8; ++n)
        keys.push_back(part(100 + n));
    return keys;
}

// A character file of the age data and resource list, with the other resources around them.
Bytes characterFile(const std::vector<Property>& properties, const Keys& list,
                    std::vector<dbpf::ResourceKey> others = {}) {
    dbpf::PackageImage image;
    // Adds each resource to the data order as well; the two lists have to cover the same
    // resources.
    auto add = [&image](const dbpf::ResourceKey& key, const Bytes& bytes) {
        image.resources.push_back(dbpf::storeResource(key, bytes));
        image.dataOrder.push_back(image.resources.size() - 1);
    };
    add({0x4F424A44, 0xFFFFFFFF, 0x80, 0}, Bytes(300, 'd'));
    add(kAgeDataKey, propset::writeBinary(properties));
    add(kResourceListKey, resourceList(list));
    for (const dbpf::ResourceKey& key : others)
        add(key, Bytes(20, static_cast<std::uint8_t>(key.instance)));
    // Puts the directory after all the resources, in the index as well as in the data, so this has
    // to follow the last add.
    image.directoryIndexPlace = image.directoryDataPlace = image.resources.size();
    return dbpf::writeImage(image);
}

struct Rewritten {
    std::vector<Property> properties;
    Keys list;
    dbpf::PackageImage image;
};

// Decodes a file in two ways: the image keeps the resources as stored, while the package gives the
// contents from which properties and keys are parsed. Age data that can't be parsed makes value()
// throw and fails the test.
Rewritten read(const Bytes& file) {
    Rewritten result;
    result.image = dbpf::readImage(file);
    dbpf::Package package(file);
    for (const dbpf::IndexEntry& entry : package.entries) {
        if (entry.key == kAgeDataKey) result.properties = propset::readBinary(package.read(entry)).value();
        if (entry.key == kResourceListKey)
            for (const scenegraph::Link& link : reflist::parse(package.read(entry)))
                result.list.push_back({link.type, link.group, link.instance, link.instanceHigh});
    }
    return result;
}

std::vector<std::string> namesOf(const std::vector<Property>& properties) {
    std::vector<std::string> names;
    for (const Property& property : properties)
        names.push_back(property.key);
    return names;
}

// Returns the first property of that name and throws if there is none, so a missing property fails
// with its name in the message.
const Property& named(const std::vector<Property>& properties, const std::string& key) {
    for (const Property& property : properties)
        if (property.key == key) return property;
    throw std::runtime_error("no property " + key);
}

// Gives the message of the refusal, or an empty string if the rewrite went through, which matches
// none of the expected messages.
std::string refusal(const Bytes& file, const OutfitLook& look) {
    try {
        rewriteOutfitLook(file, look);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "";
}

// The eight-key file whose outfit entries start at 5.
std::vector<Property> outfitProperties() {
    // The le values 5, 6 and 7 are indexes into the resource list. The smallest is 5, so entries 0
    // to 4 form the head that a rewrite keeps. The lss, lks and les properties belong to the
    // standard outfits and point into the head.
    return {uintProperty("age", 0),        textProperty("ls0", "2"),   textProperty("lk0", "1"),
            uintProperty("le0_0", 5),      uintProperty("le0_1", 6),   textProperty("ls1", "1"),
            uintProperty("le1_0", 7),      uintProperty("listcnt", 2), textProperty("lss0", "1"),
            textProperty("lks0", "9"),     uintProperty("les0_0", 1),  uintProperty("listcntStd", 1),
            floatProperty("stretch", 1.0f)};
}

TEST(ResourceList, WritesTheMagicVersionCountAndKeysThatReadBack) {
    const Keys keys = {{1, 2, 3, 4}, {0xAABBCCDD, 5, 6, 0}};
    const Bytes bytes = resourceList(keys);
    // Twelve bytes of magic, version 2 and count, then 16 for each key: type, group, instance and
    // instance-high, low byte first. Two keys make 12 + 2 * 16 = 44 bytes.
    const Bytes expected = {0xEF, 0xBE, 0xAD, 0xDE, 2, 0, 0,    0,    2,    0,    0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0,
                            0,    0,    4,    0,    0, 0, 0xDD, 0xCC, 0xBB, 0xAA, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(bytes, expected);
    const std::vector<scenegraph::Link> links = reflist::parse(bytes);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[1].type, 0xAABBCCDDu);
    EXPECT_EQ(links[0].instanceHigh, 4u);
}

TEST(ResourceList, TellsOutfitListPropertiesFromTheStandardOutfitsAndOthers) {
    // A list property is ls, lk or le followed directly by a digit. That rules out lss0 and
    // les0_0, where another s follows, and a bare le.
    for (const char* name : {"ls0", "lk12", "le3_4"})
        EXPECT_TRUE(isListProperty(name)) << name;
    for (const char* name : {"lss0", "les0_0", "listcntStd", "le", "lex", "l0", "ms0"})
        EXPECT_FALSE(isListProperty(name)) << name;
}

TEST(RewriteOutfitLook, KeepsTheHeadAndListsTheLooksOutfitsAfterIt) {
    const dbpf::ResourceKey a = part(200), b = part(201);
    OutfitLook look;
    look.outfits[0x80000001] = {a, b};
    const Rewritten after = read(rewriteOutfitLook(characterFile(outfitProperties(), eightKeys()), look));

    const Keys old = eightKeys();
    // The five head entries stay and the old outfit keys 105 to 107 go, so the look's two parts
    // land at 5 and 6.
    Keys expected(old.begin(), old.begin() + 5);
    expected.push_back(a);
    expected.push_back(b);
    EXPECT_EQ(after.list, expected);
    // The old list properties are taken out and the new ones appended at the end, while the
    // others, listcnt among them, keep their order.
    EXPECT_EQ(namesOf(after.properties),
              (std::vector<std::string>{"age", "listcnt", "lss0", "lks0", "les0_0", "listcntStd", "stretch", "ls0",
                                        "lk0", "le0_0", "le0_1"}));
    EXPECT_EQ(named(after.properties, "listcnt").word, 1u);
    // The ls property holds the number of keys as text, and lk the outfit's number in unsigned
    // decimal: 0x80000001 is 2147483649, which a signed conversion would turn negative.
    EXPECT_EQ(named(after.properties, "ls0").text, "2");
    EXPECT_EQ(named(after.properties, "lk0").text, "2147483649");
    EXPECT_EQ(named(after.properties, "le0_0").word, 5u);
    EXPECT_EQ(named(after.properties, "le0_1").word, 6u);
    EXPECT_EQ(named(after.properties, "lks0").text, "9");
    // The standard outfit's index stays valid without a change because it points into the head,
    // which doesn't move.
    EXPECT_EQ(named(after.properties, "les0_0").word, 1u);
}

TEST(RewriteOutfitLook, ListsEachPartOnceAndKeepsTheWholeListWithoutOutfitEntries) {
    const Keys old = eightKeys();
    struct Case {
        const char* name;
        std::vector<Property> properties;
        std::map<std::uint32_t, Keys> outfits;
        Keys list;
        std::vector<std::uint32_t> entries; // le values in order
    };
    // With no le property there is no smallest index to end the head, so all eight old keys count
    // as head and the first new part gets index 8.
    const std::vector<Property> withoutEntries = {uintProperty("listcnt", 0), textProperty("ls0", "0")};
    // Outfits are taken in the order of their numbers. In the case of two lists, outfit 3 puts
    // part 300 at 5; outfit 4 then adds part 301 at 6 and uses 5 again for part 300. A part
    // already in the head, such as old[2], keeps index 2 and isn't listed again.
    const Case cases[] = {
        {"no le: the whole old list is the head",
         withoutEntries,
         {{3, {part(300)}}},
         [&] {
             Keys list = old;
             list.push_back(part(300));
             return list;
         }(),
         {8}},
        {"a head key keeps its index",
         outfitProperties(),
         {{3, {old[2], part(300)}}},
         [&] {
             Keys list(old.begin(), old.begin() + 5);
             list.push_back(part(300));
             return list;
         }(),
         {2, 5}},
        {"a key of two lists is listed once",
         outfitProperties(),
         {{3, {part(300)}}, {4, {part(301), part(300)}}},
         [&] {
             Keys list(old.begin(), old.begin() + 5);
             list.push_back(part(300));
             list.push_back(part(301));
             return list;
         }(),
         {5, 6, 5}},
        {"no outfits", outfitProperties(), {}, Keys(old.begin(), old.begin() + 5), {}},
    };
    for (const Case& c : cases) {
        OutfitLook look;
        look.outfits = c.outfits;
        const Rewritten after = read(rewriteOutfitLook(characterFile(c.properties, old), look));
        EXPECT_EQ(after.list, c.list) << c.name;
        std::vector<std::uint32_t> entries;
        // The prefix alone would also let les0_0 through, whose index belongs to the standard
        // outfits, so isListProperty has to agree.
        for (const Property& property : after.properties)
            if (property.key.starts_with("le") && isListProperty(property.key)) entries.push_back(property.word);
        EXPECT_EQ(entries, c.entries) << c.name;
        // The count is the number of outfits in the look, not of parts, and is 0 for a look
        // without outfits.
        EXPECT_EQ(named(after.properties, "listcnt").word, c.outfits.size()) << c.name;
    }
}

TEST(RewriteOutfitLook, TakesTheLooksTextsByTheirPropertysType) {
    const std::vector<Property> properties = {floatProperty("stretch", 1.0f),
                                              uintProperty("hairtone", 3),
                                              textProperty("name", "old"),
                                              {propset::AnySint32, "shoe", 4, {}, {}},
                                              uintProperty("listcnt", 7)};
    struct Case {
        const char* name;
        std::map<std::string, std::string> texts;
        std::string key;
        std::uint32_t word;
        std::string text;
    };
    // The property's type decides how a text is read. An unsigned integer takes its leading
    // digits, so 12abc gives 12, and a signed one is left alone. listcnt ends at 0 whatever the
    // look says, since these looks have no outfits.
    const Case cases[] = {
        {"a float", {{"stretch", "1.5"}}, "stretch", std::bit_cast<std::uint32_t>(1.5f), ""},
        {"leading digits", {{"hairtone", "12abc"}}, "hairtone", 12, ""},
        {"a text", {{"name", "new"}}, "name", 0, "new"},
        {"another type stays", {{"shoe", "9"}}, "shoe", 4, ""},
        {"listcnt counts the outfits", {{"listcnt", "5"}}, "listcnt", 0, ""},
        {"an absent property adds nothing", {{"missing", "1"}}, "stretch", std::bit_cast<std::uint32_t>(1.0f), ""},
    };
    for (const Case& c : cases) {
        OutfitLook look;
        look.properties = c.texts;
        const Rewritten after = read(rewriteOutfitLook(characterFile(properties, eightKeys()), look));
        // The same names in the same order for every case: a text may change a value but never
        // adds, drops or moves a property.
        EXPECT_EQ(namesOf(after.properties),
                  (std::vector<std::string>{"stretch", "hairtone", "name", "shoe", "listcnt"}))
            << c.name;
        EXPECT_EQ(named(after.properties, c.key).word, c.word) << c.name;
        EXPECT_EQ(named(after.properties, c.key).text, c.text) << c.name;
    }
}

TEST(RewriteOutfitLook, RefusesATextThatIsNoNumberForANumberProperty) {
    const Bytes file = characterFile({floatProperty("stretch", 1.0f), uintProperty("hairtone", 3)}, eightKeys());
    struct Case {
        const char* key;
        const char* text;
    };
    // A float must use up its whole text, so 1.5x is refused although 12abc passes for an integer.
    // An integer is refused when it has no leading digits or is too large.
    for (const Case c : {Case{"stretch", "1.5x"}, Case{"stretch", ""}, Case{"hairtone", "abc"},
                         Case{"hairtone", "99999999999999999999999"}}) {
        OutfitLook look;
        look.properties[c.key] = c.text;
        EXPECT_EQ(refusal(file, look), std::string("the look's ") + c.key + " is not a number") << c.text;
    }
    // Under a locale with a decimal comma, a conversion that follows the locale would stop at the
    // point in 1.5. The number must read the same here, and the trailing x must still be refused.
    test::CommaDecimalLocale comma;
    OutfitLook look;
    look.properties["stretch"] = "1.5x";
    EXPECT_EQ(refusal(file, look), "the look's stretch is not a number");
    look.properties["stretch"] = "1.5";
    EXPECT_EQ(named(read(rewriteOutfitLook(file, look)).properties, "stretch").word,
              std::bit_cast<std::uint32_t>(1.5f));
}

TEST(RewriteOutfitLook, KeepsTheSkeletonsPlaceInTheNewList) {
    // Head of five; old entry 6 is the skeleton.
    const Keys old = eightKeys();
    std::vector<Property> properties = outfitProperties();
    // Index 6 lies behind the head, so the rewrite drops that entry and has to find the skeleton's
    // key a new place.
    properties.push_back(uintProperty("skeletonkeyidx", 6));
    {
        OutfitLook look;
        // The head fills 0 to 4, part 300 gets 5 and the skeleton's key 6. The index equals the
        // old one because exactly one new part comes before it.
        look.outfits[1] = {part(300), old[6]};
        const Rewritten after = read(rewriteOutfitLook(characterFile(properties, old), look));
        EXPECT_EQ(named(after.properties, "skeletonkeyidx").word, 6u) << "after the head and the first new part";
        EXPECT_EQ(after.list.at(6), old[6]);
    }
    {
        // Makes head entry 2 equal to the skeleton's key except for instance-high. With no outfits
        // to list the key, the rewrite has to settle for this entry and move the index from 6 to
        // 2.
        Keys alike = old;
        alike[6] = old[2];
        alike[6].instanceHigh = 9;
        const Rewritten after = read(rewriteOutfitLook(characterFile(properties, alike), OutfitLook{}));
        EXPECT_EQ(named(after.properties, "skeletonkeyidx").word, 2u);
        EXPECT_EQ(after.list.at(2).instanceHigh, 9u) << "the head entry takes the skeleton's instance-high";
    }
    // Here neither the head nor an outfit holds the skeleton's key. Keeping index 6 would point
    // past the five remaining entries, so the rewrite is refused.
    EXPECT_EQ(refusal(characterFile(properties, old), OutfitLook{}),
              "the character file's skeleton has no place in its new resource list");
    properties.back().word = 3; // inside the head: stays
    EXPECT_EQ(named(read(rewriteOutfitLook(characterFile(properties, old), {})).properties, "skeletonkeyidx").word, 3u);
}

TEST(RewriteOutfitLook, RefusesAFileWithoutReadableAgeDataOrItsList) {
    dbpf::PackageImage image;
    // Captures the image by reference, so each call writes it as it stands after the changes made
    // so far.
    auto file = [&image] { return dbpf::writeImage(image); };
    image.resources.push_back(dbpf::storeResource({1, 2, 3, 0}, Bytes{1}));
    image.dataOrder = {0};
    image.directoryIndexPlace = image.directoryDataPlace = 1;
    EXPECT_EQ(refusal(file(), {}), "the character file has no age data that can be read");
    image.resources.push_back(dbpf::storeResource(kResourceListKey, resourceList(eightKeys())));
    // Age data that is there but can't be parsed gives the same message as none at all. The list
    // is present by now, so the refusal can't be about that.
    image.resources.push_back(dbpf::storeResource(kAgeDataKey, Bytes{1, 2, 3}));
    image.dataOrder = {0, 1, 2};
    image.directoryIndexPlace = image.directoryDataPlace = 3;
    EXPECT_EQ(refusal(file(), {}), "the character file has no age data that can be read");
    image.resources[2] = dbpf::storeResource(kAgeDataKey, propset::writeBinary({uintProperty("age", 8)}));
    // Erasing the list moves the age data from index 2 to 1. The data order and the directory's
    // places are then set again, as they would otherwise refer to three resources.
    image.resources.erase(image.resources.begin() + 1);
    image.dataOrder = {0, 1};
    image.directoryIndexPlace = image.directoryDataPlace = 2;
    EXPECT_EQ(refusal(file(), {}), "the character file has no resource list for its age data");
}

TEST(RewriteOutfitLook, RemovesOnlyThePicturesOfTheZorasAge) {
    // For age 8 the first two go, with instances 8 and 2048, which is 8 * 256. The others differ
    // in one part of the key each: instance-high, group, or an instance for another age.
    const Keys pictures = {{kPicture, 0xFFFFFFFF, 8, 0},
                           {kPicture, 0xFFFFFFFF, 2048, 0},
                           {kPicture, 0xFFFFFFFF, 8, 1},
                           {kPicture, 0x1C000000, 8, 0},
                           {kPicture, 0xFFFFFFFF, 4, 0}};
    auto left = [&](std::vector<Property> properties) {
        const Rewritten after = read(rewriteOutfitLook(characterFile(properties, eightKeys(), pictures), {}));
        Keys kept;
        for (const dbpf::StoredResource& resource : after.image.resources)
            if (resource.key.type == kPicture) kept.push_back(resource.key);
        return kept;
    };
    // With two age properties the later one, 8, decides which pictures go.
    EXPECT_EQ(left({uintProperty("age", 2), uintProperty("age", 8)}), Keys(pictures.begin() + 2, pictures.end()));
    // Without an age nothing can be matched, so all the pictures stay.
    EXPECT_EQ(left({textProperty("name", "no age")}), pictures);
}

// Compressed resources before and after the directory; the second and fifth go.
dbpf::PackageImage imageAroundTheDirectory() {
    dbpf::PackageImage image;
    for (std::uint32_t n = 0; n < 6; ++n)
        image.resources.push_back(dbpf::storeResource({7, 7, n, 0}, Bytes(200, static_cast<std::uint8_t>('a' + n))));
    // The data lies in another order than the index, so renumbering that mixes up the two orders
    // would show.
    image.dataOrder = {5, 1, 4, 0, 3, 2};
    // Each place counts the entries before the directory: three resources in the index, but four
    // in the data, namely 5, 1, 4 and 0.
    image.directoryIndexPlace = 3;
    image.directoryDataPlace = 4;
    for (const dbpf::StoredResource& resource : image.resources)
        image.directoryKeys.push_back(resource.key);
    return image;
}

TEST(RemoveResources, KeepsTheOrderAndMovesTheDirectorysPlacesAndKeys) {
    dbpf::PackageImage image = imageAroundTheDirectory();
    // Compressed resources make the byte comparison below stricter: unpacking and packing them
    // again could give other bytes.
    ASSERT_TRUE(image.resources[0].compressed);
    const dbpf::PackageImage before = image;
    removeResources(image, [](const dbpf::ResourceKey& key) { return key.instance == 1 || key.instance == 4; });

    ASSERT_EQ(image.resources.size(), 4u);
    // Old indexes by new position. Read backwards it gives the renumbering: 0 stays 0, 2 becomes
    // 1, 3 becomes 2 and 5 becomes 3.
    const std::vector<std::size_t> kept = {0, 2, 3, 5};
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(image.resources[i].key, before.resources[kept[i]].key);
        EXPECT_EQ(image.resources[i].bytes, before.resources[kept[i]].bytes) << "stored bytes untouched";
    }
    EXPECT_EQ(image.dataOrder, (std::vector<std::size_t>{3, 0, 2, 1})); // 5, 0, 3, 2 renumbered
    // Resource 1 is the one removed among 0, 1 and 2, so 3 - 1 = 2. In the data, 1 and 4 are
    // removed among 5, 1, 4 and 0, so 4 - 2 = 2.
    EXPECT_EQ(image.directoryIndexPlace, 2u) << "one removed resource before it";
    EXPECT_EQ(image.directoryDataPlace, 2u) << "two removed data entries before it";
    EXPECT_EQ(image.directoryKeys, (Keys{{7, 7, 0, 0}, {7, 7, 2, 0}, {7, 7, 3, 0}, {7, 7, 5, 0}}));
    // Indexes or places left over from the longer list would not make a valid package, so the
    // image is also written and verified.
    const Bytes written = dbpf::writeImage(image);
    EXPECT_NO_THROW(dbpf::verifyPackage(written));
}

class CharacterLookSave : public content::SaveFolderTest {};

TEST_F(CharacterLookSave, TheRewrittenFileReplacesTheOldOneOnlyWhenTheCommitSucceeds) {
    const std::filesystem::path file = neighborhood / "Characters" / "N001_User00001.package";
    const Bytes old = characterFile(outfitProperties(), eightKeys());
    test::writeFile(file, old);
    OutfitLook look;
    look.outfits[1] = {part(300)};
    const Bytes rewritten = rewriteOutfitLook(old, look);

    // Makes the swap onto this file fail, so the commit below gets an error at the moment of
    // replacing.
    content::refuseSwapOnto(file);
    {
        // The writer has its own scope so that it is destroyed, along with anything it still
        // holds, before the old file is compared and a second writer takes the same lock.
        content::SaveWriter writer(*lock);
        writer.add(file, rewritten, content::SaveTarget::replace);
        EXPECT_THROW(writer.commit(), content::SaveError);
    }
    EXPECT_EQ(test::readFile(file), old);

    // Brings back the normal file calls; with the refusal still in force the second commit would
    // throw as well.
    content::useSystemFileCalls();
    content::SaveWriter writer(*lock);
    writer.add(file, rewritten, content::SaveTarget::replace);
    writer.commit();
    EXPECT_EQ(test::readFile(file), rewritten);
    // The look has one part, listed right after the head, so it must be the last entry of the file
    // read back from disk.
    EXPECT_EQ(read(test::readFile(file)).list.back(), part(300));
}

} // namespace
} // namespace wrn::sim

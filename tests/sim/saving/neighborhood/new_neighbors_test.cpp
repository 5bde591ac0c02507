/*
 * Checks how descriptions and DNA records of newly added Zora get into a neighborhood package held
 * in memory. A test enters neighbors in a HoodWorld, calls start(), names ids in addedNeighbors
 * and passes an image and the world to addNewDescriptions or addNewDna, which change the image in
 * place and return how many records they added. The tests then look at keys, bodies and dataOrder.
 * dnaProperties turns a genome into the property list that addNewDna stores as XML, so it is also
 * tested alone against the same expected list.
 */
#include "sim/saving/neighborhood/new_neighbors.h"

#include "formats/lot/lot_counters.h"
#include "formats/nhood/sdsc.h"
#include "sim/saving/neighborhood/neighborhood_fixture.h"
#include "sim/saving/neighborhood/neighborhood_resources.h"
#include "support/byte_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace wrn::sim::hoodsave {
namespace {

using namespace hoodfixture;

// The group is a parameter because a description in the package blocks a new one just when the
// whole key matches, group included.
dbpf::ResourceKey descriptionKey(std::uint32_t id, std::uint32_t group = kOwnGroup) {
    return {sdsc::kResourceType, group, id, 0};
}

dbpf::ResourceKey dnaKey(std::uint32_t id) { return {kDnaType, kOwnGroup, id, 0}; }

// Gene 5 has an empty recessive text, which must still come out as a property, and gene 6 has the
// same text twice, which must come out twice.
Genome fiveGenes() {
    return {
        {1, {"black", "red"}}, {2, {"s1", "s2"}}, {3, {"blue", "green"}}, {5, {"nose,jaw,", ""}}, {6, {"s2", "s2"}}};
}

std::vector<propset::Property> allelesOf(const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<propset::Property> properties;
    for (const auto& [key, text] : pairs)
        properties.push_back({.type = propset::AnyString, .key = key, .text = text, .texts = {}});
    return properties;
}

// A dominant allele is stored under the gene number and a recessive one under that number plus
// 268435456 (0x10000000), so gene 6 gives 6 and 268435462. The genes stand in the order 6, 2, 1,
// 3, 5, and whole vectors are compared, so a change of order fails the tests.
const std::vector<propset::Property> kFiveGeneProperties = allelesOf({{"6", "s2"},
                                                                      {"268435462", "s2"},
                                                                      {"2", "s1"},
                                                                      {"268435458", "s2"},
                                                                      {"1", "black"},
                                                                      {"268435457", "red"},
                                                                      {"3", "blue"},
                                                                      {"268435459", "green"},
                                                                      {"5", "nose,jaw,"},
                                                                      {"268435461", ""}});

// A body that doesn't read is reported and replaced by an empty record, because ASSERT can't be
// used in a function that returns a value. A place past the end throws from at().
sdsc::Record descriptionAt(const dbpf::PackageImage& image, std::size_t place) {
    std::optional<sdsc::Record> record = sdsc::readRecord(bodyOf(image.resources.at(place)));
    EXPECT_TRUE(record);
    return record.value_or(sdsc::Record{});
}

TEST(AddNewDescriptions, givesNothingWithoutAddedZoraOrWithoutANeighborhood) {
    HoodWorld none;
    none.hood.neighbor(4, 0x40);
    none.start();
    // The first world has a neighborhood but no added ids, this one an added id but no
    // neighborhood. In both cases the image must keep its single resource.
    World lonely;
    lonely.addedNeighbors = {4};
    dbpf::PackageImage image = imageOf({{descriptionKey(1), {1}}});
    for (World* world : {&none.world, &lonely}) {
        EXPECT_EQ(addNewDescriptions(image, *world), 0u);
        EXPECT_EQ(addNewDna(image, *world), 0u);
        EXPECT_EQ(image.resources.size(), 1u);
    }
}

TEST(AddNewDescriptions, skipsAnIdTheNeighborhoodDoesNotKnowAndAddsTheOthersInAscendingOrder) {
    HoodWorld made;
    made.hood.neighbor(9, 0x90);
    made.hood.neighbor(4, 0x40);
    // The hood has no neighbor 6, so three ids give two records, and the one for 4 comes before
    // the one for 9.
    made.start().addedNeighbors = {9, 6, 4};
    dbpf::PackageImage image = imageOf({{descriptionKey(1), {1}}});

    EXPECT_EQ(addNewDescriptions(image, made.world), 2u);

    ASSERT_EQ(image.resources.size(), 3u);
    EXPECT_EQ(image.resources[1].key, descriptionKey(4));
    EXPECT_EQ(image.resources[2].key, descriptionKey(9));
    // New resources follow the old one both in the list and in the order of the data.
    EXPECT_EQ(image.dataOrder, (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(descriptionAt(image, 2).zoraId, 0x90u);
}

TEST(AddNewDescriptions, addsNothingUnderAnExactKeyThatExistsButCountsNoOtherGroup) {
    HoodWorld made;
    made.hood.neighbor(4, 0x40);
    made.hood.neighbor(5, 0x50);
    made.start().addedNeighbors = {4, 5};
    // Id 4 has its exact key in the package, so that body stays {7}. Id 5 is there just under
    // another group, which doesn't count, so it gets a record of its own and {8} stays as well.
    dbpf::PackageImage image = imageOf({{descriptionKey(4), {7}}, {descriptionKey(5, kOtherGroup), {8}}});

    EXPECT_EQ(addNewDescriptions(image, made.world), 1u);

    ASSERT_EQ(image.resources.size(), 3u);
    EXPECT_EQ(image.resources[0].bytes, Bytes{7});
    EXPECT_EQ(image.resources[1].bytes, Bytes{8});
    EXPECT_EQ(image.resources[2].key, descriptionKey(5));
}

TEST(AddNewDescriptions, takesTheChangedPersonDataOverTheSavedOnes) {
    HoodWorld made;
    made.hood.neighbor(4, 0x44, test::personDataOf(231, {{0, 5}, {11, 6}, {230, 7}}));
    made.hood.neighbor(5, 0x55, test::personDataOf(240, {{3, 8}, {230, 9}}));
    made.start().addedNeighbors = {4, 5};
    // Ten changed values for id 4 stand against 231 saved ones. Id 5 has no entry here, so its
    // description has to come from the saved values.
    made.world.personDataById[4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    dbpf::PackageImage image;

    ASSERT_EQ(addNewDescriptions(image, made.world), 2u);

    const sdsc::Record changed = descriptionAt(image, 0);
    // Places 0 to 9 hold 1 to 10 and the rest 0. Place 11 must be 0 and not the saved 6: a short
    // changed list is filled up with zeros, not with saved values.
    for (std::size_t i = 0; i < changed.personData.size(); ++i)
        EXPECT_EQ(changed.personData[i], i < 10 ? static_cast<std::int16_t>(i + 1) : 0) << i;
    EXPECT_EQ(changed.neighborId, 4);
    EXPECT_EQ(changed.zoraId, 0x44u);
    EXPECT_TRUE(changed.list.empty());
    EXPECT_EQ(changed.endValueA, 0u);
    EXPECT_EQ(changed.endValueB, 0u);
    const sdsc::Record saved = descriptionAt(image, 1);
    EXPECT_EQ(saved.personData[3], 8);
    EXPECT_EQ(saved.personData[230], 9);
    EXPECT_EQ(saved.neighborId, 5);
}

TEST(DnaProperties, writesTheFiveGenesInTheGamesOrderEachDominantThenRecessive) {
    EXPECT_EQ(dnaProperties(fiveGenes()), kFiveGeneProperties);
    // An empty genome gives an empty list and not a refusal; an optional without a value wouldn't
    // equal the vector.
    EXPECT_EQ(dnaProperties({}), std::vector<propset::Property>{});
}

TEST(DnaProperties, refusesAGenomeHoldingAGeneGeneticsNeverHandsOn) {
    for (std::uint32_t gene : {0u, 4u, 11u, 16u}) {
        Genome genome = fiveGenes();
        // One such gene refuses the whole genome, although the other five could be written.
        genome[gene] = {"a", "b"};
        EXPECT_FALSE(dnaProperties(genome)) << gene;
    }
}

TEST(DnaProperties, keepsTheNewbornsPlainGenesAfterTheFiveSoTheyReadBack) {
    Genome genome = fiveGenes();
    genome[12] = {"x", "y"};
    genome[7] = {"p", "q"};
    std::optional<std::vector<propset::Property>> properties = dnaProperties(genome);
    ASSERT_TRUE(properties);
    // Five genes give ten properties, and genes 7 and 12 two more each. Gene 7 starts at place 10
    // although it was entered last; place 13 holds the recessive key of gene 12, 268435456 + 12 =
    // 268435468.
    ASSERT_EQ(properties->size(), 14u);
    EXPECT_TRUE(std::equal(kFiveGeneProperties.begin(), kFiveGeneProperties.end(), properties->begin()));
    EXPECT_EQ(properties->at(10).key, "7");
    EXPECT_EQ(properties->at(13).key, "268435468");
    EXPECT_EQ(genomeFromProperties(propset::parse(propset::writeXml(*properties))), genome);
}

// Zora 4 and 9 made this run, the index listing 3 and 9 under a group and instance of its own.
struct MadeWithGenes : HoodWorld {
    // With a group and instance unlike those of the DNA records, the index has to be found without
    // relying on kOwnGroup.
    dbpf::ResourceKey indexKey{lotrecords::kDnaIndexType, kOtherGroup, 7, 0};

    MadeWithGenes() {
        hood.neighbor(4, 0x40).genes = fiveGenes();
        hood.neighbor(9, 0x90).genes = fiveGenes();
        start().addedNeighbors = {4, 9};
    }
};

TEST(AddNewDna, writesTheDnaAsXmlAndEntersTheIdsInTheIndexInItsSlot) {
    MadeWithGenes made;
    // The index lists 9 but not 4, so 4 goes between 3 and 9 and 9 isn't entered again. The index
    // keeps its place in the image, while the two records go to the end.
    dbpf::PackageImage image = imageOf({{{1, 2, 3, 0}, {5}}, {made.indexKey, lotrecords::writeDnaIndex({3, 9})}});

    // The count is of DNA records; the rewritten index isn't part of it.
    EXPECT_EQ(addNewDna(image, made.world), 2u);

    ASSERT_EQ(image.resources.size(), 4u);
    EXPECT_EQ(image.resources[1].key, made.indexKey);
    EXPECT_EQ(lotrecords::readDnaIndex(bodyOf(image.resources[1])), (std::vector<std::uint32_t>{3, 4, 9}));
    EXPECT_EQ(image.resources[2].key, dnaKey(4));
    EXPECT_EQ(image.resources[3].key, dnaKey(9));
    EXPECT_EQ(bodyOf(image.resources[2]), propset::writeXml(kFiveGeneProperties));
    EXPECT_EQ(image.dataOrder, (std::vector<std::size_t>{0, 1, 2, 3}));
}

TEST(AddNewDna, insertsNewIdsAtTheirPlaceOnceEach) {
    MadeWithGenes made;
    made.hood.neighbor(5, 0x50).genes = fiveGenes();
    made.start().addedNeighbors = {5, 9};
    dbpf::PackageImage image = imageOf({{made.indexKey, lotrecords::writeDnaIndex({3, 9})}});

    EXPECT_EQ(addNewDna(image, made.world), 2u);

    EXPECT_EQ(lotrecords::readDnaIndex(bodyOf(image.resources[0])), (std::vector<std::uint32_t>{3, 5, 9}));
}

TEST(AddNewDna, givesNoRecordForAGenomeOfAnotherGeneOrNoGenesOrAnExistingKey) {
    MadeWithGenes made;
    // Each id has its own cause for getting no record: 4 holds gene 4, which dnaProperties
    // refuses, 6 has no genes, and 9 has a resource under its key. As nothing is added, the index
    // must keep its exact bytes, even though it lacks 9.
    made.hood.neighbor(4, 0x40).genes[4] = {"a", "b"};
    made.hood.neighbor(6, 0x60);
    made.start().addedNeighbors = {4, 6, 9};
    const Bytes index = lotrecords::writeDnaIndex({3});
    dbpf::PackageImage image = imageOf({{made.indexKey, index}, {dnaKey(9), {1}}});

    EXPECT_EQ(addNewDna(image, made.world), 0u);

    EXPECT_EQ(image.resources.size(), 2u);
    EXPECT_EQ(image.resources[0].bytes, index);
    EXPECT_EQ(image.resources[1].bytes, Bytes{1});
}

TEST(AddNewDna, addsTheRecordsWhenTheIndexIsMissingOrDoesNotRead) {
    MadeWithGenes made;
    // The last two values, 9 and then 3, run downwards, so the index doesn't read. Its bytes must
    // stay as they are, and the records are still added.
    const Bytes descending = test::ByteBuilder{}.u32(1).u32(2).u32(9).u32(3).bytes;
    for (const std::vector<Keyed>& resources :
         {std::vector<Keyed>{}, std::vector<Keyed>{{made.indexKey, descending}}}) {
        dbpf::PackageImage image = imageOf(resources);
        EXPECT_EQ(addNewDna(image, made.world), 2u);
        ASSERT_EQ(image.resources.size(), resources.size() + 2);
        if (!resources.empty()) {
            EXPECT_EQ(image.resources[0].bytes, descending);
        }
        EXPECT_EQ(image.resources.back().key, dnaKey(9));
    }
}

TEST(AddNewDna, givesDescriptionsButNoDnaForTwoZoraWithoutGenesAndLeavesTheIndex) {
    HoodWorld made;
    made.hood.neighbor(4, 0x40);
    made.hood.neighbor(5, 0x50);
    made.start().addedNeighbors = {4, 5};
    const dbpf::ResourceKey indexKey{lotrecords::kDnaIndexType, kOwnGroup, 1, 0};
    const Bytes index = lotrecords::writeDnaIndex({3});
    dbpf::PackageImage image = imageOf({{indexKey, index}});

    // A description needs no genes, so both Zora get one while addNewDna adds nothing.
    EXPECT_EQ(addNewDescriptions(image, made.world), 2u);
    EXPECT_EQ(addNewDna(image, made.world), 0u);

    ASSERT_EQ(image.resources.size(), 3u);
    EXPECT_EQ(image.resources[0].bytes, index);
    EXPECT_EQ(image.resources[1].key.type, sdsc::kResourceType);
    EXPECT_EQ(image.resources[2].key.type, sdsc::kResourceType);
}

TEST(AddNewDna, passesTheDecompressorsErrorOnTheIndexOut) {
    MadeWithGenes made;
    dbpf::PackageImage image;
    image.resources.push_back(brokenResource(made.indexKey));
    // The resource was pushed by hand and not through imageOf, so its place in the data order is
    // set by hand too.
    image.dataOrder = {0};
    EXPECT_THROW(addNewDna(image, made.world), std::runtime_error);
}

} // namespace
} // namespace wrn::sim::hoodsave

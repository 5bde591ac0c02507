/*
 * Ranks the collections of a catalog, sorts the parts filed in them, and filters parts and
 * overlays by the masks a builder asks for. The ranking comes first: the order of binned parts and
 * the choice of the main collection of a kind both follow from it. Entries refer to parts by key,
 * and the answers point at parts inside the catalog, so the catalog must outlive them. The builder
 * tests need neither bins nor catalog and work on a list of part pointers.
 */
#include "scene/zora/catalog_bins.h"

#include "support/outfit_catalog_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace wrn::scene {
namespace {

using scenegraph::Link;

// Stock collections share this group and have the instance 0x0FFE0000 plus their kind, so kind 16
// is found at 0x0FFE0010.
constexpr std::uint32_t kStockGroup = 0x0FFEFEFE;

Link collectionKey(std::uint32_t group, std::uint32_t instance) {
    return {catalogtype::kCollection, group, instance, 0};
}

std::vector<std::uint32_t> instancesOf(const std::vector<CatalogCollection>& collections) {
    std::vector<std::uint32_t> instances;
    for (const CatalogCollection& collection : collections)
        instances.push_back(collection.key.instance);
    return instances;
}

// The kinds are the single bits from 1 to 128 in rising order. With equal sort indexes, the
// instance alone keeps them in that order.
TEST(RankedCollections, WithoutBinsGiveTheEightStockCollections) {
    const std::vector<CatalogCollection> ranked = rankedCollections({});
    ASSERT_EQ(ranked.size(), 8u);
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const std::uint32_t kind = 1u << i;
        EXPECT_TRUE(sameKey(ranked[i].key, collectionKey(kStockGroup, 0x0FFE0000 + kind))) << i;
        EXPECT_EQ(ranked[i].kind, kind);
        EXPECT_EQ(ranked[i].flags, 0u);
        EXPECT_EQ(ranked[i].sortIndex, 0);
    }
}

// Ten collections go in and two of them are repeats, so eight remain beside the eight stock ones.
// A repeat is recognised by its key, whatever its kind or sort index.
TEST(RankedCollections, DropRepeatsAndOrderEqualSortIndexesByGroupAndInstance) {
    CatalogBins bins;
    // A stock collection's group and instance again, with a sort index that would put it first.
    bins.collections.push_back({collectionKey(kStockGroup, 0x0FFE0010), 0, 0, -5});
    bins.collections.push_back({collectionKey(5, 1), 128, 0, 7});
    bins.collections.push_back({collectionKey(5, 1), 128, 0, -7}); // a repeat: the first stays
    bins.collections.push_back({collectionKey(3, 9), 0, 0, 0});
    bins.collections.push_back({collectionKey(3, 2), 0, 0, 0});
    bins.collections.push_back({collectionKey(1, 0xFFFFFFF0), 0, 0, -1});
    bins.collections.push_back({collectionKey(0x20000000, 4), 0, 0, 0});
    bins.collections.push_back({collectionKey(2, 0x80000000), 0, 0, 0});
    bins.collections.push_back({collectionKey(2, 1), 0, 0, 0});
    bins.collections.push_back({collectionKey(4, 4), 0, 0, 0});
    const std::vector<CatalogCollection> ranked = rankedCollections(bins);
    ASSERT_EQ(ranked.size(), 16u);
    // Sort index -1 leads and 7 ends the list. The rest have 0 and go by group first, then
    // instance. Both compare as unsigned: instance 0x80000000 comes after 1, and group 0x20000000
    // after the stock group.
    EXPECT_EQ(instancesOf(ranked),
              (std::vector<std::uint32_t>{0xFFFFFFF0, 1, 0x80000000, 2, 9, 4, 0x0FFE0001, 0x0FFE0002, 0x0FFE0004,
                                          0x0FFE0008, 0x0FFE0010, 0x0FFE0020, 0x0FFE0040, 0x0FFE0080, 4, 1}));
    // The stock collection wins over its repeat: it keeps kind 16 and its place, not the kind 0
    // and sort index -5 of the other. In the same way the first (5, 1) keeps 7 against -7.
    EXPECT_EQ(ranked[10].kind, 16u);
    EXPECT_EQ(ranked[15].sortIndex, 7);
}

CatalogPart part(std::uint32_t instance, std::uint32_t product, std::uint32_t type = catalogtype::kPart) {
    CatalogPart made;
    made.key = test::catalogKey(instance, type);
    made.product = product;
    return made;
}

// Entries start without an icon; the one test that needs an icon sets it and its flag afterwards.
CatalogBinEntry entry(std::uint32_t instance, const Link& bin, std::int32_t sortIndex,
                      std::uint32_t type = catalogtype::kPart) {
    return {test::catalogKey(instance, type), bin, sortIndex, {}, false};
}

std::vector<std::uint32_t> instancesOf(const std::vector<BinnedPart>& parts) {
    std::vector<std::uint32_t> instances;
    for (const BinnedPart& binned : parts)
        instances.push_back(binned.part->key.instance);
    return instances;
}

TEST(BinnedEntries, OrderByProductThenRankThenSortIndex) {
    const Link first = collectionKey(1, 1);
    const Link second = collectionKey(1, 2);
    CatalogBins bins;
    // The collections are listed against their sort indexes, so the expected order can't come from
    // their position in the list.
    bins.collections = {{second, 128, 0, 2}, {first, 128, 0, 1}};
    // The entries come in two groups, but one order runs through both: part 10 of the second group
    // lands between 2 and 1 of the first, because its sort index 4 lies between 5 and 1.
    bins.entries = {{entry(1, first, 1), entry(2, first, 5), entry(3, first, 9), entry(4, first, 2),
                     entry(5, second, 0), entry(6, first, 3), entry(7, second, -4), entry(2, second, 0)},
                    {entry(8, first, 0), entry(9, second, 1), entry(10, first, 4), entry(99, first, 0)}};
    test::CatalogBuilder builder;
    // Of the products used here, 0 leads, then 7 comes before 3, so the products don't simply
    // rise. Within product 3, part 7 comes last despite its sort index of -4, because the rank of
    // its collection counts first.
    builder.add(part(1, 0)).add(part(2, 0)).add(part(3, 3)).add(part(4, 3)).add(part(5, 0)).add(part(6, 7));
    builder.add(part(7, 3)).add(part(8, 0xFFFF)).add(part(9, 0xFFFF)).add(part(10, 0));
    const OutfitCatalog catalog = builder.build();

    const std::vector<BinnedPart> binned = binnedEntries(bins, catalog, 128);
    // Product 0: rank of `first` (1, 2, 10), larger sort index first, then `second` (5); product 7; product 3 by
    // rank then smaller sort index; no product last. Part 2 comes once, under `first`; 99 the catalog lacks.
    EXPECT_EQ(instancesOf(binned), (std::vector<std::uint32_t>{2, 10, 1, 5, 6, 4, 3, 7, 8, 9}));
    // The shorter call must give the same parts in the same order. The comparison is by pointer,
    // so both answers have to point into the same catalog.
    std::vector<const CatalogPart*> parts;
    for (const BinnedPart& answer : binned)
        parts.push_back(answer.part);
    EXPECT_EQ(binnedParts(bins, catalog, 128), parts);
}

TEST(BinnedEntries, SkipFlaggedCollectionsButTheMainOneAndTakeTheKindsObjects) {
    const Link main = collectionKey(1, 1);    // first of exactly kind 128: shown though flagged
    const Link flagged = collectionKey(1, 2); // flags bit 1: skipped
    const Link wider = collectionKey(1, 3);   // shares the bit
    const Link other = collectionKey(1, 4);   // kind 256 only
    const Link cosmetics = collectionKey(1, 5);
    CatalogBins bins;
    // The main collection's sort index of -1 puts it before the stock collection of kind 128,
    // which has 0. That rank, not its place in this list, makes it the main one and lets it show
    // despite its flags.
    bins.collections = {
        {main, 128, 1, -1}, {flagged, 128, 2, 1}, {wider, 128 | 256, 0, 2}, {other, 256, 0, 3}, {cosmetics, 16, 0, 4}};
    CatalogBinEntry withIcon = entry(3, wider, 0);
    withIcon.icon = {0x856DDBAC, 1, 2, 0};
    withIcon.hasIcon = true;
    // Which object types count depends on the kind asked for. Kind 128 takes parts, so overlay 5
    // is left out though its collection is shown. Kind 16 takes both overlay types, so part 8 is
    // left out.
    bins.entries = {{entry(1, main, 0), entry(2, flagged, 0), withIcon, entry(4, other, 0),
                     entry(5, main, 0, catalogtype::kMeshOverlay), entry(6, cosmetics, 0, catalogtype::kMeshOverlay),
                     entry(7, cosmetics, 0, catalogtype::kTextureOverlay), entry(8, cosmetics, 0)}};
    test::CatalogBuilder builder;
    for (std::uint32_t i = 1; i <= 4; ++i)
        builder.add(part(i, 0xFFFF));
    builder.add(part(5, 0xFFFF, catalogtype::kMeshOverlay)).add(part(6, 0xFFFF, catalogtype::kMeshOverlay));
    builder.add(part(7, 0xFFFF, catalogtype::kTextureOverlay)).add(part(8, 0xFFFF));
    const OutfitCatalog catalog = builder.build();

    const std::vector<BinnedPart> clothing = binnedEntries(bins, catalog, 128);
    EXPECT_EQ(instancesOf(clothing), (std::vector<std::uint32_t>{1, 3}));
    ASSERT_EQ(clothing.size(), 2u);
    EXPECT_FALSE(clothing[0].hasIcon);
    // The icon belongs to the entry, not to the part, so it has to be carried along into the
    // answer.
    EXPECT_TRUE(clothing[1].hasIcon);
    EXPECT_TRUE(sameKey(clothing[1].icon, withIcon.icon));
    EXPECT_EQ(instancesOf(binnedEntries(bins, catalog, 16)), (std::vector<std::uint32_t>{6, 7}));
    // The stock collection of kind 128 is the main one when no collection of the bins ranks before it.
    bins.collections[0].sortIndex = 1;
    // Part 1 is gone because its collection, now ranked behind the stock one, is skipped for its
    // flags like any other. Part 3 stays, since its collection has none.
    EXPECT_EQ(instancesOf(binnedEntries(bins, catalog, 128)), (std::vector<std::uint32_t>{3}));
}

// Fits the queries of both builder tests as it stands, so a refused part is refused for the one
// thing a case has changed.
CatalogPart builderPart(std::uint32_t type = catalogtype::kPart) {
    CatalogPart made;
    made.key = test::catalogKey(1, type);
    made.age = 8;
    made.gender = 1;
    made.species = 1;
    made.parts = 4;
    made.categories = 2;
    made.family = catalogGuid("0000000a-0000-0000-0000-00000000000b");
    return made;
}

// One shared bit is enough for a mask: age 8 fits 8 | 16, while 4 shares nothing with it. Zero
// part kinds or categories on a part mean no restriction and pass. Families are compared without
// regard to braces or letter case.
TEST(BuilderParts, PassOnlyPartsThatFitEveryMask) {
    const BuilderQuery query{.ages = 8 | 16, .genders = 1, .species = 1, .parts = 4, .categories = 2};
    struct Case {
        const char* name;
        std::function<void(CatalogPart&, BuilderQuery&)> change;
        bool passes;
    };
    const Case cases[] = {
        {"fits", [](CatalogPart&, BuilderQuery&) {}, true},
        {"age", [](CatalogPart& p, BuilderQuery&) { p.age = 4; }, false},
        {"gender", [](CatalogPart& p, BuilderQuery&) { p.gender = 2; }, false},
        {"species", [](CatalogPart& p, BuilderQuery&) { p.species = 2; }, false},
        {"part kind", [](CatalogPart& p, BuilderQuery&) { p.parts = 8; }, false},
        {"no part kind", [](CatalogPart& p, BuilderQuery&) { p.parts = 0; }, true},
        {"category", [](CatalogPart& p, BuilderQuery&) { p.categories = 4; }, false},
        {"no category", [](CatalogPart& p, BuilderQuery&) { p.categories = 0; }, true},
        {"hidden", [](CatalogPart& p, BuilderQuery&) { p.flags = 1; }, false},
        {"hidden admitted",
         [](CatalogPart& p, BuilderQuery& q) {
             // Bit 1 of the flags hides a part unless the query admits hidden ones; flags of 2
             // don't hide it, as the next row shows.
             p.flags = 1;
             q.admitHidden = true;
         },
         true},
        {"other flags", [](CatalogPart& p, BuilderQuery&) { p.flags = 2; }, true},
        {"braced capital family",
         [](CatalogPart&, BuilderQuery& q) { q.family = "{0000000A-0000-0000-0000-00000000000B}"; }, true},
        {"other family", [](CatalogPart&, BuilderQuery& q) { q.family = "0000000c-0000-0000-0000-000000000000"; },
         false},
        {"empty family passes",
         [](CatalogPart& p, BuilderQuery& q) {
             p.family = "";
             q.family = "0000000c";
         },
         true},
        {"zeros family passes",
         [](CatalogPart& p, BuilderQuery& q) {
             p.family = std::string(32, '0');
             q.family = "0000000c";
         },
         true},
    };
    for (const Case& c : cases) {
        // Part and query are copied anew for each case, so that no change carries over into the
        // next one.
        CatalogPart candidate = builderPart();
        BuilderQuery asked = query;
        c.change(candidate, asked);
        EXPECT_EQ(builderParts({&candidate}, asked).size(), c.passes ? 1u : 0u) << c.name;
    }
}

// An overlay query has no masks for part kind or category and no way to admit hidden parts here.
// The plain part fits in age, gender, species and family, and is dropped for its type alone.
TEST(BuilderOverlays, PassOverlaysOnlyAndNeverHiddenOnes) {
    const OverlayQuery query{.ages = 8, .genders = 1, .species = 1, .family = "{0000000A-0000-0000-0000-00000000000B}"};
    const CatalogPart set = builderPart();
    const CatalogPart mesh = builderPart(catalogtype::kMeshOverlay);
    const CatalogPart texture = builderPart(catalogtype::kTextureOverlay);
    CatalogPart hidden = builderPart(catalogtype::kMeshOverlay);
    hidden.flags = 1;
    CatalogPart young = builderPart(catalogtype::kTextureOverlay);
    young.age = 2;
    CatalogPart otherFamily = builderPart(catalogtype::kTextureOverlay);
    otherFamily.family = catalogGuid("0c");
    // The two that pass keep the order of the input, with the dropped ones standing between them.
    EXPECT_EQ(builderOverlays({&set, &mesh, &hidden, &young, &otherFamily, &texture}, query),
              (std::vector<const CatalogPart*>{&mesh, &texture}));
}

} // namespace
} // namespace wrn::scene

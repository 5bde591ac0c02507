/*
 * Builds looks from installs with faulty or unusual parts and checks which parts are still worn,
 * which problem texts are gathered, and what names come out. The problem fixture installs one
 * numbered part per fault, and the rows pick them by entry number through lookAt. Further tests
 * choose the skeleton from explicit keys or from age and species. Texts that come from a parser or
 * the standard library are produced at run time by provoking the same error, so the tests don't
 * depend on their wording.
 */
#include "scene/zora/zora_look.h"

#include "formats/code/propset.h"
#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/zora/look_fixture.h"
#include "support/catalog_package.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

// What a look can't read becomes a problem text and the rest is still read; the skeleton's name and the names of
// models and materials.
namespace wrn::test {
namespace {

using scene::ZoraLook;

constexpr std::uint32_t kRig = 0xE519C933;
// Bytes that can't be parsed as a resource node.
const std::vector<std::uint8_t> kNoModel{1, 2, 3};

template <typename Read> std::string errorOf(Read read) {
    try {
        read();
    } catch (const std::exception& error) {
        return error.what();
    }
    // Returned when nothing is thrown, so an expectation built from a call that stops failing
    // won't match a real problem text.
    return "no error";
}

std::string missingKeyText() {
    // The standard leaves the wording of the exception from map::at to the library, so it is taken
    // from a real failure.
    return errorOf([] { return std::map<std::string, std::string>{}.at("override0subset"); });
}

// Parts past the look parts, each the entry after the look parts' in the references.
class LookProblems : public LookTest {
protected:
    LookProblems() {
        // Gives the age rule a skeleton to find; otherwise "no skeleton" could join the problem
        // lists that are compared whole.
        install.addModel("auskel");
        install.skinResources.push_back(partResource(21, {{"resourcekeyidx", "0"}})); // no reference list
        install.addPart(22, {});                                                      // no model, no name
        // Indexes in a part count into its own reference list: 0 is the model m1, 1 and 2 are the
        // materials t1 and t2. Override 0 has no subset, while override 1 is complete.
        install.skinResources.push_back(partResource(23, {{"resourcekeyidx", "0"},
                                                          {"numoverrides", "2"},
                                                          {"override0resourcekeyidx", "1"},
                                                          {"override1resourcekeyidx", "2"},
                                                          {"override1subset", "b"}}));
        install.references(
            23, {LookInstall::modelLink("m1"), LookInstall::materialLink("t1"), LookInstall::materialLink("t2")});
        // Has a valid reference list, so the cut property set is the only thing wrong with it.
        install.skinResources.push_back({{scene::catalogtype::kPart, 0, 24, 0}, cutPropertySet()});
        install.references(24, {LookInstall::modelLink("m1")});
        install.addPart(25, {.model = "m25", .material = "w", .materialResource = "Wool_TXMT"});
        // Category 2 doesn't match the active category 1 that lookAt sets, so this part is dropped
        // without being a problem.
        install.addPart(26, {.model = "m26", .material = "t26", .extra = {{"category", "2"}}});
        install.addPart(27, {.model = "m27", .material = "u", .materialResource = "_txmt"});
        install.skinResources.push_back(partResource(28, {{"resourcekeyidx", "0"}}));
        install.references(28, {LookInstall::modelLink("plain")});
        // The model is stored under the key that part 28 links to, but its own name is empty. This
        // shows whether a look takes the name from the model or from the link.
        install.addModel("", sceneKey(scenetype::kCres, "plain_cres"));
    }

    ZoraLook lookAt(const std::vector<std::uint32_t>& entries) {
        std::vector<scenegraph::Link> extra;
        // The links for 20 to 28 have to stay in this order, as extra turns an instance into a
        // position. Instance 20 is linked but never installed, which gives the case of a set that
        // isn't found.
        for (std::uint32_t instance = 20; instance <= 28; ++instance)
            extra.push_back(partLink(instance));
        // Comes right after the nine part links, so extra(29) points at it: an existing entry that
        // isn't a part property set.
        extra.push_back({scene::catalogtype::kReferences, 0, 1, 0});
        return lookOf({{"activecat", "1"}}, {{listKey(1, 2), entries}}, std::nullopt, extra);
    }

    // The entry number of an extra part or link.
    static std::uint32_t extra(std::uint32_t instance) { return kLookParts + instance - 20; }
};

struct ProblemCase {
    const char* name;
    // For example, 103 becomes instance 23 and 109 becomes 29, the link that isn't a part. Smaller
    // numbers are used as they are.
    std::vector<std::uint32_t> entries; // 100 and above: an extra entry of that instance - 80
    std::string worn;
    // The whole expected list in order; a text in angle brackets stands for an error that is
    // filled in at run time.
    std::vector<std::string> problems;
};

// LookProblems already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class LookProblemTexts : public LookProblems, public testing::WithParamInterface<ProblemCase> {};

TEST_P(LookProblemTexts, AreAddedAndTheOtherEntriesStillRead) {
    std::vector<std::uint32_t> entries;
    for (std::uint32_t entry : GetParam().entries)
        entries.push_back(entry >= 100 ? extra(entry - 80) : entry);
    const ZoraLook look = lookAt(entries);
    EXPECT_EQ(wornText(look), GetParam().worn);
    std::vector<std::string> expected = GetParam().problems;
    // GetParam is const, so the placeholders are replaced in a copy.
    for (std::string& text : expected) {
        if (text == "<missing key>") text = missingKeyText();
        if (text == "<cut set>") text = errorOf([] { return propset::parse(cutPropertySet()); });
    }
    EXPECT_EQ(look.problems, expected);
}

// Most rows put the faulty entry first and a good one after it, so "2:m1" shows that reading went
// on. An index past the references and a part of another category are passed over with no problem
// text.
INSTANTIATE_TEST_SUITE_P(
    Entries, LookProblemTexts,
    testing::Values(ProblemCase{"NoPartPropertySet", {109, 0}, "2:m1", {"an outfit list holds no part property set"}},
                    ProblemCase{"MissingSet", {100, 1}, "2:m2", {"part property set not found"}},
                    ProblemCase{"MissingReferenceList", {101}, "", {"part property set not found"}},
                    ProblemCase{"MissingNamedModel", {11, 0}, "2:m1", {"model of hat not found"}},
                    ProblemCase{"MissingModel", {102}, "", {"model of a part not found"}},
                    ProblemCase{"OverrideWithoutSubset", {103}, "2:m1", {"<missing key>"}},
                    ProblemCase{"UnreadablePartSet", {104, 0}, "2:m1", {"<cut set>"}},
                    ProblemCase{"FilteredOutByCategory", {106, 0}, "2:m1", {}},
                    ProblemCase{"IndexPastTheReferences", {40, 0}, "2:m1", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookProblems, TheOverrideAfterOneWithoutSubsetIsRead) {
    const ZoraLook look = lookAt({extra(23)});
    ASSERT_EQ(look.parts.size(), 1u);
    // Override 0 is lost with its missing subset, but the loop goes on to override 1, which pairs
    // t2 with b.
    EXPECT_EQ(overridesText(look.parts[0].overrides), "t2@b");
}

TEST_F(LookProblems, NamesLoseTheirSuffixInAnyCaseUnlessTheyAreIt) {
    const ZoraLook look = lookAt({extra(25), extra(27), extra(28)});
    ASSERT_EQ(look.parts.size(), 3u);
    EXPECT_EQ(overridesText(look.parts[0].overrides), "Wool@s");
    EXPECT_EQ(look.parts[0].model, "m25");
    // Stripping "_txmt" from a name that is nothing else would leave it empty, so it is kept
    // whole.
    EXPECT_EQ(overridesText(look.parts[1].overrides), "_txmt@s");
    // The model's own name is used, not "plain" from the link, and it too is kept because it is
    // only the suffix.
    EXPECT_EQ(look.parts[2].model, "_cres");
}

struct SkeletonCase {
    const char* name;
    TextValues properties;
    std::string skeleton;
    // When false, "no skeleton" has to be the one problem; when true, there may be none.
    bool found;
};

class Skeletons : public LookTest, public testing::WithParamInterface<SkeletonCase> {};

// "typed" at (rig, 7, 6), "linked" at (rig, 5, 6) as the references' extra entry 12, and every rule name.
TEST_P(Skeletons, FollowTheKeysElseTheAgeRule) {
    install.addModel("typed", dbpf::ResourceKey{kRig, 7, 6, 0});
    install.addModel("linked", dbpf::ResourceKey{kRig, 5, 6, 0});
    // With every rule's model installed, a wrong choice shows up as another name and not as a
    // missing skeleton.
    for (const char* name : {"kuskel", "fuskel", "wuskel", "luskel", "duskel", "puskel", "cuskel", "buskel", "auskel"})
        install.addModel(name);
    const ZoraLook look = lookOf(GetParam().properties, {}, std::nullopt, {{kRig, 5, 6, 0}});
    EXPECT_EQ(look.skeleton, GetParam().skeleton);
    EXPECT_EQ(look.problems, GetParam().found ? std::vector<std::string>{} : std::vector<std::string>{"no skeleton"});
}

// 3843672371 is kRig in decimal, so the first row names (rig, 7, 6) and wins over the link.
// Without a type, group and instance are not enough: 5 and 6 match the installed "linked", yet the
// result is empty, and the age rule isn't tried either. Species 2 and 4 share "wuskel" when young.
INSTANTIATE_TEST_SUITE_P(
    Rules, Skeletons,
    testing::Values(
        SkeletonCase{"TypeBeforeLink",
                     {{"skeltype", "3843672371"}, {"skelgroup", "7"}, {"skelinst", "6"}, {"skeletonkeyidx", "12"}},
                     "typed",
                     true},
        SkeletonCase{"Link", {{"skeletonkeyidx", "12"}, {"skelgroup", "7"}}, "linked", true},
        SkeletonCase{"GroupAloneNeverTheAgeRule", {{"skelgroup", "5"}, {"skelinst", "6"}}, "", false},
        SkeletonCase{"Species8Young", {{"species", "8"}, {"age", "2"}}, "kuskel", true},
        SkeletonCase{"Species8Old", {{"species", "8"}, {"age", "8"}}, "fuskel", true},
        SkeletonCase{"Species4Young", {{"species", "4"}, {"age", "32"}}, "wuskel", true},
        SkeletonCase{"Species4Old", {{"species", "4"}, {"age", "16"}}, "luskel", true},
        SkeletonCase{"Species2Young", {{"species", "2"}, {"age", "1"}}, "wuskel", true},
        SkeletonCase{"Species2Old", {{"species", "2"}, {"age", "64"}}, "duskel", true},
        SkeletonCase{"Baby", {{"age", "1"}}, "puskel", true}, SkeletonCase{"Toddler", {{"age", "2"}}, "cuskel", true},
        SkeletonCase{"Child", {{"age", "32"}}, "buskel", true}, SkeletonCase{"Other", {{"age", "4"}}, "auskel", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LookTest, ASkeletonThatCantBeReadGivesItsErrorAndNoName) {
    install.sceneResources.push_back({{kRig, 7, 6, 0}, kNoModel});
    const ZoraLook look = lookOf({{"skeltype", "3843672371"}, {"skelgroup", "7"}, {"skelinst", "6"}}, {});
    EXPECT_EQ(look.skeleton, "");
    // The parser's error is the only entry: a skeleton that is found but can't be read doesn't add
    // "no skeleton" as well.
    EXPECT_EQ(look.problems, std::vector<std::string>{errorOf([] { return scenegraph::parseResourceNode(kNoModel); })});
}

} // namespace
} // namespace wrn::test

/*
 * Checks from which group an index code source takes a person's code. One builder puts the group
 * rules into a package: a plain type, template types with and without trees, the person code, and
 * persons that combine them differently. The stored code carries a mark of its group, so a test
 * asks through one group and reads off the answer where it came from. The last test covers the
 * semi-global group, which is found through a stored name instead.
 */
#include "sim/core/index_code_source.h"

#include "formats/hash.h"
#include "sim/core/code_index_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

namespace wrn::sim {
namespace {

using test::CodePackageBuilder;
using test::definitionWords;
using testing::CodeIndex;
using ::testing::HasSubstr;

// addTrees marks constants and object functions with a group's low byte, so groups that get trees
// must differ there: 0x7F000002 gives 2 and 0x7F000011 gives 0x11.
constexpr std::uint32_t kPlainGroup = 0x7F000001;
constexpr std::uint32_t kTemplateGroup = 0x7F000002;   // the type 0x200, with trees
constexpr std::uint32_t kTreelessGroup = 0x7F000003;   // the type 0x300, without trees
constexpr std::uint32_t kPersonCodeGroup = 0x7F000004; // the type 0x7FD96B54, with trees
constexpr std::uint32_t kTemplatedPerson = 0x7F000011;
constexpr std::uint32_t kOwnCodePerson = 0x7F000012;
constexpr std::uint32_t kUnknownTemplatePerson = 0x7F000013;
constexpr std::uint32_t kTreelessTemplatePerson = 0x7F000014;
constexpr std::uint32_t kBarePerson = 0x7F000015;
constexpr std::uint32_t kBareUnknownTemplatePerson = 0x7F000016;
constexpr std::uint32_t kDamagedGlobGroup = 0x7F000020;

constexpr std::uint16_t kTree = 0x1000;
constexpr std::uint32_t kPersonInstance = 0x80; // of every person definition, so of its object functions

std::string treeNameOf(std::uint32_t group) { return fmt::format("tree of 0x{:08X}", group); }

// The template guid spans two 16-bit words, low half in word 70 and high half in word 71: 0x200
// becomes 0x0200 and 0. A template guid of 0 stands for no template.
std::vector<std::uint16_t> personWords(std::uint32_t guid, std::uint32_t templateGuid) {
    return definitionWords(
        guid, 72,
        {{9, 2}, {70, static_cast<std::uint16_t>(templateGuid)}, {71, static_cast<std::uint16_t>(templateGuid >> 16)}});
}

// Stores the same ids in each group, so a lookup in the wrong group still finds something and
// shows it by the mark. The object functions sit at the persons' instance even in the template
// group, whose own type has instance 1, because they are looked up by the instance of the person's
// type.
void addTrees(CodePackageBuilder& package, std::uint32_t group) {
    package.bhav(group, kTree, {.name = treeNameOf(group)});
    package.bcon(group, 0x1000, {.values = {static_cast<std::int16_t>(group & 0xFF)}});
    package.objf(group, kPersonInstance, {.functions = {{static_cast<std::uint16_t>(group & 0xFF), 0}}});
    package.ttab(group, 0x10, {.name = treeNameOf(group)});
}

// Every group rule in one index. With `personCode` false the type 0x7FD96B54 is missing.
CodePackageBuilder groupRulesPackage(bool personCode) {
    CodePackageBuilder package;
    package.objd(kPlainGroup, 1, definitionWords(0x100, 16));
    addTrees(package, kPlainGroup);
    package.glob(kPlainGroup, 1, "SemiGlobalOfPlain");
    package.objd(kTemplateGroup, 1, definitionWords(0x200, 16));
    addTrees(package, kTemplateGroup);
    package.objd(kTreelessGroup, 1, definitionWords(0x300, 16));
    if (personCode) {
        package.objd(kPersonCodeGroup, 1, personWords(0x7FD96B54, 0));
        addTrees(package, kPersonCodeGroup);
    }
    package.objd(kTemplatedPerson, kPersonInstance, personWords(0x1011, 0x200));
    addTrees(package, kTemplatedPerson);
    package.objd(kOwnCodePerson, kPersonInstance, personWords(0x1012, 0));
    addTrees(package, kOwnCodePerson);
    package.objd(kUnknownTemplatePerson, kPersonInstance, personWords(0x1013, 0x999));
    // Own trees decide here, since no type has the guid 0x999. The next person also gets own
    // trees, which are passed over while the person code exists, because its template 0x300 is a
    // known type.
    addTrees(package, kUnknownTemplatePerson);
    package.objd(kTreelessTemplatePerson, kPersonInstance, personWords(0x1014, 0x300));
    addTrees(package, kTreelessTemplatePerson);
    package.objd(kBarePerson, kPersonInstance, personWords(0x1015, 0));
    package.objd(kBareUnknownTemplatePerson, kPersonInstance, personWords(0x1016, 0x999));
    return package;
}

struct GroupCase {
    const char* what;
    bool personCode; // whether the index holds the type 0x7FD96B54
    std::uint32_t group;
    std::uint32_t codeGroup;
    bool holdsCode = true; // whether the code group holds the fixture's tree, constants and functions
};

TEST(IndexCodeSourceGroups, privateCodeGroupFollowsThePersonTemplate) {
    // Rules in the order they apply to a person: the template's group if it holds trees; the own
    // group if no template type is found and it holds trees; the person code; and without that,
    // the own group again. The own trees of kTreelessTemplatePerson therefore count only in the
    // index without the person code.
    const GroupCase cases[] = {
        {"a group without a person definition answers itself", true, kPlainGroup, kPlainGroup},
        {"a group the index lacks answers itself", true, 0x12345678, 0x12345678, false},
        {"a template whose group holds trees", true, kTemplatedPerson, kTemplateGroup},
        {"no template, own trees", true, kOwnCodePerson, kOwnCodePerson},
        {"a template without a type, own trees", true, kUnknownTemplatePerson, kUnknownTemplatePerson},
        {"a template whose group holds no trees runs the person code", true, kTreelessTemplatePerson, kPersonCodeGroup},
        {"no template and no trees runs the person code", true, kBarePerson, kPersonCodeGroup},
        {"an unknown template and no trees runs the person code", true, kBareUnknownTemplatePerson, kPersonCodeGroup},
        {"without the person code, the own group", false, kBarePerson, kBarePerson, false},
        {"without the person code, a treeless template gives the own group", false, kTreelessTemplatePerson,
         kTreelessTemplatePerson},
        {"without the person code, a template with trees still counts", false, kTemplatedPerson, kTemplateGroup},
    };
    CodeIndex withPersonCode;
    withPersonCode.add(groupRulesPackage(true));
    CodeIndex withoutPersonCode;
    withoutPersonCode.add(groupRulesPackage(false));
    ::testing::internal::CaptureStderr();
    // Building a source may write warnings, which the capture around it keeps out of the test
    // output.
    IndexCodeSource sourceWith(withPersonCode.index);
    IndexCodeSource sourceWithout(withoutPersonCode.index);
    ::testing::internal::GetCapturedStderr();
    for (const GroupCase& c : cases) {
        IndexCodeSource& source = c.personCode ? sourceWith : sourceWithout;
        EXPECT_EQ(source.privateCodeGroup(c.group), c.codeGroup) << c.what;
        // Trees, constants, object functions and tree names are looked for in the private code group.
        std::shared_ptr<const bhav::Behavior> tree = source.behavior(c.group, kTree);
        const std::vector<std::int16_t>* constants = source.constants(c.group, 0x1000);
        // Asked through c.group but with the name stored in c.codeGroup, so it is found only if
        // the search switches groups the same way.
        std::optional<std::uint16_t> named = source.behaviorByName(c.group, treeNameOf(c.codeGroup));
        if (!c.holdsCode) {
            EXPECT_FALSE(tree) << c.what;
            EXPECT_FALSE(constants) << c.what;
            EXPECT_FALSE(named) << c.what;
            continue;
        }
        ASSERT_TRUE(tree) << c.what;
        EXPECT_EQ(tree->name, treeNameOf(c.codeGroup)) << c.what;
        ASSERT_TRUE(constants) << c.what;
        // For kTemplatedPerson the code group is 0x7F000002, so the constants are {2} and not the
        // {0x11} of its own group.
        EXPECT_EQ(*constants, std::vector<std::int16_t>{static_cast<std::int16_t>(c.codeGroup & 0xFF)}) << c.what;
        EXPECT_EQ(named, kTree) << c.what;
    }
}

TEST(IndexCodeSourceGroups, objectFunctionsComeFromThePrivateCodeGroupAndTablesFromTheOwnGroup) {
    CodeIndex code;
    code.add(groupRulesPackage(true));
    ::testing::internal::CaptureStderr();
    IndexCodeSource source(code.index);
    ::testing::internal::GetCapturedStderr();
    const ObjectType* person = source.objectType(0x1011);
    ASSERT_TRUE(person);
    const std::vector<objf::Function>* functions = source.objectFunctions(*person);
    ASSERT_TRUE(functions);
    ASSERT_EQ(functions->size(), 1u);
    // This is 2, from the template's group; the person's own functions would give 0x11.
    EXPECT_EQ((*functions)[0].checkTree, kTemplateGroup & 0xFF);

    // The template's group has a table 0x10 as well, so the name proves that tables skip the
    // template rule.
    std::shared_ptr<const ttab::InteractionTable> table = source.interactionTable(kTemplatedPerson, 0x10);
    ASSERT_TRUE(table);
    EXPECT_EQ(table->name, treeNameOf(kTemplatedPerson));
}

TEST(IndexCodeSourceGroups, semiGlobalGroupIsTheGroupIdOfTheNamedGroup) {
    CodeIndex code;
    code.add(groupRulesPackage(true));
    code.add(CodePackageBuilder().glob(kDamagedGlobGroup, 1, "Lost").damaged());
    ::testing::internal::CaptureStderr();
    // The references are read while the source is built, so the warning must turn up in this
    // capture.
    IndexCodeSource source(code.index);
    std::string log = ::testing::internal::GetCapturedStderr();
    // The id is computed from the name alone; the index holds no resource of that group.
    EXPECT_EQ(source.semiGlobalGroup(kPlainGroup), hash::groupId("SemiGlobalOfPlain"));
    EXPECT_EQ(source.semiGlobalGroup(kTemplateGroup), kTemplateGroup);
    // The semi-global group is not the private code group's.
    EXPECT_EQ(source.semiGlobalGroup(kTemplatedPerson), kTemplatedPerson);
    // A reference that can't be read is left out.
    EXPECT_EQ(source.semiGlobalGroup(kDamagedGlobGroup), kDamagedGlobGroup);
    EXPECT_THAT(log, HasSubstr("objects: a semi-global reference that can't be read is left out: BinaryReader"));
}

} // namespace
} // namespace wrn::sim

/*
 * Tests the searches for game packages in an install folder and the reading of want definitions.
 * The finder tests lay out real files, links and folders under a temporary folder and use file
 * sizes to tell which candidate won and how far a walk got. Two of them put a fault in the middle
 * of the walk, through a lowered descriptor limit or an overlong path. The definition tests write
 * property sets into a package, load it, and compare the definitions and the problem lines.
 */
#include "content/wants/wants.h"

#include "content/wants/install_packages.h"
#include "content/wants/object_scripts.h"
#include "formats/code/propset.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace wrn::content {
namespace {

namespace fs = std::filesystem;
using test::RawPackageBuilder;
using testing::HasSubstr;
using Properties = std::map<std::string, std::string>;

// The finders compare sizes, so the content doesn't matter. Callers count on the missing parent
// folders being made too.
void writeBytes(const fs::path& path, std::size_t size) { test::writeFile(path, std::string(size, 'w')); }

// The files the walk meets, in its own order, that the finders could take.
std::vector<fs::path> walkOrder(const fs::path& root, std::string_view name) {
    // The order of directory entries is unspecified, so a test can't spell out which file comes
    // first and has to ask the same kind of iterator. The name is compared with case, unlike in
    // the finders.
    std::vector<fs::path> met;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        if (entry.path().filename() == name) met.push_back(entry.path());
    return met;
}

// The install folder isn't created here; each test makes it by writing below it. temp has to stay
// declared before install, whose initializer uses it.
class WantFinders : public testing::Test {
protected:
    test::TempFolder temp;
    fs::path install = temp / "Install";
};

TEST_F(WantFinders, keepsTheStrictlyLargestFileInAWantsFolder) {
    writeBytes(install / "Base/TZData/Res/Wants/wants.package", 10);
    writeBytes(install / "EP1/TZData/Res/wants/Wants.Package", 30);
    // The two 90-byte files are larger than the winner but must lose: one lies in Other, the other
    // directly in Res, and the parent folder has to be named wants in some mix of cases.
    writeBytes(install / "EP2/TZData/Res/Other/wants.package", 90);
    writeBytes(install / "EP2/TZData/Res/wants.package", 90);
    writeBytes(install / "EP3/TZData/Res/WANTS/wanttuning.package", 5);
    writeBytes(install / "EP3/TZData/Res/WANTS/WantTrees.package", 0);
    EXPECT_EQ(wantsPackage(install), install / "EP1/TZData/Res/wants/Wants.Package");
    EXPECT_EQ(wantTuningPackage(install), install / "EP3/TZData/Res/WANTS/wanttuning.package");
    EXPECT_FALSE(wantTreesPackage(install)) << "an empty file never wins";
    const InstallPackages together = findInstallPackages(install);
    EXPECT_EQ(together.wants, wantsPackage(install));
    EXPECT_EQ(together.wantTuning, wantTuningPackage(install));
    EXPECT_FALSE(together.wantTrees);
    // A missing install gives no result rather than an exception.
    EXPECT_FALSE(wantsPackage(temp / "missing"));
}

TEST_F(WantFinders, keepsTheFirstMetAmongEqualSizes) {
    for (std::string_view pack : {"A", "B", "C"})
        writeBytes(install / pack / "wants" / "wants.package", 20);
    // Object scripts need no wants folder around them. The 10-byte file must lose wherever the
    // walk meets it, while the two 30-byte ones tie and the first met wins.
    writeBytes(install / "D" / "ObjectScripts.package", 10);
    writeBytes(install / "E" / "objectscripts.package", 30);
    writeBytes(install / "F" / "objectScripts.PACKAGE", 30);
    EXPECT_EQ(wantsPackage(install), walkOrder(install, "wants.package").front());
    // walkOrder won't do here because the tied files are spelled differently, so they are picked
    // out by their folders.
    std::vector<fs::path> scripts;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(install))
        if (entry.path().parent_path().filename() == "E" || entry.path().parent_path().filename() == "F")
            if (entry.is_regular_file()) scripts.push_back(entry.path());
    ASSERT_EQ(scripts.size(), 2u);
    EXPECT_EQ(objectScriptsPackage(install), scripts.front());
    EXPECT_FALSE(objectScriptsPackage(temp / "missing"));
}

// Each file outside the install is larger than its rival inside, so following a wrong link would
// change the winner instead of passing unnoticed.
TEST_F(WantFinders, entersNoFolderLinkAndTakesOnlyFileLinksIntoTheInstall) {
    writeBytes(install / "Base/wants/wants.package", 10);
    writeBytes(temp / "Outside/wants/wants.package", 50);
    writeBytes(temp / "Outside/wanttuning.package", 50);
    writeBytes(temp / "Outside/objectscripts.package", 50);
    writeBytes(install / "Base/Shared/tuning.bytes", 40);
    fs::create_directory_symlink(temp / "Outside", install / "Linked");
    fs::create_directories(install / "EP3");
    // The link itself bears the name wants, so a finder that went by the folder name alone would
    // take the 50-byte file behind it.
    fs::create_directory_symlink(temp / "Outside/wants", install / "EP3/wants");
    fs::create_directories(install / "EP1/wants");
    fs::create_symlink(temp / "Outside/wanttuning.package", install / "EP1/wants/wanttuning.package");
    fs::create_symlink(temp / "Outside/objectscripts.package", install / "EP1/objectscripts.package");
    fs::create_directories(install / "EP2/wants");
    // A relative target is resolved from the folder that holds the link, so two steps up from
    // EP2/wants reach the install. The target's name is unlike a package on purpose: the link's
    // name is what must match, and the link's path is what is returned.
    fs::create_symlink("../../Base/Shared/tuning.bytes", install / "EP2/wants/wanttuning.package");
    fs::create_symlink(install / "EP2/wants/missing", install / "EP2/wants/wanttrees.package");

    EXPECT_EQ(wantsPackage(install), install / "Base/wants/wants.package");
    EXPECT_EQ(wantTuningPackage(install), install / "EP2/wants/wanttuning.package") << "a link inside the install";
    EXPECT_FALSE(wantTreesPackage(install)) << "a dangling link";
    EXPECT_FALSE(objectScriptsPackage(install)) << "a link that leaves the install";
}

// The install path may itself be a folder link. The file link resolves to a path under Real, so
// whether it stays inside must be judged against the resolved install, not the text "Linked". It
// wins with its target's 20 bytes over 10, and the result keeps the path as the caller gave it.
TEST_F(WantFinders, findsInstallFilesThroughALinkedInstallFolder) {
    writeBytes(temp / "Real/wants/wants.package", 10);
    writeBytes(temp / "Real/Shared/wants.bytes", 20);
    fs::create_symlink("../Shared/wants.bytes", temp / "Real/wants/WANTS.package");
    fs::create_directory_symlink(temp / "Real", temp / "Linked");
    EXPECT_EQ(wantsPackage(temp / "Linked"), temp / "Linked/wants/WANTS.package");
}

// Pack folders made first and listed in the walk's own order, so that a fixture can put a fault in the middle of
// the walk and files on both sides of it.
std::vector<fs::path> packsInWalkOrder(const fs::path& install) {
    // Every pack has to exist before the listing, since adding an entry to the install later could
    // change the order. Files are afterwards written inside the packs only.
    for (int pack = 0; pack < 7; ++pack)
        fs::create_directories(install / ("Pack" + std::to_string(pack)));
    std::vector<fs::path> packs;
    for (const fs::directory_entry& entry : fs::directory_iterator(install))
        packs.push_back(entry.path());
    return packs;
}

// A wants file and an object scripts file in every pack but the fourth, where the fault goes; larger the later the
// walk meets them.
void writePacksAroundTheFault(const std::vector<fs::path>& packs) {
    // The sizes are 10, 20, 30, then none, then 50, 60 and 70. A result from packs[2] therefore
    // means that the walk stopped at the fault, and one from packs[6] that it got past it.
    for (std::size_t pack = 0; pack < packs.size(); ++pack) {
        if (pack == 3) continue;
        writeBytes(packs[pack] / "wants/wants.package", 10 * (pack + 1));
        writeBytes(packs[pack] / "objectscripts.package", 10 * (pack + 1));
    }
}

// Folders nested below `folder` through descriptors, so that the whole path may grow past what the system takes
// as one name; the descriptor of the innermost folder.
int nestFolders(const fs::path& folder, const std::vector<std::string>& names) {
    // One descriptor is held at a time: the outer folder is closed once the inner one is open. The
    // caller owns the returned descriptor and must close it.
    int at = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    for (const std::string& name : names) {
        EXPECT_EQ(mkdirat(at, name.c_str(), 0755), 0) << name;
        const int inner = openat(at, name.c_str(), O_RDONLY | O_DIRECTORY);
        close(at);
        at = inner;
    }
    return at;
}

// The name is taken relative to the open folder, so the length of the full path plays no part. The
// folder's descriptor stays open for the caller.
void writeBytesAt(int folder, const char* name, std::size_t size) {
    const int file = openat(folder, name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
    const std::string bytes(size, 'w');
    EXPECT_EQ(write(file, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    close(file);
}

// Lets the process open only `free` more descriptors while it lives: a walk that goes deeper than that fails even
// for root, whom folder permissions don't stop.
class FewDescriptors {
public:
    explicit FewDescriptors(int free) {
        getrlimit(RLIMIT_NOFILE, &saved);
        int fd = 0;
        // RLIMIT_NOFILE bounds the descriptor numbers, not how many are open, so the loop counts
        // unused numbers from 0 up. With 0, 1 and 2 open and free = 4, it passes 3, 4, 5 and 6 and
        // ends with fd = 7, which leaves exactly those four to hand out. Gaps between open
        // descriptors count as well.
        for (int left = free; left > 0; ++fd)
            if (fcntl(fd, F_GETFD) == -1 && errno == EBADF) --left;
        rlimit lowered = saved;
        // Just the soft limit is lowered. The hard limit stays, so the destructor can raise the
        // soft one again without privileges.
        lowered.rlim_cur = static_cast<rlim_t>(fd);
        setrlimit(RLIMIT_NOFILE, &lowered);
    }
    ~FewDescriptors() { setrlimit(RLIMIT_NOFILE, &saved); }
    // A copy would put the old limit back when it died, while the first object was still meant to
    // hold it down.
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;

private:
    rlimit saved{};
};

TEST_F(WantFinders, endAtAFolderTheWalkCannotOpenKeepingWhatTheyFound) {
    const std::vector<fs::path> packs = packsInWalkOrder(install);
    writePacksAroundTheFault(packs);
    // The walk holds the install, a pack and its wants folder open at most, except in this chain.
    close(nestFolders(packs[3], std::vector<std::string>(8, "deeper")));

    // Declared outside the block so that the results outlive the lowered limit, and the checks run
    // with normal descriptors again.
    std::optional<fs::path> wants, scripts;
    {
        // Four are enough for the three folders an ordinary pack needs, but the chain would need
        // ten: the install, the pack and eight nested folders.
        const FewDescriptors few(4);
        wants = wantsPackage(install);
        scripts = objectScriptsPackage(install);
    }
    EXPECT_EQ(wants, packs[2] / "wants/wants.package");
    EXPECT_EQ(scripts, packs[2] / "objectscripts.package");
    // The control: with the limit restored the same tree gives the 70-byte file, so the earlier
    // answer came from the fault and not from the layout.
    EXPECT_EQ(wantsPackage(install), packs[6] / "wants/wants.package") << "the same walk without the fault";
}

// The two searches treat the same fault differently: the wants search passes over the file and
// ends with the 70-byte one, while the object scripts search ends there and keeps the 30-byte one.
TEST_F(WantFinders, onAFileWhoseSizeCannotBeAskedForWantsSkipItAndObjectScriptsStop) {
    const std::vector<fs::path> packs = packsInWalkOrder(install);
    writePacksAroundTheFault(packs);
    // The walk reaches these through its open folders, but their whole names are too long to ask about.
    std::vector<std::string> names(18, std::string(240, 'n'));
    names.push_back("wants");
    const int deep = nestFolders(packs[3], names);
    // At 500 bytes either file would win its search if its size could be read.
    writeBytesAt(deep, "wants.package", 500);
    writeBytesAt(deep, "objectscripts.package", 500);
    close(deep);
    fs::path deepFolder = packs[3];
    for (const std::string& name : names)
        deepFolder /= name;
    std::error_code sizeError;
    static_cast<void>(fs::file_size(deepFolder / "wants.package", sizeError));
    // Makes sure the fault is real on this system; if the size could be read, the checks below
    // would say nothing about failures.
    ASSERT_EQ(sizeError, std::errc::filename_too_long);

    EXPECT_EQ(wantsPackage(install), packs[6] / "wants/wants.package");
    EXPECT_EQ(objectScriptsPackage(install), packs[2] / "objectscripts.package");
    // Asked together, the scripts' search stops there and the wants' goes on.
    const InstallPackages together = findInstallPackages(install);
    EXPECT_EQ(together.wants, packs[6] / "wants/wants.package");
    EXPECT_EQ(together.objectScripts, packs[2] / "objectscripts.package");
    // No tuning or trees package was written, so these compare the shared walk with the single
    // searches on an empty result.
    EXPECT_EQ(together.wantTuning, wantTuningPackage(install));
    EXPECT_EQ(together.wantTrees, wantTreesPackage(install));
}

// Every value is stored as text, numbers and flags included, so the loader has to do the parsing
// that these tests are about.
std::vector<std::uint8_t> propertySet(const Properties& properties) {
    std::vector<propset::Property> list;
    for (const auto& [key, value] : properties)
        list.push_back({propset::AnyString, key, 0, value, {}});
    return propset::writeBinary(list);
}

// What a definition that gives only its id and node text reads as: the reader's own defaults.
WantDefinition readDefaults(std::uint32_t id, std::string nodeText) {
    WantDefinition definition;
    definition.id = id;
    definition.nodeText = std::move(nodeText);
    // These two match what known() adds to the properties. Without an integerOperator key the
    // loader gives None and reports a problem.
    definition.objectType = WantArgument::Zora;
    definition.integerOperator = WantOperator::Equals;
    return definition;
}

class WantDefinitionsLoad : public testing::Test {
protected:
    // Instances count up from 1 in list order, so the definition at index 0 is number 1 in the
    // problem lines. Each call writes the same file again, so a test may call this in a loop.
    WantDefinitions load(const std::vector<Properties>& definitions) {
        RawPackageBuilder builder;
        std::uint32_t instance = 1;
        for (const Properties& definition : definitions)
            builder.add(kWantDefinitionType, 0, instance++, propertySet(definition));
        // A resource of another type that would read as a definition with id 99; if the loader
        // ignored types, the counts in the tests would be off by one.
        builder.add(0x12345678, 0, 99, propertySet({{"id", "99"}}));
        test::writeFile(temp / "wants.package", builder.build());
        return loadWantDefinitions(temp / "wants.package");
    }

    test::TempFolder temp;
};

// try_emplace adds a key only when it is absent, so the values a test gives are kept. The two keys
// keep tests about other fields free of the unknown type or operator problem.
Properties known(Properties properties) {
    properties.try_emplace("objectType", "Zora");
    properties.try_emplace("integerOperator", "Equals");
    return properties;
}

// Several values differ from their plain form on purpose: "0x1A" is 26, "010" is octal 8 and " +7"
// is 7. isFear is False although the score is negative, and eventRequiresObject stays false
// because "true" lacks the capital.
TEST_F(WantDefinitionsLoad, readsEveryFieldOfADefinition) {
    WantDefinitions wants = load({known({{"id", "0x1A"},
                                         {"nodeText", "Get a Job"},
                                         {"objectType", "Career"},
                                         {"integerOperator", "Greater_Then_Or_Equals"},
                                         {"score", "-40"},
                                         {"zoraArrayTree", "tree a"},
                                         {"influence", "12"},
                                         {"integerMultiplier", "3"},
                                         {"level", "Power"},
                                         {"primaryIcon", "0x10"},
                                         {"secondaryIcon", "010"},
                                         {"stringSet", " +7"},
                                         {"isFear", "False"},
                                         {"checkTree", "check"},
                                         {"feedbackTree", "feedback"},
                                         {"gameVersionFlags", "4294967295"},
                                         {"eventRequiresZora", "True"},
                                         {"eventRequiresObject", "true"}})});
    EXPECT_TRUE(wants.problems.empty());
    EXPECT_TRUE(wants.categories.empty());
    EXPECT_FALSE(wants.influenceCurve);
    ASSERT_EQ(wants.definitions.size(), 1u);
    WantDefinition expected{26,
                            "Get a Job",
                            WantArgument::Career,
                            WantOperator::GreaterThenOrEquals,
                            -40,
                            "tree a",
                            12,
                            3,
                            WantLevel::Power,
                            16,
                            8,
                            7,
                            false,
                            "check",
                            "feedback",
                            0xFFFFFFFF,
                            true,
                            false};
    EXPECT_EQ(wants.definitions.at(26), expected);
}

TEST_F(WantDefinitionsLoad, givesTheDefaultsOfMissingAndEmptyValues) {
    // An empty score counts as missing, and the unrecognized level "power" falls back to the
    // default without a problem. The second definition has no isFear, so the sign of its score
    // decides.
    WantDefinitions wants =
        load({known({{"id", "5"}, {"score", ""}, {"level", "power"}}), known({{"id", "6"}, {"score", "-5"}})});
    ASSERT_EQ(wants.definitions.size(), 2u);
    WantDefinition defaults = readDefaults(5, "");
    EXPECT_EQ(wants.definitions.at(5), defaults);
    EXPECT_TRUE(wants.definitions.at(6).isFear) << "no isFear and a negative score";
    EXPECT_TRUE(wants.problems.empty());
}

TEST_F(WantDefinitionsLoad, readsTheIdWithBasePrefixesAndTheMinusRule) {
    struct Case {
        std::string text;
        std::uint32_t id;
    };
    // Reading stops at the first character that doesn't fit, so "0xg" gives 0 from its leading
    // zero. The low 32 bits are kept: 4294967298 is 2^32 + 2 and gives 2, and -0x10 gives 2^32 -
    // 16. The last text is too large even for 64 bits and gives all ones.
    for (const Case& c : std::vector<Case>{{"26", 26},
                                           {"0x1A", 26},
                                           {"0X1a", 26},
                                           {"010", 8},
                                           {"  42 and more", 42},
                                           {"-1", 0xFFFFFFFF},
                                           {"-0x10", 0xFFFFFFF0},
                                           {"0x1FFFFFFFF", 0xFFFFFFFF},
                                           {"4294967298", 2},
                                           {"0xg", 0},
                                           {"99999999999999999999999", 0xFFFFFFFF}}) {
        WantDefinitions wants = load({known({{"id", c.text}})});
        ASSERT_EQ(wants.definitions.size(), 1u) << c.text;
        EXPECT_EQ(wants.definitions.begin()->first, c.id) << c.text;
        EXPECT_EQ(wants.definitions.begin()->second.id, c.id) << c.text;
    }
}

// Unlike the id, the signed fields don't wrap: 2147483648 is one too many and drops the
// definition. An empty id fails too, although an empty score doesn't, and a lone space isn't taken
// as empty.
TEST_F(WantDefinitionsLoad, leavesOutADefinitionWhoseNumbersDoNotRead) {
    std::vector<Properties> failing{known({}),
                                    known({{"id", ""}}),
                                    known({{"id", "x1"}}),
                                    known({{"id", "1"}, {"score", "many"}}),
                                    known({{"id", "1"}, {"score", "2147483648"}}),
                                    known({{"id", "1"}, {"influence", "-2147483649"}}),
                                    known({{"id", "1"}, {"integerMultiplier", "-"}}),
                                    known({{"id", "1"}, {"primaryIcon", "icon"}}),
                                    known({{"id", "1"}, {"gameVersionFlags", " "}})};
    std::vector<Properties> all = failing;
    // Placed after the nine failures to show that loading goes on past them. Its score and
    // influence are the two ends of the signed range, which still read.
    all.push_back(known({{"id", "2"}, {"score", "-2147483648"}, {"influence", "0x7FFFFFFF"}}));
    WantDefinitions wants = load(all);
    ASSERT_EQ(wants.definitions.size(), 1u);
    EXPECT_EQ(wants.definitions.at(2).score, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(wants.definitions.at(2).influence, std::numeric_limits<std::int32_t>::max());
    ASSERT_EQ(wants.problems.size(), failing.size());
    for (std::size_t at = 0; at < failing.size(); ++at)
        EXPECT_THAT(wants.problems[at], testing::StartsWith("want definition " + std::to_string(at + 1) + ": "));
}

// Names are matched with case, so "zora" is unknown. Each bad or missing field becomes None by
// itself and the other keeps its value. The problem line starts with the node text, and two bad
// fields in one definition still make one line.
TEST_F(WantDefinitionsLoad, keepsADefinitionWithAnUnknownObjectTypeOrOperator) {
    WantDefinitions wants =
        load({{{"id", "1"}, {"nodeText", "Kiss"}, {"objectType", "zora"}, {"integerOperator", "Equals"}},
              {{"id", "2"}, {"nodeText", "Hug"}, {"objectType", "Guid"}},
              {{"id", "3"}, {"nodeText", "Both"}, {"objectType", "x"}, {"integerOperator", "y"}},
              {{"id", "4"}, {"objectType", "Badge"}, {"integerOperator", "Less_Then"}}});
    EXPECT_EQ(wants.problems,
              (std::vector<std::string>{"Kiss: unknown object type or operator", "Hug: unknown object type or operator",
                                        "Both: unknown object type or operator"}));
    ASSERT_EQ(wants.definitions.size(), 4u);
    EXPECT_EQ(wants.definitions.at(1).objectType, WantArgument::None);
    EXPECT_EQ(wants.definitions.at(1).integerOperator, WantOperator::Equals);
    EXPECT_EQ(wants.definitions.at(2).objectType, WantArgument::Guid);
    EXPECT_EQ(wants.definitions.at(2).integerOperator, WantOperator::None);
    EXPECT_EQ(wants.definitions.at(4).objectType, WantArgument::Badge);
    EXPECT_EQ(wants.definitions.at(4).integerOperator, WantOperator::LessThen);
}

// An isFear key that is present overrides the sign of the score: "FALSE" and the empty text both
// give false at -5, and "True" gives true at 5.
TEST_F(WantDefinitionsLoad, readsFlagsOnlyFromTheExactTextTrue) {
    WantDefinitions wants =
        load({known({{"id", "1"}, {"score", "-5"}, {"isFear", "FALSE"}}),
              known({{"id", "2"}, {"score", "5"}, {"isFear", "True"}}),
              known({{"id", "3"}, {"score", "-5"}, {"isFear", ""}}),
              known({{"id", "4"}, {"eventRequiresZora", "TRUE"}, {"eventRequiresObject", "True"}})});
    EXPECT_FALSE(wants.definitions.at(1).isFear);
    EXPECT_TRUE(wants.definitions.at(2).isFear);
    EXPECT_FALSE(wants.definitions.at(3).isFear) << "a present key decides, even empty";
    EXPECT_FALSE(wants.definitions.at(4).eventRequiresZora);
    EXPECT_TRUE(wants.definitions.at(4).eventRequiresObject);
}

// "7" and "0x7" are the same id. The score and level of the first must not show through, since the
// later definition replaces it rather than merging with it.
TEST_F(WantDefinitionsLoad, letsALaterDefinitionReplaceTheWholeEarlierOne) {
    WantDefinitions wants = load({known({{"id", "7"}, {"nodeText", "First"}, {"score", "9"}, {"level", "Memorable"}}),
                                  known({{"id", "0x7"}, {"nodeText", "Second"}})});
    ASSERT_EQ(wants.definitions.size(), 1u);
    EXPECT_EQ(wants.definitions.at(7), readDefaults(7, "Second"));
}

// A package that doesn't open has no definitions to keep, so the failure is thrown instead of
// being listed among the problems.
TEST_F(WantDefinitionsLoad, throwsForAPackageThatCantBeOpened) {
    EXPECT_THROW(loadWantDefinitions(temp / "missing.package"), std::runtime_error);
    test::writeFile(temp / "bad.package", "not a package");
    EXPECT_THROW(loadWantDefinitions(temp / "bad.package"), std::runtime_error);
}

} // namespace
} // namespace wrn::content

/*
 * Finds the bone name behind each slot of a Zora, for character files and for objects in the
 * objects package. Builders write definitions, slot tables and name texts into a scratch install,
 * openAssets opens it, and the lookup returns one lower-case name per slot of the asked type. The
 * definition picks the slot table, the table's entries index the names, and an entry without a
 * usable bone gives an empty name that holds its place. The last test compares the lists with the
 * simulation's own reading of the same file.
 */
#include "scene/zora/slot_bones.h"

#include "scene/assets/open_assets.h"
#include "sim/core/index_code_source.h"
#include "sim/slots/slot_joints.h"
#include "sim/slots/slot_target.h"
#include "support/code_package_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

constexpr std::uint32_t kFileGroup = 0x7F100001;
constexpr std::uint32_t kTemplateGroup = 0x7F000010;
constexpr std::uint32_t kTemplateGuid = 0x7FD96B54;
constexpr std::uint32_t kZoraGuid = 0x00C0FFEE;
constexpr std::uint32_t kBoneFlag = 0x20000; // the slot hangs on a bone
constexpr std::uint32_t kNone = 0xFFFFFFFF;  // a name index of -1

std::vector<str::Entry> english(std::initializer_list<const char*> texts) {
    std::vector<str::Entry> entries;
    for (const char* text : texts)
        entries.push_back({.language = 1, .text = text, .description = {}});
    return entries;
}

SlotEntrySpec slotEntry(std::uint16_t type, std::uint32_t flags, std::uint32_t bone) {
    return {.type = type, .targetFlags = flags, .bone = bone};
}

// The install with no objects of its own.
std::unique_ptr<scene::Assets> openPlain(SceneInstall& install) {
    install.objectsPackage("The Zora 2", {});
    return openAssets(install);
}

SlotSpec slots(std::initializer_list<SlotEntrySpec> entries) { return {.entries = entries}; }

// Three container slots on bones 0 to 2, so which table and names were read shows in the answer.
SlotSpec threeBones() {
    return slots({slotEntry(0, kBoneFlag, 0), slotEntry(0, kBoneFlag, 1), slotEntry(0, kBoneFlag, 2)});
}

// A definition of 21 fields whose field 20 names the slot table.
std::vector<std::uint16_t> definition(std::uint16_t slotTable) {
    return definitionWords(kZoraGuid, 21, {{20, slotTable}});
}

struct SlotBonesCase {
    const char* name;
    // A function, so that each package is built when its test runs and not while the rows are
    // being set up.
    std::function<CodePackageBuilder()> file;
    bool targetSlots;
    std::vector<std::string> bones;
    bool template_ = true; // the objects hold the person template with its names
};

class ZoraSlotBones : public testing::TestWithParam<SlotBonesCase> {};

TEST_P(ZoraSlotBones, AreReadFromTheCharacterFile) {
    const SlotBonesCase& row = GetParam();
    SceneInstall install;
    CodePackageBuilder objects;
    // The fallback names start with T_ and the file's own with Own_, so the answer shows which
    // texts were read.
    if (row.template_)
        objects.objd(kTemplateGroup, 1, definitionWords(kTemplateGuid, 24))
            .strings(codetype::kStr, kTemplateGroup, 144, english({"T_Root", "T_Hand", "T_Head"}));
    objects.write(install.objectsPackage("The Zora 2", {}));
    // character() makes the file and gives its path, and the row's package is then written over
    // it, both before the install is opened.
    const std::filesystem::path file = install.character("N001", "N001_User00001.package", {});
    row.file().write(file);
    std::unique_ptr<scene::Assets> assets = openAssets(install);
    // Capturing starts after the install is opened, so just the lookup's own output counts. Rows
    // that find nothing, even through a damaged table, have to stay silent as well.
    testing::internal::CaptureStderr();
    EXPECT_EQ(scene::zoraSlotBones(*assets, file, row.targetSlots), row.bones);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

CodePackageBuilder withNames(CodePackageBuilder builder) {
    return builder.strings(codetype::kStr, kFileGroup, 144, english({"Own_Root", "Own_Hand", "Own_Head"}));
}

INSTANTIATE_TEST_SUITE_P(
    CharacterFiles, ZoraSlotBones,
    testing::Values(
        SlotBonesCase{
            "OwnNames",
            [] {
                return withNames(
                    CodePackageBuilder().objd(kFileGroup, 1, definition(5)).slot(kFileGroup, 5, threeBones()));
            },
            false,
            {"own_root", "own_hand", "own_head"}},
        SlotBonesCase{"BehaviourWithoutNamesHasNone",
                      [] {
                          // One behaviour in the file is enough to rule out the template's names,
                          // although the template is there: the next row differs by just that and
                          // gets them.
                          return CodePackageBuilder()
                              .objd(kFileGroup, 1, definition(5))
                              .slot(kFileGroup, 5, threeBones())
                              .bhav(kFileGroup, 0x1000, {});
                      },
                      false,
                      {}},
        SlotBonesCase{
            "NeitherTakesThePersonTemplatesNames",
            [] { return CodePackageBuilder().objd(kFileGroup, 1, definition(5)).slot(kFileGroup, 5, threeBones()); },
            false,
            {"t_root", "t_hand", "t_head"}},
        SlotBonesCase{
            "NeitherAndNoTemplateHasNone",
            [] { return CodePackageBuilder().objd(kFileGroup, 1, definition(5)).slot(kFileGroup, 5, threeBones()); },
            false,
            {},
            false},
        SlotBonesCase{"TwentyFieldsUseTableZero",
                      [] {
                          // With 20 fields there is no field 20 to read, so table 0 is used. Its
                          // one slot on bone 2 gives "own_head", where table 5 would give three
                          // names.
                          return withNames(CodePackageBuilder()
                                               .objd(kFileGroup, 1, definitionWords(kZoraGuid, 20))
                                               .slot(kFileGroup, 0, slots({slotEntry(0, kBoneFlag, 2)}))
                                               .slot(kFileGroup, 5, threeBones()));
                      },
                      false,
                      {"own_head"}},
        SlotBonesCase{"TwentyOneFieldsUseField20",
                      [] {
                          return withNames(CodePackageBuilder()
                                               .objd(kFileGroup, 1, definition(5))
                                               .slot(kFileGroup, 0, slots({slotEntry(0, kBoneFlag, 2)}))
                                               .slot(kFileGroup, 5, threeBones()));
                      },
                      false,
                      {"own_root", "own_hand", "own_head"}},
        SlotBonesCase{"ContainerSlotsWithoutABoneKeepTheirPlace",
                      [] {
                          // The entries of types 3 and 4 are skipped without leaving a gap. Of the
                          // four of type 0, the first lacks the bone flag, the second has index
                          // -1, the third points past the three names and the last gives
                          // "own_hand". The blanks have to stay, or the bone of slot 3 would be
                          // found at index 0.
                          return withNames(CodePackageBuilder()
                                               .objd(kFileGroup, 1, definition(5))
                                               .slot(kFileGroup, 5,
                                                     slots({slotEntry(0, 0, 1), slotEntry(3, kBoneFlag, 1),
                                                            slotEntry(0, kBoneFlag, kNone), slotEntry(0, kBoneFlag, 3),
                                                            slotEntry(4, kBoneFlag, 0), slotEntry(0, kBoneFlag, 1)})));
                      },
                      false,
                      {"", "", "", "own_hand"}},
        SlotBonesCase{"TargetSlotsNeedNoBoneFlag",
                      [] {
                          // Of the type 4 entries, bone 2 gives "own_head" without the flag, -1
                          // and 3 give blanks and 0 gives "own_root". The type 0 entry between
                          // them is skipped.
                          return withNames(CodePackageBuilder()
                                               .objd(kFileGroup, 1, definition(5))
                                               .slot(kFileGroup, 5,
                                                     slots({slotEntry(4, 0, 2), slotEntry(0, kBoneFlag, 1),
                                                            slotEntry(4, kBoneFlag, kNone), slotEntry(4, 0, 3),
                                                            slotEntry(4, 0, 0)})));
                      },
                      true,
                      {"own_head", "", "", "own_root"}},
        SlotBonesCase{"TheLastDefinitionNamesAndTableCount",
                      [] {
                          // The later definition names table 5, so the table 4 added at the end
                          // isn't used. Of the two tables numbered 5 the later one wins, although
                          // its group is another, and so do the later names: bones 1 and 0 give
                          // "last_b" and "last_a".
                          return CodePackageBuilder()
                              .objd(kFileGroup, 1, definition(4))
                              .strings(codetype::kStr, kFileGroup, 144, english({"First"}))
                              .slot(kFileGroup, 5, slots({slotEntry(0, kBoneFlag, 0)}))
                              .objd(kFileGroup, 2, definition(5))
                              .slot(kFileGroup + 1, 5, slots({slotEntry(0, kBoneFlag, 1), slotEntry(0, kBoneFlag, 0)}))
                              .strings(codetype::kStr, kFileGroup + 1, 144, english({"Last_A", "Last_B"}))
                              .slot(kFileGroup, 4, slots({slotEntry(0, kBoneFlag, 0)}));
                      },
                      false,
                      {"last_b", "last_a"}},
        SlotBonesCase{"ADamagedSlotTableHasNone",
                      [] {
                          // damaged() comes straight after the table it is meant for, and
                          // withNames() adds the names later. The answer is an empty list, not
                          // three blanks.
                          return withNames(CodePackageBuilder()
                                               .objd(kFileGroup, 1, definition(5))
                                               .slot(kFileGroup, 5, threeBones())
                                               .damaged());
                      },
                      false,
                      {}},
        SlotBonesCase{"NoDefinitionHasNone",
                      [] { return withNames(CodePackageBuilder().slot(kFileGroup, 0, threeBones())); },
                      false,
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZoraSlotBonesFiles, AFileThatDoesntOpenHasNoneAndLogsNothing) {
    SceneInstall install;
    const std::filesystem::path file = install.character("N001", "N001_User00002.package", {});
    // Cut to ten bytes, the file exists but doesn't open; "nowhere.package" below covers a path
    // where there is no file.
    std::filesystem::resize_file(file, 10);
    std::unique_ptr<scene::Assets> assets = openPlain(install);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(scene::zoraSlotBones(*assets, file, false).empty());
    EXPECT_TRUE(scene::zoraSlotBones(*assets, install.save() / "nowhere.package", true).empty());
    EXPECT_EQ(scene::zoraSlotBone(*assets, file, 0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(ZoraSlotBonesFiles, OneSlotsBoneIsThatOfTheListAndEmptyPastIt) {
    SceneInstall install;
    const std::filesystem::path file = install.character("N001", "N001_User00003.package", {});
    withNames(CodePackageBuilder().objd(kFileGroup, 1, definition(5)).slot(kFileGroup, 5, threeBones())).write(file);
    std::unique_ptr<scene::Assets> assets = openPlain(install);
    EXPECT_EQ(scene::zoraSlotBone(*assets, file, 1), "own_hand");
    EXPECT_EQ(scene::zoraSlotBone(*assets, file, 2), "own_head");
    // Index 3 is one past the last of the three slots and gives the same empty text as a slot
    // without a bone.
    EXPECT_EQ(scene::zoraSlotBone(*assets, file, 3), "");
}

class NpcSlotBones : public testing::Test {
protected:
    std::unique_ptr<scene::Assets> open(bool damagedSlots) {
        CodePackageBuilder objects;
        // Field 20 selects table 7, which has one container slot on bone 1 and one target slot on
        // bone 0, so mixing up the two types would show in the name.
        objects.objd(kTemplateGroup, 1, definitionWords(kZoraGuid, 24, {{20, 7}}))
            .slot(kTemplateGroup, 7, slots({slotEntry(0, kBoneFlag, 1), slotEntry(4, 0, 0)}));
        // The position matters: the damage is meant for the slot table just added, so it comes
        // before the names and the second object.
        if (damagedSlots) objects.damaged();
        // These names are in the first object's group. The second object has a slot table but no
        // texts in its own group, and it doesn't borrow these.
        objects.strings(codetype::kStr, kTemplateGroup, 144, english({"N_Root", "N_Hand"}))
            .objd(kTemplateGroup + 1, 1, definitionWords(kZoraGuid + 1, 24, {{20, 7}}))
            .slot(kTemplateGroup + 1, 7, slots({slotEntry(0, kBoneFlag, 0)}));
        objects.write(install.objectsPackage("The Zora 2", {}));
        return openAssets(install);
    }

    SceneInstall install;
};

TEST_F(NpcSlotBones, AreReadFromTheObjectAndLeaveTheCharacterSettingAsItWas) {
    std::unique_ptr<scene::Assets> assets = open(false);
    // Set to a group that neither object has, so a setting left behind by the lookup would show in
    // both fields checked below.
    assets->useCharacterGroup(0x7F555555);
    EXPECT_EQ(scene::npcSlotBones(*assets, kZoraGuid, false), (std::vector<std::string>{"n_hand"}));
    EXPECT_EQ(scene::npcSlotBones(*assets, kZoraGuid, true), (std::vector<std::string>{"n_root"}));
    EXPECT_EQ(assets->characterGroup, 0x7F555555u);
    EXPECT_EQ(assets->sceneCharacterGroup, 0x7F555555u);
    // No names of its own, and a GUID no object has.
    EXPECT_TRUE(scene::npcSlotBones(*assets, kZoraGuid + 1, false).empty());
    EXPECT_TRUE(scene::npcSlotBones(*assets, 0x1234, false).empty());
}

TEST_F(NpcSlotBones, ASlotTableThatFailsToParseGivesNoneAndStillRestores) {
    std::unique_ptr<scene::Assets> assets = open(true);
    EXPECT_TRUE(scene::npcSlotBones(*assets, kZoraGuid, false).empty());
    // The setting starts out unset here and has to be unset again after the failed parse, in both
    // fields.
    EXPECT_EQ(assets->characterGroup, std::nullopt);
    EXPECT_EQ(assets->sceneCharacterGroup, std::nullopt);
}

// The bone lists are indexed like the simulation's slots of the same type, and a bone slot's bone is the first
// joint the simulation reads from its text.
TEST(ZoraSlotBonesTie, EntriesLineUpWithTheSimulationsSlotsOfTheirType) {
    SceneInstall install;
    const std::filesystem::path file = install.character("N001", "N001_User00004.package", {});
    // The Own_Head text names two joints, as some objects' slots do.
    CodePackageBuilder()
        .objd(kFileGroup, 1, definitionWords(kZoraGuid, 24, {{20, 5}}))
        .strings(codetype::kStr, kFileGroup, 144, english({"Own_Root", "Own_Hand", "Own_Head, Own_Neck"}))
        .slot(kFileGroup, 5,
              slots({slotEntry(0, kBoneFlag, 2), slotEntry(4, 0, 1), slotEntry(3, 0, 0), slotEntry(0, 0, 0),
                     slotEntry(0, kBoneFlag, 3), slotEntry(4, kBoneFlag, 0), slotEntry(0, kBoneFlag, 1)}))
        .write(file);
    std::unique_ptr<scene::Assets> assets = openPlain(install);
    content::ResourceIndex index;
    // The simulation reads the same file through its own index, so the expected bones don't come
    // from the lookup being tested.
    index.addPackage(file, kFileGroup);
    sim::IndexCodeSource code(index);
    const sim::ObjectType* type = code.objectType(kZoraGuid);
    ASSERT_NE(type, nullptr);
    // Repeats the texts written into the file and has to stay equal to them, since jointOf picks
    // from this list by bone index.
    const std::vector<std::string> texts{"Own_Root", "Own_Hand", "Own_Head, Own_Neck"};
    auto jointOf = [&](const slot::Entry& entry) {
        // The cast turns 0xFFFFFFFF into -1, so one range check covers both that and index 3. Of
        // "Own_Head, Own_Neck" the front joint is taken, "own_head". The bone flag isn't looked at
        // here, which is why the container loop asks isBoneSlot first.
        const auto index = static_cast<std::int32_t>(entry.bone);
        return index >= 0 && index < 3 ? sim::slotJointNames(texts[std::size_t(index)]).front() : std::string{};
    };

    const std::vector<std::string> container = scene::zoraSlotBones(*assets, file, false);
    // The sizes have to agree before the loop, which uses one index for both lists.
    ASSERT_EQ(container.size(), type->containerSlots.size());
    for (std::size_t i = 0; i < container.size(); ++i) {
        const slot::Entry& entry = type->containerSlots[i];
        EXPECT_EQ(container[i], sim::isBoneSlot(entry) ? jointOf(entry) : "") << i;
    }
    // Spelled out as well, since the loop would also pass if both sides were wrong alike. Bone 2
    // comes first, the slot without the flag and the one on bone 3 are blank, and bone 1 ends the
    // list.
    EXPECT_EQ(container, (std::vector<std::string>{"own_head", "", "", "own_hand"}));

    const std::vector<std::string> targets = scene::zoraSlotBones(*assets, file, true);
    ASSERT_EQ(targets.size(), type->targetSlots.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        EXPECT_EQ(targets[i], jointOf(type->targetSlots[i])) << i;
    EXPECT_EQ(targets, (std::vector<std::string>{"own_hand", "own_root"}));
}

} // namespace
} // namespace wrn::test

/*
 * Saves a furnished lot from a live World and reads the written bytes back, to show that nothing
 * is lost on the way. FurnishedLot builds the World from a generated package; a test then changes
 * it in play, saves into an image read from the same bytes, and loads the result. The reloaded lot
 * is compared with the live World and rebuilt into a second one, which is checked or saved again.
 * The code source is shared by both Worlds, so they resolve types and behaviours alike.
 */
#include "sim/saving/lot/lot_save.h"

#include "content/lot/lot_reader.h"
#include "formats/package/dbpf_package.h"
#include "sim/loading/build_world.h"
#include "sim/rooms/lot_rooms.h"
#include "sim/saving/lot/lot_simulation_save.h"
#include "sim/saving/lot/object_map_record.h"
#include "sim/slots/slot_joints.h"
#include "sim/vm/vm.h"
#include "support/memory_code_source.h"
#include "support/saved_lot_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace wrn::sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

RebuildServices rebuildServices() {
    RebuildServices services;
    services.lotRooms = lotRooms;
    services.slotAnchorName = slotAnchorName;
    // Answering false treats the types as unchanged since the save, so the rebuild has no cause to
    // discard saved state on that account.
    services.typeChangedSinceSave = [](CodeSource&, const ObjectType&, const objt::Entry&) { return false; };
    return services;
}

// The map sorts the listing by object id, so two images compare equal whatever order their entries
// are stored in. An image with no object map gives an empty listing.
std::map<std::uint32_t, std::uint32_t> listingOf(const dbpf::PackageImage& image) {
    std::optional<objm::MapRecord> map = lot_save_detail::mapOf(image);
    return map ? std::map<std::uint32_t, std::uint32_t>(map->objects.begin(), map->objects.end())
               : std::map<std::uint32_t, std::uint32_t>{};
}

// A furnished lot rebuilt into a World: chairs related to their neighbours, Zora seated with stacks and queues.
struct FurnishedLot {
    Bytes bytes = test::savedLotPackage({8, 2, 2, 1}).build();
    test::MemoryCodeSource code;
    World world;
    TypeOwners owners;
    std::vector<std::int16_t> globals = std::vector<std::int16_t>(256, 0);

    // The code must be added before the World is built, because the rebuild looks up types and
    // behaviours in it.
    FurnishedLot() {
        test::addSavedLotCode(code);
        dbpf::Package package(bytes);
        buildWorld(content::loadLot(package), code, world, rebuildServices());
    }

    // The type owners must be taken from the image first, since the fill uses them to match live
    // groups to saved type ids. The image is changed in place, while the lot's own bytes stay as
    // they were and can be read again.
    LotSaveCounts save(dbpf::PackageImage& image) {
        lot_save_detail::takeTypeOwners(image, code, owners);
        return fillLotPackage(image, world, globals, 1, owners, nullptr);
    }
};

TEST(LotSaveRoundTrip, aFurnishedLotReadsBackWithEveryObjectAndSavesAgainTheSame) {
    FurnishedLot lot;
    World& world = lot.world;
    world.removeOne(*world.find(3)); // deleted during play
    const ObjectType& chairType = *lot.code.objectType(test::kSavedLotObjectGuid);
    const ObjectType& zoraType = *lot.code.objectType(test::kSavedLotZoraGuid);
    SimObject& bought = *world.create(chairType.group, chairType.definition, 2);
    // Positions are fixed point with 16 fraction bits: 0x48000 / 65536 = 4.5 and 0x28000 / 65536 =
    // 2.5, which the saved floats must show.
    bought.x = 0x48000;
    bought.y = 0x28000;
    SimObject& zora = *world.create(zoraType.group, zoraType.definition, 0);

    dbpf::PackageImage image = dbpf::readImage(lot.bytes);
    // Copied before the save because the fill overwrites the image.
    const dbpf::PackageImage before = image;
    LotSaveCounts counts = lot.save(image);
    // Eight objects were loaded and number 3 was removed, which leaves seven already listed; the
    // chair and the Zora are the two new ones.
    EXPECT_EQ(counts[LotSaveCounts::kSavedObjects], 7u);
    EXPECT_EQ(counts[LotSaveCounts::kNewObjects], 2u);
    EXPECT_EQ(counts[LotSaveCounts::kNewObjectsLeftOut], 0u);

    const Bytes written = dbpf::writeImage(image);
    const dbpf::PackageImage reread = dbpf::readImage(written);
    dbpf::Package package(written);
    const content::Lot read = content::loadLot(package);
    // A problem found by the reader fails the test with its instance, even where the objects
    // themselves came through.
    for (const content::LotProblem& problem : read.problems)
        ADD_FAILURE() << problem.instance << ": " << problem.message;

    std::vector<std::uint32_t> listed;
    for (const auto& [id, typeId] : listingOf(reread))
        listed.push_back(id);
    // Object 3 must be gone and the new ids must follow the old. The expected order holds because
    // the listing is sorted and the chair was created before the Zora.
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{1, 2, 4, 5, 6, 7, 8, static_cast<std::uint32_t>(bought.id),
                                                  static_cast<std::uint32_t>(zora.id)}));
    for (const content::LotObject& object : read.objects) {
        const SimObject& live = *world.find(static_cast<std::int16_t>(object.instance));
        EXPECT_EQ(object.saved.floats[4], static_cast<float>(live.x) / 65536) << object.instance;
        EXPECT_EQ(object.saved.floats[5], static_cast<float>(live.y) / 65536) << object.instance;
        // The saved words must match the start of the live data; the live data may be longer.
        EXPECT_TRUE(std::equal(object.saved.data.begin(), object.saved.data.end(), live.objectData.begin()))
            << object.instance;
        // One saved stack entry is expected for each live frame, so an idle object must come back
        // with an empty stack.
        EXPECT_EQ(object.saved.tail->stack.size(), live.thread.frames.size()) << object.instance;
        EXPECT_EQ(object.saved.tail->relationships, savedRelationships(world, live)) << object.instance;
        // The person part exists for Zoras and not for furniture, so the queue is compared where
        // it is present.
        if (object.saved.person) {
            EXPECT_EQ(object.saved.person->state.queueA.size(), live.queue.size()) << object.instance;
        }
    }
    // Compares by index, so resources the save has no reason to touch must keep both their bytes
    // and their place. Types that the save rewrites are left out of the check.
    for (std::size_t i = 0; i < before.resources.size(); ++i) {
        std::uint32_t type = before.resources[i].key.type;
        bool keyed = type == xobj::kObjectResourceType || type == xobj::kPersonResourceType ||
                     type == cobject::kResourceType || type == 0xCC364C2A || type == objm::kResourceType ||
                     type == objt::kResourceType;
        if (!keyed) {
            EXPECT_EQ(reread.resources[i].bytes, before.resources[i].bytes) << i;
        }
    }

    World second;
    buildWorld(read, lot.code, second, rebuildServices());
    EXPECT_TRUE(second.find(bought.id) && second.find(zora.id)) << "the new objects come back";
    // The second save starts from the reread image and fresh type owners, so nothing remembered
    // from the first can help it.
    dbpf::PackageImage again = reread;
    TypeOwners owners;
    lot_save_detail::takeTypeOwners(again, lot.code, owners);
    LotSaveCounts secondCounts = fillLotPackage(again, second, lot.globals, 1, owners, nullptr);
    // The two objects that were new are now listed, so the counts move from 7 and 2 to 9 and 0.
    EXPECT_EQ(secondCounts[LotSaveCounts::kNewObjects], 0u);
    EXPECT_EQ(secondCounts[LotSaveCounts::kSavedObjects], 9u);
    EXPECT_EQ(listingOf(again), listingOf(reread)) << "the same objects under the same type ids";
}

TEST(LotSaveRoundTrip, aLotOnTwoStoreysKeepsEveryObjectOnItsLevel) {
    FurnishedLot lot;
    World& world = lot.world;
    // Gives level 2 a ground height of 2 * 3 = 6, a value that could not be mistaken for the level
    // itself.
    lot.owners.groundHeight = [](int level, float, float) { return static_cast<float>(level) * 3; };
    world.find(2)->level = 2;
    world.find(4)->level = 2;
    const ObjectType& chairType = *lot.code.objectType(test::kSavedLotObjectGuid);
    const ObjectType& zoraType = *lot.code.objectType(test::kSavedLotZoraGuid);
    SimObject& bought = *world.create(chairType.group, chairType.definition, 2);
    bought.x = 0x48000;
    bought.y = 0x28000;
    bought.level = 2;
    SimObject& zora = *world.create(zoraType.group, zoraType.definition, 0);
    zora.x = 0x38000;
    zora.y = 0x58000;
    zora.level = 2;

    dbpf::PackageImage image = dbpf::readImage(lot.bytes);
    lot.save(image);
    const Bytes written = dbpf::writeImage(image);
    dbpf::Package package(written);
    const content::Lot read = content::loadLot(package);
    for (const content::LotProblem& problem : read.problems)
        ADD_FAILURE() << problem.instance << ": " << problem.message;
    for (const content::LotObject& object : read.objects) {
        const SimObject& live = *world.find(static_cast<std::int16_t>(object.instance));
        // valueA carries the level in the saved record.
        EXPECT_EQ(object.saved.valueA, static_cast<std::uint32_t>(live.level)) << object.instance;
    }
    const dbpf::PackageImage reread = dbpf::readImage(written);
    const auto scene = std::find_if(reread.resources.begin(), reread.resources.end(), [&](const auto& resource) {
        return resource.key.type == cobject::kResourceType && resource.key.instance == std::uint32_t(zora.id);
    });
    // Stops here if there is no scene record, as the iterator is dereferenced next.
    ASSERT_NE(scene, reread.resources.end());
    std::optional<cobject::Record> record = cobject::readRecord(lot_save_detail::plainBytes(*scene));
    ASSERT_TRUE(record);
    // The height comes from the groundHeight callback for level 2, not from anything set on the
    // object.
    EXPECT_EQ(record->object.place[2], 6.0f) << "the new Zora stands on the upper floor";

    World second;
    buildWorld(read, lot.code, second, rebuildServices());
    // Covers both paths: 2 and 4 were loaded from the package and moved up, while the other two
    // were created in play.
    for (std::int16_t id : {std::int16_t{2}, std::int16_t{4}, bought.id, zora.id}) {
        ASSERT_TRUE(second.find(id)) << id;
        EXPECT_EQ(second.find(id)->level, 2) << id;
    }
    // Object 1 was never moved, which shows that the save did not raise the whole lot.
    EXPECT_EQ(second.find(1)->level, world.find(1)->level);
}

// The lot saved and read back into a fresh World.
void reload(FurnishedLot& lot, World& into) {
    // Starts from the original bytes, so calling it twice gives two independent saves. The target
    // World should be empty, as the rebuild adds objects to it.
    dbpf::PackageImage image = dbpf::readImage(lot.bytes);
    lot.save(image);
    const Bytes written = dbpf::writeImage(image);
    dbpf::Package package(written);
    buildWorld(content::loadLot(package), lot.code, into, rebuildServices());
}

TEST(LotSaveRoundTrip, aZoraWithOneTickOfSleepLeftWakesOnTheFirstTickAfterAReload) {
    FurnishedLot lot;
    // A changed copy of the behaviour is put back under the same id. Both branches of instruction
    // 1 now leave the tree, so taking either one is visible as a lost frame.
    bhav::Behavior sleep = *lot.code.behavior(test::kSavedLotZoraGroup, 0x1000);
    sleep.instructions[1].trueTarget = bhav::kReturnTrue;
    sleep.instructions[1].falseTarget = bhav::kReturnFalse;
    lot.code.addBehavior(test::kSavedLotZoraGroup, 0x1000, sleep);
    SimObject& zora = *lot.world.find(8);
    // back() on an empty stack would be undefined, so the test stops here if Zora is running
    // nothing.
    ASSERT_FALSE(zora.thread.frames.empty());
    Frame& top = zora.thread.frames.back();
    ASSERT_EQ(top.treeId, 0x1000);
    // The frame is pointed at the altered behaviour, and node 1 is the Sleep it is waiting in.
    top.tree = lot.code.behavior(test::kSavedLotZoraGroup, 0x1000);
    top.node = 1;
    zora.thread.waitTicks = 1;
    // Both flags are set: one says that a branch is waiting to be taken, the other that it is the
    // true one. Without them surviving the save, the Sleep would have to run again.
    zora.thread.pendingBranch = zora.thread.branchPending = true;
    const std::size_t depth = zora.thread.frames.size();

    World second;
    reload(lot, second);
    SimObject& back = *second.find(8);
    ASSERT_EQ(back.thread.frames.size(), depth);
    EXPECT_EQ(back.thread.waitTicks, 1);
    EXPECT_TRUE(back.thread.pendingBranch);

    // The tick's count runs out at once, and the Sleep takes its true branch instead of sleeping again.
    EXPECT_EQ(--back.thread.waitTicks, 0);
    Vm vm(lot.code, Limits{}, &second);
    int sleeps = 0;
    // If the Sleep did run again, the count would rise and the returned 100 ticks would put Zora
    // back to sleep, so both checks below would notice.
    vm.hooks.sleepTicks = [&sleeps](vm_detail::Execution&, const bhav::Instruction&, Frame&) {
        ++sleeps;
        return 100;
    };
    vm.resume(back);
    EXPECT_EQ(sleeps, 0) << "the Sleep was not run again";
    // Less than, and not exactly one less, because the calling trees may run on and return within
    // the same resume.
    EXPECT_LT(back.thread.frames.size(), depth) << "the sleeping tree returned";
}

} // namespace
} // namespace wrn::sim

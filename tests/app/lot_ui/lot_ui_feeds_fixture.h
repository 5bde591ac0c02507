#pragma once

#include "live_lot_ui_fixture.h"

#include "sim/core/world.h"
#include "support/temp_folder.h"
#include "support/ui_package.h"
#include "support/zora_facts_fixture.h"

#include <map>
#include <string>
#include <vector>

// Shared by the feed tests, in a namespace of their own so that no other test's names meet them in a batch.
namespace app::feeds {

namespace facts = wrn::test::zora_facts;

constexpr std::uint32_t kGroup = 0x7FFEED00;
constexpr std::uint32_t kAnnGuid = 0x5AFEED01; // a person type named "Ann" "Lee"
constexpr std::uint32_t kBoGuid = 0x5AFEED02;  // "Bo" "Rivers"
constexpr std::uint32_t kVaseGuid = 0x5AFEED10;
constexpr std::uint32_t kMemoryGuid = 0x5AFEED20;
constexpr std::uint32_t kMemoryGroup = 0x7FFEED20; // the memory type's own, for its icon
constexpr std::uint16_t kAnnTexts = 0x100;
constexpr std::uint16_t kBoTexts = 0x101;
constexpr std::uint16_t kVaseTexts = 0x110;
constexpr std::uint16_t kMemoryTexts = 0x120;
constexpr std::int16_t kAnn = 201; // the neighbors
constexpr std::int16_t kBo = 202;
constexpr std::uint32_t kTextGroup = 0x7F96C284;
constexpr std::uint32_t kSwapToken = 0x53D08989;

// A table of texts "<table>:<number>" for the numbers 1 to `count`, with some replaced.
inline wrn::test::RawEntry numberedTable(std::uint32_t table, int count,
                                         const std::map<int, std::string>& replaced = {}) {
    std::vector<wrn::test::Text> texts;
    for (int n = 1; n <= count; ++n) {
        const auto found = replaced.find(n);
        texts.push_back({1, found != replaced.end() ? found->second : std::to_string(table) + ":" + std::to_string(n)});
    }
    return wrn::test::tableEntry(kTextGroup, table, texts);
}

inline std::vector<wrn::test::RawEntry> feedTexts() {
    return {
        numberedTable(0x336, 4, {{3, "Dr. %s"}, {4, ""}}),
        numberedTable(0x91, 0x27, {{0x18, "%s's hopes"}, {0x26, "(gold)"}, {0x27, "(platinum)"}}),
        numberedTable(0x9F, 14,
                      {{8, "%s longs for"}, {9, "Influence"}, {12, "Aspiration"}, {13, "influence"}, {14, "points"}}),
        numberedTable(0x9A, 100), numberedTable(0x9B, 100)};
}

// A lot UI over the sample's live lot with two person types of their own, Ann and Bo, both neighbors, a vase, a
// memory type, their catalog texts, and the UI texts the panels read.
class LotUiFeeds : public LiveLotUiFixture {
protected:
    void SetUp() override {
        LiveLotUiFixture::SetUp();
        facts::addType(*life, kAnnGuid, kGroup, facts::kPersonKind, kAnnTexts);
        facts::addType(*life, kBoGuid, kGroup, facts::kPersonKind, kBoTexts);
        facts::addType(*life, kVaseGuid, kGroup, 4, kVaseTexts);
        facts::addType(*life, kMemoryGuid, kMemoryGroup, facts::kMemoryKind, kMemoryTexts);
        wrn::test::CodePackageBuilder texts;
        facts::addTexts(texts, kGroup, kAnnTexts, {"Ann", "", "Lee"});
        facts::addTexts(texts, kGroup, kBoTexts, {"Bo", "", "Rivers"});
        facts::addTexts(texts, kGroup, kVaseTexts, {"Vase"});
        facts::addTexts(texts, kMemoryGroup, kMemoryTexts, {"Met $Subject.", "We talked."});
        texts.picture(kGroup, 1, facts::picture(80, 80)); // every type of the group draws as this
        facts::addPackage(*life, texts, folder / "texts.package");
        facts::addNeighbor(*life, kAnn, kAnnGuid, std::vector<std::int16_t>(231, 0));
        facts::addNeighbor(*life, kBo, kBoGuid, std::vector<std::int16_t>(231, 0));
    }

    LotUi& fed() { return ready({}, feedTexts()); }

    wrn::sim::SimObject& ann() {
        if (!annObject) annObject = &facts::addObject(*life, kAnnGuid);
        return *annObject;
    }
    void setCell(std::size_t index, std::int16_t value) { (*ann().personData)[index] = value; }
    wrn::sim::World& world() { return life->simulation->world(); }
    wrn::sim::Inventory& annInventory() { return *world().inventory(wrn::sim::inventory_kind::kNeighbor, kAnn); }

    wrn::test::TempFolder folder;
    wrn::sim::SimObject* annObject = nullptr;
};

} // namespace app::feeds

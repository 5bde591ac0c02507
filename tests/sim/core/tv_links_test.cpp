/*
 * Drives TvLinks against a fake set of stations and checks the link map, the object's attribute 11
 * and changeCount. Tuning lower-cases the name, asks stationFor about it and stores a link under
 * the object's id; leaving, ending a broadcast or tuning to no station erases links again.
 * Attribute 11 reads 1 while an object is linked and turns to 2 or -1 when it leaves, depending on
 * the value its link stored. Links hold ids, not objects, so ending a broadcast needs a finder to
 * reach the objects it must tell.
 */
#include "sim/core/tv_links.h"

#include "sim/core/sim_object.h"
#include "support/fake_tv_stations.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace wrn::sim {
namespace {

// Index 11 is the twelfth attribute, so an object with 11 attributes or fewer has no place for the
// link state; tv() makes 12 unless told otherwise.
constexpr std::size_t kLinkState = 11;

SimObject tv(std::int16_t id, std::size_t attributes = 12) {
    SimObject object;
    object.id = id;
    object.attributes.assign(attributes, 0);
    return object;
}

// The game knows "news", and "finale", which does not restart.
class TvLinksTest : public testing::Test {
protected:
    void SetUp() override { links.stationFor = stations.lookup(); }

    // Reduces the links to id and station name, so one comparison of whole maps also catches a
    // link that should be gone.
    std::map<std::int16_t, std::string> tuned() const {
        std::map<std::int16_t, std::string> names;
        for (const auto& [id, link] : links.links)
            names[id] = link.station;
        return names;
    }

    test::FakeTvStations stations{{{"news"}, {"finale", true}}};
    TvLinks links;
};

TEST_F(TvLinksTest, aStationInCapitalsIsLinkedUnderItsLowerCaseName) {
    SimObject set = tv(4);
    links.tune(set, "NeWS");
    EXPECT_EQ(stations.asked, std::vector<std::string>{"news"});
    ASSERT_EQ(links.links.count(4), 1u);
    EXPECT_EQ(links.links.at(4).station, "news");
    EXPECT_EQ(links.links.at(4).value, 0);
    EXPECT_EQ(set.attributes[kLinkState], 1);
    EXPECT_EQ(links.changeCount, 1u);
}

TEST_F(TvLinksTest, noStationUnlinksAndTellsWhetherTheStationRestarts) {
    struct Case {
        const char* station;
        TvLinks::Station value;
        std::int16_t state;
    };
    // A stored value of 0 leaves 2 in the attribute and a value of 1 leaves -1; the value is read
    // from the link, so it must be used before the link is erased.
    for (const Case& c : {Case{"news", 0, 2}, Case{"FINALE", 1, -1}}) {
        TvLinks fresh;
        fresh.stationFor = stations.lookup();
        SimObject set = tv(4);
        fresh.tune(set, c.station);
        ASSERT_EQ(fresh.links.at(4).value, c.value) << c.station;
        std::uint64_t count = fresh.changeCount;
        fresh.tune(set, "TVSTATION_NONE");
        EXPECT_TRUE(fresh.links.empty()) << c.station;
        EXPECT_EQ(set.attributes[kLinkState], c.state) << c.station;
        EXPECT_EQ(fresh.changeCount, count + 1) << c.station;
    }
    EXPECT_EQ(stations.asked, (std::vector<std::string>{"news", "finale"})); // never "tvstation_none"
}

TEST_F(TvLinksTest, anUnknownStationOrNoLookupLeavesTheObjectUntuned) {
    struct Case {
        const char* name;
        bool lookup;
        const char* station;
    };
    // Both cases start linked to "news". The failed tuning still leaves that station first: the
    // attribute goes from 1 to 2 and the count from 1 to 2, with no new link after it.
    for (const Case& c : {Case{"unknown station", true, "weather"}, Case{"no lookup", false, "news"}}) {
        TvLinks fresh;
        fresh.stationFor = stations.lookup();
        SimObject set = tv(4);
        fresh.tune(set, "news");
        if (!c.lookup) fresh.stationFor = nullptr;
        fresh.tune(set, c.station);
        EXPECT_TRUE(fresh.links.empty()) << c.name;
        EXPECT_EQ(set.attributes[kLinkState], 2) << c.name;
        EXPECT_EQ(fresh.changeCount, 2u) << c.name;
    }
}

TEST_F(TvLinksTest, retuningLeavesTheEarlierStationFirst) {
    SimObject set = tv(4);
    links.tune(set, "finale");
    links.tune(set, "news");
    EXPECT_EQ(tuned(), (std::map<std::int16_t, std::string>{{4, "news"}}));
    EXPECT_EQ(set.attributes[kLinkState], 1);
    // Linking "finale", leaving it and linking "news" are three changes; the attribute passes
    // through -1 before it ends at 1.
    EXPECT_EQ(links.changeCount, 3u);
}

TEST_F(TvLinksTest, anObjectWithFewerThanTwelveAttributesIsLinkedWithoutTelling) {
    // Eleven attributes end at index 10. The link and the count go on as usual, but nothing may be
    // written at index 11, and the list must not grow to make room for it.
    SimObject set = tv(4, 11);
    links.tune(set, "news");
    EXPECT_EQ(tuned(), (std::map<std::int16_t, std::string>{{4, "news"}}));
    links.leave(set);
    EXPECT_TRUE(links.links.empty());
    EXPECT_EQ(set.attributes, std::vector<std::int16_t>(11, 0));
    EXPECT_EQ(links.changeCount, 2u);
}

TEST_F(TvLinksTest, leavingWithoutALinkChangesNothing) {
    SimObject set = tv(4);
    // 7 is none of the states 1, 2 and -1, so a write by leave would show.
    set.attributes[kLinkState] = 7;
    links.leave(set);
    EXPECT_EQ(set.attributes[kLinkState], 7);
    EXPECT_EQ(links.changeCount, 0u);
}

TEST_F(TvLinksTest, bytesFromTheUpperHalfAreLoweredAsUnsignedChars) {
    SimObject set = tv(4);
    links.tune(set, "CAF\xC9");
    std::string expected = "caf";
    // std::tolower takes values of an unsigned char; where char is signed, the raw byte would
    // reach it as a negative number. The result depends on the locale, so it is computed here and
    // not spelled out.
    expected += static_cast<char>(std::tolower(0xC9));
    EXPECT_EQ(stations.asked, std::vector<std::string>{expected});
    EXPECT_TRUE(links.links.empty());
}

// Objects 1 and 3 watch "news", 2 watches "finale"; 5 watches "news" but can't be found any more.
class EndedBroadcast : public TvLinksTest {
protected:
    void SetUp() override {
        TvLinksTest::SetUp();
        // Four tunings, so changeCount stands at 4 when a test of this fixture begins.
        for (SimObject* set : {&sets[1], &sets[2], &sets[3], &sets[5]})
            links.tune(*set, set == &sets[2] ? "finale" : "news");
    }

    SimObject* find(std::int16_t id) {
        asked.push_back(id);
        return id == 5 ? nullptr : &sets.at(id);
    }

    std::map<std::int16_t, SimObject> sets{{1, tv(1)}, {2, tv(2)}, {3, tv(3)}, {5, tv(5)}};
    std::vector<std::int16_t> asked;
};

TEST_F(EndedBroadcast, everyObjectTunedToTheStationLeavesIt) {
    // The name comes in capitals to show that end lower-cases it as tune does. Object 5 has no
    // object to tell, yet its link is erased and counted, hence 4 + 3.
    links.end("NEWS", [this](std::int16_t id) { return find(id); });
    EXPECT_EQ(asked, (std::vector<std::int16_t>{1, 3, 5}));
    EXPECT_EQ(tuned(), (std::map<std::int16_t, std::string>{{2, "finale"}}));
    EXPECT_EQ(sets[1].attributes[kLinkState], 2);
    EXPECT_EQ(sets[3].attributes[kLinkState], 2);
    EXPECT_EQ(sets[5].attributes[kLinkState], 1); // dropped untouched
    EXPECT_EQ(sets[2].attributes[kLinkState], 1);
    EXPECT_EQ(links.changeCount, 4u + 3u);
}

TEST_F(EndedBroadcast, withoutAFinderTheLinksAreDroppedUntouched) {
    links.end("finale", nullptr);
    EXPECT_EQ(tuned(), (std::map<std::int16_t, std::string>{{1, "news"}, {3, "news"}, {5, "news"}}));
    EXPECT_EQ(sets[2].attributes[kLinkState], 1);
    EXPECT_EQ(links.changeCount, 5u);
}

TEST_F(EndedBroadcast, aStationNobodyWatchesChangesNothing) {
    links.end("weather", [this](std::int16_t id) { return find(id); });
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(links.links.size(), 4u);
    EXPECT_EQ(links.changeCount, 4u);
}

TEST_F(TvLinksTest, forgetErasesALinkWithoutTouchingTheObject) {
    SimObject set = tv(4);
    links.tune(set, "news");
    // No link has id 9, so this is no change; the same holds for the second forget(4) below.
    links.forget(9);
    EXPECT_EQ(links.changeCount, 1u);
    links.forget(4);
    EXPECT_TRUE(links.links.empty());
    EXPECT_EQ(set.attributes[kLinkState], 1);
    EXPECT_EQ(links.changeCount, 2u);
    links.forget(4);
    EXPECT_EQ(links.changeCount, 2u);
}

} // namespace
} // namespace wrn::sim

/*
 * Checks how a Game draws Zora portraits, sorts a household for the skewer, and works out where a
 * drawn Zora stands and how its joints lie. The fixture builds a Game on a synthetic install with
 * a renderer, a platform and fake portrait services that share one log, so a test can compare the
 * order of calls across them. A test sets what the fake answers, or fills the lot's scene and
 * pose, then calls into the Game through GameTestAccess and compares log and results. The
 * placement and joint tests rebuild the expected transform in double and compare within a
 * tolerance.
 */
#include "../game/game_fixture.h"

#include "app/pictures/portraits.h"
#include "support/fake_portrait_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

namespace app {
namespace {

using wrn::scene::Transform;
using wrn::test::FakePortraitServices;

// The frame renderer, also noting the portrait drawing's calls into the shared log.
class PortraitRenderer : public gametest::FrameRenderer {
public:
    using FrameRenderer::FrameRenderer;
    void addMaterials(const wrn::scene::Scene&) override { log.push_back("addMaterials"); }
    void addMeshes(const wrn::scene::Scene&) override { log.push_back("addMeshes"); }
    // Unlike the two overrides above, which only leave a log entry, this one and show still pass
    // the call on to the base.
    void setInstance(const wrn::scene::Scene& scene, std::size_t instance) override {
        log.push_back("setInstance " + std::to_string(instance));
        RendererState::setInstance(scene, instance);
    }
    void show(std::vector<unsigned char> shown) override {
        // The size has to be read before the move below, which may leave the vector empty.
        log.push_back("show " + std::to_string(shown.size()));
        RendererState::show(std::move(shown));
    }
};

// Person data long enough for every field, with the life stage, field 91 and the flag fields given.
std::vector<std::int16_t> personData(std::int16_t stage, std::int16_t order, std::size_t length = 200) {
    // Fields not set below read as 0. The length must be above 91, since both writes are
    // unchecked.
    std::vector<std::int16_t> data(length, 0);
    data[58] = stage;
    data[91] = order;
    return data;
}

class PortraitsTest : public testing::Test {
protected:
    // The package has to be on disk before UiData is built from the install, and the Game takes
    // the finished UiData.
    PortraitsTest() {
        options.noAudio = true;
        options.saveFolder = install.save();
        std::filesystem::create_directories(install.save());
        wrn::test::writePackage(install.addRes("The Zora 2") / "UI" / "ui.package", wrn::test::bareMenuEntries());
        ui = std::make_unique<wrn::content::UiData>(install.install());
        game = std::make_unique<Game>(*ui, fonts, renderer, install.install(), options, scripted.platform());
        // Swaps in the fake before any test calls the Game, so every portrait request in the tests
        // is answered by it.
        GameTestAccess::portraitServices(*game) = fake.services();
        GameTestAccess::lotShown(*game) = true;
        GameTestAccess::lotPlayed(*game) = true;
        // Drops whatever building the Game logged, so tests can compare the whole log with an
        // exact list.
        log.clear();
    }

    // Adds an actor with only its id set. The reference points into the scene's actor list, so
    // finish with it before adding or clearing actors.
    wrn::scene::Actor& actorFor(std::int16_t zora) {
        wrn::scene::Actor& actor = GameTestAccess::lotScene(*game).actors.emplace_back();
        actor.id = zora;
        return actor;
    }

    wrn::test::SyntheticInstall install;
    MenuOptions options;
    // Declared before the renderer, the platform and the fake, which are handed it when they are
    // constructed.
    std::vector<std::string> log;
    PortraitRenderer renderer{log};
    gametest::ScriptedPlatform scripted{log};
    wrn::ui::Fonts fonts{"[Font Styles]\n", {}};
    std::unique_ptr<wrn::content::UiData> ui;
    FakePortraitServices fake{log};
    // Declared last so that it is destroyed first, while the UiData, fonts, renderer and fake it
    // was set up with still exist. It is a pointer because it can only be built in the
    // constructor's body, once the package is written.
    std::unique_ptr<Game> game;
};

TEST_F(PortraitsTest, drawsAPictureZoraAndPutsItsInstancesBackOnceItIsTakenOut) {
    fake.addable = {7};
    fake.drawable = {7};
    // Adds 9 to the instances that are set; the neighbour test leaves this empty and sees only 5
    // and 6.
    fake.pictureHeld = {9};
    std::mt19937 generator(3);
    const std::optional<wrn::tga::Pixels> picture = GameTestAccess::drawZoraPortrait(*game, 7, generator);
    ASSERT_TRUE(picture);
    // The fake marks a picture with the Zora's id in its first byte, which shows whose picture
    // came back.
    EXPECT_EQ(picture->rgba[0], 7);
    // Materials and meshes come before the instances that use them. The second round of
    // setInstance follows removePictureZora, so the instances are put back only after the extra
    // Zora is gone.
    EXPECT_EQ(log,
              (std::vector<std::string>{"addEverydayZora 7", "addMaterials", "addMeshes", "setInstance 5",
                                        "setInstance 6", "setInstance 9", "drawPortrait actor 7", "removePictureZora 7",
                                        "setInstance 5", "setInstance 6", "setInstance 9"}));
    EXPECT_TRUE(GameTestAccess::lotScene(*game).actors.empty());
}

TEST_F(PortraitsTest, drawsTheZorasOwnFigureWhenItCantBeDressedAndGivesNothingWhenThatFailsToo) {
    std::mt19937 generator(3);
    // Zora 8 can be drawn but is not addable, so dressing fails and the drawing falls back to its
    // id. Zora 9 is in neither list, so both steps fail and the result is empty.
    fake.drawable = {8};
    EXPECT_TRUE(GameTestAccess::drawZoraPortrait(*game, 8, generator));
    EXPECT_FALSE(GameTestAccess::drawZoraPortrait(*game, 9, generator));
    // The log is not cleared between the two calls, so it holds both. No materials, meshes or
    // instances are touched on this path.
    EXPECT_EQ(log, (std::vector<std::string>{"addEverydayZora 8", "drawPortrait id 8", "addEverydayZora 9",
                                             "drawPortrait id 9"}));
}

TEST(SortedHousehold, ordersByLifeStageThenField91ThenNeighbourIdKeepingTies) {
    struct Row {
        const char* name;
        std::vector<HouseholdZora> household;
        std::vector<std::int16_t> order;
    };
    // Life stage sorts downwards: 51, 19, 3, 1 gives Zora 2, 1, 3, 4. The later keys sort upwards:
    // field 91 of -2 goes before 5 although its neighbour id 9 is larger than 1, and neighbour id
    // 12 goes before 30. When all three are equal, 5, 3, 4 stays as given, so the sort must be
    // stable and not fall back on the Zora's id. The empty array counts as stage 0 and so lands
    // after stage 1.
    const std::vector<Row> rows{
        {"adult, elder, child, baby",
         {{1, {}, personData(19, 0), 1},
          {2, {}, personData(51, 0), 2},
          {3, {}, personData(3, 0), 3},
          {4, {}, personData(1, 0), 4}},
         {2, 1, 3, 4}},
        {"field 91 before the neighbour id", {{1, {}, personData(19, 5), 1}, {2, {}, personData(19, -2), 9}}, {2, 1}},
        {"equal field 91: the smaller neighbour id",
         {{1, {}, personData(19, 4), 30}, {2, {}, personData(19, 4), 12}},
         {2, 1}},
        {"equal in all three: household order",
         {{5, {}, personData(19, 4), 12}, {3, {}, personData(19, 4), 12}, {4, {}, personData(19, 4), 12}},
         {5, 3, 4}},
        {"a short array reads the life stage as 0", {{1, {}, {}, 0}, {2, {}, personData(1, 0), 0}}, {2, 1}},
    };
    for (const Row& row : rows) {
        std::vector<std::int16_t> order;
        for (const Skewer::Member& member : sortedHousehold(row.household))
            order.push_back(member.zora);
        EXPECT_EQ(order, row.order) << row.name;
    }
}

TEST(SortedHousehold, takesItsFlagsFromFields186_158And84) {
    struct Row {
        const char* name;
        std::size_t length;
        std::size_t field;
        std::int16_t value;
        // The expected secondGroup.
        bool first;
        // The expected pet flag.
        bool second;
    };
    // Field 186 sets both flags for any value but 0, negative ones included. The other two fields
    // set only secondGroup, and by one bit each: 0x8 is bit 3, while 0x7 fills bits 0 to 2 and
    // leaves it clear; 0x800 is bit 11, while 0xF7FF is every bit except that one. The cast is
    // there because 0xF7FF does not fit a signed 16-bit value and becomes -2049.
    const std::vector<Row> rows{
        {"field 186 set", 200, 186, 1, true, true},
        {"field 186 negative", 200, 186, -1, true, true},
        {"bit 3 of field 158", 200, 158, 0x8, true, false},
        {"other bits of field 158", 200, 158, 0x7, false, false},
        {"bit 11 of field 84", 200, 84, 0x800, true, false},
        {"other bits of field 84", 200, 84, static_cast<std::int16_t>(0xF7FF), false, false},
        {"100 fields: 158 reads 0", 100, 158, 0, false, false},
        {"nothing set", 200, 84, 0, false, false},
    };
    for (const Row& row : rows) {
        std::vector<std::int16_t> data(row.length, 0);
        // In the row with 100 fields, index 158 lies past the end. Nothing is written there, and
        // the row checks that the missing field counts as 0.
        if (row.field < data.size()) data[row.field] = row.value;
        const std::vector<Skewer::Member> members = sortedHousehold({{1, {}, data, 0}});
        // Stops the test here if the list is empty, because members[0] is read next.
        ASSERT_EQ(members.size(), 1u);
        EXPECT_EQ(members[0].secondGroup, row.first) << row.name;
        EXPECT_EQ(members[0].pet, row.second) << row.name;
    }
}

TEST_F(PortraitsTest, drawsTheHouseholdSortsItAndHandsItToTheSkewer) {
    fake.householdIds = {1, 2, 3};
    // Life stages 19, 51 and 3 put the Zora in the order 2, 1, 3 on the skewer.
    fake.personData = {{1, personData(19, 0)}, {2, personData(51, 0)}, {3, personData(3, 0)}};
    fake.addable = {1, 2, 3};
    // Zora 2 can be dressed but not drawn, which forces the stored portrait to be used for it.
    fake.drawable = {1, 3};
    fake.stored = {{2, wrn::test::portraitOf(42)}};
    GameTestAccess::drawHousehold(*game, 0x1234'0000'0005ULL);

    EXPECT_TRUE(GameTestAccess::householdDrawn(*game));
    // The Game's own list keeps the order the services gave; only what the skewer gets is sorted.
    EXPECT_EQ(GameTestAccess::household(*game), (std::vector<std::int16_t>{1, 2, 3}));
    ASSERT_TRUE(fake.shownHousehold);
    ASSERT_EQ(fake.shownHousehold->size(), 3u);
    EXPECT_EQ((*fake.shownHousehold)[0].zora, 2);
    ASSERT_TRUE((*fake.shownHousehold)[0].portrait);
    EXPECT_EQ((*fake.shownHousehold)[0].portrait->rgba[0], 42); // the stored one: its drawing gave nothing
    EXPECT_EQ((*fake.shownHousehold)[1].zora, 1);
    EXPECT_EQ((*fake.shownHousehold)[1].portrait->rgba[0], 1);
    EXPECT_EQ((*fake.shownHousehold)[2].zora, 3);
    // The shown instances go back to the lot's before the skewer gets the household.
    const auto show = std::find(log.begin(), log.end(), "show 3");
    const auto shown = std::find(log.begin(), log.end(), "showHousehold");
    ASSERT_NE(show, log.end());
    EXPECT_LT(show, shown);
    // One entry means the stored portrait is asked for only where drawing failed, not for Zora 1
    // and 3.
    EXPECT_EQ(std::count_if(log.begin(), log.end(), [](const std::string& line) { return line.starts_with("stored"); }),
              1);
    EXPECT_NE(std::find(log.begin(), log.end(), "storedPortrait 2"), log.end());
}

TEST_F(PortraitsTest, theSameSeedGivesTheSameDrawsAndAnotherSeedOthers) {
    // No Zora is drawable here; the random draws are recorded all the same, and they are all this
    // test compares.
    fake.householdIds = {1, 2};
    fake.addable = {1, 2};
    // The low 32 bits of this seed are 7, the same as the plain 7 further down.
    GameTestAccess::drawHousehold(*game, 0xFFFF'FFFF'0000'0007ULL);
    // A copy, since the fake's list is cleared before the next run.
    const std::vector<std::uint32_t> first = fake.draws;
    fake.draws.clear();
    GameTestAccess::drawHousehold(*game, 7); // only the low 32 bits count
    EXPECT_EQ(fake.draws, first);
    EXPECT_NE(first[0], first[1]); // one generator for the whole household
    fake.draws.clear();
    GameTestAccess::drawHousehold(*game, 8);
    EXPECT_NE(fake.draws, first);
}

TEST_F(PortraitsTest, redrawsAPortraitOnceTheNewLookIsWorn) {
    GameTestAccess::household(*game) = {4, 5};
    fake.addable = {4};
    fake.drawable = {4};
    // While 4 is listed here its new look is not yet worn, so the first call must do nothing and
    // keep the request.
    fake.pending = {4};
    GameTestAccess::pendingRedraw(*game) = 4;
    GameTestAccess::redrawPortrait(*game, 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(GameTestAccess::pendingRedraw(*game), std::optional<std::int16_t>(4));

    // Now the look is worn: the same request is carried out, the new picture goes to the skewer
    // and the request is cleared.
    fake.pending.clear();
    GameTestAccess::redrawPortrait(*game, 1);
    EXPECT_FALSE(GameTestAccess::pendingRedraw(*game));
    ASSERT_EQ(fake.setPortraits.size(), 1u);
    EXPECT_EQ(fake.setPortraits[0].first, 4);
    // The shown instances are handed back as the last step, after the portrait has been drawn.
    EXPECT_EQ(log.back(), "show 3");
}

TEST_F(PortraitsTest, aRedrawThatGivesNoPictureLeavesTheSkewerAndOneOutsideTheHouseholdDrawsNothing) {
    GameTestAccess::household(*game) = {4};
    // Zora 4 is in the household but the fake can neither dress nor draw it. The request is still
    // dropped, so a failed redraw is not tried again on the next call.
    GameTestAccess::pendingRedraw(*game) = 4;
    GameTestAccess::redrawPortrait(*game, 1);
    EXPECT_TRUE(fake.setPortraits.empty());
    EXPECT_FALSE(GameTestAccess::pendingRedraw(*game));

    // The failed attempt above left entries, which would hide whether the next call does anything.
    log.clear();
    // Zora 9 is not in the household, so its request is dropped before any drawing is tried.
    GameTestAccess::pendingRedraw(*game) = 9;
    GameTestAccess::redrawPortrait(*game, 1);
    EXPECT_FALSE(GameTestAccess::pendingRedraw(*game));
    EXPECT_TRUE(log.empty());
}

TEST_F(PortraitsTest, drawsOneWaitingNeighbourACallAndAnswersThoseNotOnTheLot) {
    fake.waiting = {5, 9, 12};
    fake.persons = {20, 21, 22, 23};
    // Maps persons on the lot to neighbour ids. Of those waiting, 5 belongs to nobody here, 9 is
    // person 21, and 12 is shared by persons 22 and 23.
    fake.neighborIds = {{20, 3}, {21, 9}, {22, 12}, {23, 12}};
    fake.addable = {22};
    fake.drawable = {22};
    // Only person 22 gets an actor, so neighbour 9 cannot be drawn yet and neighbour 12 is drawn
    // as 22.
    actorFor(22);
    GameTestAccess::drawNeighborPortrait(*game, 1);
    // Neighbour 5 is answered with no picture before the drawing starts. The drawing uses person
    // id 22, but the answer goes out under neighbour id 12.
    EXPECT_EQ(log, (std::vector<std::string>{"setDrawnPortrait 5 none", "addEverydayZora 22", "addMaterials",
                                             "addMeshes", "setInstance 5", "setInstance 6", "drawPortrait actor 22",
                                             "removePictureZora 22", "setInstance 5", "setInstance 6",
                                             "setDrawnPortrait 12 picture", "show 3"}));
    EXPECT_EQ(fake.waiting, (std::vector<std::int16_t>{9}));

    // 9 stays waiting while its Zora has no actor; a call without a drawable neighbour draws nothing.
    log.clear();
    GameTestAccess::drawNeighborPortrait(*game, 1);
    EXPECT_TRUE(log.empty());
}

// A rigid transform from an axis, an angle and a translation, made in double.
Transform rigid(std::array<double, 3> axis, double angle, std::array<double, 3> at) {
    // The axis need not have unit length, as {1, 2, 3} below shows, but it must not be zero, or
    // the divisions give no usable numbers.
    const double length = std::sqrt(axis[0] * axis[0] + axis[1] * axis[1] + axis[2] * axis[2]);
    const double x = axis[0] / length, y = axis[1] / length, z = axis[2] / length;
    const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
    // Three rows of four, with the translation at 3, 7 and 11. A quarter turn about z has c = 0
    // and s = 1, so the rows start 0, -1, 0 and 1, 0, 0, and x turns towards y.
    const std::array<double, 12> m{t * x * x + c,     t * x * y - s * z, t * x * z + s * y, at[0],
                                   t * x * y + s * z, t * y * y + c,     t * y * z - s * x, at[1],
                                   t * x * z - s * y, t * y * z + s * x, t * z * z + c,     at[2]};
    Transform transform;
    for (std::size_t i = 0; i < 12; ++i)
        transform.m[i] = static_cast<float>(m[i]);
    return transform;
}

using Matrix = std::array<double, 12>;

// Widens the floats so that the reference calculation adds almost no rounding of its own.
Matrix inDouble(const Transform& t) {
    Matrix m{};
    for (std::size_t i = 0; i < 12; ++i)
        m[i] = t.m[i];
    return m;
}

// inverse(a) * b for rigid a, in double.
Matrix relative(const Matrix& a, const Matrix& b) {
    Matrix r{};
    for (int i = 0; i < 3; ++i) {
        // The inverse of a rotation is its transpose, so a is read down its columns with k * 4 +
        // i. This does not hold for a transform with scaling.
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                r[i * 4 + j] += a[k * 4 + i] * b[k * 4 + j];
        // The offset between the two positions is turned back into a's frame. In the turned root
        // row below, (12, 1, 0) less (10, -2, 0) is (2, 3, 0), and turning it back by 0.5 gives
        // about (3.19, 1.67, 0).
        for (int k = 0; k < 3; ++k)
            r[i * 4 + 3] += a[k * 4 + i] * (b[k * 4 + 3] - a[k * 4 + 3]);
    }
    return r;
}

// Gives x, y, z, w. Each branch divides by s, so the branch is chosen to keep s well away from 0.
// The identity has trace 3, so s is 4 and the result is 0, 0, 0, 1.
std::array<double, 4> quaternion(const Matrix& m) {
    const double trace = m[0] + m[5] + m[10];
    std::array<double, 4> q{};
    if (trace > 0) {
        const double s = std::sqrt(trace + 1) * 2;
        q = {(m[9] - m[6]) / s, (m[2] - m[8]) / s, (m[4] - m[1]) / s, s / 4};
    } else if (m[0] > m[5] && m[0] > m[10]) {
        // A half turn about x has the diagonal 1, -1, -1 and trace -1, which would make s 0 in the
        // first branch. Here s is 4 and the result is 1, 0, 0, 0.
        const double s = std::sqrt(1 + m[0] - m[5] - m[10]) * 2;
        q = {s / 4, (m[1] + m[4]) / s, (m[2] + m[8]) / s, (m[9] - m[6]) / s};
    } else if (m[5] > m[10]) {
        const double s = std::sqrt(1 + m[5] - m[0] - m[10]) * 2;
        q = {(m[1] + m[4]) / s, s / 4, (m[6] + m[9]) / s, (m[2] - m[8]) / s};
    } else {
        const double s = std::sqrt(1 + m[10] - m[0] - m[5]) * 2;
        q = {(m[2] + m[8]) / s, (m[6] + m[9]) / s, s / 4, (m[4] - m[1]) / s};
    }
    return q;
}

// The quaternion matches the reference up to its sign.
void expectTurn(const std::array<float, 4>& turn, const std::array<double, 4>& reference, const char* what) {
    // A quaternion and its negative describe the same turn, so the reference is flipped when the
    // dot product is negative.
    const double sign =
        (turn[0] * reference[0] + turn[1] * reference[1] + turn[2] * reference[2] + turn[3] * reference[3]) < 0 ? -1
                                                                                                                : 1;
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(turn[i], sign * reference[i], 1e-6) << what << " quaternion " << i;
}

// The seven words are a position followed by a quaternion, each the raw bits of a float: 1.0 is
// stored as 0x3F800000. They have to be reinterpreted, not converted as numbers.
void expectPlace(const std::array<std::uint32_t, 7>& place, const Matrix& reference, const char* what) {
    std::array<float, 7> f{};
    for (std::size_t i = 0; i < 7; ++i)
        f[i] = std::bit_cast<float>(place[i]);
    EXPECT_NEAR(f[0], reference[3], 1e-5) << what;
    EXPECT_NEAR(f[1], reference[7], 1e-5) << what;
    EXPECT_NEAR(f[2], reference[11], 1e-5) << what;
    expectTurn({f[3], f[4], f[5], f[6]}, quaternion(reference), what);
}

TEST_F(PortraitsTest, placesADrawnZoraInItsRootsFrameAsFloatBitPatterns) {
    struct Row {
        const char* name;
        Transform root;
        Transform world;
    };
    // With an identity root the place is the world transform itself: position 3, 4, 0.5 and a
    // quarter turn about z, about 0, 0, 0.707, 0.707. The other rows need the root's rotation
    // undone as well as its position.
    const std::vector<Row> rows{
        {"identity root", Transform{}, rigid({0, 0, 1}, 1.5707963, {3, 4, 0.5})},
        {"turned root", rigid({0, 0, 1}, 0.5, {10, -2, 0}), rigid({0, 0, 1}, 2.5, {12, 1, 0})},
        {"tilted", rigid({1, 2, 3}, 2.0, {-5, 7, 1}), rigid({-1, 0.5, 2}, 3.0, {1, 2, 3})},
    };
    for (const Row& row : rows) {
        // Each row reuses id 3, so the previous row's actor has to go, or the lookup could find
        // that one.
        GameTestAccess::lotScene(*game).actors.clear();
        wrn::scene::Actor& actor = actorFor(3);
        actor.root = row.root;
        actor.world = row.world;
        const auto place = GameTestAccess::drawnZoraPlace(*game, 3);
        ASSERT_TRUE(place) << row.name;
        expectPlace(*place, relative(inDouble(row.root), inDouble(row.world)), row.name);
    }
    // No actor or placed object has id 4, so there is no place to give.
    EXPECT_FALSE(GameTestAccess::drawnZoraPlace(*game, 4));
}

TEST_F(PortraitsTest, placesAZoraDrawnAsAPlacedObjectByItsPoseOrElseItsInstance) {
    wrn::scene::Scene& scene = GameTestAccess::lotScene(*game);
    // Valid instance indexes are 0 and 1, which puts the second object's index 2 just past the
    // end.
    scene.instances.resize(2);
    scene.instances[1].transform = rigid({0, 1, 0}, 0.7, {1, 1, 1});
    const Transform placed = rigid({0, 0, 1}, 0.3, {4, 0, 0});
    scene.placedObjects.push_back({.objectId = 6, .instance = 1, .transform = placed});
    scene.placedObjects.push_back({.objectId = 7, .instance = 2, .transform = placed}); // past the instances

    // Nothing is posed yet, so the instance's transform is used, taken relative to the object's
    // own transform.
    auto place = GameTestAccess::drawnZoraPlace(*game, 6);
    ASSERT_TRUE(place);
    expectPlace(*place, relative(inDouble(placed), inDouble(scene.instances[1].transform)), "instance");

    const Transform posed = rigid({1, 0, 0}, 1.1, {2, 3, 4});
    // An entry in the pose under the object's id now wins over the instance's transform.
    GameTestAccess::lotPose(*game).worlds[6] = posed;
    place = GameTestAccess::drawnZoraPlace(*game, 6);
    ASSERT_TRUE(place);
    expectPlace(*place, relative(inDouble(placed), inDouble(posed)), "posed");

    // Object 7 has no pose and no valid instance, so the answer is empty.
    EXPECT_FALSE(GameTestAccess::drawnZoraPlace(*game, 7));
}

// Each pair is a node's name and the index of its parent in the same list, with -1 for a node
// without one.
std::shared_ptr<wrn::scene::Rig> rigNamed(const std::vector<std::pair<std::string, int>>& nodes) {
    auto rig = std::make_shared<wrn::scene::Rig>();
    for (const auto& [name, parent] : nodes)
        rig->nodes.push_back({.name = name, .parent = parent});
    return rig;
}

TEST_F(PortraitsTest, givesEachNamedJointRelativeToItsParentInRigOrder) {
    // These transforms all share one frame and are not relative to a parent, so the expected
    // values below have to be derived with relative.
    const std::vector<Transform> posed{rigid({0, 0, 1}, 0.4, {1, 2, 0}), rigid({1, 0, 0}, 0.2, {1, 2, 1}),
                                       rigid({0, 1, 0}, 0.9, {0, 0, 9}), rigid({1, 1, 0}, 1.3, {1.5, 2, 1.8})};
    wrn::scene::Actor& actor = actorFor(3);
    // Node 2 has no name and is left out, so four nodes give three joints. The head's parent is
    // node 1, the spine.
    actor.rig = rigNamed({{"root", -1}, {"spine", 0}, {"", 1}, {"head", 1}});
    // The 0 is the actor's position in the scene's list, not its id, which is 3.
    GameTestAccess::lotPose(*game).actorJoints.push_back({0, posed});

    const auto joints = GameTestAccess::drawnZoraJoints(*game, 3);
    ASSERT_TRUE(joints);
    ASSERT_EQ(joints->size(), 3u);
    // The root has no parent, so its transform is expected unchanged.
    const std::array<std::pair<const char*, Matrix>, 3> expected{
        {{"root", inDouble(posed[0])},
         {"spine", relative(inDouble(posed[0]), inDouble(posed[1]))},
         {"head", relative(inDouble(posed[1]), inDouble(posed[3]))}}};
    for (std::size_t i = 0; i < 3; ++i) {
        const wrn::cobject::PosedJoint& joint = (*joints)[i];
        EXPECT_EQ(joint.name, expected[i].first);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(joint.position[k], expected[i].second[k * 4 + 3], 1e-6) << joint.name;
        expectTurn(joint.rotation, quaternion(expected[i].second), expected[i].first);
    }
}

TEST_F(PortraitsTest, givesNoJointsWhenTheRigAndThePoseDisagreeOrNothingIsPosed) {
    std::vector<std::pair<std::string, int>> nodes;
    // A chain in which node i hangs from node i - 1, so that node 0 gets the parent -1.
    for (int i = 0; i < 40; ++i)
        nodes.emplace_back("joint" + std::to_string(i), i - 1);
    actorFor(3).rig = rigNamed(nodes);
    // One transform fewer than the rig has nodes. The answer is then empty, not a list of the 39
    // that match.
    GameTestAccess::lotPose(*game).actorJoints.push_back({0, std::vector<Transform>(39)});
    EXPECT_FALSE(GameTestAccess::drawnZoraJoints(*game, 3));
    EXPECT_FALSE(GameTestAccess::drawnZoraJoints(*game, 4));
}

TEST_F(PortraitsTest, takesAnObjectFiguresJointsByItsId) {
    wrn::scene::Actor& figure = GameTestAccess::lotScene(*game).objectActors.emplace_back();
    figure.id = 8;
    figure.rig = rigNamed({{"root", -1}, {"arm", 0}});
    // Joints of object figures are found by the figure's id, 8, whereas those of actors are stored
    // with a list position.
    GameTestAccess::lotPose(*game).objectJoints[8] = {Transform{}, rigid({0, 0, 1}, 0.1, {0, 1, 0})};
    const auto joints = GameTestAccess::drawnZoraJoints(*game, 8);
    ASSERT_TRUE(joints);
    ASSERT_EQ(joints->size(), 2u);
    EXPECT_EQ((*joints)[1].name, "arm");
    // The root is the identity, so the arm's position relative to it is simply its posed one, 0,
    // 1, 0.
    EXPECT_NEAR((*joints)[1].position[1], 1, 1e-6);
}

} // namespace
} // namespace app

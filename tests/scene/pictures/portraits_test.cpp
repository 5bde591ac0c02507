/*
 * Checks the pose names, cameras, lights and complete shots made for pictures of an actor. The
 * plain functions come first, tested with tables or worked geometry. The shot tests then run the
 * whole path on ShotFixture, a small hand-built scene: the rig is posed, the joints, morph weights
 * and eyes of the actor's instances are gathered, and camera and lighting follow from the head.
 * Those tests build fresh fixtures, so one may break its rig or skinning without touching another.
 */
#include "scene/pictures/portraits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wrn::test {
namespace {

using scene::Actor;
using scene::ObjectLighting;
using scene::PictureAge;
using scene::PortraitCamera;
using scene::PortraitShot;
using scene::Scene;
using scene::Transform;
using Vec3 = std::array<float, 3>;

// The tolerance is absolute and holds for each axis alone; a NaN component fails as well.
void expectVecNear(const Vec3& got, const Vec3& want, float tolerance = 1e-5f) {
    for (std::size_t a = 0; a < 3; ++a)
        EXPECT_NEAR(got[a], want[a], tolerance) << "axis " << a;
}

TEST(Portraits, namesPosesByAgeGenderAndNumber) {
    struct Row {
        int age;
        unsigned gender;
        int number;
        std::string want;
    };
    // Numbers are clamped to the age's pose count, not wrapped: 9 at age 32 gives 04, 12 at age 8
    // gives 08, and 0 or -3 gives 01. The name for age 32 carries no gender letter, and the male
    // letter of age 1 is a lower-case m while the other letters are capitals.
    const std::vector<Row> rows{
        {32, 1, 9, "b-UIpose-04"}, {1, 0, 0, "p-UIpose-m01"}, {1, 1, 5, "p-UIpose-F05"},  {16, 1, 3, "a-UIpose-F03"},
        {2, 0, 2, "c-UIpose-M02"}, {4, 0, 8, "a-UIpose-M08"}, {8, 1, 12, "a-UIpose-F08"}, {64, 0, -3, "a-UIpose-M01"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(scene::portraitPose(row.age, row.gender, row.number), row.want) << row.age << " " << row.number;
    EXPECT_EQ(scene::portraitPoseCount(32), 4);
    EXPECT_EQ(scene::portraitPoseCount(8), 8);

    const std::vector<std::pair<int, std::string>> views{{1, "p-CAS-clothingPose"},
                                                         {32, "p-CAS-clothingPose"},
                                                         {2, "c-pose-neutral-stand"},
                                                         {4, "a-pose-neutral-stand"},
                                                         {16, "a-pose-neutral-stand"}};
    for (const auto& [age, want] : views)
        EXPECT_EQ(scene::zoraViewPose(age), want) << age;

    // Age 32 counts as an adult here although zoraViewPose gives it the pose of age 1, so the two
    // mappings can't stand in for each other.
    const std::vector<std::pair<int, PictureAge>> ages{{1, PictureAge::kToddler}, {2, PictureAge::kChild},
                                                       {4, PictureAge::kTeen},    {8, PictureAge::kAdult},
                                                       {16, PictureAge::kAdult},  {32, PictureAge::kAdult}};
    for (const auto& [age, want] : ages)
        EXPECT_EQ(scene::pictureAge(age), want) << age;
    EXPECT_EQ(scene::picturePose(PictureAge::kToddler), "p-CAS-clothingPose");
    EXPECT_EQ(scene::picturePose(PictureAge::kChild), "c-pose-neutral-stand-CAS");
    EXPECT_EQ(scene::picturePose(PictureAge::kTeen), "a-pose-neutral-stand-CAS");
    EXPECT_EQ(scene::picturePose(PictureAge::kAdult), "a-pose-neutral-stand-CAS");
}

TEST(Portraits, portraitCameraSitsInFrontOfTheHeadAlongTheActorsY) {
    // Turned a quarter, the actor's +y points along world -x.
    const auto camera = scene::portraitCamera(Transform::at(1, 2, 0, 3.14159265f / 2), {0.1f, 0, 1.6f});
    // The quarter turn takes the head's x offset of 0.1 to world y, which puts the head at {1,
    // 2.1, 1.6}. The eye stands 1.4506 out along the actor's +y and 0.05 above the head.
    expectVecNear(camera.eye, {1 - 1.4506f, 2.1f, 1.65f});
    // The target lies one unit from the eye towards the head, at x 0.5494 where the head is at 1,
    // so it fixes a direction and isn't the head's own place.
    expectVecNear(camera.target, {2 - 1.4506f, 2.1f, 1.65f});
    expectVecNear(camera.up, {0, 0, 1});
    EXPECT_FLOAT_EQ(camera.fieldOfView, 0.34906584f);
    EXPECT_FLOAT_EQ(camera.near, 0.6805574f);
    EXPECT_FLOAT_EQ(camera.far, 1.7408469f);
}

TEST(Portraits, zoraViewCameraFramesTheHeadByAspectAndTurns) {
    const double t = std::tan(10.0 * 3.14159265358979 / 180);
    const Vec3 centre{0.2f, -0.1f, 1.5f};
    struct Row {
        unsigned width, height;
        double d, fieldOfView;
    };
    // The shorter side of the picture spans 0.3 at distance d. The square case has d = 0.8507 and
    // 20 degrees; a picture twice as wide doubles d and halves the tangent, while one twice as
    // tall keeps d and doubles the tangent. A height of 0 counts as square, which avoids a
    // division by zero.
    const std::vector<Row> rows{{64, 0, 0.3 / (2 * t), 2 * std::atan(t)},
                                {100, 100, 0.3 / (2 * t), 2 * std::atan(t)},
                                {200, 100, 0.6 / (2 * t), 2 * std::atan(t / 2)},
                                {100, 200, 0.3 / (2 * t), 2 * std::atan(t * 2)}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        const auto camera = scene::zoraViewCamera(centre, row.width, row.height, 0);
        expectVecNear(camera.eye, {0.2f, static_cast<float>(-0.1 + row.d + 0.15), 1.55f});
        expectVecNear(camera.target, {0.2f, -0.1f, 1.55f});
        expectVecNear(camera.up, {0, 0, 1});
        EXPECT_NEAR(camera.fieldOfView, row.fieldOfView, 1e-6);
        EXPECT_NEAR(camera.near, 0.2 * row.d, 1e-5);
        EXPECT_NEAR(camera.far, 2.4 * (row.d + 0.15), 1e-5);
    }
    // A literal value of d guards the formulas above, which would otherwise be checked just
    // against themselves.
    EXPECT_NEAR(scene::zoraViewCamera(centre, 1, 0, 0).near / 0.2f, 0.8507f, 1e-4f);

    // A turn carries eye and target of turn 0 round the vertical axis by minus the turn.
    const float turn = 0.7f;
    const auto straight = scene::zoraViewCamera(centre, 100, 100, 0);
    const auto turned = scene::zoraViewCamera(centre, 100, 100, turn);
    // The axis runs through the origin, not through the head, so the target moves too: {0.2, -0.1}
    // goes to about {0.089, -0.205} for a turn of 0.7. A centre on the axis wouldn't show the
    // difference.
    const auto back = [&](const Vec3& p) {
        return Vec3{std::cos(turn) * p[0] + std::sin(turn) * p[1], -std::sin(turn) * p[0] + std::cos(turn) * p[1],
                    p[2]};
    };
    expectVecNear(turned.eye, back(straight.eye));
    expectVecNear(turned.target, back(straight.target));
}

// Components are along the camera's right, forward and up, in that order. The digits are rounded,
// so the test brings them to unit length before comparing.
constexpr std::array<Vec3, 5> kFrames{{{-0.43493f, -0.79454f, 0.42373f},
                                       {0.00001f, 0, -1},
                                       {0.98162f, 0, 0.19084f},
                                       {-0.29339f, 0.82903f, 0.47606f},
                                       {0.38028f, 0.91677f, -0.12216f}}};
// These are compared exactly, so they must reach the lights unscaled; components above 1 aren't
// clamped.
constexpr std::array<Vec3, 5> kColours{{{1.6452f, 1.6452f, 1.4076f},
                                        {0.864f, 0.864f, 0.96f},
                                        {0.84f, 0.798f, 0.714f},
                                        {0.6912f, 0.6668f, 0.56333f},
                                        {0.2976f, 0.39633f, 0.6f}}};

Vec3 unit(const Vec3& v) {
    const float l = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / l, v[1] / l, v[2] / l};
}

// Everything but the direction and colour is left as a default light.
void expectPictureLight(const ObjectLighting::Light& light) {
    ObjectLighting::Light plain;
    plain.direction = light.direction;
    plain.colour = light.colour;
    EXPECT_EQ(light, plain);
    // Literals are needed here because the comparison with a default light would still pass if the
    // defaults themselves changed.
    EXPECT_EQ(light.cosInner, 1.0f);
    EXPECT_EQ(light.cosOuter, 1.0f);
}

TEST(Portraits, portraitLightsFollowTheCamerasFrame) {
    // Looking along -x with z up: right is +y, forward -x, up +z.
    PortraitCamera camera;
    camera.eye = {3, 0, 1};
    camera.target = {1, 0, 1};
    const auto lighting = scene::portraitLighting(camera);
    ASSERT_EQ(lighting.lights.size(), 5u);
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const Vec3& d = kFrames[k];
        expectVecNear(lighting.lights[k].direction, unit({-d[1], d[0], d[2]}));
        EXPECT_EQ(lighting.lights[k].colour, kColours[k]);
        expectPictureLight(lighting.lights[k]);
    }
    EXPECT_EQ(lighting.ambient, (Vec3{0, 0, 0}));
    EXPECT_FLOAT_EQ(lighting.ownColourShare, 0.4f);
    EXPECT_EQ(lighting.tint, (Vec3{1, 1, 1}));
    EXPECT_FALSE(lighting.overrideColour.has_value());
    EXPECT_TRUE(lighting.zoraLights.empty());
}

TEST(Portraits, eyeOnItsTargetStillGivesFiveVerticalLights) {
    PortraitCamera camera;
    // With no viewing direction to normalise, a plain division would give NaN, which fails the
    // checks below. The lights must keep just their vertical part at unit length; pointing up or
    // down are both accepted.
    camera.eye = camera.target = {1, 2, 3};
    const auto lighting = scene::portraitLighting(camera);
    ASSERT_EQ(lighting.lights.size(), 5u);
    for (const auto& light : lighting.lights) {
        EXPECT_NEAR(light.direction[0], 0, 1e-6f);
        EXPECT_NEAR(light.direction[1], 0, 1e-6f);
        EXPECT_NEAR(std::abs(light.direction[2]), 1, 1e-6f);
    }
}

// A Zora whose rig has a root and a head 1.6 up, two skinned instances (one with two eye primitives and morph
// names), and an instance entry pointing past the scene.
struct ShotFixture {
    Scene scene;
    Actor actor;

    ShotFixture() {
        auto rig = std::make_shared<scene::Rig>();
        rig->nodes.push_back({"root_trans"});
        scene::Rig::Node head;
        head.name = "head";
        head.parent = 0;
        head.place = {0, 0.05f, 1.6f};
        rig->nodes.push_back(head);
        actor.rig = rig;
        actor.world = Transform::at(4, 5, 0, 0);

        scene::Mesh face;
        face.joints.push_back({"head"});
        face.morphNames.push_back({"smile", ""});
        scene::Primitive eye;
        eye.positions = {0, 0, 0};
        eye.eyeUvs = {0, 0};
        face.primitives = {eye, eye};
        scene::Mesh body;
        body.joints.push_back({"root_trans"});
        scene.meshes = {face, body};
        scene.instances.resize(2);
        scene.instances[0].mesh = 0;
        scene.instances[1].mesh = 1;
        // Each entry pairs an instance index with the rig node behind each joint of its mesh: the
        // face's joint is node 1, the body's is node 0. Index 9 lies past the two instances and
        // must be skipped.
        actor.skinned = {{0, {1}}, {1, {0}}, {9, {0}}};
    }
};

TEST(Portraits, portraitShotPosesEachInstanceOnceAndFramesTheHead) {
    ShotFixture f;
    PortraitShot shot;
    // Leftover entries prove that a reused shot is emptied first. Two joint entries must remain,
    // not three or four.
    shot.joints.push_back({77, {}});
    shot.eyes.push_back({77, {}});
    ASSERT_TRUE(scene::portraitShot(f.scene, f.actor, nullptr, shot));
    ASSERT_EQ(shot.joints.size(), 2u);
    EXPECT_EQ(shot.joints[0].first, 0u);
    EXPECT_EQ(shot.joints[1].first, 1u);
    ASSERT_EQ(shot.joints[0].second.size(), 1u);
    EXPECT_NEAR(shot.joints[0].second[0].m[11], 1.6f, 1e-5f); // the face follows the posed head
    ASSERT_EQ(shot.morphWeights.size(), 1u);
    EXPECT_EQ(shot.morphWeights[0].first, 0u);
    EXPECT_EQ(shot.morphWeights[0].second.size(), 1u);
    ASSERT_EQ(shot.eyes.size(), 1u); // two eye primitives, one entry
    EXPECT_EQ(shot.eyes[0].first, 0u);
    // With no clips the head stays at its rest place, so portraitCamera can be asked directly with
    // that place and the actor's transform.
    const auto want = scene::portraitCamera(f.actor.world, {0, 0.05f, 1.6f});
    expectVecNear(shot.camera.eye, want.eye);
    expectVecNear(shot.camera.target, want.target);
    EXPECT_EQ(shot.lighting.lights.size(), 5u);

    PortraitShot view;
    ASSERT_TRUE(scene::zoraViewShot(f.scene, f.actor, nullptr, 100, 100, 0, view));
    // The Zora view puts the actor at the origin.
    expectVecNear(view.camera.target, {0, 0.05f, 1.65f});
}

TEST(Portraits, shotsWithoutRigOrHeadFailAndKeepCameraAndLighting) {
    struct Row {
        std::string name;
        std::function<void(ShotFixture&)> spoil;
    };
    const std::vector<Row> rows{
        {"no rig", [](ShotFixture& f) { f.actor.rig.reset(); }},
        {"no head",
         [](ShotFixture& f) {
             auto rig = std::make_shared<scene::Rig>(*f.actor.rig);
             // The renamed copy keeps its node order, so the skinning indices still hold and just
             // the search for the head fails.
             rig->nodes[1].name = "neck";
             f.actor.rig = rig;
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShotFixture f;
        row.spoil(f);
        PortraitShot shot;
        shot.camera.eye = {9, 9, 9};
        shot.lighting.ownColourShare = 0.9f;
        shot.joints.push_back({3, {}});
        EXPECT_FALSE(scene::portraitShot(f.scene, f.actor, nullptr, shot));
        EXPECT_FALSE(scene::zoraViewShot(f.scene, f.actor, nullptr, 10, 10, 0, shot));
        // A failed shot still loses its old joints, even when the rig could be posed, while camera
        // and lighting keep what the caller had. Callers must go by the returned flag.
        EXPECT_TRUE(shot.joints.empty());
        EXPECT_EQ(shot.camera.eye, (Vec3{9, 9, 9}));
        EXPECT_EQ(shot.lighting.ownColourShare, 0.9f);
    }
    ShotFixture headless;
    // This rig has no nodes at all, yet the skinning still names nodes 0 and 1; both valid
    // instances get their entry regardless.
    headless.actor.rig = std::make_shared<scene::Rig>();
    PortraitShot shot;
    shot.camera.eye = {9, 9, 9};
    EXPECT_TRUE(scene::posedForPicture(headless.scene, headless.actor, nullptr, shot)); // needs no head
    EXPECT_EQ(shot.joints.size(), 2u);
    EXPECT_EQ(shot.camera.eye, (Vec3{9, 9, 9}));
    // With the out-of-range entry alone, no instance is posed, and that counts as failure.
    headless.actor.skinned = {{9, {0}}};
    EXPECT_FALSE(scene::posedForPicture(headless.scene, headless.actor, nullptr, shot));
}

} // namespace
} // namespace wrn::test

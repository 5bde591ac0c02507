/*
 * Checks the pictures a LotLife makes of a model, through addModelPicture, or of an object type,
 * through addObjectPicture: an instance added to the scene and a view to see it by. The tests
 * compare that view with one computed from the thumbnail camera or the model's box, then look at
 * what the call did to the scene's instances, the free slots and the changed list. A refused model
 * picture has to leave all of these as they were. Two tests that loop over cases run SetUp again
 * for each, so that no case sees the changes of another.
 */
#include "app/live_lot/lot_life.h"

#include "picture_resources.h"
#include "scene/pictures/picture_views.h"
#include "sim/core/object_type.h"
#include "support/sample_install.h"
#include "support/sample_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

namespace pictures = wrn::test::pictures;
using wrn::scene::PictureView;
using wrn::test::sample::kBedGuid;
using wrn::test::sample::kLampGuid;

// Position of the model index among a definition's words. Resizing the words to 72 leaves
// positions 0 to 71, so the index is the first word missing.
constexpr std::size_t kModelIndexWord = 72;
constexpr std::uint8_t kPictureShadowKind = 4;

// Compares field by field and exactly, with no tolerance, so both views have to come from the same
// calculation on the same input. EXPECT lets one run report every field that differs.
void expectSameView(const PictureView& got, const PictureView& want, const std::string& what) {
    EXPECT_EQ(got.camera.eye, want.camera.eye) << what;
    EXPECT_EQ(got.camera.target, want.camera.target) << what;
    EXPECT_EQ(got.camera.up, want.camera.up) << what;
    EXPECT_EQ(got.camera.fieldOfView, want.camera.fieldOfView) << what;
    EXPECT_EQ(got.camera.near, want.camera.near) << what;
    EXPECT_EQ(got.camera.far, want.camera.far) << what;
    EXPECT_EQ(got.lighting, want.lighting) << what;
}

class ObjectPictures : public pictures::PictureLotCase {
protected:
    wrn::scene::Assets& assets() { return *shared()->assets; }
    // The view that frames the model's box.
    PictureView boxView(const std::string& model) {
        // EXPECT and an early return stand in for ASSERT here, because GoogleTest's fatal ASSERT
        // macros only work in functions that return void. An empty view goes back, after the
        // failure is recorded.
        const auto box = life->materials.builder.modelBox(model);
        EXPECT_TRUE(box) << model;
        if (!box) return {};
        const auto view = wrn::scene::objectPictureView(assets(), (*box)[0], (*box)[1]);
        EXPECT_TRUE(view) << model;
        return view.value_or(PictureView{});
    }
    PictureView thumbView() { return *wrn::scene::objectPictureView(assets(), std::string(pictures::kThumbCamera)); }
    // Drops the const so that a test can edit the definition the simulation reads. The guid has to
    // be a known one, as the result is dereferenced unchecked.
    wrn::sim::ObjectType& type(std::uint32_t guid) {
        return const_cast<wrn::sim::ObjectType&>(*life->simulation->code().objectType(guid));
    }
};

TEST_F(ObjectPictures, aModelIsSeenThroughItsThumbnailCameraElseFramedByItsBox) {
    ASSERT_TRUE(wrn::scene::objectPictureView(assets(), std::string(pictures::kThumbCamera)));
    struct Case {
        const char* name;
        std::string model;
        bool thumbnail; // else its box
    };
    const std::vector<Case> cases{
        {"an extension gets the suffix", pictures::kNamedModel, true},
        {"one that has it in other letters keeps it", pictures::kCasedModel, true},
        {"the first extension that gives a view", pictures::kSecondModel, true},
        {"a name in other letters", "Picture-Named", true},
        {"no text first", pictures::kUnnamedModel, false},
        {"data lists that can't be read", pictures::kDamagedModel, false},
        {"no extension", wrn::test::sampleLook(kBedGuid)->model, false},
        {"no resource node", pictures::kLoneModel, false},
    };
    for (const Case& c : cases) {
        const std::optional<LotLife::ObjectPicture> picture = life->addModelPicture(scene, c.model, {});
        ASSERT_TRUE(picture) << c.name;
        // The box is looked up by the lower-case name, while the picture is asked for in the
        // case's own letters.
        const std::string lower = wrn::scene::lower(c.model);
        expectSameView(picture->view, c.thumbnail ? thumbView() : boxView(lower), c.name);
        // Ties the result to a known eye point as well: had box and camera given equal views, the
        // comparison above would pass for either.
        EXPECT_EQ(picture->view.camera.eye == pictures::kThumbEye, c.thumbnail) << c.name;
    }
}

TEST_F(ObjectPictures, thePicturesInstanceIsAPlainObjectAtRestListedAsChanged) {
    const std::vector<wrn::scenegraph::MaterialOverride> overrides{
        {.material = "sample-lamp-colour", .subset = "body"}};
    const std::size_t before = scene.instances.size();
    const std::optional<LotLife::ObjectPicture> picture =
        life->addModelPicture(scene, pictures::kNamedModel, overrides);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->instance, before) << "appended without a free slot";
    ASSERT_EQ(scene.instances.size(), before + 1);
    const wrn::scene::Instance& made = scene.instances[picture->instance];
    EXPECT_EQ(made.mesh, life->materials.model(pictures::kNamedModel, overrides, scene));
    EXPECT_NE(made.mesh, life->materials.model(pictures::kNamedModel, {}, scene)) << "the overrides are worn";
    EXPECT_EQ(made.name, pictures::kNamedModel);
    EXPECT_EQ(made.transform.m, wrn::scene::Transform{}.m);
    EXPECT_EQ(made.part, wrn::scene::Part::kObject);
    EXPECT_EQ(made.shadowKind, kPictureShadowKind);
    EXPECT_EQ(made.lighting, -1);
    EXPECT_EQ(made.objectId, 0u);
    EXPECT_EQ(made.level, 0);
    EXPECT_FALSE(made.hidden);
    EXPECT_EQ(std::count(life->changedInstances.begin(), life->changedInstances.end(), picture->instance), 1);
}

TEST_F(ObjectPictures, thePictureTakesTheLastFreeSlotOnlyWhileItLiesInsideTheScene) {
    struct Case {
        const char* name;
        std::vector<std::uint64_t> free;
        std::optional<std::uint64_t> taken; // none: appended
        std::vector<std::uint64_t> freeAfter;
    };
    // Slots are taken from the back: {9, 3} gives 3 and leaves {9}. With {3, 100000} the last one
    // lies outside the scene, so the picture is appended and the 3 in front isn't tried.
    const std::vector<Case> cases{
        {"inside", {9, 3}, 3, {9}},
        {"beyond the scene", {3, 100000}, std::nullopt, {3, 100000}},
        {"none free", {}, std::nullopt, {}},
    };
    for (const Case& c : cases) {
        // GoogleTest runs SetUp once per test, so later cases need this call to be rid of the
        // instance and slots of the case before.
        SetUp();
        life->freeInstanceSlots = c.free;
        const std::size_t before = scene.instances.size();
        const std::optional<LotLife::ObjectPicture> picture = life->addModelPicture(scene, pictures::kNamedModel, {});
        ASSERT_TRUE(picture) << c.name;
        EXPECT_EQ(picture->instance, c.taken.value_or(before)) << c.name;
        EXPECT_EQ(scene.instances.size(), before + (c.taken ? 0 : 1)) << c.name;
        EXPECT_EQ(scene.instances[picture->instance].name, pictures::kNamedModel) << c.name;
        EXPECT_EQ(life->freeInstanceSlots, c.freeAfter) << c.name;
    }
}

TEST_F(ObjectPictures, aModelThatBuildsNoMeshOrHasNoBoxGivesNothingAndAddsNothing) {
    struct Case {
        const char* model;
        bool buildsMesh;
    };
    for (const Case& c : {Case{"", false}, Case{"NullModel_cres", false}, Case{"picture-nowhere", false},
                          Case{pictures::kBoxlessModel, true}}) {
        const std::size_t before = scene.instances.size();
        const std::vector<std::uint64_t> changed = life->changedInstances;
        // Slot 0 lies inside the scene and is there to be taken, so a picture that claimed its
        // slot before being refused would leave the list empty.
        life->freeInstanceSlots = {0};
        EXPECT_FALSE(life->addModelPicture(scene, c.model, {})) << c.model;
        EXPECT_EQ(scene.instances.size(), before) << c.model;
        EXPECT_EQ(life->freeInstanceSlots, (std::vector<std::uint64_t>{0})) << c.model;
        EXPECT_EQ(life->changedInstances, changed) << c.model;
        if (!c.buildsMesh) continue;
        // What the picture was refused for: a mesh is there, but no box to frame.
        const int mesh = life->materials.model(c.model, {}, scene);
        EXPECT_GE(mesh, 0) << c.model;
        EXPECT_LT(mesh, static_cast<int>(scene.meshes.size())) << c.model;
        EXPECT_FALSE(life->materials.builder.modelBox(c.model)) << c.model;
    }
}

TEST_F(ObjectPictures, anObjectTypesPictureIsItsModelNameIndexsModel) {
    // The lamp's definition names entry 1 of its model names.
    const std::optional<LotLife::ObjectPicture> lamp = life->addObjectPicture(scene, kLampGuid);
    ASSERT_TRUE(lamp);
    const std::string model = wrn::test::sampleLook(kLampGuid)->model;
    EXPECT_EQ(scene.instances[lamp->instance].mesh, life->materials.model(model, scene));
    EXPECT_EQ(scene.instances[lamp->instance].name, model);
    expectSameView(lamp->view, boxView(model), "the lamp");
}

TEST_F(ObjectPictures, anObjectTypeWithoutAModelGivesNothing) {
    struct Case {
        const char* name;
        std::uint32_t guid;
        // Runs after the case's SetUp, so type() finds the definition of the new lot, not of the
        // one that stood when the list was built.
        std::function<void()> change;
    };
    const std::vector<Case> cases{
        {"an unknown GUID", 0x5A00FFFF, [] {}},
        {"a definition that ends before the model index", kLampGuid,
         [this] { type(kLampGuid).definition.words.resize(kModelIndexWord); }},
        {"a model index of 0", kBedGuid, [] {}},
        {"an index past the model names", kLampGuid, [this] { type(kLampGuid).definition.words[kModelIndexWord] = 9; }},
    };
    for (const Case& c : cases) {
        SetUp();
        // Shows that the lamp works before the change, so the refusal comes from the change alone,
        // and that no earlier case's edit of its definition is still there.
        ASSERT_TRUE(life->addObjectPicture(scene, kLampGuid)) << c.name << ": the lamp has a picture";
        const std::size_t before = scene.instances.size();
        c.change();
        EXPECT_FALSE(life->addObjectPicture(scene, c.guid)) << c.name;
        EXPECT_EQ(scene.instances.size(), before) << c.name;
    }
}

} // namespace
} // namespace app

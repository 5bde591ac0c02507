/*
 * Checks which renderer calls sendLotChanges makes for a set of lot changes, and in what order. A
 * TraceRenderer writes calls down as text, while the stub under it supplies the calls list and
 * notes the material and mesh calls that the trace does not override. The tests send changes for
 * one small scene through the trace and compare the list as a whole, so a call too many, one too
 * few or two swapped fail alike.
 */
#include "app/lot/lot_changes.h"

#include "support/stub_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// Notes every change call with the instance it names.
class TraceRenderer : public wrn::test::StubRenderer {
public:
    // The note comes first, then the stub still gets the call; the other overrides end with what
    // they record here.
    void setInstance(const wrn::scene::Scene& scene, std::size_t instance) override {
        calls.push_back("setInstance " + std::to_string(instance));
        StubRenderer::setInstance(scene, instance);
    }
    void setPlace(std::size_t instance, const wrn::scene::Transform& place) override {
        calls.push_back("setPlace " + std::to_string(instance));
        places.push_back(place);
    }
    void setLights(const wrn::scene::Scene&, std::size_t instance) override {
        calls.push_back("setLights " + std::to_string(instance));
    }
    // The optional is kept as it came, so a test can tell a colour taken away from a colour that
    // was never sent.
    void setShapeColor(std::size_t instance, std::optional<std::array<float, 4>> color) override {
        calls.push_back("setShapeColor " + std::to_string(instance));
        colours.push_back(color);
    }
    void setRefusedLook(std::size_t instance, bool refused) override {
        calls.push_back("setRefusedLook " + std::to_string(instance) + (refused ? " refused" : ""));
    }
    void setMaterials(std::size_t instance, std::vector<int>) override {
        calls.push_back("setMaterials " + std::to_string(instance));
    }
    std::vector<wrn::scene::Transform> places;
    std::vector<std::optional<std::array<float, 4>>> colours;
};

// Four instances of one triangle mesh; instance 2 is the placed object 7.
wrn::scene::Scene sceneWithAPlacedObject() {
    wrn::scene::Scene scene;
    wrn::scene::Mesh& mesh = scene.meshes.emplace_back();
    wrn::scene::Primitive& triangle = mesh.primitives.emplace_back();
    triangle.positions = {0, 0, 0, 1, 0, 0, 0, 1, 1};
    triangle.indices = {0, 1, 2};
    for (int i = 0; i < 4; ++i)
        scene.instances.emplace_back().mesh = 0;
    scene.instances[3].shapeColor = std::array<float, 4>{1, 0, 0, 0.5f};
    scene.instances[3].refusedLook = true;
    // This entry ties object 7 to instance 2 and gives it the place (3, 4, 0), which has to reach
    // the renderer when instance 2 is added.
    wrn::scene::PlacedObject& object = scene.placedObjects.emplace_back();
    object.objectId = 7;
    object.instance = 2;
    object.transform = wrn::scene::Transform::at(3, 4, 0, 0);
    return scene;
}

TEST(SendLotChanges, handsEveryKindOfChangeOnInItsOrder) {
    wrn::scene::Scene scene = sceneWithAPlacedObject();
    LotChanges changes;
    changes.added = {1, 2};
    changes.replacedMeshes = {0};
    changes.moved = {{0, wrn::scene::Transform::at(9, 0, 0, 0)}};
    changes.relit = {1};
    changes.recoloured = {3};
    changes.materials = {{2, {4, 5}}};
    TraceRenderer renderer;
    wrn::scene::Picker picker;
    // One box per instance, none of them filled, so a box found valid afterwards was set by the
    // call.
    picker.boxes.resize(scene.instances.size());
    sendLotChanges(changes, scene, renderer, &picker);

    // The added instance 2 gets its place before the moved instance 0 does. Instance 3 is listed
    // under recoloured alone, yet two calls follow: its colour and its refused look. The second
    // addMaterials stands ahead of setMaterials 2, so new materials are handed over before an
    // instance names them.
    const std::vector<std::string> expected = {
        "addMaterials", "addMeshes",     "replaceMeshes", "setInstance 1",   "setInstance 2",
        "setPlace 2",   "setPlace 0",    "setLights 1",   "setShapeColor 3", "setRefusedLook 3 refused",
        "addMaterials", "setMaterials 2"};
    EXPECT_EQ(renderer.calls, expected);
    ASSERT_EQ(renderer.places.size(), 2u);
    EXPECT_EQ(renderer.places[0].m, scene.placedObjects[0].transform.m) << "the placed object's own place";
    ASSERT_EQ(renderer.replacedMeshes.size(), 1u);
    EXPECT_EQ(renderer.replacedMeshes[0], std::vector<std::size_t>{0});
    EXPECT_EQ(renderer.colours, (std::vector<std::optional<std::array<float, 4>>>{scene.instances[3].shapeColor}));
    // The picker learnt the bounds of the added and the moved instances only.
    EXPECT_TRUE(picker.boxes[0].valid);
    EXPECT_TRUE(picker.boxes[1].valid);
    EXPECT_TRUE(picker.boxes[2].valid);
    EXPECT_FALSE(picker.boxes[3].valid);
}

// The same mesh list {0} goes out as replaceMeshes in the first test, where other changes go with
// it. Here it stands alone, and not even addMaterials is called.
TEST(SendLotChanges, replacedMeshesAloneAreNotHandedOn) {
    const wrn::scene::Scene scene = sceneWithAPlacedObject();
    TraceRenderer renderer;
    sendLotChanges({.replacedMeshes = {0}}, scene, renderer);
    EXPECT_TRUE(renderer.calls.empty());
}

TEST(SendLotChanges, withoutAPickerTheRendererGetsTheSameCalls) {
    const wrn::scene::Scene scene = sceneWithAPlacedObject();
    TraceRenderer renderer;
    // A default transform will do for the move, as the call names are compared and not the places.
    sendLotChanges({.added = {2}, .moved = {{0, {}}}}, scene, renderer);
    const std::vector<std::string> expected = {"addMaterials", "addMeshes", "setInstance 2", "setPlace 2",
                                               "setPlace 0"};
    EXPECT_EQ(renderer.calls, expected);
}

} // namespace
} // namespace app

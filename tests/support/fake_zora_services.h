/*
 * Supplies the service callbacks with scripted answers and keeps the arguments a test may want to
 * check. Model calls still go through the real SceneBuilder, so meshes do appear in the scene,
 * while composites, hair, face and skin tone answers come from the fields. The callbacks capture
 * this object by address, so it must outlive the services made from it and stay in place.
 */
#pragma once

#include "scene/actors/zora_services.h"
#include "scene/builder/scene_builder.h"

#include <map>
#include <string>
#include <vector>

namespace wrn::test {

// Stand-ins for the looks' composites and the skinned models, noting what buildZora asks of them. The skinned
// model is the rigid one given the skin joints listed for its model name (none: it stays rigid).
class FakeZoraServices {
public:
    struct ModelCall {
        std::string model{};
        scene::SceneBuilder::Overrides overrides{};
        // This pointer and the next are stored as given, so a test may follow them only while
        // their targets still exist.
        const scene::MeshEdit* edit = nullptr;
        const scenegraph::Link* at = nullptr;
        bool hair = false;
    };

    scene::CompositeNames composites{};
    std::map<std::string, std::vector<scene::SkinJoint>> skinJoints{};
    std::string hairResult = "layered_hair";
    std::string faceResult = "layered_face";
    std::string alienTone = "alien";

    std::vector<ModelCall> skinnedCalls{};
    std::vector<std::string> hairAsks{}; // the hair materials offered
    std::vector<std::string> faceAsks{};
    int compositeAsks = 0;

    scene::ZoraServices services() {
        scene::ZoraServices s;
        s.skinnedModel = [this](scene::SceneBuilder& builder, const std::string& model,
                                const scene::SceneBuilder::Overrides& overrides, const scene::MeshEdit* edit,
                                const scenegraph::Link* at, bool hair) {
            skinnedCalls.push_back({model, overrides, edit, at, hair});
            const int mesh = builder.model(model, overrides, edit, at, hair);
            // A negative index means there is no mesh to change, so the joints are skipped and the
            // index is passed on. Listed joints replace those of the finished mesh.
            if (auto joints = skinJoints.find(model); mesh >= 0 && joints != skinJoints.end())
                builder.scene.meshes[static_cast<std::size_t>(mesh)].joints = joints->second;
            return mesh;
        };
        s.clothesComposites = [this](scene::SceneBuilder&, scene::Assets&, const scene::ZoraLook&) {
            ++compositeAsks;
            return composites;
        };
        s.hairOverScalp = [this](scene::SceneBuilder&, scene::Assets&, const scene::ZoraLook&,
                                 const std::string& material) {
            hairAsks.push_back(material);
            return hairResult;
        };
        s.faceWithOverlays = [this](scene::SceneBuilder&, const scene::ZoraLook&, const std::string& material) {
            faceAsks.push_back(material);
            return faceResult;
        };
        // The tone is compared at call time, so changing alienTone later takes effect. These asks
        // aren't recorded.
        s.alienSkin = [this](const std::string& tone) { return tone == alienTone; };
        return s;
    }
};

} // namespace wrn::test

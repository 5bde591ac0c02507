#include "app/live_lot/lot_life.h"

#include "formats/scenegraph/scenegraph_nodes.h"
#include "scene/model/transform.h"
#include "sim/core/model_names.h"

#include <cstddef>
#include <exception>
#include <string_view>
#include <utility>

namespace app {
namespace {

using wrn::scene::PictureView;
using wrn::scene::Scene;

constexpr std::uint32_t kModelResourceType = 0xE519C933;
constexpr unsigned kModelNames = 133;          // the string list of an object type's model names
constexpr std::size_t kModelNameWord = 72;     // the definition's model name index
constexpr std::uint8_t kTextItem = 6;          // a data list item holding a text
constexpr std::uint8_t kPictureShadowKind = 4; // the object-shadow kind of a picture's own instance
constexpr std::string_view kCres = "_cres";

bool endsInCres(const std::string& name) {
    const std::string lower = wrn::scene::lower(name);
    return lower.size() >= kCres.size() && lower.compare(lower.size() - kCres.size(), kCres.size(), kCres) == 0;
}

// The view of the camera resource that the model's own resource names as its thumbnail extension; none when it
// names none that gives a view, or when the model's resource can't be read.
std::optional<PictureView> thumbnailView(wrn::scene::Assets& assets, const std::string& model) {
    try {
        const std::optional<wrn::scene::Assets::Bytes> node = assets.byName(kModelResourceType, model + "_cres");
        if (!node) return std::nullopt;
        for (const wrn::scenegraph::DataValue& value : wrn::scenegraph::parseDataLists(*node)) {
            if (value.name != "thumbnailExtension" || value.children.empty()) continue;
            const wrn::scenegraph::DataValue& item = value.children.front();
            if (item.type != kTextItem || item.text.empty()) continue;
            const std::string camera = endsInCres(item.text) ? item.text : item.text + std::string(kCres);
            if (std::optional<PictureView> view = wrn::scene::objectPictureView(assets, camera)) return view;
        }
    } catch (const std::exception&) {
        // A damaged resource leaves the model to be framed by its box.
    }
    return std::nullopt;
}

wrn::scene::Instance pictureInstance(int mesh, const std::string& name) {
    wrn::scene::Instance instance;
    instance.mesh = mesh;
    instance.name = name;
    instance.part = wrn::scene::Part::kObject;
    instance.shadowKind = kPictureShadowKind;
    instance.lighting = -1;
    return instance;
}

} // namespace

std::optional<LotLife::ObjectPicture> LotLife::addObjectPicture(Scene& scene, std::uint32_t guid) {
    const wrn::sim::ObjectType* type = simulation->code().objectType(guid);
    if (!type) return std::nullopt;
    const std::vector<std::uint16_t>& words = type->definition.words;
    if (words.size() <= kModelNameWord || words[kModelNameWord] == 0) return std::nullopt;
    const std::optional<std::string> model = assets.objectString(type->group, kModelNames, words[kModelNameWord]);
    if (!model) return std::nullopt;
    return addModelPicture(scene, *model, {});
}

std::optional<LotLife::ObjectPicture>
LotLife::addModelPicture(Scene& scene, const std::string& modelName,
                         const std::vector<wrn::scenegraph::MaterialOverride>& overrides) {
    const std::string name = wrn::sim::drawnModelName(modelName);
    if (name.empty()) return std::nullopt;
    const int mesh = materials.model(name, overrides, scene);
    if (mesh < 0 || static_cast<std::size_t>(mesh) >= scene.meshes.size()) return std::nullopt;
    const std::optional<wrn::scene::SceneBuilder::Box> box = materials.builder.modelBox(name);
    if (!box) return std::nullopt;
    std::optional<PictureView> view = thumbnailView(assets, name);
    if (!view) view = wrn::scene::objectPictureView(assets, (*box)[0], (*box)[1]);
    if (!view) return std::nullopt;

    std::uint64_t index = scene.instances.size();
    if (!freeInstanceSlots.empty() && freeInstanceSlots.back() < scene.instances.size()) {
        index = freeInstanceSlots.back();
        freeInstanceSlots.pop_back();
        scene.instances[index] = pictureInstance(mesh, name);
    } else {
        scene.instances.push_back(pictureInstance(mesh, name));
    }
    changedInstances.push_back(index);
    return ObjectPicture{.instance = index, .view = std::move(*view)};
}

} // namespace app

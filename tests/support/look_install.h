#pragma once

#include "scene/assets/assets.h"
#include "scene/zora/outfit_catalog.h"
#include "support/scene_resources.h"
#include "support/skins_fixture.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Skin parts with their models and materials in an install's skin and scene packages, for the Zora look tests and
// the fuzz seeds of the readers that dress a Zora.
namespace wrn::test {

// One part property set in group 0 and its reference list: link 0 its model, link 1 its material.
struct LookPart {
    std::string model{};            // a model named so; empty for a missing one
    std::string material{};         // one override of subset "s" wearing the material resource material + "_txmt"
    std::string materialResource{}; // the material resource's own name, when not material + "_txmt"
    TextValues extra{};             // more properties of the set
};

inline scenegraph::Link linkOf(const dbpf::ResourceKey& key) {
    return {key.type, key.group, key.instance, key.instanceHigh};
}

inline scenegraph::Link partLink(std::uint32_t instance) { return {scene::catalogtype::kPart, 0, instance, 0}; }

class LookInstall : public SkinsFixture {
public:
    void addPart(std::uint32_t instance, const LookPart& part) {
        TextValues values{{"resourcekeyidx", "0"}};
        if (!part.material.empty())
            values.insert(values.end(),
                          {{"numoverrides", "1"}, {"override0resourcekeyidx", "1"}, {"override0subset", "s"}});
        values.insert(values.end(), part.extra.begin(), part.extra.end());
        skinResources.push_back(partResource(instance, values));
        const std::string material = part.material.empty() ? "none" : part.material;
        references(instance, {modelLink(part.model.empty() ? "missing" : part.model), materialLink(material)});
        if (!part.model.empty()) addModel(part.model);
        const std::string resource = part.materialResource.empty() ? material + "_txmt" : part.materialResource;
        if (part.material.empty()) return;
        SceneResource txmt = materialResource({.name = resource});
        txmt.key = sceneKey(scenetype::kTxmt, material + "_txmt");
        sceneResources.push_back(std::move(txmt));
    }

    void references(std::uint32_t instance, const std::vector<scenegraph::Link>& links) {
        skinResources.push_back({{scene::catalogtype::kReferences, 0, instance, 0}, referenceList(links)});
    }

    // A model whose resource name is name + "_cres", under that name's key or the key given.
    void addModel(const std::string& name, std::optional<dbpf::ResourceKey> key = std::nullopt) {
        SceneResources model = modelResources({.name = name, .roots = {1}, .nodes = {{.name = "root"}}});
        if (key) model.front().key = *key;
        sceneResources.insert(sceneResources.end(), model.begin(), model.end());
    }

    static scenegraph::Link modelLink(const std::string& name) {
        return linkOf(sceneKey(scenetype::kCres, name + "_cres"));
    }
    static scenegraph::Link materialLink(const std::string& name) {
        return linkOf(sceneKey(scenetype::kTxmt, name + "_txmt"));
    }

    std::unique_ptr<scene::Assets> open() {
        skins("The Zora 2", skinResources);
        scenePackage("The Zora 2", "looks.package", sceneResources);
        loadDownloads();
        return std::make_unique<scene::Assets>(install());
    }

    SceneResources skinResources{};
    SceneResources sceneResources{};
};

} // namespace wrn::test

/*
 * Builds packages for imposter tests by turning short descriptions into scene resources and
 * appending them to the lot builder's records. The mesh, shape, material, picture and scene graph
 * calls all end in the add overload for one resource, which keeps call order as record order. Each
 * returns the package, so calls can be chained, and build or write then turns the records into
 * bytes. The free functions at the end make the blocks that sceneGraph takes.
 */
#include "support/imposter_package.h"

#include "support/temp_folder.h"

namespace wrn::test {

namespace {

constexpr std::uint32_t kPositions = 0x5B830781;
constexpr std::uint32_t kTextureCoordinates = 0xBB8307AB;

} // namespace

// Corners run (x0, y0), (x1, y0), (x1, y1), (x0, y1), and both triangles share the diagonal from
// corner 0 to corner 2. With x0 < x1 and y0 < y1 they wind counterclockwise seen from above.
ImposterGroup squareGroup(std::string name, float x0, float y0, float x1, float y1, float z) {
    return {.name = std::move(name),
            .positions = {x0, y0, z, x1, y0, z, x1, y1, z, x0, y1, z},
            .uvs = {0, 0, 1, 0, 1, 1, 0, 1},
            .secondUvs = {0, 0, 0.5f, 0, 0.5f, 0.5f, 0, 0.5f},
            .indices = {0, 1, 2, 0, 2, 3}};
}

// Nothing is checked for duplicates: adding a key twice gives two records, in that order.
ImposterPackage& ImposterPackage::add(const SceneResource& resource) {
    lot.records.push_back({resource.key, resource.bytes});
    return *this;
}

ImposterPackage& ImposterPackage::add(const SceneResources& resources) {
    for (const SceneResource& resource : resources)
        add(resource);
    return *this;
}

ImposterPackage& ImposterPackage::add(const ImposterPackage& more) {
    lot.records.insert(lot.records.end(), more.lot.records.begin(), more.lot.records.end());
    return *this;
}

// The body is just three bytes under an otherwise ordinary key, so a reader finds the record by
// type and instance and fails only on its content.
ImposterPackage& ImposterPackage::damaged(std::uint32_t type, std::uint32_t instance) {
    return add(SceneResource{{type, scenetype::kSceneGroup, instance, 0}, {1, 2, 3}});
}

ImposterPackage& ImposterPackage::mesh(const std::string& name, const std::vector<ImposterGroup>& groups) {
    ModelMesh spec{.name = name};
    for (const ImposterGroup& group : groups) {
        ModelGroup model{.name = group.name, .indices = group.indices, .primitive = group.primitive};
        model.elements.push_back({.kind = kPositions, .floats = group.positions, .floatsPerEntry = 3});
        if (!group.uvs.empty())
            model.elements.push_back({.kind = kTextureCoordinates, .floats = group.uvs, .floatsPerEntry = 2});
        // Both coordinate sets share one element kind; set = 1 is what marks these as the second.
        if (!group.secondUvs.empty())
            model.elements.push_back(
                {.kind = kTextureCoordinates, .floats = group.secondUvs, .floatsPerEntry = 2, .set = 1});
        spec.groups.push_back(std::move(model));
    }
    // The geometry node only links the mesh; the imposter readers never look at it.
    SceneResources resources =
        modelResources({.name = name, .geometries = {{.name = name + "_gmnd", .meshes = {spec}}}});
    // Keeps just the kGmdc records, so whatever else modelResources returns stays out of the
    // package.
    for (const SceneResource& resource : resources)
        if (resource.key.type == scenetype::kGmdc) add(resource);
    return *this;
}

// The one shape takes the model's own name, and no geometry is given here; mesh() adds that
// separately.
ImposterPackage& ImposterPackage::shape(const std::string& name,
                                        const std::vector<std::pair<std::string, std::string>>& parts) {
    return add(modelResources({.name = name, .shapes = {{.name = name, .parts = parts}}}));
}

ImposterPackage& ImposterPackage::material(const std::string& name, const std::string& type,
                                           const std::vector<std::pair<std::string, std::string>>& properties) {
    return add(materialResource({.name = name, .type = type, .properties = properties}));
}

ImposterPackage& ImposterPackage::picture(const TextureSpec& spec) { return add(textureResources(spec)); }

// The key is derived from the name, so the same name gives the same key each time.
ImposterPackage& ImposterPackage::sceneGraph(const std::string& name, const std::vector<BlockSpec>& blocks) {
    return add(SceneResource{sceneKey(scenetype::kCres, name), rcolResource(blocks)});
}

std::vector<std::uint8_t> ImposterPackage::build() const { return lot.build(); }

// Builds afresh on each call, so records added after an earlier write are included in the next.
void ImposterPackage::write(const std::filesystem::path& path) const { writeFile(path, build()); }

BlockSpec imposterRoot(const std::string& name, const std::vector<std::uint32_t>& children) {
    return resourceNodeBlock({.resourceName = name, .nodeName = name, .children = children});
}

// Sets only the node name, where imposterRoot also sets the resource name.
BlockSpec referenceNode(const std::string& name, const std::vector<std::uint32_t>& extensions) {
    return resourceNodeBlock({.nodeName = name, .extensions = extensions});
}

// The outer list has type 7 and each text item type 6. The pair ("a", "b") becomes a child named a
// with text b, and items keep their order.
BlockSpec textList(const std::string& name, const std::vector<std::pair<std::string, std::string>>& items) {
    DataSpec list{.type = 7, .name = name};
    for (const auto& [itemName, text] : items)
        list.children.push_back({.type = 6, .name = itemName, .text = text});
    return dataListBlock(list);
}

} // namespace wrn::test

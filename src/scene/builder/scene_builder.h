#pragma once

#include "formats/scene/cobject.h"
#include "formats/scenegraph/scenegraph_light.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "formats/scenegraph/scenegraph_shape.h"
#include "scene/assets/assets.h"
#include "scene/model/scene.h"
#include "scene/zora/mesh_edit.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace wrn::scene {

// Builds one scene over one task's assets: every builder appends its meshes, materials and pictures through it, so
// each is made once per scene and shared by index. Made by aggregate initialisation with its assets and options
// (`SceneBuilder{.assets = assets}`); the owner moves `scene` out when done. Not shared between threads.
struct SceneBuilder {
    // A node's own transform as its model stores it.
    struct RestJoint {
        std::array<float, 3> position{};
        std::array<float, 4> rotation{0, 0, 0, 1}; // quaternion x, y, z, w
    };

    using Overrides = std::vector<scenegraph::MaterialOverride>;
    using JointPlaces = std::map<std::string, Transform>; // by lower-cased joint name

    // What one model build is asked for; every group it turns into a primitive sees it.
    struct ModelRequest {
        std::string name{}; // as given
        Overrides overrides{};
        const JointPlaces* joints = nullptr; // a pose in model space
        bool skinned = false;
        bool hair = false; // every part's material is asked for as hair
    };

    // One shape of a model as its node tree places it.
    struct ModelShape {
        scenegraph::Shape shape{};
        Transform place{};      // in model space, posed
        std::string joint{};    // lower case: the shape node's name, else its nearest named ancestor's; may be empty
        Transform jointPlace{}; // relative to that joint
        Transform restPlace{};  // in model space, unposed
        int node = -1;          // the shape node; -1 for a shape read without a tree
        std::optional<std::array<float, 4>> mirrorPlane{}; // a, b, c, d in model space, unit normal
    };

    // All of a model's shapes and the joint facts of its tree.
    struct ModelShapes {
        std::vector<ModelShape> shapes{};              // in walk order
        std::map<int, std::string> jointNames{};       // joint index -> the first node carrying it
        std::map<std::string, Transform> jointRests{}; // a joint node's own transform; the first of a name wins
        std::set<std::string> shapeJoints{};           // the joint of every shape node that lists shapes
        JointPlaces poseDeltas{};                      // posed placement times the rigid inverse of the rest one
    };

    // One layer of a stacked picture: a texture, drawn through a mask of that strength when one is named.
    struct ImageLayer {
        std::string texture{};
        std::string mask{}; // empty for none
        std::uint8_t amount = 255;
    };

    // A box in model space: the smallest corner, then the largest.
    using Box = std::array<std::array<float, 3>, 2>;

    std::uint64_t missingModels = 0; // models missing or unreadable while building
    std::uint64_t badMaterials = 0;  // material definitions that failed to read
    Assets& assets;
    Scene scene{};
    bool keepWallShadowGroups = false; // off: model groups named as wall shadows are left out
    bool poolStylePonds = false;
    bool poolStyleSea = false;
    bool smoothLotSkirts = false;                                         // the lot terrain meets the skirt smoothly
    std::function<bool(int level, int x, int y)> gridTileShown{};         // without it no upper grids are drawn
    std::optional<float> seaLevel{};                                      // the neighborhood's, in the lot's frame
    std::map<std::string, int> models{};                                  // mesh index by model key, -1 cached too
    std::map<std::string, int> materialIndex{};                           // by material name, -1 for a name that failed
    std::map<std::string, int> imageIndex{};                              // by image key
    std::map<std::string, int> cubeIndex{};                               // environment cube by name
    std::map<std::string, std::map<std::string, RestJoint>> restJoints{}; // by model name, then node name
    std::map<std::string, std::map<std::string, Transform>> modelBones{}; // model-space joints by model key
    std::map<std::string, std::string> followedJoints{};                  // the joint all of a model's shapes hang from
    std::set<std::string> nullMaterials{};                                // keys of definitions of type "Null"
    std::map<std::string, std::string> baseTextures{};                    // the base texture each material key took

    // The new instance, valid until the next is placed; null, with nothing placed, for a negative mesh. The mesh
    // index is not checked otherwise.
    Instance* place(int mesh, const std::string& name, const Transform& transform, Part part, int level);
    // The primitives with indices in key order, each's material its key; -1, with nothing added, when none has.
    int addMesh(const std::string& name, std::map<int, Primitive> primitives);
    // Always appends; the name's entry in `materialIndex` then names the new material.
    int addMaterial(const std::string& name, Material material);
    // Appends without entering the picture into `imageIndex`.
    int addImage(Image image);
    // The `imageIndex` key of each picture, empty for pictures added without one.
    std::vector<std::string> imageKeys() const;

    // The material of the definition named `name` (without its "_txmt"), made once per name in any case; -1, also
    // remembered, when it can't be had. With `hair` a Zora standard material is made as hair; any other definition
    // gives the plain material.
    int material(const std::string& name, bool hair);
    // The texture as stored, added once per scene; -1 when it can't be read.
    int image(const std::string& name);
    // The texture's normal map, added once per scene under "<lower name> normals"; -1 when it can't be had.
    int normalMap(const std::string& name);
    // The normal map a wall covering names, or -1.
    int wallNormalMap(const scenegraph::Material& definition);
    // A cube of six square faces of one size, added once per scene; -1, reported once, for anything else.
    int envCube(const std::string& name);
    // The picture composed from the layers a definition lists ("numTexturesToComposite", "baseTexture<i>",
    // "baseMask<i>", "baseMaskAmount<i>"), or -1.
    int composedFace(const scenegraph::Material& definition);
    // The layers blended into one picture at the smallest size they know, once per stack; -1, also remembered, when
    // none can be read. The first `skinLayers` are skin: with any, the picture's alpha falls where later layers lie.
    int layeredImage(const std::vector<ImageLayer>& layers, int skinLayers);
    int layeredImage(const std::vector<std::string>& textureNames);
    // A copy of the base material named `name` (once per name in any case) whose texture is the stack; -1, asked
    // again next time, when the base can't be made. Opaque copies with skin layers light as composited skin.
    int compositeMaterial(const std::string& name, const std::string& baseMaterial,
                          const std::vector<std::string>& textures, int skinLayers);
    // As `compositeMaterial`, the stack being `before`, the base's own base texture, then `after`.
    int layeredMaterial(const std::string& name, const std::string& baseMaterial,
                        const std::vector<std::string>& before, const std::vector<std::string>& after, int skinLayers);

    // Materials made in code, each once per scene under a key of its settings; -1, stored nowhere, when a
    // picture it needs is missing (generated_materials.cpp).
    using Rgb = std::array<float, 3>;
    using Rgba = std::array<float, 4>;
    int colorMaterial(const std::string& name, const Rgb& rgb, bool bothSides);
    int blendedColorMaterial(const std::string& name, const Rgba& rgba, int layer);
    int poolSurfaceMaterial(const std::string& name, const std::string& normalMapName, const std::string& causticsName,
                            int layer, const Rgb& rgb, float alpha);
    int pondWaterMaterial(const std::string& name, const std::string& envCubeName,
                          const std::array<std::string, 2>& normalMapNames, int layer);
    // The name to ask `material` for: a pool-wall copy of the covering, or the covering's own name without one.
    std::string poolWallMaterial(const std::string& wallMaterialName);
    int causticsOverlayMaterial(const std::string& name);
    int blendedTextureMaterial(const std::string& textureName, int layer);
    int cubeReflectionMaterial(const std::string& name, const std::string& envCubeName, const Rgb& coef, float alpha,
                               int layer);
    int skirtSeaMaterial(const std::string& name, const std::string& normalMapName, const std::string& envCubeName,
                         const Rgb& coef, float alpha, int layer, const std::string& causticsName);
    int particleMaterial(const std::string& textureName, const Rgba& rgba, bool additive, int layer);
    int textureMaterial(const std::string& textureName, float brightness, bool bothSides);
    int textureCellMaterial(const std::string& textureName, int columns, int rows, int column, int row, const Rgb& rgb);
    int textureRegionMaterial(const std::string& textureName, double uMin, double vMin, double uMax, double vMax,
                              std::uint32_t width, std::uint32_t height, const Rgb& rgb);
    int terrainMaterial(const std::string& textureName, int detailRepeat, float brightness, bool paint);
    int groundGridMaterial();
    int poolGridMaterial();
    int upperGridMaterial(bool active);
    // A wall covering with a door's or window's cut-out mask over it, once per pair; -1, also stored, when it
    // can't be made (cut_materials.cpp).
    int maskedMaterial(const std::string& wallMaterialName, const std::string& maskMaterialName);
    int cutMaterial(const std::string& name, const std::string& wallMaterialName, const std::string& maskTextureName,
                    bool mirrorMask);

    // The model's mesh, built once per key (its lower-cased name, reference, hair, edit and overrides); -1, also
    // remembered, when it has nothing to draw or pick.
    int model(const std::string& name, const Overrides& overrides = {}, const MeshEdit* edit = nullptr,
              const scenegraph::Link* at = nullptr, bool hair = false);
    // The model for a skinned actor: its primitives carry bone indices and weights into its mesh's skin joints.
    // Keyed as `model` with "|skinned" after the hair; with smooth Zora on, its opaque Zora parts are smoothed once.
    int skinnedModel(const std::string& name, const Overrides& overrides = {}, const MeshEdit* edit = nullptr,
                     const scenegraph::Link* at = nullptr, bool hair = false);
    // The model with its vertices moved by model-space joint placements, once per `poseName`; no morphs.
    int posedModel(const std::string& name, const Overrides& overrides, const JointPlaces& joints,
                   const std::string& poseName);
    // The model in a saved object's pose; `keyOut` gets the key `bone` and `followJoint` know the variant by (the
    // name as given when no joint left its rest).
    int savedPoseModel(const std::string& name, const Overrides& overrides,
                       const std::vector<cobject::SavedJoint>& savedJoints, std::string& keyOut);
    // Builds one variant and appends its mesh, caching nothing itself. `joints`: a model-space pose; `pose`: joint
    // placements in their parents; `keyText` names it in `modelBones` and `followedJoints` (empty: lower name).
    int buildModel(const std::string& name, const Overrides& overrides, const JointPlaces* joints, bool skinned,
                   const JointPlaces* pose, const std::string& keyText, const MeshEdit* edit,
                   const scenegraph::Link* at, bool hair);
    // A node's model-space placement in a model built before; null for an unknown model or joint.
    const Transform* bone(const std::string& model, const std::string& joint) const;
    // The one joint all of a model's shapes hang from, when its drawn groups list no joints; else null.
    const std::string* followJoint(const std::string& model) const;
    // The model's lowest levels of detail measured in model space, bounding boxes included; none without vertices.
    std::optional<Box> modelBox(const std::string& name);
    // The morph names of every mesh of the model at every level, as stored, each exact pair once.
    std::vector<std::pair<std::string, std::string>> savedMorphNames(const std::string& name);

    // The model's shapes placed by its node tree (or its lone SHPE); none, counted in `missingModels`, when it has
    // none. `pose`: lower-cased joint name to the joint's placement in its parent.
    std::optional<ModelShapes> readModelShapes(const std::string& name, const JointPlaces* pose,
                                               const std::string& keyText, const scenegraph::Link* at);
    std::optional<ModelShapes> loneShape(const std::string& name);
    // The GMDC behind entry `entry` of the shape, the edit applied; damage is noted under the model's `name`.
    std::optional<scenegraph::Mesh> readShapeMesh(const ModelShape& shape, std::size_t entry, const std::string& name,
                                                  const MeshEdit* edit);
    // One mesh group as a primitive in model space, or nothing for a group that isn't drawn.
    std::optional<Primitive> groupPrimitive(const ModelRequest& request, const ModelShapes& shapes,
                                            const ModelShape& shape, const scenegraph::Mesh& mesh, std::size_t group,
                                            Mesh& outMesh);
    // The mesh's hulls as pick primitives of `outMesh`.
    void addPickMeshes(const ModelRequest& request, const ModelShapes& shapes, const ModelShape& shape,
                       const scenegraph::Mesh& mesh, Mesh& outMesh);

    // The maps and switches that hang on the definition's type: emission, normal maps, caustics, the Zora switches,
    // the listed props, the cube and the highlight. `converted`: rewritten from an older type.
    void readMaps(const scenegraph::Material& definition, bool converted, Material& material);
};

// Appends one unshared vertex and its index.
void addVertex(Primitive& primitive, const std::array<float, 3>& position, const std::array<float, 3>& normal,
               const std::array<float, 2>& uv);
// Two triangles facing `normal`, six vertices.
void addQuad(Primitive& primitive, const std::array<std::array<float, 3>, 4>& corners,
             const std::array<float, 3>& normal, const std::array<std::array<float, 2>, 4>& uvs);

} // namespace wrn::scene

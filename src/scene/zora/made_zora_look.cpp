/*
 * Builds the ZoraLook a Zora is drawn from, either out of a MadeLook's choices or for a hair
 * picture. madeZoraLook starts with the outfit's own look and adds to it in a fixed order: the
 * skin face, then the face template, which can only act on face parts already there, then the
 * overlays. Changes to geometry are not carried out here; each is stored in a part as a MeshEdit,
 * a key with a function to run on the mesh later. The mesh overlays of one look share a FitTarget,
 * so the face they follow is worked out once. hairPictureLook goes its own way and picks skin
 * parts straight from the catalog.
 */
#include "scene/zora/made_zora_look.h"

#include "formats/code/propset.h"
#include "formats/code/reflist.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "scene/assets/assets.h"
#include "scene/zora/face_blend.h"
#include "scene/zora/mesh_overlay_catalog.h"
#include "scene/zora/mesh_overlay_fit.h"
#include "scene/zora/newborn_face.h"
#include "scene/zora/newborn_face_shape.h"
#include "scene/zora/skin_composites.h"

#include <algorithm>
#include <array>
#include <bit>
#include <exception>
#include <map>
#include <memory>
#include <utility>

namespace wrn::scene {

namespace {

using Bytes = Assets::Bytes;

constexpr std::uint32_t kMeshOverlayPart = 32; // the part type a drawn mesh overlay is read as
constexpr std::uint32_t kGeometryDataType = 0xAC4F8687;
// Tested against the species mask of catalog entries.
constexpr std::uint32_t kPersonBit = 0x1;
// Goes through catalogGuid before it is compared with the tones of catalog entries.
constexpr const char* kPictureTone = "00000002-0000-0000-0000-000000000000";

// The face data's age index of an age bit; the young adult and anything unknown read as adult.
std::uint8_t ageIndexOf(std::uint32_t age) {
    // The index isn't simply the position of the bit: 64 is bit 6 but gives 3, the same as 8,
    // while 16 and 32 keep their places 4 and 5.
    switch (age) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    case 16:
        return 4;
    case 32:
        return 5;
    default:
        return 3;
    }
}

// A reference list is looked up under the group and instance of the resource it belongs to; only
// the type differs.
scenegraph::Link referenceListOf(const scenegraph::Link& key) {
    return {catalogtype::kReferences, key.group, key.instance, key.instanceHigh};
}

bool wearsKind(const ZoraLook& look, std::uint32_t kind) {
    return std::any_of(look.parts.begin(), look.parts.end(),
                       [kind](const ZoraPart& part) { return part.kind == kind; });
}

// The skin category's face, for an outfit that brings none.
void addSkinFace(Assets& assets, const MadeLook& made, ZoraLook& look) {
    // Outfit lists are keyed by the category in the upper 16 bits and the part type in the lower
    // ones. A look that already wears a face gets none from here, and of several listed faces the
    // last is used.
    const auto list = made.look.outfits.find(outfitcategory::kSkin << 16 | parttype::kFace);
    if (list == made.look.outfits.end() || list->second.empty() || wearsKind(look, parttype::kFace)) return;
    std::optional<ZoraPart> face = readZoraPart(assets, list->second.back(), parttype::kFace, look.problems, 0);
    if (face) look.parts.push_back(std::move(*face));
}

// Age, gender and species are bit masks, so one shared bit is enough: an entry for ages 24 fits
// age 8. The first entry that fits in catalog order wins, and null means the family has none.
const CatalogPart* faceTemplateEntry(const OutfitCatalog& catalog, const std::string& family, std::uint32_t age,
                                     std::uint32_t gender) {
    for (const CatalogPart& entry : catalog.faceTemplates)
        if (entry.family == family && (entry.species & kPersonBit) && (entry.age & age) && (entry.gender & gender))
            return &entry;
    return nullptr;
}

// The template's mesh, or the problem that leaves the face without it.
std::optional<scenegraph::Mesh> faceTemplateMesh(Assets& assets, const CatalogPart& entry, ZoraLook& look) {
    // Both resources are needed, because the property set names its shape only by an index into
    // the links of the reference list.
    const std::optional<Bytes> set = assets.skinResource(entry.key);
    const std::optional<Bytes> list = assets.skinResource(referenceListOf(entry.key));
    if (!set || !list) {
        look.problems.emplace_back("a face template can't be found");
        return std::nullopt;
    }
    const propset::Map values = propset::parse(*set);
    const std::vector<scenegraph::Link> links = reflist::parse(*list);
    std::optional<scenegraph::Mesh> mesh;
    // The index is checked against the number of links before it is used: with 3 links, an index
    // of 3 gives no mesh and ends in the problem below.
    if (values.contains("shapekeyidx") && propset::number(values, "shapekeyidx") < links.size())
        mesh = shapeMesh(assets, links[propset::number(values, "shapekeyidx")]);
    if (!mesh) look.problems.emplace_back("a face template has no mesh");
    return mesh;
}

// Every face part shares the one edit, so the builder makes the templated face once.
void applyMadeFaceTemplate(Assets& assets, const OutfitCatalog& catalog, const MadeLook& made, ZoraLook& look) {
    if (made.faceTemplate.empty()) return;
    // This one age picks the template entry and the region masks and goes into the edit's key, so
    // the three always belong together.
    const std::uint32_t age = catalogAgeOf(look.age);
    const CatalogPart* entry = faceTemplateEntry(catalog, made.faceTemplate, age, look.gender);
    // A family without an entry for this age and gender leaves the face as it is, and no problem
    // is reported.
    if (!entry) return;
    try {
        std::optional<scenegraph::Mesh> mesh = faceTemplateMesh(assets, *entry, look);
        if (!mesh) return;
        // The edit travels with the look's parts and runs after this call has returned, so the
        // lambda shares ownership of the mesh and the masks instead of referring to locals.
        auto faceTemplate = std::make_shared<const scenegraph::Mesh>(std::move(*mesh));
        auto masks = std::make_shared<const RegionMasks>(faceRegionMasks(assets, age));
        // Model keys carry this key, so it has to differ wherever the edited face would. Family,
        // age and gender are what the template entry is chosen by.
        auto edit = std::make_shared<const MeshEdit>(MeshEdit{
            "facetemplate_" + made.faceTemplate + "_" + std::to_string(age) + "_" + std::to_string(look.gender),
            [faceTemplate, masks](scenegraph::Mesh& face) { applyFaceTemplate(face, *faceTemplate, *masks); }});
        for (ZoraPart& part : look.parts)
            if (part.kind == parttype::kFace) part.meshEdit = edit;
    } catch (const std::exception& error) {
        look.problems.push_back(std::string("a face template can't be read: ") + error.what());
    }
}

// Three floats a value, in element order; anything else leaves the mesh as it was.
void writeFittedPositions(scenegraph::Mesh& mesh, const std::vector<float>& fitted) {
    // The elements are checked and counted before the first byte is written, so a mesh that
    // doesn't match is never left half changed. They are chosen by the same test as in
    // meshPositions, which keeps the fitted floats in the order in which they were read.
    std::vector<scenegraph::Element*> targets;
    std::size_t values = 0;
    for (scenegraph::Element& element : mesh.elements) {
        if (element.kind != scenegraph::kElementPositions || element.set != 0 || element.number == 0) continue;
        if (element.data.size() != std::size_t{element.number} * 12) return;
        targets.push_back(&element);
        values += element.number;
    }
    // Elements of 10 and 5 vertices need exactly 45 floats.
    if (targets.empty() || values * 3 != fitted.size()) return;
    std::size_t next = 0;
    for (scenegraph::Element* element : targets)
        for (std::size_t byte = 0; byte < element->data.size(); byte += 4) {
            // The lowest byte goes first whatever the machine's own order is: 1.0f has the bits
            // 0x3F800000 and is stored as 00 00 80 3F.
            const auto bits = std::bit_cast<std::uint32_t>(fitted[next++]);
            for (std::size_t b = 0; b < 4; ++b)
                element->data[byte + b] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
}

// The base face's positions and the made face every mesh overlay of a look is fitted between.
struct FitFaces {
    // If either member is empty, none of the look's mesh overlays can be fitted.
    std::optional<std::vector<float>> before;
    std::optional<NewbornFaceVertices> after;
};

// What the mesh overlays of one made look are fitted to.
struct FitTarget {
    // The target owns only the faces; the objects it refers to must outlive it.
    Assets& assets;
    const OutfitCatalog& catalog;
    const MadeLook& made;
    ZoraLook& look;
    std::optional<FitFaces> faces{}; // read at the first overlay fitted, then shared by the rest
};

// The geometry data of the base face the made face was made from.
std::optional<Bytes> baseFaceGeometry(const FitTarget& target) {
    const ZoraLook& look = target.look;
    const std::optional<Bytes> node =
        baseFaceNode(target.assets, catalogAgeOf(look.age), look.gender, false, look.skinTone);
    // The first geometry link whose data can be read is taken, and one that can't be read is
    // passed over.
    if (!node) return std::nullopt;
    for (const scenegraph::Link& link : scenegraph::parseContainer(*node).links)
        if (link.type == kGeometryDataType)
            if (std::optional<Bytes> geometry = target.assets.byKey(link)) return geometry;
    return std::nullopt;
}

// The faces are stored even when one of them is empty, so a face that wasn't found isn't searched
// for again at the next overlay. An exception on the way stores nothing, and the next overlay
// tries anew.
const FitFaces& fitFaces(FitTarget& target) {
    if (target.faces) return *target.faces;
    const ZoraLook& look = target.look;
    FitFaces faces;
    if (const std::optional<Bytes> geometry = baseFaceGeometry(target)) faces.before = meshPositions(*geometry);
    // The age is passed as an index here and the gender as 1 or 0, unlike the call to
    // baseFaceNode, which takes the look's gender as it is and a catalog age.
    faces.after = madeFaceVertices(target.assets, target.catalog.faceTemplates, target.made.faceTemplate, look.skinTone,
                                   ageIndexOf(look.age), look.gender == 1 ? 1 : 0, false);
    return target.faces.emplace(std::move(faces));
}

// Empty when the overlay can't follow the face.
std::vector<float> fittedOverlay(FitTarget& target, const MeshOverlayCatalog& overlay) {
    // An overlay without a mask hands over empty positions and colours, which makes all of it
    // follow the face. An overlay without vertices also gives an empty result, so the caller
    // reports it as one that can't be fitted.
    const FitFaces& faces = fitFaces(target);
    if (!faces.before || !faces.after) return {};
    return fitMeshOverlay(meshPositions(overlay.mesh), meshPositions(overlay.mask), meshColours(overlay.mask),
                          *faces.before, faces.after->positions);
}

// The same overlay gets other positions on another face, so the key joins the overlay's group and
// instance with the template, tone, age and gender. The floats move into shared storage because
// the edit runs later.
std::shared_ptr<const MeshEdit> fittedOverlayEdit(const FitTarget& target, const scenegraph::Link& key,
                                                  std::vector<float> fitted) {
    const ZoraLook& look = target.look;
    auto positions = std::make_shared<const std::vector<float>>(std::move(fitted));
    return std::make_shared<const MeshEdit>(
        MeshEdit{"fittedoverlay_" + std::to_string(key.group) + "_" + std::to_string(key.instance) + "_" +
                     target.made.faceTemplate + "_" + look.skinTone + "_" + std::to_string(look.age) + "_" +
                     std::to_string(look.gender),
                 [positions](scenegraph::Mesh& mesh) { writeFittedPositions(mesh, *positions); }});
}

// A damaged download stops only its own overlay: the Zora is still drawn, without it.
void addMeshOverlay(FitTarget& target, const scenegraph::Link& key) {
    ZoraLook& look = target.look;
    try {
        std::string problem;
        const std::optional<MeshOverlayCatalog> overlay = meshOverlayCatalog(target.assets, key, problem);
        if (!overlay) {
            look.problems.push_back(problem);
            return;
        }
        std::vector<float> fitted = fittedOverlay(target, *overlay);
        if (fitted.empty()) {
            look.problems.emplace_back("a mesh overlay can't be fitted to the face");
            return;
        }
        // The part is read after the fit has succeeded and joins the look as the very last step,
        // so a failure or an exception never leaves an unfitted overlay among the parts.
        std::optional<ZoraPart> part = readZoraPart(target.assets, key, kMeshOverlayPart, look.problems, 0);
        if (!part) return;
        part->meshEdit = fittedOverlayEdit(target, key, std::move(fitted));
        look.parts.push_back(std::move(*part));
    } catch (const std::exception&) {
        look.problems.emplace_back("a mesh overlay can't be fitted to the face");
    }
}

void addMadeMeshOverlay(FitTarget& target, const scenegraph::Link& key, std::uint32_t category) {
    // The subtype is known only from the catalog entry, so a key the catalog doesn't have is
    // reported in the same way as an overlay of another subtype.
    const CatalogPart* entry = findPart(target.catalog, key);
    if (!entry || (entry->subtype != 0 && entry->subtype != 5)) {
        target.look.problems.emplace_back("a mesh overlay that isn't a beard or glasses isn't drawn yet");
        return;
    }
    // An entry without categories is worn in all of them. Otherwise it must share a bit with the
    // category asked for, where the kAnyPart bits count as set in every entry. An overlay for
    // another category is left out without a problem.
    if (entry->categories == 0 || ((entry->categories | outfitcategory::kAnyPart) & category))
        addMeshOverlay(target, key);
}

using LayeredTexture = std::pair<std::uint32_t, std::string>; // layer, texture

// This only collects, since the drawing order depends on the layers of all the overlays. A missing
// resource is passed over silently, while one that can't be parsed is reported and adds nothing to
// the list.
void addTextureOverlay(Assets& assets, const scenegraph::Link& key, std::vector<LayeredTexture>& textures,
                       ZoraLook& look) {
    const std::optional<Bytes> set = assets.skinResource(key);
    if (!set) return;
    try {
        const propset::Map values = propset::parse(*set);
        textures.emplace_back(propset::number(values, "layer"), overlayLayer(assets, key, values).texture);
    } catch (const std::exception& error) {
        look.problems.push_back(std::string("a face overlay can't be read: ") + error.what());
    }
}

void addMadeOverlays(FitTarget& target, std::uint32_t category) {
    std::vector<LayeredTexture> textures;
    for (const scenegraph::Link& key : target.made.overlays) {
        if (key.type == catalogtype::kMeshOverlay)
            addMadeMeshOverlay(target, key, category);
        else
            addTextureOverlay(target.assets, key, textures, target.look);
    }
    // Lower layers come first, and overlays of the same layer keep the order in which the look
    // lists them: layers 20, 10, 20 become 10, the first 20, the second 20.
    std::stable_sort(textures.begin(), textures.end(),
                     [](const LayeredTexture& a, const LayeredTexture& b) { return a.first < b.first; });
    for (LayeredTexture& texture : textures)
        if (!texture.second.empty()) target.look.faceOverlays.push_back(std::move(texture.second));
}

} // namespace

ZoraLook madeZoraLook(Assets& assets, const OutfitCatalog& catalog, const MadeLook& made, std::uint32_t category) {
    ZoraLook look = zoraLook(assets, made.look, category);
    // The problems met while the look was chosen follow those zoraLook has just found.
    look.problems.insert(look.problems.end(), made.problems.begin(), made.problems.end());
    addSkinFace(assets, made, look);
    applyMadeFaceTemplate(assets, catalog, made, look);
    // The target refers to the look being returned, so overlays land in it directly. A fresh
    // target for each call keeps the shared faces tied to this look's age, gender, tone and
    // template.
    FitTarget target{assets, catalog, made, look};
    addMadeOverlays(target, category);
    return look;
}

namespace {

// Category, age, gender and species are masks that need one common bit, while the skin tone must
// be equal and the fitness 0.
bool fitsPicture(const CatalogPart& part, const ZoraLook& look) {
    return (part.categories & outfitcategory::kSkin) && (part.age & look.age) && (part.gender & look.gender) &&
           (part.species & kPersonBit) && part.skinTone == look.skinTone && part.fitness == 0;
}

// The first fitting skin part of each type, in catalog order, by ascending type.
std::map<std::uint32_t, scenegraph::Link> pictureSkinParts(const OutfitCatalog& catalog, const ZoraLook& look) {
    std::map<std::uint32_t, scenegraph::Link> skin;
    constexpr std::array kTypes{parttype::kHair, parttype::kFace, parttype::kTop, parttype::kBottom, parttype::kBody};
    for (const CatalogPart& part : catalog.parts) {
        if (!fitsPicture(part, look)) continue;
        // A part can carry several type bits and is then entered under each of them. try_emplace
        // leaves a type that is already filled alone, which is what lets the first part in the
        // catalog win.
        for (std::uint32_t type : kTypes)
            if (part.parts & type) skin.try_emplace(type, part.key);
    }
    return skin;
}

} // namespace

ZoraLook hairPictureLook(Assets& assets, const OutfitCatalog& catalog, std::uint32_t age, std::uint32_t gender,
                         const scenegraph::Link& hair) {
    ZoraLook look;
    look.category = 1;
    // Age, gender and skin tone have to be set before pictureSkinParts is called, because it
    // chooses the parts by them.
    look.age = age;
    look.gender = gender;
    look.species = 1;
    look.skinTone = catalogGuid(kPictureTone);
    look.skeleton = zoraSkeletonName(assets, AgeData{}, age, 1, look.problems);
    look.stretch = age == 4 ? 0.94f : 1.0f;
    for (const auto& [type, key] : pictureSkinParts(catalog, look)) {
        std::optional<ZoraPart> part = readZoraPart(assets, key, type, look.problems, 0);
        if (!part) continue;
        // Each part but the face also supplies the skin material of its type, taken from its first
        // override. The skin's hair part is read for that material alone: it isn't worn, as the
        // requested hair takes its place.
        if (type != parttype::kFace && !part->overrides.empty())
            setSkinMaterial(look, type, part->overrides.front().material);
        if (type != parttype::kHair) look.parts.push_back(std::move(*part));
    }
    // A hair that can't be read still leaves a body to draw, only without the hair.
    if (std::optional<ZoraPart> worn = readZoraPart(assets, hair, parttype::kHair, look.problems, 0))
        look.parts.push_back(std::move(*worn));
    return look;
}

} // namespace wrn::scene

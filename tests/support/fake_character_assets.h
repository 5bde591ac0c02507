/*
 * Implements the asset interface that character saving asks for meshes, materials, skeletons and
 * faces, using maps and preset answers instead of game packages. The constructor fills the maps
 * with a consistent set whose links lead from base face nodes to meshes; a test then erases or
 * replaces entries before running the code under test. Lookups return copies, and a missing entry
 * becomes an empty optional, so each failure path can be reached by removing one thing. Face
 * questions don't compute anything from their inputs beyond simple marker values, and the log
 * shows which inputs arrived.
 */
#pragma once

#include "formats/hash.h"
#include "formats/nhood/faceshape.h"
#include "formats/scenegraph/scenegraph_mesh.h"
#include "sim/saving/characters/character_assets.h"
#include "support/character_catalog.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::test {

// The catalogs and faces a character file is made from, in memory. A sound catalog is there from the start: for
// every life-stage flag and gender a full- and a low-detail base face node, each linked to its own mesh of
// kFullVertices or kLowVertices vertices (the full-detail one with the morph "brow::up"), a base face material and
// its textures, the four skeleton models by name, and two mesh overlays, glasses (one subset) and a beard (two).
// Tests take parts away or script the face answers; every question is logged in `calls`, one line each.
class FakeCharacterAssets : public sim::CharacterAssets {
public:
    ~FakeCharacterAssets() override;

    using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;
    using NodeKey = std::tuple<std::uint32_t, std::uint32_t, bool>; // age flag, gender, low detail

    static constexpr std::uint32_t kMeshType = 0xAC4F8687;
    static constexpr std::uint32_t kCatalogGroup = 0x1C000000;
    static constexpr std::size_t kFullVertices = 3;
    static constexpr std::size_t kLowVertices = 2;
    static constexpr std::size_t kOverlayVertices = 2;
    static inline const scenegraph::Link kGlasses{0x0C1FE246, kCatalogGroup, 0x61, 0};
    static inline const scenegraph::Link kBeard{0x0C1FE246, kCatalogGroup, 0x62, 0};

    // Holds copies, because the spans passed to fitMeshOverlay may point at buffers that are gone
    // by the time a test looks.
    struct FitCall {
        std::vector<float> overlay, reference, face, newFace;
        std::vector<std::uint8_t> colours;
    };

    // Starts with 24 face meshes: six age flags, two genders and two levels of detail. Erasing one
    // while its node stays in baseNodes gives a node whose link leads nowhere.
    std::map<Key, Bytes> resources;                                   // byKey
    // The name itself isn't kept, so an entry added by a test must be stored under
    // hash::scenegraphKey of the name for byName to find it.
    std::map<std::pair<std::uint32_t, std::uint64_t>, Bytes> byNames; // type, scene-graph key of the name
    // Keyed by age flag (1, 2, 4 and so on), unlike noVertices, which goes by age index.
    std::map<NodeKey, Bytes> baseNodes;
    std::map<std::uint32_t, sim::FaceMaterialParts> materials; // by age flag
    // A family without an entry still yields a texture slot, with an empty name.
    std::map<std::string, std::string> overlayTextures;        // texture by family; others have none
    std::map<Key, sim::MeshOverlayCatalog> overlays;
    std::string overlayError = "a mesh overlay the skin catalog doesn't have";
    // The marks 1 and 2 tell a newborn's shape from a made one once they have been passed on.
    std::optional<faceshape::FaceShape> newbornShape = someShape(1);
    std::optional<faceshape::FaceShape> madeShape = someShape(2);
    // An entry takes the vertices away for both sexes and for newborn and made faces alike.
    std::set<std::pair<std::uint8_t, bool>> noVertices; // age index, low detail
    // Newborn and made faces are both answered with this one list, whatever age, gender or
    // skeleton is asked about.
    std::vector<sim::GripAdjust> grips = {{"glasses", {1, 2, 3}, {0, 0, 0, 1}}};
    // When set, the fit is still logged and recorded, but its result is empty.
    bool fitFails = false;
    // Kept apart from resources: a link filed here isn't found by byKey, nor the other way round.
    std::map<Key, Bytes> skins;                                      // skinResource
    std::map<std::filesystem::path, faceshape::FaceShape> fileFaces; // faceShapeOf
    std::optional<sim::BabyOutfit> babyOutfit = sim::BabyOutfit{{0xAC506764, 0x1C000000, 0x100, 0},
                                                                {{1, {0xAC506764, 0x1C000000, 0x101, 0}},
                                                                 {2, {0xAC506764, 0x1C000000, 0x102, 0}},
                                                                 {8, {0xAC506764, 0x1C000000, 0x108, 0}}}};
    std::string babyBrows = "babyBrows";
    bool outfitCatalog = true;
    std::map<Key, sim::FaceOverlayPart> faceOverlayParts;
    std::vector<FitCall> fits;
    std::vector<std::string> calls;

    static Key keyOf(const scenegraph::Link& link) { return {link.type, link.group, link.instance, link.instanceHigh}; }
    // The mark goes into the first byte of the mesh key, the byte parents() prints, so the log
    // shows which shape was passed as which parent.
    static faceshape::FaceShape someShape(std::uint8_t mark) {
        faceshape::FaceShape shape;
        shape.meshes.push_back({{mark, 0, 0}, {{{0.5f, 0, 0}, {0.25f, 0.75f}}}});
        return shape;
    }
    // The catalog mesh a base face node links to.
    static LinkSpec meshLink(std::uint32_t ageFlag, std::uint32_t gender, bool lowDetail) {
        // Each part has its own hex digits: age flag 4, gender 2 and low detail give 0x421, and
        // full detail 0x420. The smallest result is 0x110, clear of the 0x70 that the overlay
        // nodes link to.
        return {kMeshType, kCatalogGroup, ageFlag << 8 | gender << 4 | (lowDetail ? 1u : 0u), 0};
    }
    // What the fake's faces answer: positions counting from a value of the age, sex and detail.
    static sim::FaceVertices vertices(std::uint8_t age, std::uint8_t female, bool lowDetail) {
        sim::FaceVertices result;
        // Counts floats, three per vertex: 9 for full detail and 6 for low.
        const std::size_t count = (lowDetail ? kLowVertices : kFullVertices) * 3;
        for (std::size_t i = 0; i < count; ++i) {
            // The first value identifies the face: age 2, female 1 and low detail start at 200 +
            // 10 + 5 = 215 and run to 220, while full detail runs from 210 to 218.
            result.positions.push_back(100.0f * age + 10.0f * female + (lowDetail ? 5.0f : 0.0f) + float(i));
            // Sets the middle component of each triple, so every normal is the unit vector (0, 1,
            // 0).
            result.normals.push_back(i % 3 == 1 ? 1.0f : 0.0f);
        }
        return result;
    }

    FakeCharacterAssets() {
        // These are single-bit flags, not consecutive age numbers.
        for (const std::uint32_t flag : {1u, 2u, 4u, 8u, 16u, 32u}) {
            for (const std::uint32_t gender : {1u, 2u})
                for (const bool low : {false, true}) {
                    // The node and the resources entry must use the same link; otherwise a caller
                    // following the node would find no mesh.
                    const LinkSpec link = meshLink(flag, gender, low);
                    baseNodes[{flag, gender, low}] = catalogFaceNode("base_face_gmnd", {link});
                    // Only the full-detail mesh gets a morph. Both branches spell out the vector
                    // type because a conditional expression can't work out a type from bare
                    // braces.
                    resources[{link.type, link.group, link.instance, link.instanceHigh}] =
                        catalogFaceMesh("base_face_gmdc", low ? kLowVertices : kFullVertices, 1.0f,
                                        low ? std::vector<std::pair<std::string, std::string>>{}
                                            : std::vector<std::pair<std::string, std::string>>{{"brow", "up"}});
                }
            // Set once per age flag, outside the gender loop, so both genders share one set of
            // material parts.
            materials[flag] = {catalogMaterial("base_face_txmt"), {"eye_tx", 2, "eyes"}, {"brow_tx", 1, "brows"}, {}};
        }
        // Stored by hashed name, in the same way byName looks them up.
        for (const char* name : {"puSkel_cres", "cuSkel_cres", "auSkel_cres", "buSkel_cres"})
            byNames[{0xE519C933, hash::scenegraphKey(name)}] = catalogSkeleton(name);
        // The only family with a texture from the start; any other name exercises the case of a
        // missing one.
        overlayTextures = {{"makeup", "makeup_tx"}};
        overlays[keyOf(kGlasses)] = overlayCatalog("glasses", {"frame"});
        overlays[keyOf(kBeard)] = overlayCatalog("beard", {"beard", "moustache"});
    }

    // Each subset gets its own material named after it, so the beard ends up with two and the
    // glasses with one.
    static sim::MeshOverlayCatalog overlayCatalog(const std::string& name, const std::vector<std::string>& subsets) {
        sim::MeshOverlayCatalog catalog;
        // Every overlay's node links to the same mesh key, which the constructor doesn't put into
        // resources; the mesh travels in the catalog itself.
        catalog.node = catalogFaceNode(name + "_gmnd", {{kMeshType, kCatalogGroup, 0x70, 0}});
        catalog.mesh = catalogOverlayMesh(name + "_gmdc", kOverlayVertices, {{name, "fit"}});
        // The reference has as many vertices as a full-detail face, so positions of the two can be
        // paired one to one.
        catalog.referenceMesh = catalogFaceMesh("reference_gmdc", kFullVertices, 50.0f, {});
        // Four bytes per reference vertex, 12 in all; the count has to follow kFullVertices if
        // that changes.
        catalog.referenceColours.assign(kFullVertices * 4, 0xFF);
        for (const std::string& subset : subsets)
            catalog.subsets.push_back({subset, catalogMaterial(subset + "_txmt")});
        return catalog;
    }

    std::optional<Bytes> byKey(const scenegraph::Link& link) override {
        // Logged before the lookup, so a miss shows up too. Only the instance is written, in
        // decimal: the mesh 0x421 reads "byKey 1057".
        calls.push_back("byKey " + std::to_string(link.instance));
        const auto found = resources.find(keyOf(link));
        // The explicit optional is needed because std::nullopt and Bytes have no common type for
        // the conditional expression.
        return found == resources.end() ? std::nullopt : std::optional<Bytes>(found->second);
    }
    std::optional<Bytes> byName(std::uint32_t type, const std::string& name) override {
        // The type is written in decimal, so an expected line can't use the hex form.
        calls.push_back("byName " + std::to_string(type) + " " + name);
        const auto found = byNames.find({type, hash::scenegraphKey(name)});
        return found == byNames.end() ? std::nullopt : std::optional<Bytes>(found->second);
    }
    std::optional<Bytes> baseFaceNode(std::uint32_t ageFlag, std::uint32_t gender, bool lowDetail,
                                      const std::string& skinTone) override {
        // The skin tone appears in the log but plays no part in the lookup, so every tone gets the
        // same node.
        calls.push_back("baseFaceNode " + std::to_string(ageFlag) + " " + std::to_string(gender) + " " +
                        (lowDetail ? "low " : "full ") + skinTone);
        const auto found = baseNodes.find({ageFlag, gender, lowDetail});
        return found == baseNodes.end() ? std::nullopt : std::optional<Bytes>(found->second);
    }
    std::vector<float> meshPositions(std::span<const std::uint8_t> mesh) override {
        std::vector<float> positions;
        // Really parses the bytes, so a mesh handed in must be well formed. Position elements are
        // joined in file order and other kinds are skipped.
        for (const scenegraph::Element& element : scenegraph::parseMesh(mesh).elements)
            if (element.kind == scenegraph::kElementPositions) {
                const std::vector<float> values = scenegraph::floats(element);
                positions.insert(positions.end(), values.begin(), values.end());
            }
        // Logged last because the line carries the result's size, which counts floats and not
        // vertices.
        calls.push_back("meshPositions " + std::to_string(positions.size()));
        return positions;
    }

    std::optional<Bytes> skinResource(const scenegraph::Link& link) override {
        calls.push_back("skinResource " + std::to_string(link.instance));
        const auto found = skins.find(keyOf(link));
        return found == skins.end() ? std::nullopt : std::optional<Bytes>(found->second);
    }
    std::optional<faceshape::FaceShape> faceShapeOf(const std::filesystem::path& characterFile) override {
        calls.push_back("faceShapeOf " + characterFile.string());
        // Paths are compared by their text, not by the file they lead to: "a/b" and "a/./b" are
        // different entries.
        const auto found = fileFaces.find(characterFile);
        return found == fileFaces.end() ? std::nullopt : std::optional<faceshape::FaceShape>(found->second);
    }
    std::optional<sim::BabyOutfit> newbornOutfit(const sim::Newborn& newborn) override {
        calls.push_back("newbornOutfit " + babyAsked(newborn));
        return babyOutfit;
    }
    std::string newbornBrowFamily(const sim::Newborn& newborn) override {
        calls.push_back("newbornBrowFamily " + babyAsked(newborn));
        return babyBrows;
    }
    // Answered straight from the switch, without a line in calls.
    bool hasOutfitCatalog() override { return outfitCatalog; }
    std::optional<sim::FaceOverlayPart> faceOverlayPart(const scenegraph::Link& link) override {
        const auto found = faceOverlayParts.find(keyOf(link));
        return found == faceOverlayParts.end() ? std::nullopt : std::optional<sim::FaceOverlayPart>(found->second);
    }

    std::optional<faceshape::FaceShape> newbornFaceShape(const faceshape::FaceShape& first,
                                                         const faceshape::FaceShape& second,
                                                         const sim::FaceRegions& regions,
                                                         const std::string& skinTone) override {
        // The parents and regions are only logged; the shape returned is the preset one, or
        // nothing when a test has reset it.
        calls.push_back("newbornFaceShape " + parents(first, second, regions) + " " + skinTone);
        return newbornShape;
    }
    std::optional<sim::FaceVertices> newbornFaceVertices(const faceshape::FaceShape& first,
                                                         const faceshape::FaceShape& second,
                                                         const sim::FaceRegions& regions, const std::string& skinTone,
                                                         std::uint8_t age, std::uint8_t female,
                                                         bool lowDetail) override {
        // The line holds everything that was asked, but only age, sex and detail decide the
        // vertices, so different parents give the same face.
        calls.push_back("newbornFaceVertices " + parents(first, second, regions) + " " + skinTone + " " +
                        faceAsked(age, female, lowDetail));
        return answer(age, female, lowDetail);
    }
    std::vector<sim::GripAdjust> newbornFaceGrips(const faceshape::FaceShape& first, const faceshape::FaceShape& second,
                                                  const sim::FaceRegions& regions, const std::string& skinTone, int age,
                                                  std::uint32_t gender, const std::string& skeletonModelName) override {
        // Age and gender are written as the plain numbers received; there is no "low" or "full"
        // here because the question has no detail level.
        calls.push_back("newbornFaceGrips " + parents(first, second, regions) + " " + skinTone + " " +
                        std::to_string(age) + " " + std::to_string(gender) + " " + skeletonModelName);
        return grips;
    }

    std::optional<faceshape::FaceShape> madeFaceShape(const std::string& face, const std::string& skinTone) override {
        calls.push_back("madeFaceShape " + face + " " + skinTone);
        return madeShape;
    }
    std::optional<sim::FaceVertices> madeFaceVertices(const std::string& face, const std::string& skinTone,
                                                      std::uint8_t age, std::uint8_t female, bool lowDetail) override {
        calls.push_back("madeFaceVertices " + face + " " + skinTone + " " + faceAsked(age, female, lowDetail));
        // Shares answer() with the newborn question, so a made face and a newborn of the same age,
        // sex and detail have equal vertices.
        return answer(age, female, lowDetail);
    }
    std::vector<sim::GripAdjust> madeFaceGrips(const std::string& face, const std::string& skinTone, int age,
                                               std::uint32_t gender, const std::string& skeletonModelName) override {
        calls.push_back("madeFaceGrips " + face + " " + skinTone + " " + std::to_string(age) + " " +
                        std::to_string(gender) + " " + skeletonModelName);
        return grips;
    }

    std::optional<sim::FaceMaterialParts>
    newbornFaceMaterialParts(std::uint32_t ageFlag, std::uint32_t gender, const std::string& skinTone,
                             const std::string& eyeColour, const std::string& hairTone, const std::string& browFamily,
                             const std::vector<std::string>& overlayFamilies) override {
        std::string line = "newbornFaceMaterialParts " + std::to_string(ageFlag) + " " + std::to_string(gender) + " " +
                           skinTone + " " + eyeColour + " " + hairTone + " " + browFamily;
        // Families follow in the order asked, so a test that compares the line also checks their
        // order.
        for (const std::string& family : overlayFamilies)
            line += " " + family;
        calls.push_back(line);
        // Only the age flag selects the parts; the gender and the other choices are just logged.
        const auto found = materials.find(ageFlag);
        if (found == materials.end()) return std::nullopt;
        // Works on a copy, so the textures appended below don't pile up in the table from one call
        // to the next.
        sim::FaceMaterialParts parts = found->second;
        for (const std::string& family : overlayFamilies) {
            const auto texture = overlayTextures.find(family);
            // Each family adds exactly one entry, known or not: "makeup" and "blush" append
            // "makeup_tx" and then an empty texture name, both with their family.
            parts.furtherTextures.push_back({texture == overlayTextures.end() ? "" : texture->second, 3, family});
        }
        return parts;
    }

    std::optional<sim::MeshOverlayCatalog> meshOverlayCatalog(const scenegraph::Link& overlay,
                                                              std::string& error) override {
        calls.push_back("meshOverlayCatalog " + std::to_string(overlay.instance));
        const auto found = overlays.find(keyOf(overlay));
        if (found == overlays.end()) {
            // The message is written only on a miss; on success the caller's string keeps whatever
            // it held.
            error = overlayError;
            return std::nullopt;
        }
        return found->second;
    }
    // The overlay moved up by one on every axis.
    std::vector<float> fitMeshOverlay(std::span<const float> overlay, std::span<const float> reference,
                                      std::span<const std::uint8_t> colours, std::span<const float> face,
                                      std::span<const float> newFace) override {
        calls.push_back("fitMeshOverlay");
        // The braces follow the field order of FitCall, where colours come last, and not the
        // parameter order, where they come third.
        fits.push_back({{overlay.begin(), overlay.end()},
                        {reference.begin(), reference.end()},
                        {face.begin(), face.end()},
                        {newFace.begin(), newFace.end()},
                        {colours.begin(), colours.end()}});
        // Comes after the recording, so a failed fit can still be inspected.
        if (fitFails) return {};
        // The result has as many floats as the overlay: {0, 2, 5} becomes {1, 3, 6}. The reference
        // and face positions have no influence on it.
        std::vector<float> moved(overlay.begin(), overlay.end());
        for (float& value : moved)
            value += 1.0f;
        return moved;
    }

private:
    // Which parents a newborn question names: the first mesh key of each shape and the region choices.
    static std::string parents(const faceshape::FaceShape& first, const faceshape::FaceShape& second,
                               const sim::FaceRegions& regions) {
        // The preset shapes with the region "eyes" taken from the first give "1+2 eyes=1"; from
        // the second it would end in "=2". A shape without meshes prints 0 instead of reading a
        // key that isn't there.
        std::string text = std::to_string(first.meshes.empty() ? 0 : first.meshes[0].key[0]) + "+" +
                           std::to_string(second.meshes.empty() ? 0 : second.meshes[0].key[0]);
        for (const auto& [region, fromFirst] : regions)
            text += " " + region + (fromFirst ? "=1" : "=2");
        return text;
    }
    static std::string babyAsked(const sim::Newborn& newborn) {
        // The seed is included, so the log shows whether two questions about one newborn used the
        // same seed.
        return std::to_string(newborn.gender) + " " + newborn.skinTone + " " + newborn.hairColor + " " +
               newborn.eyeColor + " " + std::to_string(newborn.seed);
    }
    static std::string faceAsked(std::uint8_t age, std::uint8_t female, bool lowDetail) {
        // std::to_string takes the bytes as integers, so they come out as digits and not as
        // characters.
        return std::to_string(age) + " " + std::to_string(female) + (lowDetail ? " low" : " full");
    }
    std::optional<sim::FaceVertices> answer(std::uint8_t age, std::uint8_t female, bool lowDetail) const {
        // Checked per detail level, so a test can drop the low-detail face and keep the full one.
        if (noVertices.contains({age, lowDetail})) return std::nullopt;
        return vertices(age, female, lowDetail);
    }
};

} // namespace wrn::test

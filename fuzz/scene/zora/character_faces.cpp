#include "scene/assets/assets.h"
#include "scene/zora/character_assets.h"
#include "scene/zora/character_faces_install.h"
#include "scene/zora/made_look.h"
#include "scene/zora/made_zora_look.h"
#include "scene/zora/newborn_look.h"
#include "scene/zora/outfit_catalog.h"

#include "fuzz_target.h"

#include <array>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

// The new-character install with some of its resources (or the first parent's face shape) replaced by the input's
// pieces, then every face the scene makes for a new Zora's character file: the newborn's and made Zora's face
// shapes, vertices and grips, the newborn's face material, and a made look drawn and worn. Only the readers' own
// runtime errors may escape the readers that pass them on; the made look's wearing never fails as a whole. What is
// made holds together: a face shape has one entry of every age, gender and level; the newborn and the made face of
// one key have as many points, and as many vertices, since both come from the same base face; grips are the two
// named ones at most; the face material has one overlay for each family asked for.
namespace {

using namespace wrn;
using fuzz::require;
using EntryKey = std::array<std::uint8_t, 3>;

constexpr std::size_t kEntries = 24; // six ages, two genders, two levels
// The faces' vertices and grips are asked for a few keys (age index, gender index, low detail; age index and gender
// bits), each reading the whole install again: the face shapes already cover every key.
struct VertexKey {
    std::uint8_t age;
    std::uint8_t female;
    bool lowDetail;
};
constexpr std::array<VertexKey, 4> kVertexKeys{{{0, 0, false}, {3, 1, true}, {5, 0, true}, {5, 1, false}}};
struct GripKey {
    int age;
    std::uint32_t gender;
};
constexpr std::array<GripKey, 3> kGripKeys{{{3, 1}, {5, 2}, {7, 1}}};
constexpr std::uint32_t kYoungAdult = 64;

template <typename Read> auto orNone(const Read& read) -> decltype(read()) {
    try {
        return read();
    } catch (const std::runtime_error&) {
        return {};
    }
}

std::map<EntryKey, std::size_t> entrySizes(const std::optional<faceshape::FaceShape>& shape) {
    std::map<EntryKey, std::size_t> sizes;
    if (!shape) return sizes;
    for (const faceshape::FaceShape::Mesh& mesh : shape->meshes)
        require(sizes.emplace(mesh.key, mesh.points.size()).second, "a face shape holds a key twice");
    require(sizes.size() == kEntries, "a face shape lacks an age, gender or level");
    return sizes;
}

void sameSizes(const std::map<EntryKey, std::size_t>& newborn, const std::map<EntryKey, std::size_t>& made) {
    for (const auto& [key, size] : newborn) {
        const auto other = made.find(key);
        require(other == made.end() || other->second == size, "two faces of one base face differ in points");
    }
}

void checkGrips(const std::vector<sim::GripAdjust>& grips) {
    std::set<std::string> names;
    for (const sim::GripAdjust& grip : grips) {
        require(grip.boneTag == "glasses_grip" || grip.boneTag == "mouth_grip", "a grip of another name");
        require(names.insert(grip.boneTag).second, "a grip made twice");
    }
}

void checkVertices(const std::optional<sim::FaceVertices>& newborn, const std::optional<sim::FaceVertices>& made) {
    for (const auto* vertices : {&newborn, &made})
        if (*vertices)
            require(!(*vertices)->positions.empty() && (*vertices)->positions.size() % 3 == 0,
                    "face vertices not three floats a vertex");
    if (newborn && made)
        require(newborn->positions.size() == made->positions.size(), "two faces of one base face differ in vertices");
}

struct Faces {
    scene::SceneCharacterAssets& answers;
    const std::optional<faceshape::FaceShape>& first;
    const faceshape::FaceShape& second;
    const sim::FaceRegions& regions;
    const std::string& family;
};

void checkFaces(const Faces& faces) {
    scene::SceneCharacterAssets& answers = faces.answers;
    const std::string tone = test::kSkinTone;
    const bool parent = faces.first.has_value();
    const auto newbornShape = orNone([&]() -> std::optional<faceshape::FaceShape> {
        if (!parent) return std::nullopt;
        return answers.newbornFaceShape(*faces.first, faces.second, faces.regions, tone);
    });
    const auto madeShape = orNone([&] { return answers.madeFaceShape(faces.family, tone); });
    sameSizes(entrySizes(newbornShape), entrySizes(madeShape));
    for (const VertexKey& key : kVertexKeys) {
        const auto newborn = orNone([&]() -> std::optional<sim::FaceVertices> {
            if (!parent) return std::nullopt;
            return answers.newbornFaceVertices(*faces.first, faces.second, faces.regions, tone, key.age, key.female,
                                               key.lowDetail);
        });
        const auto made =
            orNone([&] { return answers.madeFaceVertices(faces.family, tone, key.age, key.female, key.lowDetail); });
        checkVertices(newborn, made);
    }
    for (const GripKey& key : kGripKeys) {
        if (parent)
            checkGrips(orNone([&] {
                return answers.newbornFaceGrips(*faces.first, faces.second, faces.regions, tone, key.age, key.gender,
                                                "skel_cres");
            }));
        checkGrips(orNone([&] { return answers.madeFaceGrips(faces.family, tone, key.age, key.gender, "skel_cres"); }));
    }
}

void checkMaterial(scene::SceneCharacterAssets& answers) {
    const std::vector<std::string> families{test::kSecondBrowFamily, "missing"};
    for (std::uint32_t gender : {1u, 2u}) {
        const auto parts = orNone([&] {
            return answers.newbornFaceMaterialParts(32, gender, test::kSkinTone, test::kEyeFamily, "h",
                                                    test::kBrowFamily, families);
        });
        require(!parts || parts->furtherTextures.size() == families.size(), "a face material without its overlays");
    }
}

// A young adult drawn from the catalog and worn with the brow and the beard; wearing it never throws.
void checkMadeLook(scene::Assets& assets, const scene::OutfitCatalog& outfits, std::uint32_t gender) {
    scene::OutfitRandom random{gender * 7919};
    scene::MadeLook made = scene::makeLook({kYoungAdult, gender, 2}, {}, outfits, random);
    made.overlays.insert(made.overlays.end(), {test::kBrowOverlay, test::kBeardOverlay});
    scene::madeZoraLook(assets, outfits, made, 1);
    const sim::MadeZoraLook file = scene::characterFileLook(made);
    require(file.outfitParts.size() == made.look.outfits.size(), "a made look's outfit list lost");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::CharacterFacesInstall install;
    static const test::SceneResource firstParent = test::faceShapeResource(test::everyKeyParent(true));
    static const faceshape::FaceShape second = test::everyKeyParent(false);
    test::SceneResource parentShape = firstParent;
    for (fuzz::Replacement& piece : fuzz::replacementsOf(fuzz::bytesOf(data, size)))
        (piece.what == 0 ? parentShape : install.resource(piece.what - 1u)).bytes = std::move(piece.bytes);
    const std::filesystem::path parentFile = install.characterFile("N001_User00001.package", {}, {}, {parentShape});
    const std::unique_ptr<scene::Assets> assets = install.open();
    const scene::OutfitCatalog outfits = orNone([&] { return scene::readOutfitCatalog(assets->skinPackages(), {}); });
    const scene::BabyCatalog babies = orNone([&] { return scene::readBabyCatalog(assets->skinPackages()); });
    scene::SceneCharacterAssets answers(*assets, &outfits, babies);
    const std::optional<faceshape::FaceShape> first = answers.faceShapeOf(parentFile);
    const sim::FaceRegions regions{{"nose", false}, {"eyes", true}};
    const std::string family = scene::catalogGuid(test::kTemplateFamily);
    checkFaces({answers, first, second, regions, family});
    checkMaterial(answers);
    for (std::uint32_t gender : {1u, 2u})
        checkMadeLook(*assets, outfits, gender);
    return 0;
}

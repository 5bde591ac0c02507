#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/scenegraph/scenegraph_container.h"
#include "sim/saving/characters/character_assets.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// The character files of the Zora made or born on the lot since it loaded, made in memory at save time, all or none.
namespace wrn::sim {

class CodeSource;
class LotSimulation;
class World;

struct NewCharacterFile {
    std::int16_t zoraId = 0;
    std::filesystem::path path; // the neighborhood folder / "Characters" / file name + ".package"
    std::vector<std::uint8_t> bytes;
};

struct NewCharacterFiles {
    std::vector<NewCharacterFile> files; // by ascending neighbor id
    std::set<std::int16_t> zoraIds;      // the added Zora with a character file once `files` are written
    std::string leftOut;                 // why no file was made; empty when all went well
};

// The look the live lot made for a Zora, as the character file needs it.
struct MadeZoraLook {
    std::map<std::string, std::string> properties;
    std::map<std::uint32_t, std::vector<dbpf::ResourceKey>> outfitParts;
    std::string face;
    std::vector<scenegraph::Link> faceOverlays; // eyebrows, eyes, then the further overlays
    std::vector<std::string> partsNotMade;      // empty when the look is complete
};

// The made look of a neighbor id, or null; an empty function answers null.
using MadeLooks = std::function<const MadeZoraLook*(std::int16_t)>;
using CharacterFileOf = std::function<std::optional<std::filesystem::path>(std::int16_t)>;

// Never throws and never writes: a Zora whose file can't be made leaves every file out, with the reason.
NewCharacterFiles newCharacterFiles(const World& world, CodeSource& code, const CharacterFileOf& characterFile,
                                    CharacterAssets& assets, const std::filesystem::path& neighborhoodFolder,
                                    const MadeLooks& madeLooks);
NewCharacterFiles newCharacterFiles(LotSimulation& simulation, CharacterAssets& assets,
                                    const std::filesystem::path& neighborhoodFolder, const MadeLooks& madeLooks);

} // namespace wrn::sim

#pragma once

#include "formats/package/dbpf_package.h"
#include "scene/model/image.h"
#include "scene/nhood/painted_terrain.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace wrn::scene {

// The largest picture side taken from a lot package, the imposter cache's own bound: downloaded lots are outside
// data, and the texture decoder would take a 16384-square picture.
inline constexpr std::uint32_t kMaxImposterPictureSide = 2048;

// The pictures of one lot's imposter within one addImposter call: each page is found once and appended to the
// terrain's imposter pictures once, so the lot's parts of one page share it.
class ImposterPictures {
public:
    ImposterPictures(dbpf::Package& package, std::string imposterName, const std::map<std::string, Image>* baked,
                     SharedImages& images, std::vector<std::string>& warnings);

    // The index in the terrain's imposter pictures of page `page`, or nothing (warned where it says so).
    std::optional<std::uint32_t> find(const std::string& page);

private:
    std::optional<std::uint32_t> fromPackage(const std::string& page);
    std::optional<Image> decoded(const dbpf::IndexEntry& entry);
    const dbpf::IndexEntry* largeLevel(const std::string& name) const;
    void listPackagePictures();
    std::uint32_t add(const std::string& key, const Image& picture);

    dbpf::Package& package;
    std::string imposterName;
    const std::map<std::string, Image>* baked;
    SharedImages& images;
    std::vector<std::string>& warnings;
    std::map<std::string, std::size_t> packagePictures{}; // lower-cased name to index entry
    bool listed = false;
    std::map<std::string, std::uint32_t> added{};
};

} // namespace wrn::scene

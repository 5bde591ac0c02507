#pragma once

#include "formats/package/dbpf_package.h"
#include "scene/imposter/imposter_reading.h"
#include "support/imposter_package.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// What the imposter tests share: a lot named "Lot7!" whose parts the tests choose.
namespace wrn::test {

inline const std::string kMeshName = "Lot7!imposter_gmdc";
inline const std::string kShapeName = "Lot7!imposter_shpe";

// One part: its group and a material of that type (named material + "_txmt").
struct PartSpec {
    ImposterGroup group;
    std::string material;
    std::string type = "ImposterWallMaterial";
    std::vector<std::pair<std::string, std::string>> properties{};
};

// The geometry, then the shape, then the materials.
inline ImposterPackage imposterOf(const std::vector<PartSpec>& parts) {
    ImposterPackage package;
    std::vector<ImposterGroup> groups;
    std::vector<std::pair<std::string, std::string>> shapeParts;
    for (const PartSpec& part : parts) {
        groups.push_back(part.group);
        shapeParts.emplace_back(part.group.name, part.material);
    }
    package.mesh(kMeshName, groups).shape(kShapeName, shapeParts);
    for (const PartSpec& part : parts)
        package.material(part.material + "_txmt", part.type, part.properties);
    return package;
}

struct ReadImposter {
    std::optional<scene::LotImposter> imposter;
    std::vector<std::string> warnings;
};

inline ReadImposter readFrom(const ImposterPackage& package) {
    dbpf::Package opened(package.build());
    ReadImposter read;
    read.imposter = scene::readImposter(opened, read.warnings);
    return read;
}

// The message a read throws, empty when it doesn't.
template <typename Read> std::string messageOf(Read read) {
    try {
        read();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

} // namespace wrn::test

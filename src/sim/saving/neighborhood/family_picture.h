#pragma once

#include "formats/nhood/famt.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Who stands where in a household's family picture, with which pose and which camera: decided from the members'
// ages, species, genders, GUIDs, family ties and relationships.
namespace wrn::sim {

struct FamilyPictureZora {
    std::int16_t id = 0; // neighbor id
    std::uint32_t guid = 0;
    std::uint16_t species = 0; // person data 186, 0 for a human
    std::int16_t age = 0;      // person data 58
    std::int16_t gender = 0;   // person data 65, 1 for female
};

struct FamilyPictureFacts {
    // The ids of a Zora's ties of one kind, in stored order (0 and 1 parents, 2 spouse, 3 sibling, 4 child).
    std::function<std::vector<std::int16_t>(std::int16_t id, famt::TieType kind)> ties;
    // The relationship values from one Zora to another, when there is a relationship.
    std::function<std::optional<std::vector<int>>(std::int16_t from, std::int16_t to)> relationship;
};

struct FamilyPicturePlace {
    std::int16_t id = 0;
    std::int32_t slot = 0; // 1 to 9
    std::string pose;      // the animation's name
    bool operator==(const FamilyPicturePlace&) const = default;
};

struct FamilyPicture {
    std::string camera; // one letter, or empty
    std::vector<FamilyPicturePlace> places;
    std::string missingRule; // the first situation no rule covers; the picture is drawn only when empty
};

// Pure: reads only its arguments and never throws for unusual households. An unset callable answers nothing.
FamilyPicture arrangeFamilyPicture(const std::vector<FamilyPictureZora>& members, const FamilyPictureFacts& facts);

} // namespace wrn::sim

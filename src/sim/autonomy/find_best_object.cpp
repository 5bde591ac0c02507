/*
 * Scores the lot's objects that offer a numbered function and answers with the best one. The
 * number is looked up in a fixed table, the ids of the objects present are listed, and each object
 * then meets the entry, lock and use tests, its rating, its check tree and the room test before
 * its score counts. The rating passes through a register in the asking Zora's object data, which
 * is filled before the check tree runs and read again after it, so those steps must keep their
 * order.
 */
#include "sim/autonomy/find_best_object.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "sim/autonomy/autonomy_targets.h"
#include "sim/core/code_source.h"
#include "sim/core/world.h"

namespace wrn::sim {
namespace {

// Object data.
constexpr std::size_t kRatingRegister = 66; // of the asking Zora
constexpr std::size_t kFunctionLockData = 107;

constexpr std::int16_t kUnratedRating = 50;
constexpr std::uint8_t kInUseAllowed = 0x80; // of the room flags
constexpr float kLevelTiles = 10.0f;
constexpr float kRatingTiles = 5.0f; // a rating halves at this distance

// A function the search knows: its entry in the object function table and the object data that rates it.
struct KnownFunction {
    std::uint16_t number = 0;
    std::uint16_t entry = 0;
    std::optional<std::size_t> rating;
};

// The entry can't be worked out from the number, as function 10 sits at entry 14 and function 11
// at entry 28. A row without a rating index makes its objects start from kUnratedRating.
constexpr std::array<KnownFunction, 16> kFunctions = {{
    {0, 18, 31},
    {1, 19, 32},
    {2, 20, 33},
    {3, 21, 36},
    {6, 24, 37},
    {7, 25, 38},
    {8, 26, 26},
    {10, 14, 61},
    {11, 28, 39},
    {12, 16, 64},
    {13, 17, 65},
    {14, 29, 15},
    {15, 31, std::nullopt},
    {23, 42, std::nullopt},
    {25, 44, std::nullopt},
    {27, 53, std::nullopt},
}};

// Function 15 also takes objects whose lock value is 0x200 to 0x2FF.
bool lockAllows(std::uint16_t function, std::int16_t lock) {
    return lock == 0 || (function == 15 && lock >= 0x200 && lock <= 0x2FF);
}

// Positions count 65536 to the tile, and the difference is widened to 64 bits first so that far
// apart 32-bit positions don't overflow the subtraction. Three tiles in x and one level apart give
// sqrt(9 + 100), about 10.4.
float distance(const SimObject& a, const SimObject& b) {
    constexpr float kUnit = 1.0f / 65536.0f;
    float dx = static_cast<float>(static_cast<std::int32_t>(static_cast<std::int64_t>(a.x) - b.x)) * kUnit;
    float dy = static_cast<float>(static_cast<std::int32_t>(static_cast<std::int64_t>(a.y) - b.y)) * kUnit;
    float dl = kLevelTiles * static_cast<float>(a.level - b.level);
    return std::sqrt(dx * dx + dy * dy + dl * dl);
}

// The list flag: the room must be in the object array temporary 1 names on the object temporary 0 names.
bool inListedRooms(const FunctionSearch& search, std::int16_t room) {
    // Missing temporaries, an unknown holder or an array number out of range mean no room is
    // listed, so the object is turned down.
    if (search.temps.size() < 2) return false;
    const SimObject* holder = search.world.find(search.temps[0]);
    std::int16_t array = search.temps[1];
    if (!holder || array < 0 || static_cast<std::size_t>(array) >= holder->objectArrays.size()) return false;
    const std::vector<std::int16_t>& rooms = holder->objectArrays[static_cast<std::size_t>(array)];
    return std::find(rooms.begin(), rooms.end(), room) != rooms.end();
}

// The lowest set bit among these five decides alone: flags 0x05 ask only for outdoors and never
// compare the origin's room. The list counts only when none of the five is set.
bool inWantedRoom(const FunctionSearch& search, const SimObject& object, std::uint8_t flags, bool list) {
    std::int16_t room = object.objectData[object_data::kRoom];
    std::int16_t originRoom = search.origin.objectData[object_data::kRoom];
    const RoomInfo* info = search.world.roomMap.room(room);
    // A room the map doesn't know counts as outdoors, and testing for that first keeps the null
    // pointer from being read.
    bool outdoors = !info || info->layerRooms[0] <= 0;
    if (flags & 0x01) return outdoors;
    if (flags & 0x02) return !outdoors;
    if (flags & 0x04) return room == originRoom;
    if (flags & 0x20) return room != originRoom;
    if (flags & 0x40) return !search.temps.empty() && room == search.temps[0];
    return !list || inListedRooms(search, room);
}

// The object's entry for the function, when it offers it.
const objf::Function* offeredEntry(CodeSource& code, const SimObject& object, const KnownFunction& function) {
    const ObjectType* type = code.objectType(guidOf(object));
    const std::vector<objf::Function>* functions = type ? code.objectFunctions(*type) : nullptr;
    if (!functions || function.entry >= functions->size()) return nullptr;
    const objf::Function& entry = (*functions)[function.entry];
    // An entry with only one of its two trees still counts as offered.
    return entry.checkTree == 0 && entry.actionTree == 0 ? nullptr : &entry;
}

bool mayServe(const SimObject& object, const KnownFunction& function, std::uint8_t roomFlags) {
    if (closedToAutonomy(object) || !lockAllows(function.number, object.objectData[kFunctionLockData])) return false;
    return (roomFlags & kInUseAllowed) || !inUse(object);
}

} // namespace

std::uint32_t findBestObjectForFunction(const FunctionSearch& search) {
    // Low byte first: bytes 0x0F and 0x00 make function 15. The operands are indexed without a
    // size check, so the caller must supply the seven bytes.
    auto number = static_cast<std::uint16_t>(search.operands[0] | search.operands[1] << 8);
    auto known = std::find_if(kFunctions.begin(), kFunctions.end(),
                              [number](const KnownFunction& function) { return function.number == number; });
    if (known == kFunctions.end()) return 0;
    std::uint8_t roomFlags = search.operands[2];
    bool list = (search.operands[6] & 1) != 0;

    // Listed before any tree runs, as the trees may add or remove objects.
    std::vector<std::int16_t> ids;
    auto notRemoved = [](const SimObject& object) { return !object.removed; };
    for (SimObject* object = search.world.nextAfter(0, notRemoved); object;
         object = search.world.nextAfter(object->id, notRemoved))
        ids.push_back(object->id);

    // A reference, so that what a check tree writes to the register is seen below. After the
    // search the register keeps the last value written, which need not belong to the chosen
    // object.
    std::int16_t& rating = search.zora.objectData[kRatingRegister];
    // Starting from the lowest float lets an object with a negative rating still be chosen when
    // nothing scores higher.
    float best = std::numeric_limits<float>::lowest();
    std::int16_t answer = 0;
    for (std::int16_t id : ids) {
        SimObject* object = search.world.find(id);
        // A tree run for an earlier candidate may have taken this one off the lot.
        if (!object) continue;
        const objf::Function* entry = offeredEntry(search.code, *object, *known);
        if (!entry || !mayServe(*object, *known, roomFlags)) continue;
        rating = known->rating ? object->objectData[*known->rating] : kUnratedRating;
        // An object rated 0 is dropped before its check tree runs, so the tree has no chance to
        // raise the rating.
        if (rating == 0) continue;
        // The rating is tested again because the tree may have set it to 0. Without a runTree
        // callback, objects that have a check tree are refused and those without one still
        // compete.
        if (entry->checkTree != 0 && !(search.runTree && search.runTree(*object, entry->checkTree) && rating != 0))
            continue;
        if (!inWantedRoom(search, *object, roomFlags, list)) continue;
        // A rating of 60 scores 60 on the spot, 30 at 5 tiles and 15 at 15 tiles.
        float value = static_cast<float>(rating) / (distance(search.origin, *object) / kRatingTiles + 1.0f);
        // Strictly greater, so among equal scores the object listed first stays.
        if (value > best) {
            best = value;
            answer = id;
        }
    }
    // The cast to 16 bits keeps a negative id from spreading its sign over the upper half. Id 12
    // gives 0x1000C.
    return answer != 0 ? 0x10000u | static_cast<std::uint16_t>(answer) : 0u;
}

} // namespace wrn::sim

/*
 * Serves scripts the game-wide state: named properties, the installed packs, room light and
 * weather. Properties and the pack mask belong to the Lua runtime, while light and weather belong
 * to the run's World; without a World, weather reads as 0 and changes are skipped. Some queries
 * have a fixed answer of false.
 */
#include "sim/script/script_game_state.h"

#include "lua50/lua.h"
#include "sim/core/world.h"
#include "sim/script/lua_runtime.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <optional>
#include <string>
#include <type_traits>
#include <variant>

namespace wrn::sim::lua_detail {
namespace {

constexpr const char* kWithoutInstall = "nGameState.IsEPInstalled without the install";

int pushFalse(lua_State* L) {
    lua_pushboolean(L, 0);
    return 1;
}

// A property's name: a string, or a number in its text form.
std::optional<std::string> propertyName(lua_State* L) {
    // The type is tested first so that other types give no name. Since a number is taken as text,
    // 5 and "5" name the same property.
    int type = lua_type(L, 1);
    if (type != LUA_TSTRING && type != LUA_TNUMBER) return std::nullopt;
    const char* text = lua_tostring(L, 1);
    return std::string(text, lua_strlen(L, 1));
}

int pushProperty(lua_State* L, const GameStateValue& value) {
    std::visit(
        [L](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, bool>) {
                lua_pushboolean(L, held);
            } else if constexpr (std::is_same_v<Held, std::string>) {
                lua_pushlstring(L, held.data(), held.size());
            } else {
                // The numeric kinds all go out as doubles, which hold 32-bit integers and floats
                // exactly.
                lua_pushnumber(L, static_cast<double>(held));
            }
        },
        value);
    return 1;
}

// A number keeps the kind of an unsigned or float property; anything else becomes a signed one.
GameStateValue numberFor(const GameStateValue* previous, double number) {
    // The same low 32 bits serve both integer kinds: all ones read as 4294967295 in an unsigned
    // property and as -1 in a signed one. A fraction survives only where a float is already
    // stored.
    auto low = static_cast<std::uint32_t>(wholeNumber(number));
    if (previous && std::holds_alternative<std::uint32_t>(*previous)) return low;
    if (previous && std::holds_alternative<float>(*previous)) return singleOf(number);
    return static_cast<std::int32_t>(low);
}

std::uint32_t packsOrStop(lua_State* L) {
    std::uint32_t packs = runtime(L).installedPacks;
    // An empty mask means the install is unknown, so the run stops instead of answering that no
    // pack is there.
    if (packs == 0) stopUnsupported(L, kWithoutInstall);
    return packs;
}

} // namespace

int getGameStateProperty(lua_State* L) {
    std::optional<std::string> name = propertyName(L);
    if (!name) {
        lua_pushnil(L);
        return 1;
    }
    const auto& properties = runtime(L).gameStateProperties;
    auto found = properties.find(*name);
    if (found == properties.end()) {
        lua_pushnil(L);
        return 1;
    }
    return pushProperty(L, found->second);
}

int setGameStateProperty(lua_State* L) {
    if (lua_gettop(L) != 2) scriptCheckError(L, "Invalid number of parameters to nGameState.SetProperty()!");
    std::optional<std::string> name = propertyName(L);
    int type = lua_type(L, 2);
    // Nil is refused as well, so a script cannot remove a property by setting it to nil.
    if (!name || (type != LUA_TBOOLEAN && type != LUA_TNUMBER && type != LUA_TSTRING)) {
        scriptCheckError(L, "Could not retrieve valid type for value!");
    }
    auto& properties = runtime(L).gameStateProperties;
    // Looked up before the write because numberFor needs the kind of the value being replaced.
    auto found = properties.find(*name);
    GameStateValue value;
    if (type == LUA_TBOOLEAN) {
        value = lua_toboolean(L, 2) != 0;
    } else if (type == LUA_TSTRING) {
        value = std::string(lua_tostring(L, 2), lua_strlen(L, 2));
    } else {
        value = numberFor(found != properties.end() ? &found->second : nullptr, lua_tonumber(L, 2));
    }
    // A boolean or string replaces the old value whatever its kind was.
    properties.insert_or_assign(std::move(*name), std::move(value));
    return 0;
}

int isPackInstalled(lua_State* L) {
    std::uint32_t pack = argUnsigned(L, 1);
    // The pack number selects a bit, and the mask by 31 keeps the shift within the word, so 33
    // tests bit 1. With installed packs 5 (binary 101), pack 2 gives true and pack 1 false.
    lua_pushboolean(L, (packsOrStop(L) >> (pack & 31) & 1) != 0);
    return 1;
}

int installedPacks(lua_State* L) {
    pushUnsigned(L, packsOrStop(L));
    return 1;
}

int lotHasBusiness(lua_State* L) { return pushFalse(L); }

// There are no thumbnails to redraw here.
int invalidateZoraThumbnail(lua_State* L) { return pushFalse(L); }

int newLightingManager(lua_State* L) { return pushInstance(L, "LightingManager", 0); }

int setPlacementRoomLightPercent(lua_State* L) {
    // Room and percent are arguments 2 and 3; argument 1 is not read.
    std::int16_t room = argShort(L, 2);
    std::int16_t percent = argShort(L, 3);
    if (World* world = call(L).world) world->setRoomLightPercent(room, percent);
    // Answers true even when there was no World to change.
    lua_pushboolean(L, 1);
    return 1;
}

int newWeatherInfo(lua_State* L) { return pushInstance(L, "WeatherInfo", 0); }

// The index comes from the C++ caller, not from the Lua stack. One out of range makes at() throw
// std::out_of_range.
int weatherValue(lua_State* L, std::size_t index) {
    World* world = call(L).world;
    lua_pushnumber(L, world ? world->weather.at(index) : 0);
    return 1;
}

int setWeatherValue(lua_State* L, std::size_t index) {
    if (World* world = call(L).world) {
        // Going through unsigned keeps the low 32 bits, so 4294967295 is stored as -1.
        world->weather.at(index) = static_cast<std::int32_t>(static_cast<std::uint32_t>(argInteger(L, 2)));
    }
    return 0;
}

int isCameraIndoors(lua_State* L) { return pushFalse(L); }

} // namespace wrn::sim::lua_detail

/*
 * Gives scripts access to the fields of live objects and persons, to type definitions and to
 * texts, and holds the look-ups and filters that the object searches share. A typical function
 * finds the object of argument 1, checks the index in argument 2, then pushes the entry or
 * overwrites it in the live object. Indices past the end are treated in two ways: attributes,
 * slots, arrays and motives raise a game error, while object data and person data read as 0 and
 * ignore writes.
 */
#include "sim/script/script_objects.h"

#include "lua50/lua.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/script/script_call_scope.h"
#include "sim/script/script_instance.h"
#include "sim/script/script_stops.h"
#include "sim/script/script_values.h"

#include <cmath>
#include <cstdio>

namespace wrn::sim::lua_detail {
namespace {

constexpr std::int16_t kIndexError = 6;
constexpr std::int16_t kSlotError = 27;
constexpr std::int16_t kArrayError = 108;
constexpr std::int16_t kMotiveError = 26;
constexpr std::int16_t kFieldError = 35;
constexpr std::size_t kHiddenData = 56;
// The highest value of a signed 16-bit number.
constexpr std::size_t kMostArrayValues = 32767;
constexpr std::uint16_t kFamilyTreeKind = 17;
constexpr const char* kDefinitionClass = "ObjectDefinition";

// An index read as a number and compared as unsigned, so that a negative one lies past every end.
std::uint32_t indexArg(lua_State* L, int at) { return argUnsigned(L, at); }

// A missing object and an object that is not a person end in the same game error.
SimObject& personOrError(lua_State* L, std::int16_t id) {
    SimObject* person = personOnLot(call(L), id);
    if (!person) gameError(L, kNotAPersonError);
    return *person;
}

// An unknown GUID fails first, with the type error; kFieldError is left for a known type whose
// definition gives no value for the field.
int pushDefinitionField(lua_State* L, std::uint32_t guid, std::int32_t field) {
    const ObjectType& type = typeOrError(L, guid);
    std::optional<std::int32_t> value = type.definition.scriptField(static_cast<std::uint32_t>(field));
    if (!value) gameError(L, kFieldError);
    lua_pushnumber(L, *value);
    return 1;
}

// Texts are counted from 1, so index 1 reads entry 0. Index 0 is kept out because index - 1 would
// wrap to 4294967295. A text that isn't found is pushed as an empty string, not as an error.
int pushText(lua_State* L, std::uint32_t group, std::uint32_t table, std::uint32_t index) {
    CodeSource* code = call(L).codeSource;
    std::optional<std::string> text;
    if (code && index != 0) text = code->string(group, static_cast<std::uint16_t>(table), index - 1);
    lua_pushlstring(L, text ? text->data() : "", text ? text->size() : 0);
    return 1;
}

} // namespace

SimObject* personOnLot(const ScriptCall& call, std::int16_t id) {
    SimObject* object = call.world ? call.world->find(id) : nullptr;
    return object && isPerson(*object) ? object : nullptr;
}

SimObject& objectOrError(lua_State* L, std::int16_t id) {
    World* world = call(L).world;
    SimObject* object = world ? world->find(id) : nullptr;
    if (!object) gameError(L, kMissingObjectError, "Could not find object!");
    return *object;
}

SimObject& objectOrNamedError(lua_State* L, std::int16_t id) {
    World* world = call(L).world;
    SimObject* object = world ? world->find(id) : nullptr;
    if (!object) scriptCheckError(L, "Could not find object: %d", id);
    return *object;
}

const ObjectType& typeOrError(lua_State* L, std::uint32_t guid) {
    CodeSource* code = call(L).codeSource;
    const ObjectType* type = code ? code->objectType(guid) : nullptr;
    if (!type) gameError(L, kUnknownTypeError);
    return *type;
}

// The mask is bits 0 and 2: a value of 4 hides the object, a value of 2 doesn't.
bool isHidden(const SimObject& object) { return (object.objectData[kHiddenData] & 0b101) != 0; }

std::int16_t speciesOf(const SimObject& object) { return object.personData ? (*object.personData)[kSpeciesData] : 0; }

bool speciesPasses(std::uint32_t mask, std::int16_t species) {
    // Mask 6 passes species 1 and 2. The & 31 keeps the shift below 32, where it is defined, so
    // species 33 is treated as 1.
    return mask == 0 || (mask >> (static_cast<std::uint32_t>(species) & 31) & 1) != 0;
}

// The World's own set is asked first and needs no code source. A neighbor whose GUID or type can't
// be found counts as an ordinary one.
bool isFamilyTreeOnly(const World& world, CodeSource* code, std::int16_t neighbor) {
    if (world.familyTreeOnly.contains(neighbor)) return true;
    std::optional<std::uint32_t> guid = world.neighborGuid(neighbor);
    const ObjectType* type = code && guid ? code->objectType(*guid) : nullptr;
    // A definition of fewer than 10 words doesn't reach field 9 and so never counts as the family
    // tree kind.
    return type && type->definition.words.size() >= 10 &&
           definitionWord(type->definition, kKindWord) == kFamilyTreeKind;
}

int getObjectName(lua_State* L) {
    const std::string& name = objectOrError(L, argShort(L, 1)).definition.name;
    lua_pushlstring(L, name.data(), name.size());
    return 1;
}

int getObjectGroupId(lua_State* L) {
    // Pushed as signed, so a group with its top bit set reaches the script as a negative number.
    lua_pushnumber(L, static_cast<std::int32_t>(objectOrError(L, argShort(L, 1)).group));
    return 1;
}

int getObjectAttribute(lua_State* L) {
    lua_pushnumber(L, entryOrError(L, objectOrError(L, argShort(L, 1)).attributes, kIndexError, 2));
    return 1;
}

int setObjectAttribute(lua_State* L) {
    // entryOrError returns a reference into the live object, so the assignment changes it
    // directly. C++ evaluates the right side first: argument 3 is read before the object and the
    // index are checked.
    entryOrError(L, objectOrError(L, argShort(L, 1)).attributes, kIndexError, 2) = argShort(L, 3);
    return 0;
}

int getObjectSemiAttribute(lua_State* L) {
    lua_pushnumber(L, entryOrError(L, objectOrError(L, argShort(L, 1)).semiAttributes, kIndexError, 2));
    return 1;
}

int setObjectSemiAttribute(lua_State* L) {
    entryOrError(L, objectOrError(L, argShort(L, 1)).semiAttributes, kIndexError, 2) = argShort(L, 3);
    return 0;
}

int getObjectData(lua_State* L) {
    SimObject& object = objectOrError(L, argShort(L, 1));
    std::uint32_t index = indexArg(L, 2);
    // Unlike an attribute, an index past the end reads as 0.
    lua_pushnumber(L, index < object.objectData.size() ? object.objectData[index] : 0);
    return 1;
}

int setObjectData(lua_State* L) {
    SimObject& object = objectOrError(L, argShort(L, 1));
    std::uint32_t index = indexArg(L, 2);
    // A write past the end is dropped without an error.
    if (index < object.objectData.size()) object.objectData[index] = argShort(L, 3);
    return 0;
}

int getObjectIdInSlot(lua_State* L) {
    lua_pushnumber(L, entryOrError(L, objectOrError(L, argShort(L, 1)).slotContents, kSlotError, 2));
    return 1;
}

int getNumObjectArrays(lua_State* L) {
    lua_pushnumber(L, static_cast<double>(objectOrError(L, argShort(L, 1)).objectArrays.size()));
    return 1;
}

int getObjectArrayCopy(lua_State* L) {
    SimObject& object = objectOrError(L, argShort(L, 1));
    std::uint32_t array = static_cast<std::uint32_t>(argInt(L, 2));
    if (array >= object.objectArrays.size()) gameError(L, kArrayError);
    // The script gets a new table; changing it leaves the object's array as it was until
    // setObjectArray is called.
    return pushShorts(L, object.objectArrays[array]);
}

int setObjectArray(lua_State* L) {
    SimObject& object = objectOrError(L, argShort(L, 1));
    std::uint32_t array = static_cast<std::uint32_t>(argInt(L, 2));
    if (array >= object.objectArrays.size()) gameError(L, kArrayError);
    std::vector<std::int16_t>& values = object.objectArrays[array];
    // Emptied before argument 3 is looked at, so anything but a table leaves the array empty.
    values.clear();
    if (!lua_istable(L, 3)) return 0;
    // A nil key starts the traversal. Keys are ignored and lua_next promises no order, so the
    // values are stored in the order it meets them.
    lua_pushnil(L);
    while (lua_next(L, 3) != 0) {
        // Tested before the value is added: 32767 values fit and the next one stops the script,
        // with those already stored left in the array.
        if (values.size() >= kMostArrayValues) scriptCheckError(L, "Too many array values.");
        values.push_back(static_cast<std::int16_t>(argInt(L, -1)));
        // Removes the value but keeps the key, which lua_next needs to find the next pair.
        lua_pop(L, 1);
    }
    return 0;
}

int getObjectDefinitionField(lua_State* L) { return pushDefinitionField(L, argUnsigned(L, 1), argInt(L, 2)); }

// Scripts pass table, index and group in that order, while pushText takes the group first.
int getString(lua_State* L) { return pushText(L, argUnsigned(L, 3), argUnsigned(L, 1), argUnsigned(L, 2)); }

// Here argument 3 is an object type's GUID, and the text comes from that type's group.
int getStringBySelector(lua_State* L) {
    std::uint32_t guid = argUnsigned(L, 3);
    CodeSource* code = call(L).codeSource;
    const ObjectType* type = code ? code->objectType(guid) : nullptr;
    if (!type) {
        // The message takes 55 characters and its end mark, so it fits.
        char text[80];
        std::snprintf(text, sizeof text, "GetStringBySelector: no object type has GUID 0x%08X", guid);
        stopScript(text);
    }
    return pushText(L, type->group, argUnsigned(L, 1), argUnsigned(L, 2));
}

int getPersonMotive(lua_State* L) {
    SimObject& person = personOrError(L, argShort(L, 1));
    // As unsigned, a negative motive lies past the end and fails the same check.
    std::uint32_t motive = static_cast<std::uint32_t>(argInt(L, 2));
    if (motive >= person.motives.size()) gameError(L, kMotiveError);
    // Motives are stored as floats but scripts see whole numbers, cut toward zero: 49.9 reads as
    // 49 and -49.9 as -49.
    lua_pushnumber(L, std::trunc(person.motives[motive]));
    return 1;
}

int setPersonMotive(lua_State* L) {
    SimObject& person = personOrError(L, argShort(L, 1));
    std::uint32_t motive = static_cast<std::uint32_t>(argInt(L, 2));
    if (motive >= person.motives.size()) gameError(L, kMotiveError);
    person.motives[motive] = static_cast<float>(argInt(L, 3));
    return 0;
}

int pushPersonDataAt(lua_State* L, SimObject& person, int at) {
    // Read as 16 bits and then as unsigned: -1 becomes 65535, past the 256 entries, and reads as 0
    // without calling ensurePersonData.
    std::uint16_t index = static_cast<std::uint16_t>(argShort(L, at));
    lua_pushnumber(L, index < 256 ? person.ensurePersonData()[index] : 0);
    return 1;
}

void setPersonDataAt(lua_State* L, SimObject& person, int at) {
    std::uint16_t index = static_cast<std::uint16_t>(argShort(L, at));
    // The value is the argument right after the index.
    if (index < 256) person.ensurePersonData()[index] = argShort(L, at + 1);
}

int pushShorts(lua_State* L, const std::vector<std::int16_t>& values) {
    lua_newtable(L);
    for (std::size_t i = 0; i < values.size(); ++i) {
        lua_pushnumber(L, values[i]);
        // The value just pushed lies above the table, hence -2; lua_rawseti pops it again.
        lua_rawseti(L, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int getPersonData(lua_State* L) { return pushPersonDataAt(L, personOrError(L, argShort(L, 1)), 2); }

int setPersonData(lua_State* L) {
    setPersonDataAt(L, personOrError(L, argShort(L, 1)), 2);
    return 0;
}

// The instance keeps only the GUID, as a signed number with the same bits. The type is checked
// here and looked up again on each field read.
int newObjectDefinition(lua_State* L) {
    std::uint32_t guid = argUnsigned(L, 1);
    typeOrError(L, guid);
    return pushInstance(L, kDefinitionClass, static_cast<std::int32_t>(guid));
}

int definitionField(lua_State* L) {
    // Another class's instance also carries a number, which would otherwise be taken for a GUID.
    if (!isClassUserdata(L, 1, kDefinitionClass)) gameError(L, kUnknownTypeError);
    return pushDefinitionField(L, static_cast<std::uint32_t>(selfInstance(L)->value), argInt(L, 2));
}

} // namespace wrn::sim::lua_detail

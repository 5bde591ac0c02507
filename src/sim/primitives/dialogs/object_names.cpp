/*
 * Finds the names shown for neighbors and objects, preferring a name given on this lot over the
 * catalog text of the type. Names given on the lot sit in the World's maps under the neighbor's
 * id, while catalog texts are reached from a GUID through its type's group and definition. A
 * missing text becomes an empty string, whereas a missing neighbor gives no result at all, so
 * callers can tell the two apart.
 */
#include "sim/primitives/dialogs/object_names.h"

#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/vm/vm.h"

namespace wrn::sim::vm_detail {

namespace {

constexpr std::size_t kFirstNameText = 0;
constexpr std::size_t kSurnameText = 2;
constexpr std::size_t kNamedDefinitionWords = 10; // a shorter definition names no type of its own

// The definition's catalog word chooses the set of texts and index the entry in it; a missing
// entry reads as empty.
std::string catalogText(CodeSource& code, const ObjectType& type, std::size_t index) {
    return code.catalogString(type.group, definitionWord(type.definition, kCatalogTextsWord), index).value_or("");
}

// The pointer leads into the map itself and holds only until that entry is removed. An empty given
// name is still found, and so replaces the catalog's.
const std::string* givenName(const std::map<std::int16_t, std::string>& names, std::int16_t neighbor) {
    auto found = names.find(neighbor);
    return found != names.end() ? &found->second : nullptr;
}

} // namespace

std::optional<std::pair<std::string, std::string>> neighborNames(const World& world, CodeSource& code,
                                                                 std::int16_t neighbor) {
    const SavedNeighbor* record = world.neighbor(neighbor);
    if (!record) return std::nullopt;
    std::pair<std::string, std::string> names;
    // A neighbor whose type isn't known still gets a result, with both names empty unless the lot
    // has given some.
    if (const ObjectType* type = code.objectType(record->guid)) {
        names.first = catalogText(code, *type, kFirstNameText);
        names.second = catalogText(code, *type, kSurnameText);
    }
    // The two names are replaced independently, so a given first name can stand beside the
    // catalog's surname.
    if (const std::string* first = givenName(world.firstNames, neighbor)) names.first = *first;
    if (const std::string* surname = givenName(world.surnames, neighbor)) names.second = *surname;
    return names;
}

std::string fullName(const std::string& first, const std::string& last) {
    if (first.empty()) return last;
    if (last.empty()) return first;
    return first + " " + last;
}

std::string Execution::catalogName(std::uint32_t guid) {
    const ObjectType* type = code.objectType(guid);
    return type ? catalogText(code, *type, kFirstNameText) : std::string();
}

std::string Execution::objectName(const SimObject& object) {
    if (worldOrNull) {
        std::int16_t neighbor = worldOrNull->neighborIdOf(object);
        // Id 0 means the object is no neighbor. Only the first name is used, never the surname.
        if (neighbor != 0)
            if (const std::string* first = givenName(worldOrNull->firstNames, neighbor)) return *first;
    }
    // A short definition is looked up under GUID 0 instead of one of its own; if no type answers
    // to that, the name is empty.
    const bool named = object.definition.words.size() >= kNamedDefinitionWords;
    return catalogName(named ? guidOf(object.definition) : 0);
}

std::optional<std::pair<std::string, std::string>> Execution::neighborNames(std::int16_t neighbor) {
    if (!worldOrNull) return std::nullopt;
    // The qualifier is needed: inside the class the plain name would find this member and not the
    // free function.
    return vm_detail::neighborNames(*worldOrNull, code, neighbor);
}

} // namespace wrn::sim::vm_detail

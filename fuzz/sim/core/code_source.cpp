/*
 * Puts the input in a file, indexes it as a package and queries an IndexCodeSource over that
 * index. Keys are gathered from the index first, askAbout puts each one to the lookups, and
 * askAboutTypes then walks the object types. Input the index doesn't take ends the run early.
 * After that an exception fails the run, apart from the one askAbout catches.
 */
#include "content/install/resource_index.h"
#include "sim/core/index_code_source.h"

#include "fuzz_target.h"
#include "input_file.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// The input as the one package of a code source's index. Every question about a resource it holds must answer,
// empty where the resource can't be read; only everyGroupResource may throw, and only a read's runtime error.
namespace {

constexpr std::size_t kAskedResources = 256; // each question walks the index, so asking about all would be slow

// A key goes to every lookup whatever its type, so each lookup also meets ids that may hold no
// resource of its kind. The answers are dropped, as the calls only have to return.
void askAbout(wrn::sim::IndexCodeSource& source, const wrn::dbpf::ResourceKey& key) {
    // Lookups by id take 16 bits, so instance 0x12345 is asked as 0x2345, while image gets the
    // whole instance.
    auto id = static_cast<std::uint16_t>(key.instance);
    source.behavior(key.group, id);
    source.interactionTable(key.group, id);
    source.constants(key.group, id);
    source.semiGlobalGroup(key.group);
    source.string(key.group, id, 0);
    source.stringDescription(key.group, id, 1);
    source.catalogString(key.group, id, 0);
    source.interactionString(key.group, id, 0);
    source.strings(key.type, key.group, id, false);
    source.image(key.group, key.instance, 256);
    source.ageData(key.group);
    source.characterResource(key.type, key.group);
    source.groupResources(key.type, key.group);
    source.behaviorByName(key.group, "tree");
    try {
        source.everyGroupResource(key.group);
    } catch (const std::runtime_error&) {
    }
}

void askAboutTypes(wrn::sim::IndexCodeSource& source) {
    std::vector<std::uint32_t> guids = source.objectTypeGuids();
    for (std::uint32_t guid : guids) {
        const wrn::sim::ObjectType* type = source.objectType(guid);
        wrn::fuzz::require(type != nullptr, "a listed GUID without a type");
        source.objectFunctions(*type);
        source.multiTileMaster(*type);
        for (const wrn::sim::ObjectType* part : source.multiTileParts(*type))
            wrn::fuzz::require(part != nullptr, "a multi-tile part without a type");
        // The count may be higher than the number of slots listed, but not lower.
        wrn::fuzz::require(type->containerSlotCount >= type->containerSlots.size(),
                           "more container slots than counted");
    }
    source.objectDefinitionGuids();
    source.tunings();
    source.globalSlots();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One InputFile serves every input of the process, and hold() gives the path the index opens.
    static wrn::fuzz::InputFile input("code-source");
    const std::filesystem::path& package = input.hold(data, size);
    wrn::content::ResourceIndex index;
    try {
        if (!index.addPackage(package)) return 0;
    } catch (const std::runtime_error&) {
        return 0;
    }
    wrn::sim::IndexCodeSource source(index);
    // Keys are copied out before the first question, so the source isn't queried while this loop
    // walks the index.
    std::vector<wrn::dbpf::ResourceKey> keys;
    for (const wrn::content::ResourceIndex::Resource* resource : index.resources()) {
        // Tested before the push, so the list stops at exactly 256 keys.
        if (keys.size() == kAskedResources) break;
        keys.push_back(resource->entry.key);
    }
    for (const wrn::dbpf::ResourceKey& key : keys)
        askAbout(source, key);
    askAboutTypes(source);
    return 0;
}

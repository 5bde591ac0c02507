/*
 * Puts the input in a file, since the loaders take a path, and runs four loaders on it in turn.
 * Definitions and scripts may throw a runtime_error, each in its own try block so that one failing
 * doesn't skip the rest.
 */
#include "content/wants/object_scripts.h"
#include "content/wants/wants.h"

#include "fuzz_target.h"
#include "input_file.h"

#include <stdexcept>

// Any package gives definitions, tuning, trees and scripts or the package reader's error, and trees with nodes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static wrn::fuzz::InputFile file("wants");
    const std::filesystem::path& path = file.hold(data, size);
    try {
        wrn::content::WantDefinitions wants = wrn::content::loadWantDefinitions(path);
        for (const auto& [id, definition] : wants.definitions)
            wrn::fuzz::require(definition.id == id, "a definition stored under another id");
    } catch (const std::runtime_error&) {
    }
    // Tuning and trees are loaded outside any try block, so an exception from either fails the
    // run.
    wrn::content::loadWantTuning(path);
    for (const wrn::want_trees::Tree& tree : wrn::content::loadWantTrees(path))
        wrn::fuzz::require(!tree.nodes.empty(), "a tree without nodes was kept");
    try {
        wrn::content::loadObjectScripts(path);
    } catch (const std::runtime_error&) {
    }
    return 0;
}

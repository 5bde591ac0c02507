#pragma once

#include "seed_sink.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The normal build's programs of every target and of every seed generator, each entry found by its target's name.
namespace wrn::fuzz {

using Target = int (*)(const std::uint8_t* data, std::size_t size);
using SeedWriter = void (*)(SeedSink& seeds);

template <class Entry> struct Named {
    std::string_view name;
    Entry entry;
};

// Both written by CMake from the targets fuzz/CMakeLists.txt declares.
const std::vector<Named<Target>>& namedTargets();
const std::vector<Named<SeedWriter>>& namedSeedWriters();

template <class Entry> Entry findNamed(const std::vector<Named<Entry>>& table, std::string_view name) {
    for (const Named<Entry>& named : table)
        if (named.name == name) return named.entry;
    return nullptr;
}

// Writes a generator's seeds into `folder`, replacing what was there; the exit status of the program.
int writeSeedsInto(const char* program, const char* folder, SeedWriter write);

} // namespace wrn::fuzz

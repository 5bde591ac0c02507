#pragma once

#include "scene/assets/assets.h"
#include "support/scene_install.h"

#include <memory>
#include <string_view>
#include <vector>

namespace wrn::test {

// Opens the install with the downloads written so far as the run's download set, none left from another test.
inline std::unique_ptr<scene::Assets> openAssets(const SceneInstall& install) {
    install.loadDownloads();
    return std::make_unique<scene::Assets>(install.install());
}

// The bytes the index reads for the key; empty when it has none.
inline std::vector<std::uint8_t> readKey(content::ResourceIndex& index, const dbpf::ResourceKey& key) {
    const content::ResourceIndex::Resource* found = index.find(key);
    return found ? index.read(*found) : std::vector<std::uint8_t>{};
}

inline std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// A resource whose bytes tell which package it came from.
inline SceneResource taggedResource(const dbpf::ResourceKey& key, std::string_view tag) { return {key, bytesOf(tag)}; }

} // namespace wrn::test

#include "content/catalog/scripted_textures.h"

#include "fuzz_target.h"

#include <string_view>

// Any material script scans without reading past the text, for both script names.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (std::string_view script : {"NHoodRoadMaterial", "LotSkirtRoadMaterialInstance"}) {
        std::map<std::string, std::string> textures;
        wrn::content::detail::scanMaterialScript(text, script, textures);
        for (const auto& [material, texture] : textures)
            wrn::fuzz::require(!material.empty() && !texture.empty(), "an empty word was kept");
    }
    return 0;
}

#pragma once

#include "formats/package/dbpf_package.h"
#include "formats/picture/pixels.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>

// The save folder's "Thumbnails"/"ObjectThumbnails.package": pictures of buy-mode objects by GUID and model.
namespace wrn::content {

inline constexpr std::uint32_t kObjectPictureType = 0xAC2950C1;

class ObjectThumbnails {
public:
    // Never throws: a missing or unreadable file gives an empty cache.
    explicit ObjectThumbnails(std::filesystem::path path);

    // The CRC-32 of the GUID in signed decimal and the lower-cased model name; none for an empty or
    // "embedded" model.
    static std::optional<std::uint32_t> key(std::uint32_t guid, const std::string& model);
    // The key of a recoloured object: GUID, model without a trailing "_cres", subset and material.
    static std::uint32_t colourKey(std::uint32_t guid, const std::string& model, const std::string& subset,
                                   const std::string& material);

    std::optional<tga::Pixels> picture(std::uint32_t guid, const std::string& model, std::uint32_t maxSide);
    // Under the GUID as instance-high, else under instance-high 0.
    std::optional<tga::Pixels> pictureAt(std::uint32_t guid, std::uint32_t key, std::uint32_t maxSide);
    // Appends a drawn picture to the file (never created here) and reopens it; false when not kept.
    bool store(std::uint32_t guid, std::uint32_t key, const tga::Pixels& picture);

    std::filesystem::path path;
    std::optional<dbpf::Package> package;
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::size_t> entries; // (instance, instance-high)
};

} // namespace wrn::content

/*
 * Encodes one tiny picture and stores it under covering, fence and object keys in two packages
 * that differ in index version, as seeds for the thumbnail target.
 */
#include "content/catalog/covering_colors.h"
#include "content/catalog/object_thumbnails.h"
#include "formats/picture/jpeg_alpha.h"
#include "seed_sink.h"
#include "support/raw_package.h"

// Caches of both index widths with a covering picture under each key form, an id picture and an object picture.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // The alpha bytes of the four pixels are 255, 0, 128 and 255, so the JPEG carries opaque,
    // clear and half-clear parts.
    wrn::tga::Pixels pixels{2, 2, {200, 10, 10, 255, 10, 200, 10, 0, 10, 10, 200, 128, 90, 90, 90, 255}};
    std::vector<std::uint8_t> jpeg = wrn::image::encodeJpegWithAlpha(pixels);
    for (std::uint32_t minor : {1u, 2u}) {
        wrn::test::RawPackageBuilder builder;
        builder.indexMinorVersion = minor;
        // The records given in braces also set a fourth key number, which index 7.2 has a field
        // for and 7.1 lacks.
        builder
            .add({content::kFloorPictureType,
                  0xFFFFFFFF,
                  content::nameHash32("00001a2b"),
                  content::nameHash24("00001a2b"),
                  jpeg,
                  {},
                  {}})
            .add(content::kWallPictureType, 7, content::nameHash32("floor"), jpeg)
            .add(content::kFencePictureType, 7, 5, jpeg)
            .add({content::kObjectPictureType, 0xFFFFFFFF, 9, 5, jpeg, {}, {}});
        seeds.add(minor == 2 ? "wide.package" : "narrow.package", builder.build());
    }
}

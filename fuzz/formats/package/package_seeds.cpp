/*
 * Makes packages in two ways: the raw builder lays out entries as told, while the last seed goes
 * through writeImage, the writer that the package target also uses to rewrite its input.
 */
#include "formats/package/package_image.h"
#include "formats/package/qfs.h"
#include "seed_sink.h"
#include "support/raw_package.h"
#include "support/stored_resources.h"

// Small packages of each index width, with and without a compression directory, in and out of data order.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    using test::RawPackageBuilder;
    RawPackageBuilder plain;
    plain.add(1, 2, 3, test::bytesOf("resource bytes")).add(1, 2, 4, test::bytesOf("more"));
    seeds.add("plain.package", plain.build());

    RawPackageBuilder wide;
    // Set for this package because its entry also has a high instance half.
    wide.indexMinorVersion = 2;
    wide.add({.type = 7,
              .group = 8,
              .instance = 9,
              .instanceHigh = 10,
              .bytes = test::bytesOf("wide entry"),
              .offset = {},
              .size = {}});
    // The directory is present but lists nothing.
    wide.addCompressionDirectory({});
    seeds.add("wide.package", wide.build());

    // A run of 120 equal bytes packs well. The directory must give that same 120 as the unpacked
    // size, and it names instance 1 only, since instance 2 is stored plain.
    std::vector<std::uint8_t> unpacked(120, 'z');
    RawPackageBuilder packed;
    packed.add(0x20, 0x30, 1, qfs::compress(unpacked)).add(0x20, 0x30, 2, test::bytesOf("plain"));
    packed.addCompressionDirectory({{.type = 0x20, .group = 0x30, .instance = 1, .decompressedSize = 120}});
    seeds.add("compressed.package", packed.build());

    RawPackageBuilder empty;
    seeds.add("empty.package", empty.build());

    dbpf::PackageImage image;
    image.header = {'D', 'B', 'P', 'F', 1, 0, 0, 0, 2};
    image.resources = {test::plainResource(1, "first"), test::packedResource(2, 200),
                       test::plainResource(3, "wide", 5)};
    // The bytes of resource 2 lie first, then those of 0 and 1, while the resources themselves
    // stay listed as 0, 1, 2.
    image.dataOrder = {2, 0, 1};
    image.directoryIndexPlace = 1;
    image.directoryDataPlace = 3;
    // Only the packed resource belongs in the directory. Its key is read from the list, so the
    // resources have to be filled in first.
    image.directoryKeys = {image.resources[1].key};
    seeds.add("image-out-of-order.package", dbpf::writeImage(image));
}

#include "seed_sink.h"

#include "support/font_files.h"

#include <string>

// A Type 1 face wrapped with one mask, and files that are no ".mxf" or hold no font.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("type_one.mxf", wrn::test::mxfFile(wrn::test::nimbusSans(), 0xC3));
    const std::string pfa = "%!PS-AdobeFont-1.0: Tiny\n";
    seeds.add("truncated_type_one.mxf",
              wrn::test::mxfFile(std::span(reinterpret_cast<const std::uint8_t*>(pfa.data()), pfa.size()), 0x5A));
    seeds.add("nine_bytes.mxf", "MXFN12345");
    seeds.add("other_magic.mxf", "MXFX12345%!PS");
}

/*
 * Feeds the script parser well-formed, oddly spaced, deeply nested and cut-off scripts.
 */
#include "seed_sink.h"

#include <string>

// Small scripts with every value form, entities, comments and nested child lists.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("panel.uiscript", "# panel\r\n"
                                "<LEGACY clsid=GZWinGen iid=IGZWinGen id=0x00001000 area=(0,0,640,480)\n"
                                "  fillcolor={ff,80,40} caption=\"Save &amp; quit &lt;now&gt;\" tipflag=yes>\n"
                                "<CHILDREN>\n"
                                "<LEGACY id=-12 text=\"&quot;a&apos;\"next=1 empty= gap =2>\n"
                                "<CHILDREN junk><LEGACY></CHILDREN>\n"
                                "</CHILDREN>\n");
    // No window here is closed or wrapped in a child list, and the lists hold a trailing comma and
    // an empty middle item.
    seeds.add("siblings.uiscript", "<LEGACY a=1><LEGACY b={1,2,}><LEGACY c=(3,,4)>");
    // Builds 64 windows, each inside the last one's child list; the innermost list is empty, which
    // brings the target's walk to depth 65, the most it accepts.
    std::string deep;
    for (int level = 0; level < 64; ++level)
        deep += "<LEGACY><CHILDREN>";
    for (int level = 0; level < 64; ++level)
        deep += "</CHILDREN>";
    seeds.add("deep.uiscript", deep);
    seeds.add("unterminated.uiscript", "<LEGACY a=\"open>");
}

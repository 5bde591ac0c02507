/*
 * Registers six starter scripts with the seed sink, each written so that its commands reach a
 * different group of the build script readers. The fuzz target is given only bytes, not the seed's
 * name, and runs every reader over the same text, so a seed also shows each reader commands meant
 * for the others.
 */
#include "seed_sink.h"

// One small text of each build script, with comments, quotes and carriage returns.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // Line ends are mixed on purpose to be met in one text: the first lines end in CRLF, those
    // from the thumbnail on in a bare LF.
    seeds.add("walls.txt", "# walls\r\ncatalogTextResource WallTexts 4\r\nbuildTipIndices 1 2\r\nwall 12\r\n"
                           "thumbnailResource 2 0x7F000010 0x20\ncatalogTextIndex 3 5\nverticalSpan floortoroof\n"
                           "deleteTool roof\nmayCutAway false\nwallThickness none\ndefaultPattern \"Brick#1\"\n"
                           "stageWall\nnotInCatalog\n");
    seeds.add("patterns.txt", "floorPattern Marble\nmaterial floor_marble\nwallPattern Brick\nmaterial wall_brick\n"
                              "roofPattern 7\nrooftop a\nroofunder b\nroofedges c\nrooftrim d\n");
    seeds.add("fences.txt", "catalogTextResource FenceTexts 2\nfence 3\ncatalogTextIndex 1\nnotInCatalog\n"
                            "fenceArch 4\narchCenterModel c\narchEastModel e\narchWestModel w\narchPostModel p\n");
    // The two support objects are spelled 0x1F and 017, one with a hex prefix and one with a bare
    // leading zero, so number reading meets both forms.
    seeds.add("deckfoundations.txt", "buildTipIndices 2 3\ndeck 3\nwallStyle 301\nfloorPattern Wood\n"
                                     "supportLayout legs-corners-floodfill\nsupportObject 0x1F\n"
                                     "supportObjectUpperLevel 017\ncatalogTextIndex 4 6\nstage 5\npool 6\n"
                                     "foundation 7\n");
    // Keywords here are mostly lower case where other seeds use camel case, and the object ids
    // come both as bare hex digits and with a 0x prefix.
    seeds.add("fireplaces.txt", "CatalogTextResource FireTexts 1\nbuildtipindex 2\nfireplace 1\nmantle m\n"
                                "chimneyhearth h\nchimneytop t\nchimneytopfp f\nchimneyfoundation c\n"
                                "catalogtextindex 3\nmodularstairs 10\nobjectid landing 1A2B3C4D\n"
                                "objectid step 0x10\nnotincatalog\n");
    seeds.add("tools.txt", "usertoolproxy 0xAAE62C5B\nthumbnailresource 0x10 17\ncatalogtextresource T 3\n"
                           "sculptbrush Soft\noperationname smoothen\nprofiletextureid 0x30\n"
                           "sculptbrushstrength 0.35\nbuildtipindex 3\n");
}

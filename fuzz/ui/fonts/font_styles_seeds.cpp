/*
 * Supplies styles tables that range from a single quoted entry to entries with missing, malformed
 * and out-of-range values.
 */
#include "seed_sink.h"

// The styles table's lines: quoting, flags, ids, comments, sizes and the values past their limits.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("cheat_console.ini", "[Font Styles]\nCheatConsole = \"Lucida Console\", \"10\", \"\", 0x00000000\n");
    seeds.add("faces_and_flags.ini", "; the game's styles\r\n[Font Styles]\r\n"
                                     "default = \"Noto Sans, Arial\", 11\r\n"
                                     "title = Noto Sans, 14, bold | linespacing=3\r\n"
                                     "tip = Noto Sans, 9, italic|under|strike|shadow, 0x1234\r\n"
                                     "note = Noto Sans, 9, bold ; , 0x77\r\n"
                                     "lonely = Noto Sans\r\n");
    // One entry comes before any section and one sits in a foreign section; the lower-case header
    // holds nothing but a commented-out line.
    seeds.add("sections.ini", "early = Noto Sans, 9\n[Other]\nelsewhere = Noto Sans, 9\n[font styles]\n;x = a, 1\n");
    // The target demands sizes from 1 to 2048, so 0, -5 and 3000 lie outside, and the thirty-digit
    // number overflows even 64 bits.
    seeds.add("sizes.ini",
              "[Font Styles]\na = Noto Sans, 0\nb = Noto Sans, -5\nc = Noto Sans, x\n"
              "d = Noto Sans, 3000\ne = Noto Sans, 123456789012345678901234567890\nf = Noto Sans, 12abc\n");
    // The target accepts width scales above 0 and up to 16, so xscale is tried at 0, at 16 and at
    // 17.
    seeds.add("limits.ini", "[Font Styles]\na = Noto Sans, 10, linespacing=3000\nb = Noto Sans, 10, charspacing=-3000\n"
                            "c = Noto Sans, 10, xscale=0\nd = Noto Sans, 10, xscale=17\ne = Noto Sans, 10, yscale=abc\n"
                            "f = Noto Sans, 10, xscale=16\n");
    seeds.add("sharing.ini", "[Font Styles]\nfirst = Noto Sans, 12\nsecond = Noto Sans, 12, charspacing=2\n"
                             "own = Noto Sans, 12, private | linespacing=7\n");
}

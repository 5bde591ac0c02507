/*
 * Gives the screen target one nested panel and two lone text windows, with captions that test
 * wrapping and the mapping from mouse points to byte indexes.
 */
#include "seed_sink.h"

// Scripts made from the keys the Screen reads, one kind of window each, with children that narrow the wrap.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // The captions mix leading spaces, blank lines and a two-byte character, so the target's index
    // check meets both line starts and a continuation byte.
    seeds.add("panel.uiscript",
              "<LEGACY clsid=GZWinGen iid=IGZWinGen id=0x1000 area=(0,0,300,200) winflag_visible=yes paint=no\n"
              "  winflag_pbuff=yes winflag_pbufftrans=yes image={7F001234,5} caption=\"Panel\">\n"
              "<CHILDREN>\n"
              "<LEGACY iid=IGZWinBtn id=2 area=(10,10,90,30) style=radiocheck btnclicksnd={1,2,ABCD} tips=yes\n"
              "  tiptext=\"Tip|Body\" captionres={7F001234,00420002} colorfonthilited=(255,0,0) showcaption=yes>\n"
              "<LEGACY iid=IGZWinText id=3 area=(10,40,190,120) wrapped=yes align=centertop gutters=(3,4)\n"
              "  forecolor=(0,255,0) caption=\"  two leading spaces, then words that wrap\n\nand a paragraph\">\n"
              "<CHILDREN><LEGACY area=(120,0,140,80)></CHILDREN>\n"
              "<LEGACY iid=IGZWinTextEdit id=4 area=(10,130,190,190) wrapped=yes highlightcolor=(1,2,3)\n"
              "  caretcolor=(4) initvalue=\"caf\xC3\xA9 line one\nline two is longer than the box\n\n\">\n"
              "<LEGACY iid=IGZWinFlatRect winflag_mousetrans=yes clsid=0x0C683787 caption=Flat>\n"
              "</CHILDREN>\n");
    // The caption is four bytes, and index 2, inside the two-byte character, is no character
    // boundary. The z is not a hex digit, so it ends the escape before it.
    seeds.add("one_line.uiscript", "<LEGACY iid=IGZWinText area=(0,0,40,20) align=rightbottom caption=\"a\xC3\xA9z\">");
    seeds.add("empty_caption.uiscript", "<LEGACY iid=IGZWinTextEdit wrapped=yes area=(0,0,5,5) initvalue=\"\">");
}

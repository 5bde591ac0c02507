/*
 * Supplies one XML tree that gives the parser both nested nodes and several spellings of the same
 * kind of value.
 */
#include "seed_sink.h"

// A tree with every property and condition group, a comment and a left-out second root.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    // The values include a hexadecimal id, a negative number in an unsigned element, text with
    // spaces around it, and both True and true. Some ads groups are empty, and one range has only
    // a min. The first root has two children, one of them a self-closing element; the second root
    // has a child too, so leaving it out means skipping a whole subtree.
    seeds.add("tree.xml",
              "<?xml version=\"1.0\"?>\n<wantTree>\n<AnyUint32 key=\"id\">0x10</AnyUint32>\n"
              "<AnyString key=\"folder\"> Career </AnyString>\n<!-- a comment -->\n"
              "<wantNode>\n<AnyUint32 key=\"wantId\">7</AnyUint32>\n<AnyUint32 key=\"id\">-2</AnyUint32>\n"
              "<AnyBoolean key=\"visible\">True</AnyBoolean>\n<AnyBoolean key=\"regeneration\">true</AnyBoolean>\n"
              "<AnyUint32 key=\"lifetime\">48</AnyUint32>\n<AnyUint32 key=\"objectField\">1</AnyUint32>\n"
              "<AnyUint32 key=\"integerField\">2</AnyUint32>\n<AnyBoolean key=\"inheritSubject\">True</AnyBoolean>\n"
              "<AnySint32 key=\"minScore\">-5</AnySint32>\n<AnySint32 key=\"maxScore\">900</AnySint32>\n"
              "<ads key=\"age\" weight=\"1\" superZero=\"True\"><range min=\"1\" max=\"2\" index=\"3\"/>"
              "<bool key=\"adult\" value=\"True\"/></ads>\n"
              "<ads key=\"aspiration\" weight=\"2\"><bool key=\"fortune\" value=\"true\"/></ads>\n"
              "<ads key=\"mood\"></ads><ads key=\"personality\"></ads><ads key=\"relationship\"></ads>\n"
              "<ads key=\"aspirationScore\"></ads><ads key=\"personData\"><range min=\"4\"/></ads>\n"
              "<wantNode><AnySint32 key=\"scoreOverride\">12</AnySint32></wantNode>\n<wantNode/>\n"
              "</wantNode>\n<wantNode><wantNode></wantNode></wantNode>\n</wantTree>\n");
}

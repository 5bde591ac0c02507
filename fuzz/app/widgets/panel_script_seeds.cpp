#include "seed_sink.h"

#include "support/panel_scripts.h"

// A dialog with one child of each kind the fills tell apart, the option row script, and a list window of rows.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    seeds.add("dialog.uiscript",
              "<LEGACY iid=IGZWinGen id=0x1000 area=(0,0,300,200) winflag_visible=yes>\n"
              "<CHILDREN>\n"
              "<LEGACY iid=IGZWinBMP id=1 area=(0,0,10,10) transparentbkg=no fillcolor=(300,20,10)>\n"
              "<LEGACY iid=IGZWinBMP id=2 transparentbkg=yes fillcolor=(1,2,3)>\n"
              "<LEGACY iid=IGZWinBMP id=3 transparentbkg=no fillcolor=(1,2,3) "
              "image={499db772,e9f50525}>\n"
              "<LEGACY iid=IGZWinBMP id=4 transparentbkg=no fillcolor=(1,2,3,4)>\n"
              "<LEGACY iid=IGZWinGen id=5><CHILDREN><LEGACY iid=IGZWinBMP transparentbkg=no "
              "fillcolor=(9,9,9)></CHILDREN>\n"
              "</CHILDREN>\n");
    seeds.add("option_row.uiscript", wrn::test::panels::optionRowScriptText());
    seeds.add("list.uiscript", "<LEGACY iid=IGZWinGen area=(0,0,160,40) winflag_visible=yes>\n"
                               "<LEGACY iid=IGZWinBtn area=(0,0,1,1)><LEGACY iid=IGZWinBtn area=(0,0,1,1)>\n");
}

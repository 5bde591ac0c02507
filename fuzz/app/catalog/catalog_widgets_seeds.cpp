#include "seed_sink.h"

#include "support/lot_ui_scripts.h"

#include <array>
#include <string>

// Each of the catalog widgets' five scripts as the tests write them, after the byte that picks its place.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace lotUi = wrn::test::lot_ui;
    const std::array<std::string, 5> texts{
        lotUi::catalogWindowText(0x898F42CD, 92, 140, true), lotUi::catalogScriptText(lotUi::kCellScript),
        lotUi::catalogScriptText(lotUi::kPopupScript), lotUi::catalogScriptText(lotUi::kSwatchScript),
        lotUi::catalogScriptText(lotUi::kDesignScript)};
    for (std::size_t i = 0; i < texts.size(); ++i)
        seeds.add("catalog_" + std::to_string(i) + ".uiscript", std::string(1, static_cast<char>(i)) + texts[i]);
}

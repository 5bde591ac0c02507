#include "seed_sink.h"

#include "support/dialog_scripts.h"

#include <string>

// Each dialog script as the tests write it, after the byte that picks it.
void wrn::fuzz::writeSeeds(SeedSink& seeds) {
    namespace dialogs = wrn::test::dialogs;
    seeds.add("baby_names.uiscript", std::string(1, '\0') + dialogs::babyNamesScriptText());
    seeds.add("phone_book.uiscript", std::string(1, '\1') + dialogs::phoneBookScriptText());
    seeds.add("small_cells.uiscript", std::string(1, '\1') + dialogs::phoneBookScriptText({100, 40, true, true}));
    seeds.add("type_picker.uiscript", std::string(1, '\3') + dialogs::typePickerScriptText());
}

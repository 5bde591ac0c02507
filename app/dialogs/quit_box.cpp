/*
 * Puts together a question box of two or three buttons with texts from the UI data and opens it
 * through DialogBox. The two flags are settled first, since they choose both the message and the
 * buttons.
 */
#include "app/dialogs/quit_box.h"

#include <string>
#include <vector>

namespace app {
namespace {

constexpr std::uint8_t kLanguage = 1;

std::string line(wrn::content::UiData& uiData, std::uint32_t instance, std::uint32_t number) {
    return uiData.text(QuitBox::kTextGroup, instance << 16 | number, kLanguage);
}

std::uint32_t messageLine(bool offerSaving, bool leaving) {
    if (leaving) return 5;
    return offerSaving ? 7 : 3;
}

} // namespace

std::int32_t QuitBox::open(wrn::ui::Screen& screen, wrn::content::UiData& uiData, int width, int height,
                           bool offerSaving, bool leavingLot) {
    // Leaving a lot brings the third button even when offerSaving is false.
    offersSaving = offerSaving || leavingLot;
    leaving = leavingLot;
    std::vector<DialogBox::Button> buttons = {{kYes, line(uiData, kButtonTexts, 3)},
                                              {kNo, line(uiData, kButtonTexts, 4)}};
    if (offersSaving) buttons.push_back({kCancel, line(uiData, kButtonTexts, 2)});
    return box.open(screen, width, height, line(uiData, kTitles, kTitleLine),
                    line(uiData, kMessages, messageLine(offersSaving, leaving)), buttons, std::nullopt);
}

} // namespace app

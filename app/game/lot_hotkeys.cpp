/*
 * Decides what a key pressed on a lot does by testing rows in order, the first match winning. When
 * the lot is played and no dialog is open, lotHotkey asks playedLotHotkey first; then it applies
 * the rules that drop keys and leaves the rest to the lot view. The result only names the effect,
 * but wallKeyTook may act on the key when it is called, so its place among the rows matters.
 */
#include "app/game/lot_hotkeys.h"

#include <initializer_list>

namespace app {
namespace {

using wrn::platform::Key;

bool oneOf(Key key, std::initializer_list<Key> keys) {
    for (const Key k : keys)
        if (key == k) return true;
    return false;
}

// The rows that need a played lot and no open dialog.
LotHotkey playedLotHotkey(const wrn::platform::Event& event, const LotKeyState& state,
                          const std::function<bool()>& wallKeyTook) {
    const Key key = event.key;
    const bool handMode = state.mode && state.holding;
    if (key == Key::Delete && !event.repeat && handMode) return LotHotkey::sellHeld;
    if (key == Key::Escape && handMode) return LotHotkey::cancelHand;
    // Shift isn't tested, so Shift+L can still give dayNight.
    const bool plain = !event.repeat && !event.ctrl && !event.alt;
    if (plain && wallKeyTook()) return LotHotkey::wallKey;
    if (plain && key == Key::L) return LotHotkey::dayNight;
    if (plain && state.mode) {
        if (key == Key::H) return LotHotkey::lotAction21;
        if (oneOf(key, {Key::T, Key::G})) return LotHotkey::lotCamera;
        if (oneOf(key, {Key::R, Key::E, Key::J})) return LotHotkey::buyTool;
    }
    if (event.ctrl && !event.shift && !event.alt && state.mode) {
        if (oneOf(key, {Key::Y, Key::Z})) return LotHotkey::undoHand;
        if (key == Key::F && !event.repeat) return LotHotkey::floorSwitch;
    }
    // A repeat is dropped here, so holding comma turns the held object once per press.
    if (oneOf(key, {Key::Comma, Key::Period}) && handMode) return event.repeat ? LotHotkey::none : LotHotkey::turnHand;
    // Here lotView means that no row matched; lotHotkey compares against it and goes on to its own
    // rules.
    return LotHotkey::lotView;
}

} // namespace

LotHotkey lotHotkey(const wrn::platform::Event& event, const LotKeyState& state,
                    const std::function<bool()>& wallKeyTook) {
    if (state.played && !state.dialog)
        if (const LotHotkey row = playedLotHotkey(event, state, wallKeyTook); row != LotHotkey::lotView) return row;
    const bool turnKey = oneOf(event.key, {Key::Comma, Key::Period});
    // Ctrl+Z with a dialog open ends here as none, since the undo row was skipped.
    if (state.dialog && (turnKey || oneOf(event.key, {Key::X, Key::Z, Key::KeypadPlus, Key::KeypadMinus})))
        return LotHotkey::none;
    if (!state.dialog && event.repeat && turnKey) return LotHotkey::none;
    return LotHotkey::lotView;
}

} // namespace app

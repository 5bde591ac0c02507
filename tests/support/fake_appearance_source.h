/*
 * Supplies a dialog with callbacks that look up hairs, pictures, tones and overlays in maps a test
 * fills, and that log their arguments for the test to compare afterwards. source() and lister()
 * capture the object's address, so it has to stay alive and in place for as long as the dialog can
 * call them. The maps are searched at each call, so entries added after source() or lister() still
 * count.
 */
#pragma once

// A Change Appearance hair source and overlay lister that answer from tables and record every call. Needs wrn_app.

#include "app/dialogs/change_appearance_dialog.h"
#include "formats/picture/pixels.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace wrn::test {

class FakeAppearanceSource {
public:
    using Dialog = app::ChangeAppearanceDialog;
    using Link = scenegraph::Link;
    using Key = std::tuple<std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t>;

    // Equality is defaulted so that a test can compare a whole list of calls at once.
    struct ColourCall {
        std::string colour;
        bool exact = false;
        bool operator==(const ColourCall&) const = default;
    };
    struct OutfitCall {
        Link hair;
        unsigned slot = 0;
        std::string tone;
        bool flag = false;
    };
    struct ViewCall {
        Dialog::HairSlots slots;
        std::vector<std::string> worn;
        std::string tone;
        unsigned width = 0;
        unsigned height = 0;
        float turn = 0.0f;
    };
    struct ListCall {
        std::vector<unsigned> kinds;
        std::vector<unsigned> subKinds;
        bool operator==(const ListCall&) const = default;
    };

    // Links become tuples because the maps need an ordering; all four parts count, so hairs that
    // differ only in instanceHigh stay apart.
    static Key keyOf(const Link& hair) { return {hair.type, hair.group, hair.instance, hair.instanceHigh}; }
    static Link hair(std::uint32_t instance, std::uint32_t instanceHigh = 0) {
        // Type and group are fixed, so two hairs made here differ only by the numbers passed in.
        return {0xAC506764, 0x7F000001, instance, instanceHigh};
    }
    // A picture of one colour.
    static tga::Pixels solid(std::uint32_t width, std::uint32_t height, const std::array<std::uint8_t, 4>& colour) {
        tga::Pixels picture{width, height, {}};
        // Four bytes are added per pixel, so 4 by 4 gives 64 bytes; a zero width or height leaves
        // the picture empty.
        for (std::uint32_t k = 0; k < width * height; ++k)
            picture.rgba.insert(picture.rgba.end(), colour.begin(), colour.end());
        return picture;
    }

    // Every member set; a test clears those it does without.
    Dialog::HairSource source() {
        Dialog::HairSource made;
        made.hairsOfColour = [this](const std::string& colour, bool exact) {
            // The exact flag is only logged; the answer depends on the colour text alone.
            colourCalls.push_back({colour, exact});
            const auto found = hairs.find(colour);
            return found == hairs.end() ? std::vector<Link>{} : found->second;
        };
        made.hairPicture = [this](const Link& asked) -> std::optional<tga::Pixels> {
            pictureCalls.push_back(asked);
            const auto found = pictures.find(keyOf(asked));
            // A hair without an entry is still logged, then answered with no picture.
            if (found == pictures.end()) return std::nullopt;
            return found->second;
        };
        // This lookup leaves no record; an unknown hair has an empty tone.
        made.hairTone = [this](const Link& asked) {
            const auto found = tones.find(keyOf(asked));
            return found == tones.end() ? std::string{} : found->second;
        };
        made.outfitHair = [this](const Link& asked, unsigned slot, const std::string& tone, bool flag) {
            outfitCalls.push_back({asked, slot, tone, flag});
            // The same answer goes to every question, and it is empty until a test sets it.
            return matching;
        };
        made.zoraView = [this](const Dialog::HairSlots& slots, const std::vector<std::string>& worn,
                               const std::string& tone, unsigned width, unsigned height,
                               float turn) -> std::optional<tga::Pixels> {
            viewCalls.push_back({slots, worn, tone, width, height, turn});
            // The requested width and height don't shape the answer: the default stays 4 by 4
            // whatever was asked.
            return view;
        };
        return made;
    }

    Dialog::OverlayLister lister() {
        return [this](const std::vector<unsigned>& kinds, const std::vector<unsigned>& subKinds) {
            listCalls.push_back({kinds, subKinds});
            // Both lists must match an entry exactly, order included: an entry for kinds {1, 2}
            // isn't found by asking for {2, 1}.
            const auto found = overlays.find({kinds, subKinds});
            return found == overlays.end() ? std::vector<Dialog::OverlayChoice>{} : found->second;
        };
    }

    // Answers, by the colour text as asked.
    std::map<std::string, std::vector<Link>> hairs;
    std::map<Key, tga::Pixels> pictures;
    std::map<Key, std::string> tones;
    std::optional<Link> matching;
    std::optional<tga::Pixels> view = solid(4, 4, {200, 30, 160, 255});
    std::map<std::pair<std::vector<unsigned>, std::vector<unsigned>>, std::vector<Dialog::OverlayChoice>> overlays;

    std::vector<ColourCall> colourCalls;
    std::vector<Link> pictureCalls;
    std::vector<OutfitCall> outfitCalls;
    std::vector<ViewCall> viewCalls;
    std::vector<ListCall> listCalls;
};

} // namespace wrn::test

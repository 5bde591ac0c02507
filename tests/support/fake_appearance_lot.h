/*
 * Builds a set of callbacks that stand in for the running lot: they answer from tables held in one
 * object or with fixed values, and log what they were asked in lists beside those tables. The
 * callbacks that touch the tables or lists capture the object's address, so it must outlive them
 * and must not be moved or copied away meanwhile. Tables are read at call time, so a test can
 * still change an answer after handing the services out.
 */
#pragma once

// Change Appearance's answers from the live lot and the game, from tables, with every call recorded. Needs wrn_app.

#include "app/dialogs/change_appearance.h"
#include "app/dialogs/change_appearance_dialog.h"
#include "formats/picture/pixels.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

class FakeAppearanceLot {
public:
    using Facts = app::LotLife::AppearanceHairs;
    using Link = scenegraph::Link;
    using HairSlots = app::AppearanceServices::HairSlots;

    // One record shape serves several callbacks, so the meaning of number and flag depends on the
    // list the record is in.
    struct Asked {
        std::int16_t neighborId = 0; // of the facts the question came with
        std::string tone;
        unsigned number = 0; // the category, the age or the width
        bool flag = false;
    };
    struct Worn {
        std::int16_t zora = 0;
        HairSlots hairs{};
        std::vector<std::string> overlays{};
        std::string tone;
    };

    // The facts of each Zora carry its id as their neighbor id.
    app::AppearanceServices services(app::ChangeAppearanceDialog* dialog) {
        app::AppearanceServices made;
        made.dialog = [dialog] { return dialog; };
        made.appearanceHairs = [this](std::int16_t zora) {
            factsAsked.push_back(zora);
            // The table is copied before the id is set, so asking about one Zora never alters the
            // facts given for the next. Later callbacks get these facts back, which is how their
            // records show whose they were.
            Facts given = facts;
            given.neighborId = zora;
            return given;
        };
        // The parameter hides the member of the same name, so the logged id is the caller's.
        made.hairsOfTone = [this](const Facts& facts, const std::string& tone, bool same) {
            hairCalls.push_back({facts.neighborId, tone, 0, same});
            return hairs;
        };
        made.hairTone = [](const Link&) { return std::string("00000003-0000-0000-0000-000000000000"); };
        made.outfitHair = [this](const Facts& facts, const Link& hair, unsigned category, const std::string& tone,
                                 bool keep) -> std::optional<Link> {
            // The hair comes back unchanged, so an outfit always has a match here.
            outfitCalls.push_back({facts.neighborId, tone, category, keep});
            return hair;
        };
        made.appearanceTabs = [this](const Facts& facts) {
            tabsAsked.push_back(facts.neighborId);
            return tabs;
        };
        made.appearanceOverlays = [this](const Facts& facts, const std::string& tone,
                                         const std::vector<unsigned>& subtypes, const std::vector<unsigned>&) {
            // Only the first subtype is logged: {5, 6} is recorded as 5, and an empty list as 0.
            overlayCalls.push_back({facts.neighborId, tone, subtypes.empty() ? 0u : subtypes.front(), false});
            return overlays;
        };
        made.appearanceWornOverlays = [this](const Facts&) { return worn; };
        made.wearAppearanceHairs = [this](std::int16_t zora, const HairSlots& slots, const std::string& tone) {
            woreHairs.push_back({zora, slots, {}, tone});
        };
        made.wearAppearanceFace = [this](std::int16_t zora, const std::vector<std::string>& picked) {
            woreFaces.push_back({zora, {}, picked, {}});
        };
        made.drawHairPicture = [this](unsigned age, unsigned gender, const Link&) -> std::optional<tga::Pixels> {
            // No facts come with this question, so the id stays 0; the flag tells whether gender
            // was 1.
            pictureCalls.push_back({0, {}, age, gender == 1});
            return std::nullopt;
        };
        made.drawZoraView = [this](const Facts& facts, const HairSlots&, const std::vector<std::string>&,
                                   const std::string& tone, unsigned width, unsigned, float) {
            viewCalls.push_back({facts.neighborId, tone, width, false});
            return view;
        };
        made.redrawPortrait = [this](std::int16_t zora) { redrawn.push_back(zora); };
        return made;
    }

    Facts facts{};
    std::vector<Link> hairs{};
    // Only the first of the eight tabs starts true; the rest are false.
    std::array<bool, 8> tabs{true};
    std::vector<app::LotLife::AppearanceOverlay> overlays{};
    std::vector<std::string> worn{};
    std::optional<tga::Pixels> view{};

    std::vector<std::int16_t> factsAsked;
    std::vector<std::int16_t> tabsAsked;
    std::vector<Asked> hairCalls;
    std::vector<Asked> outfitCalls;
    std::vector<Asked> overlayCalls;
    std::vector<Asked> pictureCalls;
    std::vector<Asked> viewCalls;
    std::vector<Worn> woreHairs;
    std::vector<Worn> woreFaces;
    std::vector<std::int16_t> redrawn;
};

} // namespace wrn::test

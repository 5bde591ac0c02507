#pragma once

#include "app/lot_ui/skewer.h"
#include "formats/picture/pixels.h"
#include "scene/model/actor.h"
#include "scene/model/scene.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <vector>

namespace app {

// What the portraits need of the live lot, of the portrait drawing and of the lot UI, in one place so that tests
// can put fakes in. The Game fills each with the played lot's own part; a part this version doesn't have yet logs
// that once and answers nothing.
struct PortraitServices {
    // The live lot: its household in household order, a Zora's person data (empty for none), neighbour id and
    // stored portrait, whether a new outfit or look still waits to be worn, and the live person objects in id order.
    std::function<std::vector<std::int16_t>()> household;
    std::function<std::vector<std::int16_t>(std::int16_t zora)> personData;
    std::function<std::int16_t(std::int16_t zora)> neighborId;
    std::function<std::optional<wrn::tga::Pixels>(std::int16_t zora)> storedPortrait;
    std::function<bool(std::int16_t zora)> lookPending;
    std::function<std::vector<std::int16_t>()> personObjects;
    // A picture Zora in its everyday outfit, its instances put into the scene but the actor kept by the caller, and
    // taken out again; none when the Zora's own figure already wears that outfit or it can't be built.
    std::function<std::optional<wrn::scene::Actor>(wrn::scene::Scene& scene, std::int16_t zora)> addEverydayZora;
    std::function<void(wrn::scene::Scene& scene, const wrn::scene::Actor& actor)> removePictureZora;
    // The portrait drawing, of a picture actor or of the Zora's own figure in the scene.
    std::function<std::optional<wrn::tga::Pixels>(wrn::scene::Scene& scene, const wrn::scene::Actor& actor,
                                                  std::mt19937& generator)>
        drawActor;
    std::function<std::optional<wrn::tga::Pixels>(wrn::scene::Scene& scene, std::int16_t zora, std::mt19937& generator)>
        drawFigure;
    // The lot UI: the household for the skewer, one member's new portrait, a neighbour's drawn portrait, and the
    // neighbours whose portraits it waits for.
    std::function<void(std::vector<Skewer::Member> members)> showHousehold;
    std::function<void(std::int16_t zora, const wrn::tga::Pixels& picture)> setPortrait;
    std::function<void(std::int16_t neighbor, std::optional<wrn::tga::Pixels> picture)> setDrawnPortrait;
    std::function<std::vector<std::int16_t>()> waitingPortraits;
    // The lot's instances as the renderer should show them; none while the lot view can't say.
    std::function<std::optional<std::vector<std::uint8_t>>()> lotShown;
};

// One household member before sorting: its id, its portrait, its person data and its neighbour id.
struct HouseholdZora {
    std::int16_t zora = 0;
    std::optional<wrn::tga::Pixels> portrait{};
    std::vector<std::int16_t> personData{};
    std::int16_t neighborId = 0;
};

// A person-data field; one past the end of the array reads 0.
std::int16_t personField(std::span<const std::int16_t> personData, std::size_t field);

// The skewer's members in their order: the larger life stage first, then the smaller field 91, then the smaller
// neighbour id; ties keep the household order. The flags come from the person data.
std::vector<Skewer::Member> sortedHousehold(std::vector<HouseholdZora> household);

// A float as its bit pattern, as a drawn Zora's place is kept.
std::uint32_t floatBits(float value);

} // namespace app

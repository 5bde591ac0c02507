/*
 * Turns the wants of a person into what the wants panel and the thought balloons show: icons,
 * pictures and texts. panelWants makes one entry per want and has wantPopupTexts fill in the
 * wording, choosing the text by the type of the want's argument and replacing its $ tokens.
 * balloonWant builds on such an entry and adds a key that names the finished picture. Target
 * pictures come from the shared portrait and object caches and may be missing at first, so the
 * entries have to be built again later.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_pictures.h"
#include "content/ui/ui_text.h"
#include "formats/hash.h"
#include "sim/core/code_source.h"
#include "sim/core/object_type.h"
#include "sim/core/world.h"
#include "sim/wants/want_helpers.h"

#include <array>
#include <utility>

namespace app {

namespace {

constexpr std::uint32_t kGameTexts = 0x7F96C284;
// The set's number sits in the upper 16 bits and a label's number is put into the lower ones:
// label 14 becomes 0x9F000E.
constexpr std::uint32_t kWantLabels = 0x9F0000; // STR# 0x9F
constexpr std::uint32_t kScoreTip = 14;
constexpr std::uint32_t kInfluenceTip = 13;
constexpr std::uint32_t kScoreLabel = 12;
constexpr std::uint32_t kInfluenceLabel = 9;
constexpr std::uint32_t kPictureGroup = 0x499DB772;
constexpr std::uint32_t kBalloonShape = 0x4BBD01B6;
constexpr std::uint32_t kBalloonSide = 128;
constexpr std::uint16_t kJobTitles = 147;
constexpr std::size_t kFemaleCell = 65;
constexpr std::uint16_t kMemoryKind = 15;
constexpr std::uint32_t kMemoryPicture = 1;
constexpr std::uint32_t kMemoryPictureSide = 256;
constexpr std::uint32_t kWantTargetSide = 44;
constexpr std::uint32_t kWantPopupSide = 46;
constexpr std::string_view kBalloonKey = "BalloonEffectThumbnail_WantFear";

// For these types the want's argument is the guid of an object, so a picture can be looked up by
// it.
bool isObjectWant(std::uint8_t type) { return type == 2 || type == 5 || type == 6; }

// The argument has 32 bits but neighbor ids have 16. Without the check 40000 would be cut to
// -25536, and 0 names nobody.
bool isNeighborArgument(std::int32_t argument) { return argument >= 1 && argument <= 32767; }

// Every occurrence, literally, left to right; the replacement is not searched again.
void replaceAll(std::string& text, std::string_view token, std::string_view with) {
    // The search goes on behind the inserted text, so it ends even if the replacement contains the
    // token itself.
    for (std::size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + with.size()))
        text.replace(at, token.size(), with);
}

// "_0x" and eight lower-case hexadecimal digits.
std::string hexPart(std::uint32_t value) {
    static constexpr std::string_view kDigits = "0123456789abcdef";
    std::string part = "_0x";
    // Goes from the highest four bits to the lowest, so leading zeros stay and the length is
    // fixed: 0x1A gives _0x0000001a.
    for (int shift = 28; shift >= 0; shift -= 4)
        part += kDigits[(value >> shift) & 0xF];
    return part;
}

std::string signedNumber(std::int32_t value, bool plusSign) {
    // Zero gets no plus sign.
    return (plusSign && value >= 1 ? "+" : "") + wrn::content::groupedNumber(value);
}

std::optional<wrn::tga::Pixels> scaledToBalloon(const std::optional<wrn::tga::Pixels>& picture) {
    if (!picture) return std::nullopt;
    return wrn::content::scaled(*picture, kBalloonSide, kBalloonSide);
}

const wrn::content::WantDefinition* definitionOf(LotLife& lotLife, const wrn::swaf::Want& want) {
    // Callers must have checked that there is a simulation.
    const wrn::content::WantDefinitions* all = lotLife.simulation->world().wantDefinitions.get();
    if (!all) return nullptr;
    const auto found = all->definitions.find(want.instance);
    return found != all->definitions.end() ? &found->second : nullptr;
}

// The owner's person data as the lot keeps it while there, else as the neighborhood saved it.
const std::vector<std::int16_t>* ownerData(const wrn::sim::World& world, std::int16_t owner) {
    if (const std::vector<std::int16_t>* live = world.livePersonData(owner)) return live;
    const wrn::sim::SavedNeighbor* saved = world.neighbor(owner);
    return saved ? &saved->personData : nullptr;
}

} // namespace

std::string LotUi::wantText(const wrn::content::WantDefinition& definition, std::uint32_t number) {
    // Static, so the group's hash is worked out once and not for each text.
    static const std::uint32_t kWantsGroup = wrn::hash::groupId("Wants");
    // The definition names a set of texts and `number` picks one of it: set 3 and number 2 give
    // 0x30002.
    return screen.data().text(kWantsGroup, definition.stringSet << 16 | number, 1);
}

std::vector<WantsPanel::Want> LotUi::panelWants(LotLife& lotLife, const std::vector<wrn::swaf::Want>& wants) {
    std::vector<WantsPanel::Want> entries;
    if (!lotLife.simulation) return entries;
    const wrn::sim::World& world = lotLife.simulation->world();
    for (const wrn::swaf::Want& want : wants) {
        // The entry is added before the definition is looked up, so the result matches the wants
        // one to one and in order. A want without a definition keeps its place with empty texts.
        WantsPanel::Want& entry = entries.emplace_back();
        entry.want = want.instance;
        entry.target = static_cast<std::uint32_t>(want.argument);
        entry.held = (want.closingByte & wrn::sim::want_flags::kLocked) != 0;
        const wrn::content::WantDefinition* definition = definitionOf(lotLife, want);
        if (!definition) continue;
        wantPopupTexts(lotLife, want, *definition, entry);
        entry.icon = definition->primaryIcon;
        entry.power = definition->level == wrn::content::WantLevel::Power;
        entry.influence = definition->influence != 0;
        // A want whose type calls for a target but has none (argument 0) shows no second icon.
        entry.secondIcon = want.argumentType == 0 || want.argument != 0 ? definition->secondaryIcon : 0;
        if (want.argumentType == 1) {
            const auto neighbor = static_cast<std::int16_t>(want.argument);
            // The range check comes first, so the shortened id is never used for an argument that
            // doesn't fit.
            if (isNeighborArgument(want.argument) && world.neighbor(neighbor)) {
                // Set although the portrait may still be loading and null; the panel can tell a
                // pending portrait from a want without one.
                entry.hasTargetPicture = true;
                entry.targetPicture = targetPicture(wantPortraits, lotLife, neighbor);
                entry.popupPicture = targetPicture(wantSmallPortraits, lotLife, neighbor);
            }
        } else if (isObjectWant(want.argumentType)) {
            entry.targetPicture = objectPicture(lotLife, entry.target, kWantTargetSide);
            // Objects differ from neighbors here: the flag is set only once a picture exists, and
            // until then the want goes without a target picture.
            if (entry.targetPicture) {
                entry.hasTargetPicture = true;
                entry.popupPicture = objectPicture(lotLife, entry.target, kWantPopupSide);
            }
        } else if (want.argumentType == 3) {
            // wantDefinitions can't be null here, since the definition was found in it. A
            // category's icons replace the want's own only where they are not 0.
            const auto& categories = world.wantDefinitions->categories;
            if (const auto found = categories.find(entry.target); found != categories.end()) {
                if (found->second.primaryIcon != 0) entry.icon = found->second.primaryIcon;
                if (found->second.secondaryIcon != 0) entry.secondIcon = found->second.secondaryIcon;
            }
        }
    }
    return entries;
}

void LotUi::wantPopupTexts(LotLife& lotLife, const wrn::swaf::Want& want,
                           const wrn::content::WantDefinition& definition, WantsPanel::Want& entry) {
    const auto text = [&](std::uint32_t number) { return wantText(definition, number); };
    // Both factors are widened first: 30000 times 100000 is 3000000000, which 32 bits with a sign
    // can't hold.
    const std::string value =
        wrn::content::groupedNumber(std::int64_t{want.argument2} * std::int64_t{definition.integerMultiplier});
    // Stays empty when the target can't be named; the fallback below then supplies a general text.
    std::string headline;
    const wrn::sim::World& world = lotLife.simulation->world();
    const auto argument = static_cast<std::uint32_t>(want.argument);
    if (want.argumentType == 0) {
        headline = text(1);
        // Text 1 counts for a want without a target only if it shows a value; otherwise the
        // headline is left to the fallback.
        if (headline.find("$Value") == std::string::npos) headline.clear();
        replaceAll(headline, "$Value", value);
    } else if (want.argumentType == 1 && isNeighborArgument(want.argument)) {
        if (const std::optional<LotLife::NeighborName> name =
                lotLife.neighborName(static_cast<std::int16_t>(want.argument))) {
            // Text 2 is the wording for a female neighbor. Not each set has one, so text 1 steps
            // in.
            headline = name->female ? text(2) : text(1);
            if (headline.empty()) headline = text(1);
            replaceAll(headline, "$Neighbor", name->first);
            replaceAll(headline, "$Value", value);
        }
    } else if (want.argumentType == 2) {
        headline = text(1);
        replaceAll(headline, "$Object", seams.objectName(lotLife, argument));
        replaceAll(headline, "$Value", value);
    } else if (want.argumentType == 5) {
        wrn::sim::CodeSource& code = lotLife.simulation->code();
        const wrn::sim::ObjectType* career = code.objectType(argument);
        if (world.neighbor(want.id) && career) {
            const std::vector<std::int16_t>* data = ownerData(world, want.id);
            // The size is checked first because saved person data may be shorter than 66 cells.
            // Without data the male title is used.
            const bool female = data && data->size() > kFemaleCell && (*data)[kFemaleCell] != 0;
            // Titles stand at every second place, the female ones 20 further on, and the count
            // starts at 1. Level 3 gives 6, or 26 for a woman, and so index 5 or 25. Level 0 gives
            // 0 for a man, which has no title and would make the index negative.
            const std::int32_t title = 2 * std::int32_t{want.argument2} + (female ? 20 : 0);
            const std::string job =
                title > 0 ? code.string(career->group, kJobTitles, static_cast<std::size_t>(title - 1)).value_or("")
                          : std::string();
            headline = text(1);
            replaceAll(headline, "$CareerTrack", seams.objectName(lotLife, argument));
            replaceAll(headline, "$JobTitle", job);
            replaceAll(headline, "$Level", wrn::content::groupedNumber(want.argument2));
        }
    }
    // A $ still in the text means that a token wasn't filled in, and it must not reach the player.
    // Types without a branch above, such as 3 and 6, arrive here with an empty headline.
    if (headline.empty() || headline.find('$') != std::string::npos) {
        headline = text(3);
        if (headline.empty()) headline = text(1);
    }

    std::int32_t score = definition.score;
    std::int32_t influence = definition.influence;
    // Numbers carried by the want itself go before those of its definition. With exactly two of
    // them only the score is replaced.
    if (want.numbers.size() >= 2) {
        score = static_cast<std::int32_t>(want.numbers[1]);
        if (want.numbers.size() >= 3) influence = static_cast<std::int32_t>(want.numbers[2]);
    }
    wrn::content::UiData& ui = screen.data();
    const auto label = [&](std::uint32_t number) { return ui.text(kGameTexts, kWantLabels | number, 1); };
    entry.tip = headline;
    entry.title = headline;
    // A score of 0 adds no line. A score of 5 reads "+5" before the label in the tip, but label
    // first and then " +5" in the title.
    if (score != 0) {
        entry.tip += "\n" + signedNumber(score, true) + " " + label(kScoreTip);
        entry.title += "\n" + label(kScoreLabel) + (score < 0 ? " " : " +") + wrn::content::groupedNumber(score);
    }
    if (influence != 0) {
        entry.tip += "\n" + signedNumber(influence, true) + " " + label(kInfluenceTip);
        entry.title +=
            "\n" + label(kInfluenceLabel) + (influence < 0 ? " " : " +") + wrn::content::groupedNumber(influence);
    }
    // Text 4 is the description and is taken as it stands, without replacing tokens.
    entry.text = text(4);
}

LotUi::BalloonWant LotUi::balloonWant(LotLife& lotLife, const wrn::swaf::Want& want) {
    BalloonWant balloon;
    if (!lotLife.simulation || !definitionOf(lotLife, want)) return balloon;
    // One want in gives one entry out, so front() is valid.
    const WantsPanel::Want entry = panelWants(lotLife, {want}).front();
    wrn::content::UiData& ui = screen.data();
    const std::string key(kBalloonKey);
    if (want.argumentType == 1 && entry.hasTargetPicture) {
        // For a neighbor only the id is handed over and the picture stays empty. The key uses the
        // guid, or 0 if the neighbor isn't found.
        balloon.zora = static_cast<std::int16_t>(want.argument);
        const wrn::sim::SavedNeighbor* neighbor = lotLife.simulation->world().neighbor(balloon.zora);
        balloon.key = key + hexPart(neighbor ? neighbor->guid : 0);
    } else if (entry.hasTargetPicture) {
        // The image is taken from its source again, since the entry's picture was already fitted
        // to 44 and would be coarse at 128.
        balloon.picture = scaledToBalloon(objectImage(lotLife, entry.target, 0));
        balloon.key = key + hexPart(entry.target);
    } else {
        balloon.picture = scaledToBalloon(ui.image(kPictureGroup, entry.icon));
        // The group is part of the key, so an icon's number can't be mistaken for an object's
        // guid.
        balloon.key = key + hexPart(kPictureGroup) + hexPart(entry.icon);
    }
    if (std::optional<wrn::tga::Pixels> background = ui.image(kPictureGroup, entry.secondIcon)) {
        balloon.background = std::move(background);
        // The key grows only if the background was really found; the same want with and without it
        // must not share a finished picture.
        balloon.key += hexPart(kPictureGroup) + hexPart(entry.secondIcon);
    }
    return balloon;
}

std::optional<wrn::tga::Pixels> LotUi::balloonObjectPicture(LotLife& lotLife, std::uint32_t guid,
                                                            std::uint32_t graphic) {
    return scaledToBalloon(objectImage(lotLife, guid, graphic));
}

std::optional<wrn::tga::Pixels> LotUi::balloonMemoryPicture(LotLife& lotLife, std::uint32_t guid) {
    if (!lotLife.simulation) return std::nullopt;
    wrn::sim::CodeSource& code = lotLife.simulation->code();
    const wrn::sim::ObjectType* type = code.objectType(guid);
    // Only objects of the memory kind have this picture; others get no answer, even if their group
    // holds an image of that number.
    if (!type || wrn::sim::definitionWord(type->definition, wrn::sim::kKindWord) != kMemoryKind) return std::nullopt;
    return scaledToBalloon(code.image(type->group, kMemoryPicture, kMemoryPictureSide));
}

std::optional<wrn::tga::Pixels> LotUi::balloonPortrait(LotLife& lotLife, std::int16_t zora) {
    const std::shared_ptr<const wrn::tga::Pixels> portrait = targetPicture(balloonPortraits, lotLife, zora);
    // Also the case while the portrait is loading or waiting to be drawn, so the caller has to ask
    // again.
    if (!portrait) return std::nullopt;
    // Looked up once. If the shape is missing, an empty picture is kept in its place and the
    // search isn't repeated.
    if (!balloonMask) balloonMask = screen.data().image(kPictureGroup, kBalloonShape).value_or(wrn::tga::Pixels{});
    return wrn::content::fadedToShape(*portrait, *balloonMask);
}

} // namespace app

/*
 * Finds, caches and requests the pictures of objects, careers and colours. A request for an object
 * goes through the fitted cache, the object's own images, pictures drawn earlier and the stored
 * thumbnails; if all fail, a drawing request is queued. The drawing side takes requests one at a
 * time from pictureToDraw and returns each through setDrawnPicture, which stores the result and
 * drops the cached misses so that the next request finds it. Empty results are cached as well, so
 * a new source of pictures must drop the old entries.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_pictures.h"
#include "sim/core/code_source.h"

#include <limits>
#include <utility>

namespace app {

namespace {

constexpr std::uint16_t kModelNames = 133; // STR# of an object's group
constexpr std::uint32_t kFromFiles = 512;
constexpr std::size_t kGraphicWord = 50;
constexpr std::size_t kModelWord = 72;
constexpr std::size_t kCareerWord = 52;
constexpr std::uint32_t kCareerPicture = 5;
constexpr std::uint32_t kCareerFromFiles = 256;
constexpr std::uint32_t kCareerSide = 24;
constexpr std::uint32_t kDescriptionSide = 117;

// A 32-bit value of two definition words, low first; a word past the definition's end reads as 0.
std::uint32_t pairedWords(const wrn::objd::ObjectDefinition& definition, std::size_t low) {
    // With low at 72, words 2 and 1 at 72 and 73 give 1 * 65536 + 2 = 65538. A definition of just
    // 73 words gives 2.
    const std::size_t count = definition.words.size();
    std::uint32_t value = count > low ? definition.words[low] : 0u;
    if (count > low + 1) value |= static_cast<std::uint32_t>(definition.words[low + 1]) << 16;
    return value;
}

wrn::sim::CodeSource* codeOf(LotLife& lotLife) { return lotLife.simulation ? &lotLife.simulation->code() : nullptr; }

LotUi::SharedPicture shared(const std::optional<wrn::tga::Pixels>& picture, std::uint32_t width, std::uint32_t height) {
    if (!picture) return nullptr;
    return std::make_shared<const wrn::tga::Pixels>(fittedPicture(*picture, width, height));
}

} // namespace

wrn::tga::Pixels fittedPicture(const wrn::tga::Pixels& picture, std::uint32_t width, std::uint32_t height) {
    // Scaling applies as soon as one side is too large. That also guards the unsigned subtractions
    // below, which would wrap around for a larger picture.
    if (picture.width > width || picture.height > height) return wrn::content::scaled(picture, width, height);
    // Smaller pictures keep their size and are centred; an odd pixel goes to the right or bottom.
    // For 40 in 117, (117 - 40) / 2 gives 38 on the left and leaves 39 on the right.
    return wrn::content::placed(picture, width, height, static_cast<std::int32_t>((width - picture.width) / 2),
                                static_cast<std::int32_t>((height - picture.height) / 2));
}

LotUi::SharedPicture LotUi::objectPicture(LotLife& lotLife, std::uint32_t guid, std::uint32_t pictureWidth,
                                          std::uint32_t pictureHeight, std::uint32_t graphic) {
    wrn::sim::CodeSource* source = codeOf(lotLife);
    return source ? objectPicture(*source, guid, pictureWidth, pictureHeight, graphic) : nullptr;
}

LotUi::SharedPicture LotUi::objectPicture(wrn::sim::CodeSource& source, std::uint32_t guid, std::uint32_t pictureWidth,
                                          std::uint32_t pictureHeight, std::uint32_t graphic) {
    // A height of 0 asks for a square. It is resolved before the key is built, so both ways of
    // asking share one entry.
    if (pictureHeight == 0) pictureHeight = pictureWidth;
    // Both sides are packed into one number, 16 bits each, so neither may exceed 65535. The guid
    // stands first because dropPictures erases by a range over it.
    const std::tuple key{guid, pictureWidth << 16 | (pictureHeight & 0xFFFFu), graphic};
    if (const auto found = objectPictures.find(key); found != objectPictures.end()) return found->second;
    SharedPicture fitted = shared(objectImage(source, guid, graphic), pictureWidth, pictureHeight);
    // A null picture is kept too, which spares the whole search on the next frames. It stays until
    // dropPictures removes it, usually when the drawing arrives.
    objectPictures.emplace(key, fitted);
    return fitted;
}

std::optional<wrn::tga::Pixels> LotUi::objectImage(LotLife& lotLife, std::uint32_t guid, std::uint32_t graphic) {
    wrn::sim::CodeSource* source = codeOf(lotLife);
    return source ? objectImage(*source, guid, graphic) : std::nullopt;
}

std::optional<wrn::tga::Pixels> LotUi::objectImage(wrn::sim::CodeSource& source, std::uint32_t guid,
                                                   std::uint32_t graphic) {
    const wrn::sim::ObjectType* type = source.objectType(guid);
    if (!type) return std::nullopt;
    const wrn::objd::ObjectDefinition& definition = type->definition;
    const std::uint32_t model = pairedWords(definition, kModelWord);
    // The image's number is the model, but at least 1; a non-zero graphic word replaces it, and a
    // graphic asked for by the caller replaces both. With model 0, word 50 holding 7 and graphic 3
    // the choice goes from 1 to 7 to 3.
    std::uint32_t instance = model > 1 ? model : 1;
    if (definition.words.size() > kGraphicWord && definition.words[kGraphicWord] != 0)
        instance = definition.words[kGraphicWord];
    if (graphic != 0) instance = graphic;
    if (std::optional<wrn::tga::Pixels> own = source.image(type->group, instance, kFromFiles)) return own;

    // Opened at the first object without an image of its own, then reused.
    if (!objectThumbnails) objectThumbnails.emplace(objectThumbnailsPath);
    // A particular graphic is looked up by its own name and ends here: a miss is never queued,
    // since a drawing request carries no graphic.
    if (graphic != 0) {
        const std::optional<std::string> name = source.string(type->group, kModelNames, graphic);
        if (!name) return std::nullopt;
        return objectThumbnails->picture(type->group, *name, kFromFiles);
    }
    // The entry may be empty, which records that drawing failed. Returning it keeps the object
    // from being queued again.
    if (const auto drawn = drawnObjectPictures.find(guid); drawn != drawnObjectPictures.end()) return drawn->second;
    const std::optional<std::string> name = source.string(type->group, kModelNames, model);
    // A guid marked for redrawing passes over its stored thumbnail; otherwise the outdated picture
    // would be found and nothing queued.
    if (name && !redrawGuids.contains(guid))
        if (std::optional<wrn::tga::Pixels> kept = objectThumbnails->picture(type->group, *name, kFromFiles))
            return kept;
    PictureToDraw request;
    request.guid = guid;
    request.cacheGroup = type->group;
    // Key 0 means there is no name to store the picture under; setDrawnPicture then keeps it in
    // memory only.
    request.cacheKey = name ? wrn::content::ObjectThumbnails::key(type->group, *name).value_or(0) : 0;
    // A guid already waiting keeps its first request, so asking in several sizes still draws it
    // once.
    objectQueue.try_emplace(guid, std::move(request));
    return std::nullopt;
}

LotUi::SharedPicture LotUi::careerIcon(LotLife& lotLife, std::uint32_t guid) {
    wrn::sim::CodeSource* source = codeOf(lotLife);
    return source ? careerIcon(*source, guid) : nullptr;
}

LotUi::SharedPicture LotUi::careerIcon(wrn::sim::CodeSource& source, std::uint32_t guid) {
    if (const auto found = careerIcons.find(guid); found != careerIcons.end()) return found->second;
    SharedPicture icon;
    const wrn::sim::ObjectType* type = source.objectType(guid);
    // The object's definition names its career by the guid in two words, and the icon comes from
    // the career's group. Each step may fail, and the null icon is cached like a found one.
    if (type && type->definition.words.size() > kCareerWord) {
        const std::uint32_t career = pairedWords(type->definition, kCareerWord);
        const wrn::sim::ObjectType* careerType = career != 0 ? source.objectType(career) : nullptr;
        if (careerType)
            icon = shared(source.image(careerType->group, kCareerPicture, kCareerFromFiles), kCareerSide, kCareerSide);
    }
    careerIcons.emplace(guid, icon);
    return icon;
}

void LotUi::dropPictures(std::uint32_t guid) {
    constexpr std::uint32_t kLast = std::numeric_limits<std::uint32_t>::max();
    // Keys sort by guid first, so this range covers each size and graphic of the one object and
    // nothing of its neighbors.
    objectPictures.erase(objectPictures.lower_bound({guid, 0, 0}), objectPictures.upper_bound({guid, kLast, kLast}));
}

void LotUi::redrawPicture(std::uint32_t guid) {
    // The drawn answer has to go as well, because objectImage looks at it before it looks at
    // redrawGuids. The drawing is queued when the picture is next asked for, not here.
    drawnObjectPictures.erase(guid);
    dropPictures(guid);
    redrawGuids.insert(guid);
}

std::optional<LotUi::PictureToDraw> LotUi::pictureToDraw() {
    // Order of urgency: the single urgent request, then objects, then colours. A request leaves
    // its queue when handed out, so the caller must answer it through setDrawnPicture, also when
    // drawing fails.
    if (urgentPicture) return std::exchange(urgentPicture, std::nullopt);
    if (!objectQueue.empty()) {
        PictureToDraw next = std::move(objectQueue.begin()->second);
        objectQueue.erase(objectQueue.begin());
        return next;
    }
    if (colourQueue.empty()) return std::nullopt;
    PictureToDraw next = std::move(colourQueue.begin()->second);
    colourQueue.erase(colourQueue.begin());
    return next;
}

void LotUi::setDrawnPicture(PictureToDraw request, std::optional<wrn::tga::Pixels> picture) {
    if (request.forDescription) {
        if (!picture || !descriptionGrid) return;
        // Kept in a member because the grid is given a pointer to it. Description pictures go into
        // none of the caches.
        descriptionPicture = fittedPicture(*picture, kDescriptionSide, kDescriptionSide);
        descriptionGrid->showDescriptionPicture(&*descriptionPicture);
        return;
    }
    // Requests without a guid are colour swatches, which are known by group and key instead.
    if (request.guid == 0) return setDrawnColourPicture(request, std::move(picture));
    const std::uint32_t guid = request.guid;
    redrawGuids.erase(guid);
    if (picture && request.cacheKey != 0 && objectThumbnails)
        objectThumbnails->store(request.cacheGroup, request.cacheKey, *picture);
    // Storing comes first, as the picture is moved away here. An empty one is entered too and
    // marks the failure.
    drawnObjectPictures[guid] = std::move(picture);
    // Without this the null cached while the drawing was pending would go on hiding the new
    // picture.
    dropPictures(guid);
    changedGuids.insert(guid);
    shownHeld = 0;
}

// Only the misses of the key are dropped: a swatch handed out before stays whole, and the rows ask again.
void LotUi::setDrawnColourPicture(const PictureToDraw& request, std::optional<wrn::tga::Pixels> picture) {
    const std::pair key{request.cacheGroup, request.cacheKey};
    if (picture && colourThumbnails) colourThumbnails->store(key.first, key.second, *picture);
    drawnColourPictures[key] = std::move(picture);
    std::erase_if(colourPictures, [&](const auto& entry) {
        return std::get<0>(entry.first) == key.first && std::get<1>(entry.first) == key.second && !entry.second;
    });
    colourPicturesChanged = true;
    // The held panel may be waiting for the colours its object wears.
    shownHeld = 0;
}

} // namespace app

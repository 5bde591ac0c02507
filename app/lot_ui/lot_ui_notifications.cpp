/*
 * Feeds the stack of notification bubbles with the lot's notifications and turns clicks on the
 * bubbles into actions. Each frame showNotifications hands the stack a set of callbacks for names
 * and pictures, then removes from the world the notifications the stack reports back. A click on a
 * close button is only recorded, and closeClickedNotification carries it out later, when the lot
 * is at hand. The picture for a message comes from the same portrait and object sources.
 */
#include "app/live_lot/lot_life.h"
#include "app/lot_ui/full_name.h"
#include "app/lot_ui/lot_ui.h"
#include "content/ui/ui_pictures.h"
#include "sim/core/lot_simulation.h"

#include <utility>
#include <vector>

namespace app {

namespace {

constexpr std::uint32_t kMessageSide = 40;

// The stack keeps raw pointers for the frame; `held` keeps what they point at alive until it ends.
const wrn::tga::Pixels* keep(std::vector<std::shared_ptr<const wrn::tga::Pixels>>& held,
                             std::shared_ptr<const wrn::tga::Pixels> picture) {
    // The pointer is read before the move, which leaves `picture` empty. A null picture is
    // returned as null and not kept.
    const wrn::tga::Pixels* raw = picture.get();
    if (picture) held.push_back(std::move(picture));
    return raw;
}

} // namespace

// Each answer captures two references at most, so that its callback holds it without asking the heap every frame.
NotificationStack::Look LotUi::notificationLook(LotLife& lotLife) {
    NotificationStack::Look look;
    look.portraitOf = [this, &lotLife](std::int16_t neighbor, int size) {
        // For portraits the size only chooses between two sets: 0 takes the ordinary one, anything
        // else the small one.
        return keep(notificationHeld,
                    targetPicture(size != 0 ? notificationSmallPortraits : notificationPortraits, lotLife, neighbor));
    };
    look.pictureOf = [this, &lotLife](std::uint32_t guid, int size) {
        return keep(notificationHeld, objectPicture(lotLife, guid, static_cast<std::uint32_t>(size)));
    };
    look.neighborNameOf = [&lotLife](std::int16_t neighbor) {
        const std::optional<LotLife::NeighborName> name = lotLife.neighborName(neighbor);
        return name ? app::fullName(name->first, name->last) : std::string{};
    };
    look.objectNameOf = [&lotLife](std::uint32_t guid) { return lotLife.objectName(guid); };
    look.neighborOf = [&lotLife](std::int16_t object) { return lotLife.neighborId(object); };
    look.guidOf = [&lotLife](std::int16_t object) {
        // An object can be gone while its notification remains, so a failed search answers 0, as
        // does a lot without a simulation.
        const wrn::sim::SimObject* found = lotLife.simulation ? lotLife.simulation->world().find(object) : nullptr;
        return found ? wrn::sim::guidOf(*found) : 0u;
    };
    return look;
}

void LotUi::showNotifications(LotLife& lotLife, double time) {
    // Runs before the simulation check, so both sets collect even when no lot is simulated.
    notificationPortraits.pictures.collect();
    notificationSmallPortraits.pictures.collect();
    if (!lotLife.simulation) return;
    const NotificationStack::Look look = notificationLook(lotLife);
    wrn::sim::World& world = lotLife.simulation->world();
    for (const std::uint16_t id : notifications.update(screen, world.notifications, time, lotLife.paused(), look))
        world.removeNotification(static_cast<std::int16_t>(id));
    // Only now may the pictures go: during update the stack works with raw pointers into them.
    notificationHeld.clear();
}

void LotUi::closeClickedNotification(LotLife& lotLife) {
    // The exchange takes the request back at once, so one click removes one notification, and a
    // request made without a simulation doesn't linger.
    if (!std::exchange(notificationClosing, false)) return;
    if (lotLife.simulation) lotLife.simulation->world().removeNotification(clickedNotification);
}

// A bubble takes the click before any panel: its close buttons close it, its picture shows its Zora.
std::optional<LotUi::Action> LotUi::notificationClicked(int handle) {
    const NotificationStack::Click click = notifications.clicked(screen, handle);
    // No value means the click missed the bubbles and may go on to the panels; Action::none
    // further down means a bubble took it with nothing to do.
    if (!click.hit) return std::nullopt;
    if (click.close != 0) {
        clickedNotification = static_cast<std::int16_t>(click.close);
        notificationClosing = true;
        return Action::closeNotification;
    }
    if (click.neighbor != 0) {
        clickedSubject = static_cast<std::int16_t>(click.neighbor);
        return Action::showSubject;
    }
    return Action::none;
}

std::optional<wrn::tga::Pixels> LotUi::messagePicture(LotLife& lotLife, std::int16_t zora, std::uint32_t guid) {
    SharedPicture picture;
    // A person goes before an object: with both given, the guid is ignored even if the portrait
    // isn't there yet.
    if (zora != 0) {
        picture = targetPicture(notificationSmallPortraits, lotLife, zora);
    } else if (guid != 0) {
        picture = objectPicture(lotLife, guid, kMessageSide);
    }
    if (!picture || picture->width == 0 || picture->height == 0) return std::nullopt;
    // A picture that is already 40 by 40 is copied unscaled.
    if (picture->width == kMessageSide && picture->height == kMessageSide) return *picture;
    return wrn::content::scaled(*picture, kMessageSide, kMessageSide);
}

} // namespace app

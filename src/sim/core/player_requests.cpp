/*
 * Keeps the notifications a lot shows and the questions put to the player on behalf of an asker.
 * Notifications sit in one list, oldest first, and showing, changing or removing one raises a
 * shared stamp. A name question that is shown becomes answered or refused, stays queued until its
 * asker collects the result, and is then erased.
 */
#include "sim/core/world.h"

#include <algorithm>
#include <string_view>

namespace wrn::sim {
namespace {

constexpr std::int16_t kLastNotificationId = 32767; // then the ids start again at 1

std::int16_t askerOf(const NameRequest& request) { return request.asker; }

// Inner blanks stay and a name of blanks alone becomes empty: " Ann Lee " gives "Ann Lee".
std::string trimmed(std::string_view name) {
    constexpr std::string_view kBlanks = " \t";
    std::size_t first = name.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    std::size_t last = name.find_last_not_of(kBlanks);
    return std::string(name.substr(first, last - first + 1));
}

NameRequest* shownNames(std::vector<NameRequest>& requests) {
    auto shown = std::find_if(requests.begin(), requests.end(),
                              [](const NameRequest& request) { return request.state == request_state::kShown; });
    return shown == requests.end() ? nullptr : &*shown;
}

} // namespace

std::int16_t World::showNotification(Notification notification) {
    // A full stack gives up its oldest entry, which is at the front because new ones are added at
    // the back.
    if (notifications.size() >= kMostNotifications) notifications.erase(notifications.begin());
    lastNotificationId =
        lastNotificationId == kLastNotificationId ? 1 : static_cast<std::int16_t>(lastNotificationId + 1);
    notification.id = lastNotificationId;
    notification.stamp = ++notificationStamp;
    notifications.push_back(std::move(notification));
    return lastNotificationId;
}

// Returns false and changes nothing when no notification has the id, as after a full stack dropped
// it. `append` concerns the text alone; picture and subject are replaced either way.
bool World::modifyNotification(std::int16_t id, std::string text, std::int16_t pictureNeighbor,
                               std::uint32_t pictureGuid, std::int16_t subject, bool append) {
    auto shown = std::find_if(notifications.begin(), notifications.end(),
                              [id](const Notification& notification) { return notification.id == id; });
    if (shown == notifications.end()) return false;
    if (append)
        shown->text += text;
    else
        shown->text = std::move(text);
    shown->pictureNeighbor = pictureNeighbor;
    shown->pictureGuid = pictureGuid;
    shown->subject = subject;
    shown->stamp = ++notificationStamp;
    return true;
}

bool World::removeNotification(std::int16_t id) {
    bool removed =
        std::erase_if(notifications, [id](const Notification& notification) { return notification.id == id; }) != 0;
    // An id that matches nothing leaves the stamp alone, so the stamp moves only when the list
    // did.
    if (removed) ++notificationStamp;
    return removed;
}

void World::askMessage(MessageRequest request) { messageRequests.ask(std::move(request)); }

void World::askNames(std::int16_t asker, std::vector<std::int16_t> ids) {
    request_queue::ask(nameRequests, NameRequest{asker, std::move(ids)}, askerOf);
}

const std::vector<std::int16_t>& World::namesAsked() const {
    // Static because the function returns a reference, which must outlive the call.
    static const std::vector<std::int16_t> kNone;
    for (const NameRequest& request : nameRequests)
        if (request.state == request_state::kShown) return request.ids;
    return kNone;
}

// Empty while the question is unanswered, true once it was answered, false when it was refused or
// the asker has none queued. Taking a result removes the question, so each result can be read
// once.
std::optional<bool> World::takeNamesAnswer(std::int16_t asker) {
    auto request = request_queue::findAsker(nameRequests, asker, askerOf);
    if (request == nameRequests.end()) return false;
    if (request->state != request_state::kAnswered && request->state != request_state::kRefused) return std::nullopt;
    // Read before the erase, which makes the iterator invalid.
    bool named = request->state == request_state::kAnswered;
    nameRequests.erase(request);
    return named;
}

void World::answerNames(bool ok, std::vector<std::string> names) {
    NameRequest* shown = shownNames(nameRequests);
    if (!shown) return;
    if (ok) {
        // Names and ids pair up by position and the shorter list sets the end: with three ids and
        // two names the third neighbor keeps its name. An id of 0 is skipped but still uses up its
        // name.
        std::size_t given = std::min(names.size(), shown->ids.size());
        for (std::size_t i = 0; i < given; ++i)
            if (shown->ids[i] != 0) setNeighborFirstName(shown->ids[i], trimmed(names[i]));
    }
    shown->state = ok ? request_state::kAnswered : request_state::kRefused;
    showNextNames();
}

void World::showNextNames() { request_queue::showNext(nameRequests); }

// Requests are matched by the asker's id alone, so one left behind would pass to a later object
// that had the same id.
void World::forgetAsker(std::int16_t id) {
    request_queue::dropAsker(nameRequests, id, askerOf);
    phoneBookRequests.drop(id);
    typePickerRequests.drop(id);
    changeAppearanceRequests.drop(id);
    messageRequests.drop(id);
    tvLinks.forget(id);
}

} // namespace wrn::sim

#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace wrn::sim {

// Where a question to the player stands. The player's side shows one request of a queue at a time and writes the
// answer back; the behaviour that asked takes the answer on a later tick.
namespace request_state {
inline constexpr std::int32_t kWaiting = 0;
inline constexpr std::int32_t kShown = 1;
inline constexpr std::int32_t kAnswered = 2;
inline constexpr std::int32_t kRefused = 3; // only the naming queue answers with a refusal
} // namespace request_state

// The rules every queue of questions shares, over entries with a `state` and an asker's id.
namespace request_queue {

template <typename Entry, typename AskerOf>
auto findAsker(std::vector<Entry>& entries, std::int16_t asker, AskerOf askerOf) {
    return std::find_if(entries.begin(), entries.end(), [&](const Entry& entry) { return askerOf(entry) == asker; });
}

// The first waiting entry is shown, unless one is shown already.
template <typename Entry> void showNext(std::vector<Entry>& entries) {
    auto isShown = [](const Entry& entry) { return entry.state == request_state::kShown; };
    if (std::any_of(entries.begin(), entries.end(), isShown)) return;
    auto waiting = std::find_if(entries.begin(), entries.end(),
                                [](const Entry& entry) { return entry.state == request_state::kWaiting; });
    if (waiting != entries.end()) waiting->state = request_state::kShown;
}

// An asker has one entry at a time: a new question waits behind the asker's earlier one unless the player is
// looking at that one, which the new question replaces.
template <typename Entry, typename AskerOf> void ask(std::vector<Entry>& entries, Entry entry, AskerOf askerOf) {
    auto earlier = findAsker(entries, askerOf(entry), askerOf);
    if (earlier != entries.end()) {
        if (earlier->state != request_state::kShown) return;
        entries.erase(earlier);
    }
    entry.state = request_state::kWaiting;
    entries.push_back(std::move(entry));
    showNext(entries);
}

template <typename Entry, typename AskerOf>
void dropAsker(std::vector<Entry>& entries, std::int16_t asker, AskerOf askerOf) {
    std::erase_if(entries, [&](const Entry& entry) { return askerOf(entry) == asker; });
    showNext(entries);
}

} // namespace request_queue

// The questions of one kind for the player, in the order asked. A request's first member is `asker`, the id of
// the object whose behaviour asked.
template <typename Request, typename Answer> struct DialogQueue {
    struct Entry {
        Request request;
        std::int32_t state = request_state::kWaiting;
        Answer answer{};
    };

    std::vector<Entry> entries;

    void ask(Request request) { request_queue::ask(entries, Entry{std::move(request)}, askerOf); }

    // The fallback when the asker has no entry, nothing while its entry is unanswered, else the answer, once.
    std::optional<Answer> take(std::int16_t asker, Answer fallback) {
        auto entry = request_queue::findAsker(entries, asker, askerOf);
        if (entry == entries.end()) return fallback;
        if (entry->state != request_state::kAnswered) return std::nullopt;
        Answer answer = std::move(entry->answer);
        entries.erase(entry);
        return answer;
    }

    // The request the player is shown; null when none is.
    const Request* shown() const {
        for (const Entry& entry : entries)
            if (entry.state == request_state::kShown) return &entry.request;
        return nullptr;
    }

    // The player's answer to the shown request, after which the next waiting one is shown; nothing without one.
    void answerShown(Answer answer) {
        for (Entry& entry : entries)
            if (entry.state == request_state::kShown) {
                entry.answer = std::move(answer);
                entry.state = request_state::kAnswered;
                request_queue::showNext(entries);
                return;
            }
    }

    // The asker left the lot.
    void drop(std::int16_t asker) { request_queue::dropAsker(entries, asker, askerOf); }

private:
    static std::int16_t askerOf(const Entry& entry) { return entry.request.asker; }
};

} // namespace wrn::sim

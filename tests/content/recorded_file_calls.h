#pragma once

#include "content/save/save_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

namespace wrn::test {

// While it lives, the save's file calls are the system's own, each sync and rename also noted in order as
// "sync PATH" and "rename FROM TO"; a rename can be made to fail.
class RecordedFileCalls {
public:
    RecordedFileCalls() {
        content::SaveFileCalls& calls = content::saveFileCalls();
        calls.fsync = [this](int fd) {
            events.push_back("sync " + pathOf(fd));
            return ::fsync(fd);
        };
        calls.rename = [this](const char* from, const char* to) {
            events.push_back(std::string("rename ") + from + " " + to);
            if (failRenames) {
                errno = EIO;
                return -1;
            }
            return ::rename(from, to);
        };
    }
    ~RecordedFileCalls() { content::useSystemFileCalls(); }
    RecordedFileCalls(const RecordedFileCalls&) = delete;
    RecordedFileCalls& operator=(const RecordedFileCalls&) = delete;

    // The position of the first event that is exactly `event`, or the event count when there is none.
    std::size_t indexOf(const std::string& event) const {
        std::size_t i = 0;
        while (i < events.size() && events[i] != event)
            ++i;
        return i;
    }

    std::vector<std::string> events;
    bool failRenames = false;

private:
    static std::string pathOf(int fd) {
        char target[4096];
        std::string link = "/proc/self/fd/" + std::to_string(fd);
        ssize_t length = ::readlink(link.c_str(), target, sizeof target);
        return length > 0 ? std::string(target, static_cast<std::size_t>(length)) : "(unknown)";
    }
};

} // namespace wrn::test

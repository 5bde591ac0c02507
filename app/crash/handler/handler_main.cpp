// crashpad_handler: started by the game beside it with its socket as descriptor 3, the database folder and the
// annotations ("key=value") as arguments. It says it is ready, then waits; when the game crashes it reads the game
// from outside, writes a dump into the database and answers. It ends when the game's end of the socket closes.
#include "app/crash/crash_message.h"
#include "app/crash/dump_folder.h"
#include "app/crash/handler/minidump_writer.h"
#include "app/crash/handler/process_reading.h"
#include "app/crash/handler/thread_reading.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace app::crash;

std::string newUuid() {
    unsigned char bytes[16] = {};
    // The device file is the second source, used when the system call fails or gives fewer than 16
    // bytes.
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const int file = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
        if (file >= 0) {
            (void)!read(file, bytes, sizeof bytes);
            close(file);
        }
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    // The top two bits become 10, the standard UUID variant: 0xFF turns into 0xBF and 0x00 into
    // 0x80.
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);
    // 32 digits, 4 dashes and the closing zero make 37.
    char text[37];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

// True only when all bytes were written, reached the disk through fsync and the file closed
// without an error. The file is readable by its owner alone.
bool writeSynced(const std::filesystem::path& path, const void* data, std::size_t size) {
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return false;
    const auto* at = static_cast<const char*>(data);
    std::size_t left = size;
    while (left > 0) {
        // A single write may take fewer bytes than asked, so the loop goes on from where the last
        // one stopped.
        const ssize_t wrote = write(file, at, left);
        if (wrote <= 0) break;
        at += wrote;
        left -= static_cast<std::size_t>(wrote);
    }
    const bool whole = left == 0 && fsync(file) == 0;
    // The close comes first in the condition, so the descriptor is released even when writing
    // failed.
    return close(file) == 0 && whole;
}

std::string textOf(const std::vector<std::uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// Reads the crashed game and files its dump: written in "new", then moved whole into "pending".
void fileDump(const std::filesystem::path& database, const CrashMessage& crash,
              const std::vector<std::pair<std::string, std::string>>& annotations) {
    handler::DumpContents contents;
    contents.crash = crash;
    contents.maps = handler::procFile(crash.pid, "maps");
    contents.status = handler::procFile(crash.pid, "status");
    contents.cmdline = handler::procFile(crash.pid, "cmdline");
    contents.auxv = handler::procFile(crash.pid, "auxv");
    // One snapshot of the maps serves the raw stream, the module list and the search for the
    // stacks, so the three agree.
    const std::string maps = textOf(contents.maps);
    contents.modules = handler::modulesOf(maps);
    contents.threads = handler::threadsOf(crash, maps);
    contents.annotations = annotations;
    const std::vector<std::uint8_t> dump = handler::minidumpOf(contents);

    // Makes the folders again in case they were deleted since the start. If that fails, the write
    // below fails too and nothing is filed.
    makeDumpFolder(database);
    const std::string id = newUuid();
    const std::filesystem::path written = database / kNewFolder / (id + ".tmp");
    const std::filesystem::path filed = database / kPendingFolder / (id + ".dmp");
    if (!writeSynced(written, dump.data(), dump.size())) return;
    std::error_code error;
    // Both folders belong to one database, so the rename shows the dump under its final name only
    // once it is whole; listDumps never looks in "new".
    std::filesystem::rename(written, filed, error);
    if (error) return;
    // Written after the dump is in place: if this fails, the dump is still listed, with 0 as its
    // time. The line's end is dropped again when createdOf reads it.
    const std::string seconds = std::to_string(crash.seconds) + "\n";
    writeSynced(database / kPendingFolder / (id + ".meta"), seconds.data(), seconds.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fputs("crashpad_handler is started by Wrenhold itself.\n", stderr);
        return 1;
    }
    const std::filesystem::path database = argv[1];
    std::vector<std::pair<std::string, std::string>> annotations;
    for (int i = 2; i < argc; ++i) {
        const std::string annotation = argv[i];
        // Only the first equals sign splits, so "key=a=b" gives the value "a=b"; an argument
        // without one is dropped.
        const std::size_t equals = annotation.find('=');
        if (equals != std::string::npos)
            annotations.emplace_back(annotation.substr(0, equals), annotation.substr(equals + 1));
    }
    if (!makeDumpFolder(database)) return 1;
    // The ready byte goes out only after the folders exist. MSG_NOSIGNAL turns a closed socket
    // into an error result instead of a SIGPIPE that would end the process.
    if (send(kHandlerSocket, &kReadyByte, 1, MSG_NOSIGNAL) != 1) return 1;
    for (;;) {
        CrashMessage crash;
        const ssize_t got = recv(kHandlerSocket, &crash, sizeof crash, 0);
        if (got <= 0) return 0; // the game has ended
        // A message of another size can't be read as a CrashMessage; it is skipped without an
        // answer.
        if (got != static_cast<ssize_t>(sizeof crash)) continue;
        // The answer follows even when fileDump gave up early: it tells that reading the process
        // is over, not that a dump exists.
        fileDump(database, crash, annotations);
        (void)!send(kHandlerSocket, &kWrittenByte, 1, MSG_NOSIGNAL);
    }
}

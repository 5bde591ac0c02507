#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace app::crash {

// One dump the crash catcher saved into its database.
struct CaughtDump {
    std::string id;             // the report's UUID as text
    std::filesystem::path file; // the dump inside the database
    std::int64_t created = 0;   // seconds since the epoch
};

// Whether this build has a crash catcher.
bool hasCatcher();

// The running program's executable, canonical where it exists; empty when the system doesn't tell.
std::filesystem::path ownExecutable();

// Starts the catcher's handler over the database folder; whether it runs.
bool startCatcher(const std::filesystem::path& databaseFolder, std::string_view version);

// The caught dumps: pending ones first, then completed ones; empty without a database.
std::vector<CaughtDump> caughtDumps(const std::filesystem::path& databaseFolder);

// Removes one dump by its id; an id that isn't one names nothing.
void forgetDump(const std::filesystem::path& databaseFolder, std::string_view id);

// Aborts the process, as a stuck shutdown, when it still runs after that many seconds.
void watchClosing(int seconds);
// Calls off the watchdogs armed so far, for a test program that closes a game and goes on running.
void callOffClosingWatch();

// Crashes in the named way ("access", "thread", "abort", "throw", "terminate"); returns only for any other kind.
void test(std::string_view kind);

// Where the dump calls read and remove dumps; tests put a database of their own in its place.
class DumpDatabase {
public:
    virtual ~DumpDatabase() = default;
    virtual std::vector<CaughtDump> caught(const std::filesystem::path& databaseFolder) = 0;
    virtual void forget(const std::filesystem::path& databaseFolder, std::string_view id) = 0;
};

// Makes `database` the one caughtDumps and forgetDump use while the value lives.
class UsingDumpDatabase {
public:
    explicit UsingDumpDatabase(DumpDatabase& database);
    ~UsingDumpDatabase();
    UsingDumpDatabase(const UsingDumpDatabase&) = delete;
    UsingDumpDatabase& operator=(const UsingDumpDatabase&) = delete;

private:
    DumpDatabase* before;
};

} // namespace app::crash

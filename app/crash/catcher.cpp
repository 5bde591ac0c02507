#include "app/crash/catcher.h"

#include <system_error>

namespace app::crash {
namespace {

// This version saves no dumps, so its database is always empty.
class NoDumps final : public DumpDatabase {
public:
    std::vector<CaughtDump> caught(const std::filesystem::path&) override { return {}; }
    void forget(const std::filesystem::path&, std::string_view) override {}
};

DumpDatabase*& currentDatabase() {
    static NoDumps none;
    static DumpDatabase* database = &none;
    return database;
}

} // namespace

bool hasCatcher() { return false; }

std::filesystem::path ownExecutable() {
    std::error_code error;
    std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    return error ? path : canonical;
}

bool startCatcher(const std::filesystem::path&, std::string_view) { return false; }

std::vector<CaughtDump> caughtDumps(const std::filesystem::path& databaseFolder) {
    return currentDatabase()->caught(databaseFolder);
}

void forgetDump(const std::filesystem::path& databaseFolder, std::string_view id) {
    currentDatabase()->forget(databaseFolder, id);
}

void watchClosing(int) {}

void test(std::string_view) {}

UsingDumpDatabase::UsingDumpDatabase(DumpDatabase& database) : before(currentDatabase()) {
    currentDatabase() = &database;
}

UsingDumpDatabase::~UsingDumpDatabase() { currentDatabase() = before; }

} // namespace app::crash

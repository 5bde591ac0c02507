#pragma once

#include "content/save/save_files.h"
#include "content/save/save_writer.h"
#include "diag/log.h"
#include "formats/package/package_image.h"
#include "support/raw_package.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace wrn::content {

namespace fs = std::filesystem;

// A package as a save writes it, of one small resource whose bytes are the text, so tests tell old and new
// packages apart.
inline std::vector<std::uint8_t> packageOf(std::string_view text) {
    dbpf::PackageImage image;
    image.resources.push_back(
        {{0x10000000, 0x20000000, 0x1, 0}, test::bytesOf(text), false, static_cast<std::uint32_t>(text.size())});
    image.dataOrder = {0};
    image.directoryIndexPlace = image.directoryDataPlace = 1;
    return dbpf::writeImage(image);
}

// What a journal line adds after the path to identify the package of that text.
inline std::string identityOf(std::string_view text) {
    PackageIdentity made = PackageIdentity::of(packageOf(text));
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(made.hash));
    return " " + std::to_string(made.size) + " " + hash;
}

inline std::string textOf(const fs::path& file) {
    std::vector<std::uint8_t> bytes = test::readFile(file);
    return std::string(bytes.begin(), bytes.end());
}

// A save folder with a neighborhood, its lock held, and this test's own log file.
class SaveFolderTest : public ::testing::Test {
protected:
    test::TempFolder temp;
    const fs::path saves = temp / "Saves";
    const fs::path neighborhood = saves / "Neighborhoods" / "N001";
    const fs::path journal = temp / "Saves.wrenhold-journal";
    std::unique_ptr<paths::SaveFolderLock> lock;

    void SetUp() override {
        fs::create_directories(neighborhood / "Lots");
        fs::create_directories(neighborhood / "Characters");
        ASSERT_TRUE(diag::open(temp / "logs", "save test", 1 << 20));
        lock = std::make_unique<paths::SaveFolderLock>(saves);
        ASSERT_TRUE(lock->held) << lock->refusal;
    }

    void TearDown() override { useSystemFileCalls(); }

    std::string log() const { return textOf(diag::file()); }

    // Names every file below the save folder and beside it, except the log and the lock file.
    std::vector<std::string> filesLeft() const {
        std::vector<std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
            std::string relative = entry.path().lexically_relative(temp.path()).generic_string();
            if (!entry.is_directory() && !relative.starts_with("logs/") && relative != "Saves.wrenhold-lock")
                files.push_back(relative);
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

// Makes the swap of a finished work file onto `target` fail with EIO, by link and by rename; every other file call
// goes through. `useSystemFileCalls` undoes it.
inline void refuseSwapOnto(const fs::path& target) {
    auto refuse = [name = target.string()](auto call) {
        return [name, call](const char* from, const char* to) {
            if (name == to && std::string_view(from).ends_with(".wrenhold-new")) {
                errno = EIO;
                return -1;
            }
            return call(from, to);
        };
    };
    saveFileCalls().link = refuse([](const char* from, const char* to) { return ::link(from, to); });
    saveFileCalls().rename = refuse([](const char* from, const char* to) { return ::rename(from, to); });
}

} // namespace wrn::content

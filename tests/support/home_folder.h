#pragma once

#include "support/temp_folder.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace wrn::test {

// Gives the home folder a documents folder, "Documents", named where the platform looks for it.
inline std::filesystem::path addDocumentsFolder(const std::filesystem::path& home) {
    writeFile(home / ".config" / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n");
    std::filesystem::create_directories(home / "Documents");
    return home / "Documents";
}

// The per-user folder the platform gives a program of that name under the home folder.
inline std::filesystem::path perUserFolder(const std::filesystem::path& home, const std::string& program) {
    return home / ".local" / "share" / program;
}

// Makes the folder this process's HOME, with no XDG_DATA_HOME, while the value lives: the per-user and documents
// folders a test's run asks for are then the test's own.
class HomeFolder {
public:
    explicit HomeFolder(const std::filesystem::path& home)
        : savedHome(saved("HOME")), savedDataHome(saved("XDG_DATA_HOME")) {
        std::filesystem::create_directories(home);
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }
    ~HomeFolder() {
        restore("HOME", savedHome);
        restore("XDG_DATA_HOME", savedDataHome);
    }
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    static std::optional<std::string> saved(const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }
    static void restore(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

    std::optional<std::string> savedHome;
    std::optional<std::string> savedDataHome;
};

} // namespace wrn::test

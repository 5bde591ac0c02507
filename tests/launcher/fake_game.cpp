/*
 * Writes a shell script as the program to start and reads back the files its run leaves.
 * `exitWith` and `hang` steer the run through files that must exist before the start, since the
 * script looks for each of them once. `arguments` and `pid` poll for the results.
 */
#include "fake_game.h"

#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <fstream>
#include <iterator>

namespace wrn::test {

namespace {

namespace fs = std::filesystem;

// Written through work files and renamed, so a reader never sees half a file.
constexpr const char* kScript = R"(#!/bin/sh
here=$(dirname "$0")
printf '%s\0' "$0" "$@" > "$here/arguments.part" && mv "$here/arguments.part" "$here/arguments"
echo $$ > "$here/pid.part" && mv "$here/pid.part" "$here/pid"
if [ -e "$here/hang" ]; then exec sleep 300; fi
code=0
if [ -e "$here/exit-code" ]; then read code < "$here/exit-code"; fi
exit "$code"
)";

// Gives nothing when the file doesn't appear in time, but an empty string when it is there and
// empty.
std::optional<std::string> textWhenWritten(const fs::path& file) {
    std::optional<std::string> text;
    waitUntil([&] {
        std::ifstream in(file, std::ios::binary);
        if (!in) return false;
        text.emplace(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return true;
    });
    return text;
}

} // namespace

FakeGame::FakeGame(const fs::path& folder) : program_(folder / "wrenhold") {
    writeFile(program_, kScript);
    // Without the execute permission the script couldn't be started by its path.
    fs::permissions(program_, fs::perms::owner_all);
}

void FakeGame::exitWith(const fs::path& folder, int code) { writeFile(folder / "exit-code", std::to_string(code)); }

void FakeGame::hang(const fs::path& folder) { writeFile(folder / "hang", ""); }

std::optional<std::vector<std::string>> FakeGame::arguments(const fs::path& folder) {
    const std::optional<std::string> text = textWhenWritten(folder / "arguments");
    if (!text) return std::nullopt;
    std::vector<std::string> each;
    std::string::size_type start = 0;
    // Cuts at each NUL, so an empty argument is kept: "a\0\0b\0" gives "a", "" and "b".
    for (std::string::size_type end; (end = text->find('\0', start)) != std::string::npos; start = end + 1)
        each.push_back(text->substr(start, end - start));
    return each;
}

pid_t FakeGame::pid(const fs::path& folder) {
    const std::optional<std::string> text = textWhenWritten(folder / "pid");
    // `std::stol` stops at the newline that `echo` adds.
    return text ? static_cast<pid_t>(std::stol(*text)) : -1;
}

} // namespace wrn::test

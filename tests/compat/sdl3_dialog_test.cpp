/*
 * Tests a folder dialog that runs the zenity program, by putting shell scripts of that name on
 * PATH. The callback fills an Answer under its mutex from another thread; the test waits for it
 * with a time limit and then reads it under the same lock. The function that interprets zenity's
 * output and exit status is also tested directly, without a process or a thread.
 */
#include <SDL3/SDL.h>
#include <dialog_layer_test.h>

#include "support/temp_folder.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What the dialog's one callback was given.
struct Answer {
    // Guards the fields below, which the callback's thread writes and the test's thread reads.
    std::mutex mutex;
    bool called = false;
    // Separates failure, a null list, from cancelling, a list whose first entry is null.
    bool nullList = false;
    std::vector<std::string> folders; // the entries before the null one
    std::string error;
    std::thread::id thread;

    static void take(void* userdata, const char* const* list, int filter) {
        auto* answer = static_cast<Answer*>(userdata);
        const std::lock_guard lock(answer->mutex);
        answer->called = true;
        answer->thread = std::this_thread::get_id();
        answer->nullList = list == nullptr;
        // SDL keeps its error text per thread, so it has to be read here and not in the test's
        // thread.
        answer->error = SDL_GetError();
        // Handles both a null list and the null that ends one, and copies each entry so that it
        // outlasts the callback.
        for (; list != nullptr && *list != nullptr; ++list)
            answer->folders.emplace_back(*list);
        EXPECT_EQ(filter, -1);
    }
    bool arrived() {
        return wrn::test::waitUntil([&] {
            // The lock is held for one look only; keeping it during the wait would block the
            // callback.
            const std::lock_guard lock(mutex);
            return called;
        });
    }
};

// PATH for the test's length, restored afterwards.
struct SearchPath {
    // Copied before the constructor's body runs, as setenv may invalidate the pointer that getenv
    // gave.
    std::string before = std::getenv("PATH") ? std::getenv("PATH") : "";
    explicit SearchPath(const std::string& path) { setenv("PATH", path.c_str(), 1); }
    ~SearchPath() { setenv("PATH", before.c_str(), 1); }
};

// A zenity that writes its arguments beside itself, prints `output` and exits with `status`.
void fakeZenity(const fs::path& folder, const std::string& output, int status) {
    // The output is used as the shell printf's format, so octal escapes in it become bytes; it
    // must hold no percent sign or single quote.
    wrn::test::writeFile(folder / "zenity", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/arguments\"\n"
                                            "printf '" +
                                                output + "'\nexit " + std::to_string(status) + "\n");
    // Includes the execute permission, without which the script couldn't be started from PATH.
    fs::permissions(folder / "zenity", fs::perms::owner_all);
}

// The dialog shown once with a fake zenity first on PATH.
struct FakeDialog {
    wrn::test::TempFolder temp;
    Answer answer;
    FakeDialog(const std::string& output, int status) {
        fakeZenity(temp.path(), output, status);
        // The fake comes first; the system folders stay because the script calls dirname. PATH is
        // restored when the constructor ends.
        const SearchPath path(temp.path().string() + ":/bin:/usr/bin");
        SDL_ShowOpenFolderDialog(Answer::take, &answer, nullptr, nullptr, false);
        // Waits here so that the script is found and run while PATH still points to it. The tests
        // check whether the answer came.
        answer.arrived();
    }
};

TEST(SdlFolderDialog, handsTheChosenFolderToTheCallbackOnAnotherThread) {
    // The shell turns \303\211 into the bytes C3 89 and \303\251 into C3 A9, the UTF-8 letters
    // expected below.
    FakeDialog dialog("/home/p/The Zora 2 \\303\\211t\\303\\251\\n", 0);
    const std::lock_guard lock(dialog.answer.mutex);
    ASSERT_TRUE(dialog.answer.called);
    EXPECT_FALSE(dialog.answer.nullList);
    EXPECT_EQ(dialog.answer.folders, std::vector<std::string>{"/home/p/The Zora 2 \xC3\x89t\xC3\xA9"})
        << "one entry, its line end removed";
    EXPECT_NE(dialog.answer.thread, std::this_thread::get_id());
    // The script writes this file, one argument to a line, before it prints its answer.
    std::ifstream arguments(dialog.temp / "arguments");
    std::vector<std::string> given;
    for (std::string line; std::getline(arguments, line);)
        given.push_back(line);
    EXPECT_EQ(given, (std::vector<std::string>{"--file-selection", "--directory"}));
}

TEST(SdlFolderDialog, givesAListStartingWithNullWhenCancelled) {
    FakeDialog dialog("", 1);
    const std::lock_guard lock(dialog.answer.mutex);
    ASSERT_TRUE(dialog.answer.called);
    EXPECT_FALSE(dialog.answer.nullList);
    EXPECT_TRUE(dialog.answer.folders.empty());
}

TEST(SdlFolderDialog, givesANullListAndTheErrorWhenItFails) {
    const wrn::test::TempFolder temp;
    const fs::path other = temp / "other";
    fs::create_directories(other);
    // Only the inner folder gets a zenity, so the outer one alone as PATH gives the case where
    // none is found.
    fakeZenity(other, "", 5);
    struct Case {
        std::string path;
        const char* error;
    };
    for (const Case& c :
         {Case{temp.path().string(), "SDL_ShowOpenFolderDialog: zenity isn't installed (it isn't on PATH)"},
          Case{other.string() + ":/bin", "SDL_ShowOpenFolderDialog: zenity ended with status 5"}}) {
        const SearchPath path(c.path);
        Answer answer;
        SDL_ShowOpenFolderDialog(Answer::take, &answer, nullptr, nullptr, false);
        ASSERT_TRUE(answer.arrived()) << c.path;
        const std::lock_guard lock(answer.mutex);
        EXPECT_TRUE(answer.nullList) << c.path;
        EXPECT_EQ(answer.error, c.error);
    }
}

TEST(ZenityAnswer, isOneLineOfAFolderOrSaysWhyNot) {
    using Kind = wrn::sdl3::ZenityAnswer::Kind;
    struct Row {
        const char* name;
        // A std::string with an explicit length can carry the zero byte of the last row, which a C
        // string would end at.
        std::string output;
        int status;
        Kind kind;
        // The folder when one was chosen, the message on failure, and empty when cancelled.
        const char* text;
    };
    // Just one line end is removed: "/a\n" gives "/a", while "/a\n\n" still holds a line end and
    // fails. The "killed" row shows that a usable folder doesn't count when the status is bad.
    for (const Row& row : {
             Row{"chosen", "/a b/\xC3\x89t\xC3\xA9\n", 0, Kind::folder, "/a b/\xC3\x89t\xC3\xA9"},
             Row{"withoutLineEnd", "/a", 0, Kind::folder, "/a"},
             Row{"oneLineEndOnly", "/a\n\n", 0, Kind::failed, "zenity gave no single folder"},
             Row{"cancelled", "", 1, Kind::cancelled, ""},
             Row{"killed", "/a\n", -1, Kind::failed, "zenity ended with status -1"},
             Row{"otherStatus", "", 5, Kind::failed, "zenity ended with status 5"},
             Row{"nothingPrinted", "\n", 0, Kind::failed, "zenity gave no single folder"},
             Row{"twoLines", "/a\n/b\n", 0, Kind::failed, "zenity gave no single folder"},
             Row{"nulByte", std::string("/a\0b\n", 5), 0, Kind::failed, "zenity gave no single folder"},
         }) {
        const wrn::sdl3::ZenityAnswer answer = wrn::sdl3::readZenityAnswer(row.output, row.status);
        EXPECT_EQ(answer.kind, row.kind) << row.name;
        EXPECT_EQ(answer.text, row.text) << row.name;
    }
}

} // namespace

/*
 * Tries the save folder lock against real files, links and a second process: where its file goes,
 * how a folder held elsewhere differs from one refused outright, and what is let go when the
 * lock's scope ends. Results are read from the lock's held, busy, refusal and fd, while
 * saveFolderBusy() answers for the same folder without taking it. Locking errors come from
 * flockFailure, which the flock() below reads on each call. It is shared by the whole program, so
 * a test that sets it has to put it back to 0.
 */
#include "paths/save_folder_lock.h"

#include "support/forked_child.h"
#include "support/temp_folder.h"

#include <cerrno>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>

// The test program's own flock stands in for the C library's, so a test can make locking fail in ways a real
// file system rarely does.
namespace {
int flockFailure = 0; // an error number every flock call fails with; 0 passes calls on
} // namespace

extern "C" int flock(int fd, int operation) {
    if (flockFailure != 0) {
        errno = flockFailure;
        return -1;
    }
    using Flock = int (*)(int, int);
    // RTLD_NEXT looks past this definition to the next flock in the search order; a plain call by
    // name would come straight back here. The address is looked up once, on the first call that is
    // passed on.
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

namespace wrn::paths {
namespace {

namespace fs = std::filesystem;

constexpr char kHeld = 'h';
constexpr char kNotHeld = 'n';

// Runs in the forked child, and the character it returns is what the parent reads from status(). A
// plain local lock would be released on return, before the parent had tried the folder.
char holdLock(const fs::path& folder) {
    static std::optional<SaveFolderLock> lock; // lives until the child exits
    lock.emplace(folder);
    return lock->held ? kHeld : kNotHeld;
}

bool isOpenDescriptor(int fd) { return fd >= 0 && fcntl(fd, F_GETFD) != -1; }

TEST(SaveFolderLock, holdsAnOwnerOnlyLockFileBesideTheFolder) {
    test::TempFolder temp;
    const fs::path folder = temp / "Saves";
    fs::create_directories(folder);
    int heldFd = -1;
    {
        SaveFolderLock lock(folder / "");
        EXPECT_EQ(lock.folder, folder);
        ASSERT_TRUE(lock.held) << lock.refusal;
        EXPECT_FALSE(lock.busy);
        EXPECT_EQ(lock.refusal, "");
        EXPECT_TRUE(isOpenDescriptor(lock.fd));
        // An flock lock lasts as long as any descriptor for the same open file. Without
        // close-on-exec, a program started by the game would inherit one and keep the folder
        // locked after the game let go.
        EXPECT_NE(fcntl(lock.fd, F_GETFD) & FD_CLOEXEC, 0);
        heldFd = lock.fd;
    }
    // The number was copied out because the lock is gone by now. Nothing may open a file between
    // the scope's end and this check, or the number could be in use again.
    EXPECT_FALSE(isOpenDescriptor(heldFd));
    const fs::path lockFile = temp / "Saves.wrenhold-lock";
    struct stat info {};
    ASSERT_EQ(lstat(lockFile.c_str(), &info), 0) << "the lock file stays after the lock ends";
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing is made inside the save folder";

    SaveFolderLock again(folder);
    EXPECT_TRUE(again.held);
}

TEST(SaveFolderLock, isBusyWhileAnotherProcessHoldsItThroughAnySpelling) {
    test::TempFolder temp;
    const fs::path folder = temp / "Saves";
    fs::create_directories(folder);
    fs::create_directory_symlink(folder, temp / "Link");
    EXPECT_FALSE(saveFolderBusy(folder)) << "no lock file yet";
    EXPECT_FALSE(fs::exists(temp / "Saves.wrenhold-lock")) << "probing never makes the lock file";

    test::WaitingChild child([&] { return holdLock(folder); });
    ASSERT_EQ(child.status(), kHeld);
    // The last spelling leads to Saves either way it is read: cancelling Link against \"..\"
    // leaves the temporary folder, and following Link into Saves and then going up ends there too.
    for (const fs::path& spelling : {folder, temp / "Link", temp / "Link" / ".." / "Saves"}) {
        SaveFolderLock lock(spelling);
        EXPECT_FALSE(lock.held) << spelling;
        EXPECT_TRUE(lock.busy) << spelling;
        EXPECT_EQ(lock.refusal, "") << spelling;
        EXPECT_EQ(lock.fd, -1) << spelling;
        EXPECT_TRUE(saveFolderBusy(spelling)) << spelling;
    }
    EXPECT_FALSE(fs::exists(temp / "Link.wrenhold-lock")) << "links are resolved before the lock file is named";

    child.release();
    EXPECT_FALSE(saveFolderBusy(folder)) << "a lock file nobody holds";
    SaveFolderLock lock(temp / "Link");
    EXPECT_TRUE(lock.held) << lock.refusal;
}

TEST(SaveFolderLock, refusesWithTheReasonItCantBeHeld) {
    test::TempFolder temp;
    fs::create_directories(temp / "FolderInTheWay.wrenhold-lock");
    test::writeFile(temp / "target", "keep");
    fs::create_symlink(temp / "target", temp / "LinkInTheWay.wrenhold-lock");
    fs::create_directory_symlink("/etc", temp / "Settings");

    struct Case {
        fs::path folder;
        std::string refusal;
    };
    // A refused folder is not a busy one, so each case expects busy to be false and a reason to be
    // given. The last case fails because the lock file goes beside Saves, in Missing, which
    // doesn't exist and isn't made.
    const Case cases[] = {
        {"/", "The path doesn't name a folder."},
        {"/usr/wrn-test-saves", "It is a system folder, and Wrenhold never keeps saves in one."},
        {temp / "Settings" / "wrn-test-saves", "It is a system folder, and Wrenhold never keeps saves in one."},
        {temp / "FolderInTheWay", "Something other than a file is in the way of its lock file."},
        {temp / "LinkInTheWay", "Something other than a file is in the way of its lock file."},
        {temp / "Missing" / "Saves",
         "Its lock file, which keeps two games from saving to it at once, can't be made: No such file or directory"},
    };
    for (const Case& c : cases) {
        SaveFolderLock lock(c.folder);
        EXPECT_FALSE(lock.held) << c.folder;
        EXPECT_FALSE(lock.busy) << c.folder;
        EXPECT_EQ(lock.fd, -1) << c.folder;
        EXPECT_EQ(lock.refusal, c.refusal) << c.folder;
    }
    EXPECT_FALSE(fs::exists("/usr/wrn-test-saves.wrenhold-lock"));
    EXPECT_FALSE(fs::exists("/etc/wrn-test-saves.wrenhold-lock"));
    // The target starts with the four bytes of \"keep\", so opening it through the link and
    // emptying it would show as a size of 0.
    EXPECT_EQ(test::readFile(temp / "target").size(), 4u) << "a link in the way is not followed";
    EXPECT_FALSE(fs::exists(temp / "Missing"));
}

TEST(SaveFolderLock, reportsALockTheSystemRefuses) {
    test::TempFolder temp;
    // The failure covers both the lock and the probe, and is cleared before the first expectation
    // so that no later flock call meets it.
    flockFailure = ENOLCK;
    SaveFolderLock lock(temp / "Saves");
    bool probed = saveFolderBusy(temp / "Saves");
    flockFailure = 0;
    EXPECT_FALSE(lock.held);
    EXPECT_FALSE(lock.busy);
    EXPECT_EQ(lock.fd, -1);
    EXPECT_EQ(lock.refusal, "Its lock file can't be locked: " + std::generic_category().message(ENOLCK));
    EXPECT_FALSE(probed) << "only a lock that would block counts as busy";
}

} // namespace
} // namespace wrn::paths

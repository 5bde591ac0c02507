/*
 * Asks SDL for several user folders under a temporary home and checks that each returned text
 * still holds after the later calls.
 */
#include <SDL3/SDL.h>

#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

TEST(SdlUserFolders, aFolderTextStaysValidWhileOtherFoldersAreAsked) {
    const wrn::test::TempFolder home;
    setenv("HOME", home.path().c_str(), 1);
    // The written $HOME must come back expanded to the temporary path, and the spaces in the first
    // name must survive.
    wrn::test::writeFile(home / ".config/user-dirs.dirs",
                         "XDG_DOCUMENTS_DIR=\"$HOME/Documents of the user\"\nXDG_MUSIC_DIR=\"$HOME/Music\"\n");
    const std::string homeText = home.path().string();

    const char* documents = SDL_GetUserFolder(SDL_FOLDER_DOCUMENTS);
    const char* music = SDL_GetUserFolder(SDL_FOLDER_MUSIC);
    const char* homeFolder = SDL_GetUserFolder(SDL_FOLDER_HOME);
    const char* documentsAgain = SDL_GetUserFolder(SDL_FOLDER_DOCUMENTS);
    ASSERT_NE(documents, nullptr);
    ASSERT_NE(music, nullptr);
    ASSERT_NE(homeFolder, nullptr);
    ASSERT_NE(documentsAgain, nullptr);
    EXPECT_EQ(std::string(documents), homeText + "/Documents of the user/");
    EXPECT_EQ(std::string(music), homeText + "/Music/");
    EXPECT_EQ(std::string(homeFolder), homeText + "/");
    // Compares text, not addresses, so the repeated call may return another pointer.
    EXPECT_STREQ(documentsAgain, documents);
    EXPECT_EQ(SDL_GetUserFolder(SDL_FOLDER_SAVEDGAMES), nullptr);
    // Read once more after the query that returned null, which must not disturb it either.
    EXPECT_EQ(std::string(music), homeText + "/Music/");
}

} // namespace

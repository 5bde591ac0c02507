#pragma once

#include "app/crash/report_side.h"

#include <filesystem>
#include <string>
#include <vector>

namespace app::crash {

inline constexpr int kSendButton = 100;
inline constexpr int kShowFilesButton = 101;
inline constexpr int kCloseButton = 102;
inline constexpr int kFirstChoiceButton = 200;
// The crash dialog comes back after opening the files; past this many showings it stays closed.
inline constexpr int kDialogShowings = 10;

// The crash dialog, a system message box, until the player closes it or a report is being sent. The crash reporter
// reaches it through show (report_side.h).
void showCrashDialog(const Message& message);

// A message box with one button per choice, labelled with the choice's first line; the index chosen, or -1.
int choose(const std::string& title, const std::string& text, const std::vector<std::string>& choices);

// Opens the link or the folder with the system's opener ("xdg-open") and waits for it.
void openLink(const std::string& link);
void openFolder(const std::filesystem::path& folder);

} // namespace app::crash

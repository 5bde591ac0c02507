#pragma once

#include "app/crash/message_boxes.h"

#include <optional>
#include <string>
#include <vector>

namespace wrn::test {

// Message boxes a test scripts: each box takes the next answer (a button id, or nothing for a box that can't be
// shown; boxes fail once the answers run out) and is recorded. SDL's video is only counted, never started.
class ScriptedMessageBoxes final : public app::crash::MessageBoxes {
public:
    struct Button {
        SDL_MessageBoxButtonFlags flags;
        int id;
        std::string label;
        bool operator==(const Button&) const = default;
    };
    struct Shown {
        SDL_MessageBoxFlags flags;
        bool hasParent;
        std::string title;
        std::string text;
        std::vector<Button> buttons;
        std::optional<SDL_MessageBoxColorScheme> scheme;
    };

    std::vector<std::optional<int>> answers;
    std::vector<Shown> shown;
    bool running = false;
    bool videoStarts = true;
    int started = 0;
    int stopped = 0;
    SDL_SystemTheme theme = SDL_SYSTEM_THEME_UNKNOWN;

    bool videoRunning() override { return running; }
    bool startVideo() override {
        ++started;
        running = videoStarts;
        return videoStarts;
    }
    void stopVideo() override {
        ++stopped;
        running = false;
    }
    SDL_SystemTheme systemTheme() override { return theme; }
    bool show(const SDL_MessageBoxData& box, int& button) override {
        Shown one{box.flags, box.window != nullptr, box.title, box.message, {}, std::nullopt};
        for (int i = 0; i < box.numbuttons; ++i)
            one.buttons.push_back({box.buttons[i].flags, box.buttons[i].buttonID, box.buttons[i].text});
        if (box.colorScheme) one.scheme = *box.colorScheme;
        shown.push_back(std::move(one));
        const std::size_t index = shown.size() - 1;
        if (index >= answers.size() || !answers[index]) return false;
        button = *answers[index];
        return true;
    }
};

} // namespace wrn::test

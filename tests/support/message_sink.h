#pragma once

#include "app/start/window_renderer.h"

#include <functional>
#include <string>
#include <vector>

namespace wrn::test {

// Takes the place of the platform's message box while it lives and keeps every box the program asked for, so a test
// sees them and never blocks on a real one.
class MessageRecorder {
public:
    struct Box {
        platform::MessageKind kind;
        std::string title;
        std::string text;
        const platform::Window* parent;
    };

    MessageRecorder() {
        app::setMessageSinkForTests([this](platform::MessageKind kind, const std::string& title,
                                           const std::string& text, const platform::Window* parent) {
            boxes.push_back({kind, title, text, parent});
            if (whileShown) whileShown();
        });
    }
    ~MessageRecorder() { app::setMessageSinkForTests({}); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<Box> boxes;
    std::function<void()> whileShown; // runs in each box, while the program waits on it
};

} // namespace wrn::test

#pragma once

#include <SDL3/SDL.h>

namespace app::crash {

// SDL's video subsystem and message boxes as the crash reporter's boxes use them; tests script them.
class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual bool videoRunning() = 0;
    virtual bool startVideo() = 0;
    virtual void stopVideo() = 0;
    virtual SDL_SystemTheme systemTheme() = 0;
    // Blocks until the box is closed; false when it can't be shown.
    virtual bool show(const SDL_MessageBoxData& box, int& button) = 0;
};

// The boxes the crash dialog and the chooser show: SDL's own unless a test put others in their place.
MessageBoxes& messageBoxes();

// Makes `boxes` the ones shown while the value lives.
class UsingMessageBoxes {
public:
    explicit UsingMessageBoxes(MessageBoxes& boxes);
    ~UsingMessageBoxes();
    UsingMessageBoxes(const UsingMessageBoxes&) = delete;
    UsingMessageBoxes& operator=(const UsingMessageBoxes&) = delete;

private:
    MessageBoxes* before;
};

// Starts SDL's video subsystem when it isn't running, and stops it again at its end only then.
class Video {
public:
    explicit Video(MessageBoxes& boxes) : boxes(boxes), started(!boxes.videoRunning() && boxes.startVideo()) {}
    ~Video() {
        if (started) boxes.stopVideo();
    }
    Video(const Video&) = delete;
    Video& operator=(const Video&) = delete;

private:
    MessageBoxes& boxes;
    bool started;
};

} // namespace app::crash

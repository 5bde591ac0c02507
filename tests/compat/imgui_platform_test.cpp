/*
 * Feeds hand-made SDL events to ImGui's SDL3 platform back-end and reads the result straight from
 * ImGuiIO. Each test makes its own PlatformContext, fills an event and passes it to
 * ImGui_ImplSDL3_ProcessEvent. Position, wheel, text and key fields are read right after the
 * event, whereas mouse buttons are read after ImGui_ImplSDL3_NewFrame. ImGui::NewFrame is not
 * called, so ImGui's own frame cycle clears nothing between checks.
 */
#include "imgui_impl_sdl3.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// A context with the platform back-end over no window: events only, frames of size 0.
struct PlatformContext {
    ImGuiContext* context = ImGui::CreateContext();
    PlatformContext() {
        // Without a file name ImGui neither loads nor saves its settings, so a test leaves no ini
        // file behind.
        ImGui::GetIO().IniFilename = nullptr;
        ImGui_ImplSDL3_InitForSDLRenderer(nullptr, nullptr);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // No renderer back-end is there to build the font atlas, so asking for its pixels builds
        // it. The atlas keeps ownership of them; the locals only receive the answer.
        ImGui::GetIO().Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~PlatformContext() {
        // The back-end reaches its io through the current context, so it shuts down before the
        // context goes.
        ImGui_ImplSDL3_Shutdown();
        ImGui::DestroyContext(context);
    }
    PlatformContext(const PlatformContext&) = delete;
    PlatformContext& operator=(const PlatformContext&) = delete;
};

SDL_Event keyEvent(SDL_Scancode scancode, bool down, SDL_Keymod mod = SDL_KMOD_NONE) {
    SDL_Event event{};
    event.key.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.scancode = scancode;
    event.key.mod = mod;
    event.key.down = down;
    return event;
}

SDL_Event buttonEvent(Uint8 button, bool down) {
    SDL_Event event{};
    event.button.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.button = button;
    event.button.down = down;
    return event;
}

TEST(ImGuiPlatform, motionWheelAndTextReachTheInputFields) {
    PlatformContext context;
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event motion{};
    motion.motion.type = SDL_EVENT_MOUSE_MOTION;
    motion.motion.x = 123.5f;
    motion.motion.y = 45;
    EXPECT_TRUE(ImGui_ImplSDL3_ProcessEvent(&motion));
    EXPECT_FLOAT_EQ(io.MousePos.x, 123.5f);
    EXPECT_FLOAT_EQ(io.MousePos.y, 45);
    for (const float y : {1.0f, -2.0f}) {
        SDL_Event wheel{};
        wheel.wheel.type = SDL_EVENT_MOUSE_WHEEL;
        wheel.wheel.x = -y;
        wheel.wheel.y = y;
        // Cleared by hand each round: if the back-end adds to the field, the second round would
        // otherwise read 1 + -2 = -1 instead of -2.
        io.MouseWheel = 0;
        io.MouseWheelH = 0;
        ImGui_ImplSDL3_ProcessEvent(&wheel);
        EXPECT_FLOAT_EQ(io.MouseWheel, y);
        EXPECT_FLOAT_EQ(io.MouseWheelH, -y);
    }
    SDL_Event text{};
    text.text.type = SDL_EVENT_TEXT_INPUT;
    // Three bytes of UTF-8 but two characters: É is C3 89, which must arrive as the single code
    // 0x00C9.
    text.text.text = "aÉ";
    ImGui_ImplSDL3_ProcessEvent(&text);
    ASSERT_EQ(io.InputQueueCharacters.Size, 2);
    EXPECT_EQ(io.InputQueueCharacters[0], 'a');
    EXPECT_EQ(io.InputQueueCharacters[1], 0x00C9);
}

TEST(ImGuiPlatform, theThreeButtonsAndAClickShorterThanAFrame) {
    PlatformContext context;
    ImGuiIO& io = ImGui::GetIO();
    struct Row {
        Uint8 button;
        int index;
    };
    // SDL numbers the middle button 2 and the right one 3, while ImGui has right at 1 and middle
    // at 2, so merely subtracting one from the SDL number would swap them.
    for (const Row row : {Row{SDL_BUTTON_LEFT, 0}, Row{SDL_BUTTON_RIGHT, 1}, Row{SDL_BUTTON_MIDDLE, 2}}) {
        SCOPED_TRACE(row.index);
        SDL_Event down = buttonEvent(row.button, true);
        ImGui_ImplSDL3_ProcessEvent(&down);
        ImGui_ImplSDL3_NewFrame();
        EXPECT_TRUE(io.MouseDown[row.index]);
        ImGui_ImplSDL3_NewFrame();
        EXPECT_TRUE(io.MouseDown[row.index]); // still held
        SDL_Event up = buttonEvent(row.button, false);
        ImGui_ImplSDL3_ProcessEvent(&up);
        ImGui_ImplSDL3_NewFrame();
        EXPECT_FALSE(io.MouseDown[row.index]);
        // Down and up between two frames: the frame still sees the press, the next one not.
        ImGui_ImplSDL3_ProcessEvent(&down);
        ImGui_ImplSDL3_ProcessEvent(&up);
        ImGui_ImplSDL3_NewFrame();
        EXPECT_TRUE(io.MouseDown[row.index]);
        ImGui_ImplSDL3_NewFrame();
        EXPECT_FALSE(io.MouseDown[row.index]);
    }
}

TEST(ImGuiPlatform, keysAndModifiers) {
    PlatformContext context;
    ImGuiIO& io = ImGui::GetIO();
    struct Row {
        SDL_Scancode scancode;
        ImGuiKey key;
    };
    for (const Row row : {Row{SDL_SCANCODE_TAB, ImGuiKey_Tab}, Row{SDL_SCANCODE_RETURN, ImGuiKey_Enter},
                          Row{SDL_SCANCODE_BACKSPACE, ImGuiKey_Backspace}, Row{SDL_SCANCODE_LEFT, ImGuiKey_LeftArrow},
                          Row{SDL_SCANCODE_RIGHT, ImGuiKey_RightArrow}, Row{SDL_SCANCODE_UP, ImGuiKey_UpArrow},
                          Row{SDL_SCANCODE_DOWN, ImGuiKey_DownArrow}, Row{SDL_SCANCODE_ESCAPE, ImGuiKey_Escape}}) {
        SCOPED_TRACE(static_cast<int>(row.scancode));
        const int index = io.KeyMap[row.key];
        // KeysDown is indexed by scancode here. The ASSERT ends the test before an unmapped key's
        // -1 could be used as an index below.
        ASSERT_EQ(index, static_cast<int>(row.scancode));
        SDL_Event down = keyEvent(row.scancode, true);
        ImGui_ImplSDL3_ProcessEvent(&down);
        EXPECT_TRUE(io.KeysDown[index]);
        SDL_Event up = keyEvent(row.scancode, false);
        ImGui_ImplSDL3_ProcessEvent(&up);
        EXPECT_FALSE(io.KeysDown[index]);
    }
    struct Modifier {
        SDL_Keymod mod;
        bool ImGuiIO::*field;
    };
    for (const Modifier row :
         {Modifier{SDL_KMOD_LCTRL, &ImGuiIO::KeyCtrl}, Modifier{SDL_KMOD_RSHIFT, &ImGuiIO::KeyShift},
          Modifier{SDL_KMOD_LALT, &ImGuiIO::KeyAlt}, Modifier{SDL_KMOD_RGUI, &ImGuiIO::KeySuper}}) {
        // The flag has to come from the event's mod field, since the key itself is A and not a
        // modifier key.
        SDL_Event down = keyEvent(SDL_SCANCODE_A, true, row.mod);
        ImGui_ImplSDL3_ProcessEvent(&down);
        EXPECT_TRUE(io.*row.field) << row.mod;
        // Each bool adds 0 or 1, so a sum of 1 together with the check above means that the other
        // three are clear.
        int others = io.KeyCtrl + io.KeyShift + io.KeyAlt + io.KeySuper;
        EXPECT_EQ(others, 1) << row.mod;
        SDL_Event up = keyEvent(SDL_SCANCODE_A, false);
        ImGui_ImplSDL3_ProcessEvent(&up);
        EXPECT_FALSE(io.*row.field) << row.mod;
    }
}

TEST(ImGuiPlatform, losingTheFocusReleasesEveryKey) {
    PlatformContext context;
    ImGuiIO& io = ImGui::GetIO();
    SDL_Event down = keyEvent(SDL_SCANCODE_TAB, true, SDL_KMOD_LCTRL);
    ImGui_ImplSDL3_ProcessEvent(&down);
    // No key-up is sent for Tab, so this event alone must clear both the key and the Ctrl flag
    // that came with it.
    SDL_Event lost{};
    lost.window.type = SDL_EVENT_WINDOW_FOCUS_LOST;
    ImGui_ImplSDL3_ProcessEvent(&lost);
    EXPECT_FALSE(io.KeysDown[SDL_SCANCODE_TAB]);
    EXPECT_FALSE(io.KeyCtrl);
}

} // namespace

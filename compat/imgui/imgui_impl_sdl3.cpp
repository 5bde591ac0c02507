/*
 * Turns SDL events and window state into ImGui input, using one heap-allocated Platform that hangs
 * off ImGui's io, so the same ImGui context must be current in every call. Init creates it.
 * ProcessEvent writes keys, wheel, text and pointer position straight to io but keeps button
 * changes in the Platform; NewFrame merges those into io and refreshes size, time and cursor.
 * Pending events should therefore be processed before NewFrame, and NewFrame called before
 * ImGui::NewFrame, which reads the fields. Shutdown frees the cursors and the Platform, after
 * which Init may run again.
 */
#include "imgui_impl_sdl3.h"

#include <array>
#include <cfloat>

namespace {

struct Platform {
    SDL_Window* window = nullptr;
    // Nanoseconds at the previous NewFrame; 0 means there has been none, which selects the default
    // time step.
    Uint64 lastTicks = 0;
    // A press seen since the last frame, so that a click shorter than a frame still reaches ImGui.
    std::array<bool, 3> pressed{};
    // The button's state after its latest event, kept from frame to frame. Both arrays use ImGui's
    // order: left, right, middle.
    std::array<bool, 3> held{};
    // By ImGui's cursor; null where the system has no such shape.
    std::array<SDL_Cursor*, ImGuiMouseCursor_COUNT> cursors{};
    // The count equals neither a real shape nor ImGuiMouseCursor_None (-1), so the first update
    // passes the equality test in updateCursor.
    ImGuiMouseCursor shownCursor = ImGuiMouseCursor_COUNT; // none set yet
};

// ImGui's cursors in its order: arrow, text, move, the four resizes, hand, not allowed.
constexpr std::array<SDL_SystemCursor, ImGuiMouseCursor_COUNT> kSystemCursors = {
    SDL_SYSTEM_CURSOR_DEFAULT,     SDL_SYSTEM_CURSOR_TEXT,      SDL_SYSTEM_CURSOR_MOVE,
    SDL_SYSTEM_CURSOR_NS_RESIZE,   SDL_SYSTEM_CURSOR_EW_RESIZE, SDL_SYSTEM_CURSOR_NESW_RESIZE,
    SDL_SYSTEM_CURSOR_NWSE_RESIZE, SDL_SYSTEM_CURSOR_POINTER,   SDL_SYSTEM_CURSOR_NOT_ALLOWED,
};
// The table is matched to ImGui's enum by position alone, so a reordered enum would pair shapes
// wrongly; the build stops if a checked position or the count moves.
static_assert(ImGuiMouseCursor_TextInput == 1 && ImGuiMouseCursor_ResizeAll == 2 && ImGuiMouseCursor_Hand == 7 &&
              ImGuiMouseCursor_NotAllowed == 8 && ImGuiMouseCursor_COUNT == 9);

Platform* platform() { return static_cast<Platform*>(ImGui::GetIO().BackendPlatformUserData); }

// ImGui finds its named keys in KeysDown through these indices, so they must be the same scancodes
// keyEvent stores under. Scancodes name physical key positions, not the letters a layout prints
// there.
void mapKeys(ImGuiIO& io) {
    io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
    io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
    io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
    io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
    io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
    io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
    io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
    io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
    io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
    io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
    io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
    io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
    io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
    io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
    io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
    io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
    io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
    io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
    io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
    io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
    io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
    io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

// SDL numbers left, middle, right as 1, 2, 3 while ImGui wants left, right, middle as 0, 1, 2, so
// subtracting one would swap the last two. Other buttons give -1, which buttonEvent drops.
int buttonIndex(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

void keyEvent(ImGuiIO& io, const SDL_KeyboardEvent& key) {
    const int scancode = static_cast<int>(key.scancode);
    // A scancode outside the array is not stored, but the event's modifiers are still taken.
    if (scancode >= 0 && scancode < IM_ARRAYSIZE(io.KeysDown)) io.KeysDown[scancode] = key.down;
    io.KeyShift = (key.mod & SDL_KMOD_SHIFT) != 0;
    io.KeyCtrl = (key.mod & SDL_KMOD_CTRL) != 0;
    io.KeyAlt = (key.mod & SDL_KMOD_ALT) != 0;
    io.KeySuper = (key.mod & SDL_KMOD_GUI) != 0;
}

void buttonEvent(Platform& state, const SDL_MouseButtonEvent& button) {
    const int index = buttonIndex(button.button);
    if (index < 0) return;
    state.held[index] = button.down;
    // A release leaves this set: after a press and release between two frames, `held` is false and
    // `pressed` true, so NewFrame still reports the button down once.
    if (button.down) state.pressed[index] = true;
}

// The shape ImGui asked for in the last frame, set only when it changes; hidden for none or a cursor ImGui draws.
void updateCursor(Platform& state, const ImGuiIO& io) {
    if (io.ConfigFlags & ImGuiConfigFlags_NoMouseCursorChange) return;
    ImGuiMouseCursor wanted = ImGui::GetMouseCursor();
    if (io.MouseDrawCursor) wanted = ImGuiMouseCursor_None;
    if (wanted == state.shownCursor) return;
    // Recorded even if the shape is missing and the arrow stands in, so the fallback isn't set
    // again every frame.
    state.shownCursor = wanted;
    if (wanted == ImGuiMouseCursor_None) {
        SDL_HideCursor();
        return;
    }
    SDL_Cursor* cursor = state.cursors[static_cast<size_t>(wanted)];
    SDL_SetCursor(cursor != nullptr ? cursor : state.cursors[ImGuiMouseCursor_Arrow]);
    SDL_ShowCursor();
}

} // namespace

bool ImGui_ImplSDL3_InitForSDLRenderer(SDL_Window* window, SDL_Renderer* /*renderer*/) {
    ImGuiIO& io = ImGui::GetIO();
    IM_ASSERT(io.BackendPlatformUserData == nullptr && "the platform back-end is already started");
    auto* state = IM_NEW(Platform)();
    state->window = window;
    io.BackendPlatformUserData = state;
    io.BackendPlatformName = "imgui_impl_sdl3";
    mapKeys(io);
    for (size_t i = 0; i < kSystemCursors.size(); ++i)
        state->cursors[i] = SDL_CreateSystemCursor(kSystemCursors[i]);
    // The arrow is the fallback for missing shapes. Without it the flag stays clear and NewFrame
    // leaves the system cursor alone.
    if (state->cursors[ImGuiMouseCursor_Arrow] != nullptr) io.BackendFlags |= ImGuiBackendFlags_HasMouseCursors;
    return true;
}

void ImGui_ImplSDL3_Shutdown() {
    ImGuiIO& io = ImGui::GetIO();
    for (SDL_Cursor* cursor : platform()->cursors)
        SDL_DestroyCursor(cursor);
    io.BackendFlags &= ~ImGuiBackendFlags_HasMouseCursors;
    IM_DELETE(platform());
    io.BackendPlatformUserData = nullptr;
    io.BackendPlatformName = nullptr;
}

bool ImGui_ImplSDL3_ProcessEvent(const SDL_Event* event) {
    ImGuiIO& io = ImGui::GetIO();
    Platform* state = platform();
    switch (event->type) {
    case SDL_EVENT_MOUSE_MOTION:
        io.MousePos = ImVec2(event->motion.x, event->motion.y);
        return true;
    case SDL_EVENT_MOUSE_WHEEL:
        // Added up because several wheel events can arrive within one frame; ImGui zeroes the sums
        // when its frame ends.
        io.MouseWheelH += event->wheel.x;
        io.MouseWheel += event->wheel.y;
        return true;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        buttonEvent(*state, event->button);
        return true;
    case SDL_EVENT_TEXT_INPUT:
        if (event->text.text != nullptr) io.AddInputCharactersUTF8(event->text.text);
        return true;
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        keyEvent(io, event->key);
        return true;
    case SDL_EVENT_WINDOW_MOUSE_LEAVE:
        // ImGui's mark for no mouse position, so that nothing stays hovered once the pointer has
        // left.
        io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
        return true;
    case SDL_EVENT_WINDOW_FOCUS_LOST:
        // Keys released while another window had the focus never come.
        for (bool& down : io.KeysDown)
            down = false;
        io.KeyShift = io.KeyCtrl = io.KeyAlt = io.KeySuper = false;
        return true;
    default:
        return false;
    }
}

void ImGui_ImplSDL3_NewFrame() {
    ImGuiIO& io = ImGui::GetIO();
    Platform* state = platform();
    IM_ASSERT(state != nullptr && "the platform back-end isn't started");
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(state->window, &width, &height);
    int pixelWidth = 0;
    int pixelHeight = 0;
    SDL_GetWindowSizeInPixels(state->window, &pixelWidth, &pixelHeight);
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // With a zero size the previous scale is kept, which avoids dividing by zero. A window 1280
    // wide backed by 2560 pixels gives a scale of 2.
    if (width > 0 && height > 0) {
        io.DisplayFramebufferScale = ImVec2(static_cast<float>(pixelWidth) / static_cast<float>(width),
                                            static_cast<float>(pixelHeight) / static_cast<float>(height));
    }
    const Uint64 now = SDL_GetTicksNS();
    // ImGui needs a positive step, so the first frame and a clock that hasn't advanced count as
    // 1/60 s. A gap of 16,000,000 ns gives 0.016.
    io.DeltaTime = state->lastTicks > 0 && now > state->lastTicks
                       ? static_cast<float>(static_cast<double>(now - state->lastTicks) / 1e9)
                       : 1.0f / 60.0f;
    state->lastTicks = now;
    for (size_t i = 0; i < state->pressed.size(); ++i) {
        io.MouseDown[i] = state->pressed[i] || state->held[i];
        state->pressed[i] = false;
    }
    if (state->cursors[ImGuiMouseCursor_Arrow] != nullptr) updateCursor(*state, io);
}

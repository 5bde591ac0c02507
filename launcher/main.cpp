// The launcher: one window with Dear ImGui on SDL's 2-D renderer, fitted to the page it draws.

#include "imgui_impl_sdl3.h"
#include "imgui_impl_sdlrenderer3.h"
#include "launcher/game_start.h"
#include "launcher/launcher_style.h"
#include "launcher/launcher_ui.h"
#include "launcher/settings/launcher_settings.h"
#include "launcher/window_fit.h"
#include "paths/path_text.h"

#include "SDL3/SDL.h"
#include "SDL3/SDL_render.h"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace wrn::launcher {
namespace {

// Also names the folder SDL_GetPrefPath returns, so changing it would make the launcher look for
// its settings elsewhere.
constexpr const char* kTitle = "Wrenhold";
constexpr ImGuiWindowFlags kPageFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse;

// Reads SDL's error text before making another SDL call that could replace it. Callers likewise
// report first and clean up afterwards.
void showError(const std::string& lead) {
    const std::string text = lead + SDL_GetError();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, text.c_str(), nullptr);
}

float contentScale(SDL_Window* window) {
    const float scale = SDL_GetWindowDisplayScale(window);
    // SDL answers 0 when it can't tell the scale, which would be useless as a factor.
    return scale > 0 ? scale : 1;
}

// Clearing the atlas makes the earlier ImFont pointers invalid, so the caller must store the
// returned fonts. The fresh style keeps one scale from being multiplied onto the last.
LauncherFonts styleFor(float scale) {
    ImGui::GetIO().Fonts->Clear();
    ImGui::GetStyle() = ImGuiStyle();
    return applyStyle(scale);
}

std::filesystem::path settingsFile() {
    char* folder = SDL_GetPrefPath(nullptr, kTitle);
    // Without a folder, or with one that can't be converted, the path is empty, which means the
    // choices are never saved.
    if (folder == nullptr) return {};
    const std::optional<std::filesystem::path> base = paths::pathFromUtf8(folder);
    // SDL allocated the string, so it is freed here, once `base` has been made from it.
    SDL_free(folder);
    return base ? *base / "launcher-settings.txt" : std::filesystem::path();
}

struct Usable {
    FitRect bounds;
    FitBorders borders;
};

Usable usableArea(SDL_Window* window) {
    Usable usable;
    // Starts at zero, so a failed query gives an empty area instead of random numbers.
    SDL_Rect rect{};
    SDL_GetDisplayUsableBounds(SDL_GetDisplayForWindow(window), &rect);
    usable.bounds = {rect.x, rect.y, rect.w, rect.h};
    FitBorders& b = usable.borders;
    // SDL's order is top, left, bottom, right.
    SDL_GetWindowBordersSize(window, &b.top, &b.left, &b.bottom, &b.right);
    return usable;
}

// Gathers the window's state, lets fitWindow decide, and applies the answer. It runs every frame,
// so each SDL setter is called only when the result asks for it.
void fitToPage(SDL_Window* window, float wantedWidth, float wantedHeight, int frameCount) {
    const Usable usable = usableArea(window);
    FitInput in;
    in.wantedWidth = wantedWidth;
    in.wantedHeight = wantedHeight;
    in.usable = usable.bounds;
    in.borders = usable.borders;
    in.frameCount = frameCount;
    SDL_GetWindowSize(window, &in.current.w, &in.current.h);
    SDL_GetWindowPosition(window, &in.current.x, &in.current.y);
    const FitResult out = fitWindow(in);
    // Resized before it is centred, so that the centring can go by the new size.
    if (out.resize) SDL_SetWindowSize(window, out.width, out.height);
    if (out.centre) {
        const int centred = static_cast<int>(SDL_WINDOWPOS_CENTERED_DISPLAY(SDL_GetDisplayForWindow(window)));
        SDL_SetWindowPosition(window, centred, centred);
        // The window is created hidden and shown only here, so it stays unseen until fitWindow
        // asks for it to be centred.
        SDL_ShowWindow(window);
    }
    if (out.moveUp) SDL_SetWindowPosition(window, in.current.x, out.y);
}

struct Program {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    LauncherState state;
    LauncherFonts fonts;
    float scale = 1;
    int frameCount = 0;
};

// Every pending event to ImGui; false once the quit event came.
bool takeEvents(Program& program) {
    bool running = true;
    bool scaleMayHaveChanged = false;
    const SDL_WindowID ours = SDL_GetWindowID(program.window);
    SDL_Event event;
    // Empties the queue even after a quit event, so ImGui still gets the events behind it.
    while (SDL_PollEvent(&event)) {
        ImGui_ImplSDL3_ProcessEvent(&event);
        if (event.type == SDL_EVENT_QUIT) running = false;
        if (event.type == SDL_EVENT_WINDOW_DISPLAY_SCALE_CHANGED && event.window.windowID == ours) {
            scaleMayHaveChanged = true;
        }
    }
    // A change that leaves the scale as it was rebuilds nothing.
    if (scaleMayHaveChanged) {
        const float scale = contentScale(program.window);
        if (scale != program.scale) {
            // The texture belongs to the old atlas, so it goes before styleFor clears that atlas
            // and is made again from the new one. This must happen between frames, which holds
            // because events are taken before NewFrame.
            ImGui_ImplSDLRenderer3_DestroyFontsTexture();
            program.scale = scale;
            program.fonts = styleFor(scale);
            ImGui_ImplSDLRenderer3_CreateFontsTexture();
        }
    }
    return running;
}

void drawFrame(Program& program) {
    // Comes before the page is drawn, since the page reads state.game for its running line.
    watchGame(program.state);
    // Both backends prepare their input and sizes first; ImGui::NewFrame relies on them.
    ImGui_ImplSDLRenderer3_NewFrame();
    ImGui_ImplSDL3_NewFrame();
    ImGui::NewFrame();
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->WorkPos);
    ImGui::SetNextWindowSize(viewport->WorkSize);
    ImGui::Begin(kTitle, nullptr, kPageFlags);
    const Usable usable = usableArea(program.window);
    // The widest the page may become: a display of 1920 with borders of 1 on each side gives 1918.
    // The floor of 1 covers an empty area.
    program.state.maxWidth =
        std::max(1.0f, static_cast<float>(usable.bounds.w - usable.borders.left - usable.borders.right));
    drawLauncher(program.state, program.window, program.fonts);
    const ImVec2 padding = ImGui::GetStyle().WindowPadding;
    float width = 0;
    float height = 0;
    wantedSize(padding.x, padding.y, program.state.contentWidth, program.state.footerWidth, program.state.totalHeight,
               program.scale, width, height);
    ImGui::End();
    ImGui::Render();
    // The page's measures exist only after it has been drawn, so the window follows one frame
    // behind its content.
    fitToPage(program.window, width, height, program.frameCount);
    SDL_SetRenderDrawColor(program.renderer, 0, 0, 0, 255);
    SDL_RenderClear(program.renderer);
    ImGui_ImplSDLRenderer3_RenderDrawData(ImGui::GetDrawData(), program.renderer);
    SDL_RenderPresent(program.renderer);
    // Counts 0, 1, 2, 3, 4 and then stays at 4, so it never overflows and fitWindow can still tell
    // the first frames apart.
    program.frameCount = std::min(program.frameCount, 3) + 1;
}

// On failure whatever was created stays in `program`, and closeWindow releases it.
bool openWindow(Program& program) {
    program.window = SDL_CreateWindow(kTitle, 640, 480, SDL_WINDOW_HIDDEN);
    if (program.window == nullptr) return false;
    program.renderer = SDL_CreateRenderer(program.window, nullptr);
    // Software rendering is the second try when SDL finds no renderer by itself.
    if (program.renderer == nullptr) program.renderer = SDL_CreateRenderer(program.window, "software");
    return program.renderer != nullptr;
}

// The renderer goes before the window it draws to. The null checks allow for a window that opened
// only halfway.
void closeWindow(Program& program) {
    if (program.renderer != nullptr) SDL_DestroyRenderer(program.renderer);
    if (program.window != nullptr) SDL_DestroyWindow(program.window);
}

// The context must exist before the style is touched, and the fonts are loaded before the first
// frame needs them.
void startImGui(Program& program) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    // No ini file is read or written: the window's size follows the page.
    ImGui::GetIO().IniFilename = nullptr;
    program.scale = contentScale(program.window);
    program.fonts = styleFor(program.scale);
    ImGui_ImplSDL3_InitForSDLRenderer(program.window, program.renderer);
    ImGui_ImplSDLRenderer3_Init(program.renderer);
}

// The reverse of the start: both backends still need the context while they shut down.
void stopImGui() {
    ImGui_ImplSDLRenderer3_Shutdown();
    ImGui_ImplSDL3_Shutdown();
    ImGui::DestroyContext();
}

int run() {
    if (otherLauncherOpen()) {
        // SDL allows this message box before SDL_Init.
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, kTitle, "The Wrenhold launcher is already open.", nullptr);
        return 0;
    }
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        showError("The launcher couldn't start: ");
        return 1;
    }
    Program program;
    if (!openWindow(program)) {
        showError("The launcher couldn't open its window: ");
        closeWindow(program);
        SDL_Quit();
        return 1;
    }
    // The loop polls without waiting, so presenting in step with the display is what paces it.
    SDL_SetRenderVSync(program.renderer, 1);
    startImGui(program);
    program.state.settingsPath = settingsFile();
    const settings::LoadedSettings loaded = settings::loadLauncherSettings(program.state.settingsPath);
    findInstalls(program.state, loaded.settings);
    program.state.message = loaded.warning;
    bool running = true;
    while (running) {
        running = takeEvents(program);
        // Also runs in the frame the quit event came, so a choice changed by the last events still
        // reaches saveOnChange.
        drawFrame(program);
    }
    // The game keeps running after the launcher ends.
    if (program.state.game != nullptr) SDL_DestroyProcess(program.state.game);
    program.state.game = nullptr;
    // ImGui goes first, because its backend still holds a texture of the renderer that closeWindow
    // destroys.
    stopImGui();
    closeWindow(program);
    SDL_Quit();
    return 0;
}

} // namespace
} // namespace wrn::launcher

int main() { return wrn::launcher::run(); }

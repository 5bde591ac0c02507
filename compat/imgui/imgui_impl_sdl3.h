#pragma once

// Dear ImGui 1.86's platform back-end over SDL3's names: events into 1.86's input fields (KeyMap and KeysDown,
// MouseDown, MouseWheel, the modifiers, typed text), and the display size, framebuffer scale, time and the mouse
// cursor's shape each frame.

#include <imgui.h>

#include "SDL3/SDL.h"

struct SDL_Renderer;

bool ImGui_ImplSDL3_InitForSDLRenderer(SDL_Window* window, SDL_Renderer* renderer);
void ImGui_ImplSDL3_Shutdown();
void ImGui_ImplSDL3_NewFrame();
// True when the event was one ImGui reads (it is handed on to the caller all the same).
bool ImGui_ImplSDL3_ProcessEvent(const SDL_Event* event);

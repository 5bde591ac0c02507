#pragma once

// Dear ImGui 1.86's renderer back-end over SDL3's 2-D renderer: each command list drawn with
// SDL_RenderGeometryRaw under its commands' clip rectangles, and the font atlas's texture owned here.

#include <imgui.h>

#include "SDL3/SDL.h"
#include "SDL3/SDL_render.h"

bool ImGui_ImplSDLRenderer3_Init(SDL_Renderer* renderer);
void ImGui_ImplSDLRenderer3_Shutdown();
// Makes the font texture when there is none.
void ImGui_ImplSDLRenderer3_NewFrame();
void ImGui_ImplSDLRenderer3_RenderDrawData(ImDrawData* drawData, SDL_Renderer* renderer);
// The atlas's texture, made from the atlas as it is now; the old one is destroyed first.
bool ImGui_ImplSDLRenderer3_CreateFontsTexture();
void ImGui_ImplSDLRenderer3_DestroyFontsTexture();

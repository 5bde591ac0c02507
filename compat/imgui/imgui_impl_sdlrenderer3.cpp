/*
 * Draws ImGui's command lists through SDL_RenderGeometryRaw, with its state in one Renderer that
 * hangs off ImGui's io from Init to Shutdown. NewFrame creates the font texture when it is missing
 * and stores its id in the atlas, from which text commands get their texture. RenderDrawData then
 * walks the lists in order; for each, the vertex colours are unpacked once and every visible
 * command is drawn under its own clip rectangle. It must run after ImGui::Render, which fills the
 * draw data.
 */
#include "imgui_impl_sdlrenderer3.h"

#include <cstddef>
#include <vector>

namespace {

struct Renderer {
    // Borrowed, not destroyed here. RenderDrawData replaces it with its argument, and later font
    // textures are made with that one.
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* fontTexture = nullptr;
    // The lists' colours as floats, kept between frames to spare the allocations.
    std::vector<SDL_FColor> colours;
};

Renderer* backend() { return static_cast<Renderer*>(ImGui::GetIO().BackendRendererUserData); }

// Goes by ImGui's shift macros, so it follows whichever channel order ImGui is built with. A
// channel of 255 becomes 1.0 and 128 about 0.502.
SDL_FColor colourOf(ImU32 packed) {
    constexpr float unit = 1.0f / 255.0f;
    return {static_cast<float>((packed >> IM_COL32_R_SHIFT) & 0xFF) * unit,
            static_cast<float>((packed >> IM_COL32_G_SHIFT) & 0xFF) * unit,
            static_cast<float>((packed >> IM_COL32_B_SHIFT) & 0xFF) * unit,
            static_cast<float>((packed >> IM_COL32_A_SHIFT) & 0xFF) * unit};
}

// The command's clip rectangle in the target's pixels, or nothing when it clips everything away.
bool clipOf(const ImDrawCmd& command, ImVec2 origin, ImVec2 scale, int width, int height, SDL_Rect& clip) {
    // ClipRect holds left, top, right and bottom in display coordinates. With origin 0, scale 2
    // and (10, 20, 110, 70), the result is a 200 by 100 clip at (20, 40).
    float x0 = (command.ClipRect.x - origin.x) * scale.x;
    float y0 = (command.ClipRect.y - origin.y) * scale.y;
    float x1 = (command.ClipRect.z - origin.x) * scale.x;
    float y1 = (command.ClipRect.w - origin.y) * scale.y;
    x0 = x0 < 0 ? 0 : x0;
    y0 = y0 < 0 ? 0 : y0;
    x1 = x1 > static_cast<float>(width) ? static_cast<float>(width) : x1;
    y1 = y1 > static_cast<float>(height) ? static_cast<float>(height) : y1;
    // The clamping above makes a rectangle beyond the target end up inverted: at width 800, 900 to
    // 1000 becomes 900 to 800 and is rejected.
    if (x1 <= x0 || y1 <= y0) return false;
    clip = {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
    return true;
}

void drawList(Renderer& state, const ImDrawList& list, ImVec2 origin, ImVec2 scale, int width, int height) {
    // One colour per vertex at the same index, so that a command's VtxOffset applies to both
    // arrays.
    state.colours.resize(static_cast<size_t>(list.VtxBuffer.Size));
    for (int i = 0; i < list.VtxBuffer.Size; ++i)
        state.colours[static_cast<size_t>(i)] = colourOf(list.VtxBuffer[i].col);
    for (const ImDrawCmd& command : list.CmdBuffer) {
        if (command.UserCallback != nullptr) {
            // ImGui's request to reset the state has nothing to reset here.
            if (command.UserCallback != ImDrawCallback_ResetRenderState) command.UserCallback(&list, &command);
            continue;
        }
        SDL_Rect clip;
        if (!clipOf(command, origin, scale, width, height, clip)) continue;
        SDL_SetRenderClipRect(state.renderer, &clip);
        // A command's indices count from its VtxOffset, so positions, colours and texture
        // coordinates all start there. The RendererHasVtxOffset flag set in Init promises this; it
        // lets 16-bit indices serve lists of more than 65,536 vertices.
        const ImDrawVert* vertices = list.VtxBuffer.Data + command.VtxOffset;
        const int stride = static_cast<int>(sizeof(ImDrawVert));
        SDL_RenderGeometryRaw(
            state.renderer, static_cast<SDL_Texture*>(command.GetTexID()),
            reinterpret_cast<const float*>(&vertices->pos), stride, state.colours.data() + command.VtxOffset,
            static_cast<int>(sizeof(SDL_FColor)), reinterpret_cast<const float*>(&vertices->uv), stride,
            list.VtxBuffer.Size - static_cast<int>(command.VtxOffset), list.IdxBuffer.Data + command.IdxOffset,
            static_cast<int>(command.ElemCount), static_cast<int>(sizeof(ImDrawIdx)));
    }
}

} // namespace

bool ImGui_ImplSDLRenderer3_Init(SDL_Renderer* renderer) {
    ImGuiIO& io = ImGui::GetIO();
    IM_ASSERT(io.BackendRendererUserData == nullptr && "the renderer back-end is already started");
    auto* state = IM_NEW(Renderer)();
    state->renderer = renderer;
    io.BackendRendererUserData = state;
    io.BackendRendererName = "imgui_impl_sdlrenderer3";
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    return true;
}

void ImGui_ImplSDLRenderer3_Shutdown() {
    // Must come before the delete, because the texture is found through the Renderer.
    ImGui_ImplSDLRenderer3_DestroyFontsTexture();
    ImGuiIO& io = ImGui::GetIO();
    IM_DELETE(backend());
    io.BackendRendererUserData = nullptr;
    io.BackendRendererName = nullptr;
    io.BackendFlags &= ~ImGuiBackendFlags_RendererHasVtxOffset;
}

bool ImGui_ImplSDLRenderer3_CreateFontsTexture() {
    Renderer* state = backend();
    ImGui_ImplSDLRenderer3_DestroyFontsTexture();
    ImGuiIO& io = ImGui::GetIO();
    unsigned char* pixels = nullptr;
    int width = 0;
    int height = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    // The surface only wraps the atlas's pixels, four bytes each, without copying them. The
    // texture gets its own copy, so the surface can go right after.
    SDL_Surface* surface = SDL_CreateSurfaceFrom(width, height, SDL_PIXELFORMAT_RGBA32, pixels, width * 4);
    if (surface == nullptr) return false;
    state->fontTexture = SDL_CreateTextureFromSurface(state->renderer, surface);
    SDL_DestroySurface(surface);
    // If creation failed this stores a null id, and the next NewFrame tries again.
    io.Fonts->SetTexID(static_cast<ImTextureID>(state->fontTexture));
    return state->fontTexture != nullptr;
}

void ImGui_ImplSDLRenderer3_DestroyFontsTexture() {
    Renderer* state = backend();
    // Makes the call harmless before Init or when there is no texture, as on the first
    // CreateFontsTexture.
    if (state == nullptr || state->fontTexture == nullptr) return;
    SDL_DestroyTexture(state->fontTexture);
    state->fontTexture = nullptr;
    ImGui::GetIO().Fonts->SetTexID(nullptr);
}

void ImGui_ImplSDLRenderer3_NewFrame() {
    Renderer* state = backend();
    IM_ASSERT(state != nullptr && "the renderer back-end isn't started");
    if (state->fontTexture == nullptr) ImGui_ImplSDLRenderer3_CreateFontsTexture();
}

void ImGui_ImplSDLRenderer3_RenderDrawData(ImDrawData* drawData, SDL_Renderer* renderer) {
    Renderer* state = backend();
    const int width = static_cast<int>(drawData->DisplaySize.x * drawData->FramebufferScale.x);
    const int height = static_cast<int>(drawData->DisplaySize.y * drawData->FramebufferScale.y);
    if (state == nullptr || width <= 0 || height <= 0) return;
    state->renderer = renderer;
    for (int n = 0; n < drawData->CmdListsCount; ++n) {
        drawList(*state, *drawData->CmdLists[n], drawData->DisplayPos, drawData->FramebufferScale, width, height);
    }
    // Turns clipping off, or the last command's rectangle would cut whatever the caller draws
    // next.
    SDL_SetRenderClipRect(renderer, nullptr);
}

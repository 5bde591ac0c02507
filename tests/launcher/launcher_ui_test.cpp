/*
 * Draws the launcher's page without a display and checks the layout, popups, saved settings and
 * tooltips by reading LauncherState and ImGui's internal window lists. Headless::frame wraps a
 * callback in one whole ImGui frame, and Page supplies a state with an install and a save folder
 * on disk. The page measures itself while drawing and keeps the sizes in the state for the next
 * frame, so the layout cases draw more than once. Headless leaves ImGui's default style in place,
 * so spacings here aren't those of applyStyle.
 */
#include "launcher/imgui_compat.h"
#include "launcher/launcher_detail.h"
#include "launcher/launcher_page_detail.h"
#include "launcher/launcher_ui.h"

#include "support/font_files.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <imgui.h>
#include <imgui_internal.h>

#include <cmath>
#include <functional>
#include <string>

namespace wrn::launcher {
namespace {

namespace fs = std::filesystem;

constexpr ImGuiWindowFlags kPageFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse;

// ImGui without a back-end: a built font atlas of two Noto faces, frames drawn into the main viewport's window.
struct Headless {
    ImGuiContext* context = ImGui::CreateContext();
    LauncherFonts fonts;

    Headless() {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        // No back-end fills in the display size or time step, and NewFrame asserts on both, so
        // they are fixed here.
        io.DisplaySize = ImVec2(1600, 1000);
        io.DeltaTime = 1.0f / 60;
        // The expected sizes further down rest on these two: 20 for the regular face gives the
        // column gap and the least height, 24 for the semibold one the footer's width.
        fonts.regular = io.Fonts->AddFontFromFileTTF(test::notoSansRegularPath().c_str(), 20);
        fonts.semibold = io.Fonts->AddFontFromFileTTF(test::notoSansBoldPath().c_str(), 24);
        unsigned char* pixels = nullptr;
        int width = 0;
        int height = 0;
        // NewFrame asserts that the atlas is built, and this call builds it.
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~Headless() { ImGui::DestroyContext(context); }
    Headless(const Headless&) = delete;
    Headless& operator=(const Headless&) = delete;

    // The page runs between Begin and End, so a callback can also take measurements with the
    // window's current font.
    void frame(const std::function<void()>& page) {
        ImGui::NewFrame();
        const ImGuiViewport* viewport = ImGui::GetMainViewport();
        ImGui::SetNextWindowPos(viewport->WorkPos);
        ImGui::SetNextWindowSize(viewport->WorkSize);
        ImGui::Begin("Wrenhold", nullptr, kPageFlags);
        page();
        ImGui::End();
        ImGui::Render();
    }
    void frame(LauncherState& state) {
        frame([&] { drawLauncher(state, nullptr, fonts); });
    }
    // Whether the popup of that name is the one open.
    static bool open(const char* name) {
        const ImGuiContext& g = *GImGui;
        // An entry has no window until the popup is first begun, hence the null check. A size of
        // exactly 1 also proves that no second popup is stacked on the first. The name comparison
        // works for modal popups, whose window bears the popup's own name.
        return g.OpenPopupStack.Size == 1 && g.OpenPopupStack[0].Window != nullptr &&
               std::string(g.OpenPopupStack[0].Window->Name) == name;
    }
};

// One ready install with one save folder, chosen.
struct Page {
    test::TempFolder temp;
    LauncherState state;
    Page() {
        const fs::path install = temp / "Install";
        test::writeFile(install / "Base/TZData/Res/Objects/objects.package", "p");
        test::writeFile(temp / "Save/Neighborhoods/N001/N001_Neighborhood.package", "p");
        settings::LauncherSettings saved;
        saved.addedInstalls = {install};
        saved.addedSaveFolders = {temp / "Save"};
        findInstalls(state, saved);
        // Wide enough for two columns; the layout case lowers it to 500 to force one.
        state.maxWidth = 2000;
    }
};

const ImGuiWindow* sectionsChild() {
    for (const ImGuiWindow* window : GImGui->Windows) {
        // ImGui names a child window after its parent, a slash, its own name and an id, so the
        // search is for the middle part. The list keeps windows of earlier frames too.
        if (std::string(window->Name).find("/sections_") != std::string::npos) return window;
    }
    return nullptr;
}

TEST(LauncherPage, firstFrameIsOneColumnFillingTheWindow) {
    Headless imgui;
    Page page;
    // Starts as the opposite of what is expected, so the check fails if the callback never sets
    // it.
    bool twoColumns = true;
    imgui.frame([&] { twoColumns = drawSections(page.state, nullptr, imgui.fonts); });
    EXPECT_FALSE(twoColumns) << "nothing measured yet";

    // A second state, because drawing the first may have left measurements in it.
    Page fresh;
    imgui.frame(fresh.state);
    const ImGuiWindow* child = sectionsChild();
    ASSERT_NE(child, nullptr);
    const ImGuiWindow* parent = child->ParentWindow;
    EXPECT_NEAR(child->Pos.y + child->Size.y, parent->WorkRect.Max.y, 1.0f) << "the sections fill the window";
    EXPECT_GT(fresh.state.leftColumnWidth, 0);
    EXPECT_GT(fresh.state.rightColumnWidth, 0);
    EXPECT_GT(fresh.state.sectionsHeight, 0);
    EXPECT_GT(fresh.state.footerHeight, 0);
    EXPECT_FLOAT_EQ(fresh.state.totalHeight,
                    fresh.state.footerHeight + ImGui::GetStyle().ItemSpacing.y + fresh.state.sectionsHeight);
}

TEST(LauncherPage, laysOutTwoColumnsWhenTheyFitTheDisplay) {
    Headless imgui;
    Page page;
    imgui.frame(page.state);
    // The first frame measures the columns; the second lays them out from those measurements.
    imgui.frame(page.state);
    const ImGuiStyle& style = ImGui::GetStyle();
    // Two of the regular font's 20 pixels, 40 in all, between the columns.
    const float gap = 2 * 20.0f;
    EXPECT_NEAR(page.state.contentWidth,
                style.WindowPadding.x + page.state.leftColumnWidth + gap + page.state.rightColumnWidth, 0.01f);
    // Copied before the next frame, which measures again and overwrites it.
    const float measured = page.state.sectionsHeight;
    imgui.frame(page.state);
    const ImGuiWindow* child = sectionsChild();
    ASSERT_NE(child, nullptr);
    EXPECT_NEAR(child->Size.y, measured, 0.5f) << "the sections area takes the height its content had";
    // However little the sections hold, their area keeps at least four lines of 20, 80 pixels.
    EXPECT_GE(child->Size.y, 4 * 20.0f);

    for (const auto& [maxWidth, expected] : {std::pair{2000.0f, true}, {500.0f, false}}) {
        page.state.maxWidth = maxWidth;
        bool twoColumns = !expected;
        imgui.frame([&] { twoColumns = drawSections(page.state, nullptr, imgui.fonts); });
        EXPECT_EQ(twoColumns, expected) << maxWidth;
    }
}

TEST(LauncherPage, theFooterMakesRoomForTheRunningNote) {
    Headless imgui;
    Page page;
    imgui.frame(page.state);
    const float alone = page.state.footerWidth;
    // Six times the semibold size: 144 pixels with no note beside the button.
    EXPECT_FLOAT_EQ(alone, 6 * 24.0f);
    const char* args[] = {"/bin/sh", "-c", "exit 0", nullptr};
    // The shell may have ended before the frame is drawn; the footer is expected to go by
    // state.game being set.
    page.state.game = SDL_CreateProcess(args, false);
    ASSERT_NE(page.state.game, nullptr);
    float noteWidth = 0;
    imgui.frame([&] {
        drawLauncher(page.state, nullptr, imgui.fonts);
        noteWidth = ImGui::CalcTextSize("Wrenhold is running.").x;
    });
    EXPECT_FLOAT_EQ(page.state.footerWidth, 6 * 24.0f + noteWidth + ImGui::GetStyle().ItemSpacing.x);
    EXPECT_FALSE(detail::playEnabled(page.state));
    // Page doesn't clean up a process. Destroying the handle wouldn't end the child, so it is
    // waited for first, and the pointer is cleared because it dangles afterwards.
    SDL_WaitProcess(page.state.game, true, nullptr);
    SDL_DestroyProcess(page.state.game);
    page.state.game = nullptr;
}

TEST(LauncherPage, opensTheAskedQuestionsOneAfterTheOther) {
    Headless imgui;
    Page page;
    imgui.frame(page.state);
    EXPECT_EQ(GImGui->OpenPopupStack.Size, 0);
    // The flag is a request: the next frame opens the popup and clears it, and from then on ImGui
    // keeps the popup open.
    page.state.askBackup = true;
    imgui.frame(page.state);
    EXPECT_TRUE(Headless::open("Back up your saves"));
    EXPECT_FALSE(page.state.askBackup);
    imgui.frame(page.state);
    EXPECT_TRUE(Headless::open("Back up your saves")) << "it stays open until answered";
    // Asked while the first question is still open: the second takes its place, as open() accepts
    // a single popup.
    page.state.askNeighborhoods = true;
    imgui.frame(page.state);
    EXPECT_TRUE(Headless::open("No neighborhoods"));
    EXPECT_FALSE(page.state.askNeighborhoods);
}

TEST(LauncherPage, savesAChangedChoiceInTheFrameItChanges) {
    Headless imgui;
    Page page;
    page.state.settingsPath = page.temp / "launcher-settings.txt";
    // A frame without a change writes nothing, so merely opening the launcher creates no settings
    // file.
    imgui.frame(page.state);
    EXPECT_FALSE(fs::exists(page.state.settingsPath));
    page.state.smoothFollow = true;
    imgui.frame(page.state);
    const std::vector<std::uint8_t> bytes = test::readFile(page.state.settingsPath);
    // The newlines on both sides make this match a whole line and not part of a longer one.
    EXPECT_NE(std::string(bytes.begin(), bytes.end()).find("\nsmooth-follow=on\n"), std::string::npos);
}

// Whether ImGui shows a tooltip window in this frame.
bool tooltipShown() {
    for (const ImGuiWindow* window : GImGui->Windows) {
        // Tooltip windows stay in ImGui's list after they vanish; Active tells whether this frame
        // submitted one.
        if ((window->Flags & ImGuiWindowFlags_Tooltip) && window->Active) return true;
    }
    return false;
}

TEST(ItemTooltip, showsWhileTheLastItemIsHovered) {
    Headless imgui;
    for (const auto& [mouse, shown] : {std::pair{ImVec2(-100, -100), false}, {ImVec2(20, 20), true}}) {
        bool tipped = !shown;
        for (int frame = 0; frame < 2; ++frame) { // hovering is known from the second frame on
            ImGui::GetIO().MousePos = mouse;
            imgui.frame([&] {
                // Pins the button to 0..100 on both axes, so the mouse at (20, 20) is over it and
                // the one at (-100, -100) isn't.
                ImGui::SetCursorScreenPos(ImVec2(0, 0));
                ImGui::Button("hover me", ImVec2(100, 100));
                itemTooltip("the tip");
                tipped = tooltipShown();
            });
        }
        EXPECT_EQ(tipped, shown) << mouse.x;
    }
}

TEST(CompatStyle, scalesTheSeparatorTextSizesAsImGuiScalesItsOwn) {
    CompatStyle style;
    EXPECT_EQ(style.separatorTextBorderSize, 2);
    EXPECT_EQ(style.separatorTextPadding.y, 4);
    style.scaleAllSizes(1.5f);
    EXPECT_EQ(style.separatorTextBorderSize, 3);
    EXPECT_EQ(style.separatorTextPadding.x, 0);
    EXPECT_EQ(style.separatorTextPadding.y, 6);
    // A new value, because scaling builds on the current sizes. From the defaults, 2 * 1.3 = 2.6
    // becomes 2 and 4 * 1.3 = 5.2 becomes 5.
    CompatStyle rounded;
    rounded.scaleAllSizes(1.3f);
    EXPECT_EQ(rounded.separatorTextBorderSize, 2) << "rounded down, as ImGui's own sizes";
    EXPECT_EQ(rounded.separatorTextPadding.y, 5);
}

} // namespace
} // namespace wrn::launcher

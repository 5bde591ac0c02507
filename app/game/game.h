#pragma once

#include "app/audio/sound_port.h"
#include "app/camera/free_camera.h"
#include "app/camera/orbit.h"
#include "app/dialogs/dialog_box.h"
#include "app/dialogs/saving_popup.h"
#include "app/game/game_seams.h"
#include "app/lot/lot_actions.h"
#include "app/lot/lot_built.h"
#include "app/lot/lot_frame.h"
#include "app/lot/lot_mouse.h"
#include "app/lot/lot_task.h"
#include "app/lot/lot_task_services.h"
#include "app/menu/tile_videos.h"
#include "app/neighborhood/neighbor_house_build.h"
#include "app/neighborhood/neighborhood_times.h"
#include "app/neighborhood_ui/neighborhood_ui.h"
#include "app/options/option_values.h"
#include "app/pictures/portraits.h"
#include "app/start/menu_options.h"
#include "app/tools/floor_spots.h"
#include "app/tools/hand_seams.h"
#include "app/tools/money_labels.h"
#include "app/tools/wall_tool_plans.h"
#include "audio/system/system.h"
#include "content/build/floors.h"
#include "content/build/stairs.h"
#include "content/build/wall_manager.h"
#include "content/nhood/neighborhood_folders.h"
#include "content/settings/cameras.h"
#include "content/terrain/terrain_brushes.h"
#include "content/terrain/terrain_edit.h"
#include "content/ui/ui_data.h"
#include "diag/log.h"
#include "formats/objects/xobj.h"
#include "formats/picture/pixels.h"
#include "formats/picture/reia.h"
#include "formats/scene/cobject.h"
#include "platform/cursor.h"
#include "platform/events.h"
#include "platform/folders.h"
#include "platform/lifecycle.h"
#include "platform/window.h"
#include "render/interface/records.h"
#include "render/interface/renderer.h"
#include "scene/effects/effect_models.h"
#include "scene/effects/object_effects.h"
#include "scene/model/image.h"
#include "scene/model/scene.h"
#include "scene/model/wall_info.h"
#include "scene/nhood/hood_drift.h"
#include "scene/nhood/neighborhood_beacons.h"
#include "scene/nhood/painted_terrain.h"
#include "scene/posing/scene_pose.h"
#include "scene/view/picking.h"
#include "scene/view/prop_fade.h"
#include "sim/placement/floor_support.h"
#include "sim/saving/neighborhood/game_wide_store.h"
#include "ui/fonts/fonts.h"
#include "ui/screen/quad.h"
#include "ui/screen/screen.h"
#include "ui/widgets/animated_bitmap.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace wrn::swaf {
struct Want;
} // namespace wrn::swaf
namespace wrn::content {
struct Broadcasts;
struct Covering;
} // namespace wrn::content
namespace wrn::scene {
struct Assets;
class EffectPlayer;
class PlayingEffect;
struct SceneBuilder;
} // namespace wrn::scene
namespace wrn::sim {
struct EffectCommand;
struct SimObject;
struct WallPiece;
class World;
} // namespace wrn::sim

namespace app {

// The parts of the game that come with their own screens and tools; a Game holds each through a PartOwner, empty
// while this version has no such part, and the steps that use one skip it while it is empty.
class LotUi;
class AudioOptionsPanel;
class GameOptionsPanel;
class GraphicsOptionsPanel;
class PieMenuUi;
class NeighborhoodUi;
class Cursors;
class DescriptionBox;
class HoodEffects;
struct FreeCamera;
class CameraHeight;
class ChangeAppearanceDialog;
class CheatConsole;
class QuitBox;
class GameDialogs;
class LotLife;
class TvStations;
class LotEffects;
class LotDaylight;
class ImposterBaker;
class BuyHand;
struct HandPaid;
struct LotPointer;
struct WallDrawing;
struct PlatformArea;
struct PlatformTool;

// A unique owner that needs its part's type only where the part is made: the deleter comes with the object.
template <class T> using PartOwner = std::unique_ptr<T, void (*)(T*)>;

template <class T> PartOwner<T> noPart() { return PartOwner<T>(nullptr, nullptr); }

template <class T, class... Args> PartOwner<T> makePart(Args&&... args) {
    return PartOwner<T>(new T(std::forward<Args>(args)...), [](T* part) { delete part; });
}

// What the Game asks of the platform each frame; the defaults are the platform's own, tests script them.
struct GamePlatform {
    // Out of line: the platform is some forty functions, and every unit that made or dropped one would
    // compile each one's code.
    GamePlatform();
    GamePlatform(const GamePlatform&);
    GamePlatform(GamePlatform&&) noexcept;
    GamePlatform& operator=(const GamePlatform&);
    GamePlatform& operator=(GamePlatform&&) noexcept;
    ~GamePlatform();

    std::function<bool(wrn::platform::Event&)> pollEvent = wrn::platform::pollEvent;
    std::function<bool(int)> waitForEvent = wrn::platform::waitForEvent;
    std::function<bool()> firstWindowMinimized = wrn::platform::firstWindowMinimized;
    std::function<wrn::platform::Window*()> mouseFocus = wrn::platform::mouseFocus;
    std::function<void()> showFirstWindow = wrn::platform::showFirstWindow;
    std::function<void(std::uint32_t)> delayMs = wrn::platform::delayMs;
    std::function<std::uint64_t()> ticksNs = wrn::platform::ticksNs;
    std::function<void(float&, float&)> mousePosition = wrn::platform::mousePosition; // window pixels
    std::function<void(wrn::platform::Window&, float, float)> warpMouse = [](wrn::platform::Window& window, float x,
                                                                             float y) { window.warpMouse(x, y); };
    std::function<void()> showCursor = wrn::platform::showCursor;
    std::function<void()> hideCursor = wrn::platform::hideCursor;
    std::function<void(int&, int&)> firstWindowSize = wrn::platform::firstWindowSize;
    std::function<void(int, int)> resizeFirstWindow = wrn::platform::resizeFirstWindow;
    // The per-user data folder, where the imposter cache lives; empty when the platform has none.
    std::function<std::filesystem::path()> userDataFolder = [] { return wrn::platform::prefPath("Wrenhold"); };
    std::function<void(bool)> setFirstWindowFullscreen = wrn::platform::setFirstWindowFullscreen;
    // Makes a colour cursor from RGBA rows and its hot spot; null when refused.
    std::function<wrn::platform::CursorOwner(std::span<const std::uint8_t>, std::uint32_t, std::uint32_t, std::uint32_t,
                                             std::uint32_t)>
        createCursor = wrn::platform::createCursor;
    // Control, Shift and Alt, each either key, held now.
    std::function<std::array<bool, 3>()> modifiers = [] {
        return std::array<bool, 3>{wrn::platform::ctrlHeld(), wrn::platform::keyHeld(wrn::platform::Key::Shift),
                                   wrn::platform::altHeld()};
    };
    // Tests give their own sound port; empty: the game's sound system.
    std::function<std::unique_ptr<SoundPort>()> makeSound;
};

// The game controller: one per run, made, used and destroyed on the main thread. It owns every screen, camera,
// dialog and background task of the menu game. Its members are destroyed in reverse order of declaration, and
// that order is the order in which destruction waits for the tasks still running: keep the declarations in it.
class Game {
public:
    // The neighborhood build's result, made on its own thread and moved into the game on the main thread.
    struct Built {
        wrn::scene::Scene scene{};
        wrn::scene::NeighborhoodSceneStats statistics{};
        Orbit camera{};
        std::optional<wrn::camera::Config> freeCameraConfig{}; // the game's "CameraManNH"
        bool poolStyleSea = false;                             // the water it was built with
        bool poolStylePonds = false;
        std::optional<wrn::scene::HoodDrift> drift{}; // the idle camera drift; none without a usable one
        wrn::scene::NeighborhoodBeacons beacons{};
        NeighborhoodUi::Content uiContent{};
        wrn::render::IRenderer::Prepared prepared{};
        NeighborhoodTimes times{};
        std::unique_ptr<wrn::content::EffectsFiles> effects{};
        std::optional<std::uint32_t> identity{};
    };
    // What a neighborhood build is given: copies, the shared assets and the renderer for its const `prepare`.
    struct BuildInputs {
        std::shared_future<std::shared_ptr<wrn::scene::Assets>> assets;
        std::filesystem::path install;
        std::filesystem::path folder;
        std::filesystem::path saveFolder;
        std::optional<std::uint32_t> seed;
        std::filesystem::path imposterCache; // empty: none
        bool poolStyleSea = false;
        bool poolStylePonds = false;
        bool realisticSky = false;
        const wrn::render::IRenderer* renderer = nullptr;
    };
    using NeighborhoodBuilder = std::function<Built(const BuildInputs&)>;
    // The lot's background task and what it builds.
    using LotBuilt = app::LotBuilt;
    using SkirtSource = app::SkirtSource;
    using LoadedSimulation = app::LoadedSimulation;
    using LotTask = std::function<LotBuilt(const LotTaskInputs&, const LotTaskServices&)>;
    // One background build of the ground around the lot: the neighborhood objects within the ring ("props"), then
    // the skirt.
    struct SurroundingsBuilt {
        std::int32_t key = 0;
        wrn::scene::Scene scene{};
        std::uint64_t propCount = 0;
    };
    // One ring of ground in the lot-view scene, kept while the lot is shown so that switching back costs nothing.
    struct Surroundings {
        std::uint64_t firstInstance = 0;
        std::uint64_t instanceCount = 0;
        std::uint64_t propCount = 0; // the first instances that are props
        std::vector<wrn::scene::PaintedTerrain::ImposterPart> imposterParts{};
        bool poolWater = false;
        std::vector<std::optional<wrn::scene::propfade::Box>> propBoxes{}; // lot coordinates; made when first shown
        std::optional<std::map<std::uint32_t, wrn::scene::propfade::Box>> imposterBoxes{}; // by lot
    };
    using NeighborBuilt = app::NeighborBuilt;
    // A neighbour lot drawn as its own house in the lot-view scene.
    struct NeighborHouse {
        std::uint32_t lot = 0;
        std::uint64_t firstInstance = 0;
        std::uint64_t instanceCount = 0;
        wrn::scene::LotFootprint footprint{};
        std::string lightState{};
        std::vector<std::pair<std::uint64_t, std::uint64_t>> ownImages{}; // its light maps: own index, scene index
        std::array<float, 4> ground{};                                    // x from, x to, y from, y to
        wrn::scene::propfade::Box box{};                                  // lot coordinates
        float alpha = 1;
    };
    // The lot's cameras: the live camera and the two that buy and build mode toggle.
    enum LotCamera : std::int32_t { liveCamera = 0, buildCamera = 1, ceilingCamera = 2 };
    // A lot camera as it was last left, so that it comes back as it was.
    struct LotCameraState {
        std::optional<wrn::camera::Config> config{};
        float distance = 0;
        float easedDistance = 0;
        float pitchMix = 0;
        float minDistance = 0;
        float maxDistance = 0;
        float pivotHeight = 0; // above the floor
        bool loaded = false;
    };

    // Throws what its steps throw; the members built so far are destroyed in order, waiting for their tasks.
    Game(wrn::content::UiData& ui, wrn::ui::Fonts& fonts, wrn::render::IRenderer& renderer,
         const std::filesystem::path& install, const MenuOptions& options, GamePlatform platform = {});
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    // Out of line: the game holds most of the program, and every unit that dropped one would compile all of it.
    ~Game();

    // The frame loop until the window is closed or the player quits; saves the game-wide inventory at the end.
    void run();

    // A finished task's value, leaving the future empty; nothing while there is no task or it still runs. A task
    // that threw is logged as "couldn't load the <label>: <error>" and gives nothing, or is thrown on in a
    // picture run.
    template <class T> std::optional<T> finished(std::future<T>& task, const char* label);
    template <class T> static bool loading(const std::future<T>& task);

    // The slow-frame and timings lines at `now` (platform nanoseconds).
    void reportFrame(std::uint64_t now);
    // Lays the screen out at `seconds` and hands its textures and sprites to the renderer.
    void showSprites(double seconds, bool overScene);
    // Whether any of the game's ten dialog windows is open.
    bool dialogOpen() const;
    // One platform event, given to the one part of the game that takes it, in a fixed order of precedence.
    void handleEvent(const wrn::platform::Event& event);
    // Whether a button event is swallowed because something loads: a press while busy, and that press's release.
    bool blockedWhileLoading(const wrn::platform::Event& event);
    // A motion or button event that nothing before took: the camera drag, lot clicks, the UI screen or the lot.
    void mouseEvent(const wrn::platform::Event& event);
    // A click on a UI window outside the lot that the screen reported.
    void windowClicked(std::int32_t window);
    // Takes over the first window's size when it changed, or always when forced.
    void takeWindowSize(bool force);
    // Whether the in-game menu or the quit box covers the neighborhood or the lot.
    bool neighborhoodCovered() const;
    // The scripted-run options acted on once before the first frame.
    void startFromOptions();

    // The names of the parts this version leaves empty, in declaration order.
    std::vector<std::string> missingParts() const;

    // The menu's camera: a fixed view over the empty world.
    static wrn::render::Camera menuCamera();

    // The skirt scene of a ring `margin` tiles wide and the terrain tiles it covers; touches no game state.
    static BuiltSkirt makeSkirt(const SkirtSource& source, std::int32_t margin);

    // Saves the played lot at once: empty when saved, otherwise the one sentence that says why not.
    std::string saveLot();
    // A save the player sees: the saving popup opens now, the save runs in the next frame and `done` (may be empty)
    // gets its text. A callback still pending is dropped uncalled.
    void saveLotShown(std::function<void(const std::string&)> done);
    // The played lot's household posed on its family picture's stage and drawn; none off a lot or when it can't be.
    std::optional<wrn::tga::Pixels> drawFamilyPicture();
    // The neighborhood's family-pictures package with the household's picture put in, as (path, new bytes); none
    // when there is nothing to write. A package the reader or writer refuses throws.
    std::optional<std::pair<std::filesystem::path, std::vector<std::uint8_t>>> familyPictureFile();

    // The tip over the lot at a scene point, kept there by the lot frame for 3 s after it was last shown.
    void showWorldTip(const std::string& text, const std::array<float, 3>& point);
    void hideWorldTip();
    // The eyedropper's tip: the same text frame after frame keeps one tip alive at the point; empty hides it.
    void showEyedropTip(const std::string& text, const std::array<float, 3>& point);
    // The lot screen's covering of the wall side or floor quarter the eyedropper is over; null for anything else.
    const wrn::content::Covering* eyedropCovering(const wrn::scene::Picker::Hit& hit,
                                                  const std::array<float, 3>& point);

    // The buy hand's answers on a played lot: its sounds, floating money, tips and cursors. Each does nothing
    // without a played lot, but the error sound of a refusal and hiding the tip.
    void sellHeld();
    void undoHand(bool redo);
    void paidHand(const HandPaid& paid);
    void refusedHand(const HandPaid& paid);
    void smashObject(std::uint32_t id);
    // What the hand holds put down, or given up when asked, refused or not paid for; the history cleared unless
    // kept.
    void settleHand(bool keepHistory, bool cancel);
    // The buy tools (the design tool, the eyedropper and the sledgehammer) and their cursors.
    void pickBuyTool(std::int32_t tool); // a LotUi::Tool
    int buyToolCursor() const;
    void useBuyTool(std::uint32_t id);
    bool eyedropStaircase(std::uint32_t id);
    // The design dialog answered or changed.
    void answerDesign(bool keep);
    void previewDesign();
    void dragTurnHand(float x, float y);
    // The lot's part of day between day and night, and the lot cameras.
    void toggleDayNight();
    void setLotCamera(LotCamera kind);
    void toggleLotCamera(LotCamera kind);

    // One wall of a wall change: where it stands, its style and the patterns of its two sides.
    struct PlacedWall {
        wrn::content::WallSegment segment{};
        std::uint32_t style = 0;
        std::string pattern1;
        std::string pattern2;
        bool operator==(const PlacedWall&) const = default;
    };
    using PostChange = std::pair<wrn::fencepostlayer::Post, wrn::fencepostlayer::Post>; // before, after
    // One kept wall build or demolition; its index in the game's list is the id of the buy hand's walls change.
    struct BuiltWalls {
        std::vector<PlacedWall> walls;        // built, or taken away by a demolition
        wrn::content::TerrainChanges terrain; // the levelling under new walls
        bool demolished = false;
        std::vector<std::pair<std::uint32_t, int>> soldObjects; // object, refund: what left with the walls
        std::vector<wrn::fencepostlayer::Post> postsAdded;
        std::vector<wrn::fencepostlayer::Post> postsRemoved;
        std::vector<PostChange> postsChanged;
    };
    using Piece = WallTool::Piece;

    // The wall and fence tool of build mode: the frame's step with the mouse ray (none while the tool has no
    // point over the lot), the button, the polygon room's keys, and undo and redo of a kept change.
    void updateWallTool(std::span<const std::uint8_t> marks, std::optional<std::array<float, 3>> ray);
    void wallButton(bool down);
    bool wallKey(wrn::platform::Key key);
    void toggleBuiltWalls(unsigned id, bool redo);
    // The walls drawn again from the wall model: built anew, merged into the shown lot scene and sent to the
    // renderer as far as they changed.
    void redrawLotWalls();
    // What one placed door, window or wall-hung object cuts (app/tools/wall_drawing.h), and the holes and doorways
    // of the lot's objects kept in step with where they stand, redrawing the walls only when something changed.
    struct Cuts;
    void recutWalls();
    // The wall paint tool of build mode: the frame's step with the mouse ray, the button, taking back an unfinished
    // stroke, one side painted into the stroke, the side under a ray, and undo and redo of a kept stroke.
    struct PaintedSide;
    void updatePaintTool(const std::optional<std::array<float, 3>>& ray);
    void paintButton(bool down);
    void stopPaintTool();
    bool planPaint(const wrn::sim::WallPiece& piece, const std::string& pattern);
    std::optional<wrn::sim::WallPiece> wallFaceAt(const std::array<float, 3>& direction);
    void togglePaint(unsigned id, bool redo);
    // Makes the lot's wall model when there is none; every tool that edits walls calls it first.
    void startWallManager();
    // What a build style asks of its place, by what it is: a fence, a fence arch, a wall style or anything else.
    static wrn::content::WallRules wallRules(const wrn::scene::Assets& assets,
                                             const wrn::content::BuildScripts& scripts, std::uint32_t guid);
    // Demolition and the sledgehammer: a click on something built, the fence under a scene point, the lit rail,
    // the sledgehammer's highlight, an object sold with its wall, a release's puff and sound, and whether
    // building is free.
    void smashBuilt(const wrn::scene::Picker::Hit& hit, const std::array<float, 3>& point);
    std::optional<std::pair<Piece, std::uint32_t>> fenceAt(const wrn::scene::Picker::Hit& hit,
                                                           const std::array<float, 3>& point) const;
    void lightRail(std::optional<std::size_t> rail);
    std::optional<wrn::render::TileHighlight> smashHighlight(const wrn::scene::Picker::Hit& hit,
                                                             const std::array<float, 3>& point);
    std::optional<int> sellWithWall(std::uint32_t object);
    void finishRelease();
    bool buildFree() const;

    // One kept floor change; its index in the game's list is the id of the buy hand's floors change.
    struct LaidFloors {
        std::vector<wrn::content::FloorQuarter> before; // the quarters as they were
        std::vector<wrn::content::FloorQuarter> after;  // the plan that was laid
        std::vector<wrn::content::CornerHeight> heightsBefore;
        std::vector<wrn::content::CornerHeight> heightsAfter;
        wrn::content::TerrainChanges terrain; // the flattening under a ground-storey drag
    };
    using ColumnTiles = std::vector<wrn::sim::FloorSupport::ColumnTile>;

    // The floor tool of build mode: the frame's step with the mouse ray (none while the tool has no point over
    // the lot), the button, and undo and redo of a kept change.
    void updateFloorTool(std::span<const std::uint8_t> marks, const std::optional<std::array<float, 3>>& ray);
    void floorButton(bool down);
    void toggleFloors(unsigned index, bool redo);
    // The lot point (route order) on a storey's floor (1 the ground storey) that the ray meets, found from a
    // guess of the tile centre.
    std::optional<std::array<float, 2>> storeyPoint(int storey, const std::array<float, 3>& ray,
                                                    std::array<float, 2> guess) const;
    // Whether the objects on a tile, or under it where the storey is low, keep a floor off it; cached per tile.
    bool floorObjectsBlock(int level, int x, int y);
    // The floors drawn again after a build change: floors or terrain changed, walls changed, the given levels
    // (none: all), and columns moved.
    void floorsChanged();
    void redrawFloors(const std::set<int>& levels);
    void checkColumns();
    // The ground storey's floored tiles whose corners don't lie in one plane: (x << 40) | (y << 8) | quarters.
    std::vector<std::uint64_t> twistedFloors() const;

    // One kept platform build or demolition; its index in the game's list is the id of the buy hand's platform
    // change. It owns its lists alone: a move takes them all and leaves the source empty.
    struct SmashedPlatform {
        std::vector<std::array<std::int32_t, 6>> regions; // grid index, x, y, quarter, id before, id after
        std::vector<wrn::content::FloorQuarter> floorsBefore;
        std::vector<wrn::content::FloorQuarter> floorsAfter;
        std::vector<PlacedWall> wallsRemoved;
        std::vector<PlacedWall> wallsAdded;
        std::vector<PlacedWall> stageSidesRemoved;
        std::vector<PlacedWall> stageSidesAdded;
        std::vector<std::pair<std::uint32_t, int>> soldObjects; // object, refund: what left with walls or columns
        std::vector<std::uint32_t> columns;                     // supports put up
        wrn::content::TerrainChanges terrain;

        SmashedPlatform() = default;
        SmashedPlatform(const SmashedPlatform&) = delete;
        SmashedPlatform& operator=(const SmashedPlatform&) = delete;
        SmashedPlatform(SmashedPlatform&& other) noexcept;
        SmashedPlatform& operator=(SmashedPlatform&& other) noexcept;
        ~SmashedPlatform() = default;
    };
    // A planned platform carried out on the lot (app/tools/platform_area.h) and kept for undo; the supports under
    // the regions along the changed outline laid anew; the first live column on a tile at a storey; undo and redo
    // of a kept platform change.
    void buildPlatform(int scriptId, const PlatformArea& area, int level, float height, int cost);
    void relayColumns(const std::vector<wrn::content::WallSegment>& edges, int gridIndex, SmashedPlatform& record);
    std::optional<std::uint32_t> columnOn(int x, int y, int level) const;
    void togglePlatform(unsigned index, bool redo);
    // Platforms taken away from an area, all or nothing: a refusal code when a wall inside may not go.
    std::optional<int> demolishPlatform(const PlatformArea& area, int storey, bool stage);
    // The platform tool of build mode: the frame's step with the held keys and the mouse ray (none while the tool
    // has no point over the lot), the button, the plan of the drag, the marker, and the tool's end.
    void updatePlatformTool(std::span<const unsigned char> keys, const std::optional<std::array<float, 3>>& hit);
    void platformButton(bool down);
    void planPlatform();
    void showPlatformMarker(const std::string& name);
    void stopPlatformTool();

    // A corner or tile of the terrain tools in route order: the lot's y, the lot's x, the storey (0 the ground).
    struct PlatformCorner {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t level = 0;
        bool operator==(const PlatformCorner&) const = default;
    };
    // The level tool of build mode: the frame's step with the mouse ray, the button, and its end. The terrain
    // history both terrain tools record into is undone and redone by `toggleLevelled`; `terrainLevelled` carries a
    // finished terrain change into the drawn lot.
    void updateLevelTool(std::span<const std::uint8_t> pickMask, const std::optional<std::array<float, 3>>& ray);
    void levelButton(bool down);
    void stopLevelTool();
    void toggleLevelled(unsigned id, bool redo);
    void terrainLevelled();
    // A terrain editor over the played lot recording into `changes`; every terrain tool edits through one.
    wrn::content::TerrainEdit levelEdit(wrn::content::TerrainChanges& changes);
    // The terrain corner of a lot corner in route order.
    wrn::content::TerrainCorner levelCorner(int first, int second, int level) const;
    // The sculpt tool of build mode: the frame's step with the mouse ray, the button, and its end.
    void updateSculptTool(std::span<const std::uint8_t> pickMask, const std::optional<std::array<float, 3>>& ray);
    void sculptButton(bool down);
    void stopSculptTool();

    // One kept staircase build or deletion; its index in the game's list is the id of the buy hand's stairs change.
    struct BuiltStairs {
        std::vector<std::uint32_t> pieces;    // the staircase's objects
        wrn::content::TerrainChanges terrain; // the corners the building moved
        bool deleted = false;
        std::int32_t staircase = -1;       // its staircase number; -1: none
        std::vector<std::int16_t> listing; // the live world's objects for that number
    };

    // The stairs tool of build mode: the stairs model's view of the played lot, the chosen staircase as a product,
    // the frame's step with the mouse ray, the preview at a lot point (y first), the button, a whole staircase
    // taken away (its sound played when asked), the record of a listed staircase number, undo and redo of a kept
    // change, and the preview hidden.
    wrn::content::StairWorld stairWorld(wrn::content::TerrainEdit& edit);
    std::optional<wrn::content::StairProduct> stairProduct() const;
    void updateStairsTool(const std::optional<std::array<float, 3>>& ray);
    void previewStairs(const wrn::content::StairPoint& point);
    void stairsButton(bool down);
    bool deleteStaircase(std::uint32_t object, bool sound);
    BuiltStairs listedStairs(std::int32_t staircase) const;
    void toggleStairs(unsigned index, bool redo);
    void hideStairsPreview();

    float uiScaleFactor() const { return uiScale; }
    wrn::ui::Size uiSize() const { return {uiWidth, uiHeight}; }
    wrn::ui::Point menuPosition() const { return {menuX, menuY}; }
    bool hasAudio() const { return sound != nullptr; }
    // A UI sound by name or by id; nothing without sound, or before the sounds are indexed.
    std::optional<std::uint32_t> playUiSound(std::string_view name);
    std::optional<std::uint32_t> playUiSoundId(std::uint32_t id);

private:
    friend struct GameTestAccess; // tests put spy tasks into the futures
    friend struct LotMouseSteps;
    friend struct FloorToolSteps;
    friend struct TerrainToolSteps;
    friend struct StairsToolSteps;
    friend struct PlatformSteps;
    friend struct PointerSteps;

    struct FirstClick {
        std::int32_t neighborhood = -1;
        bool waiting = false;
        std::uint64_t at = 0; // ns
    };
    // Builds one neighbour house at a time, keeping its assets from house to house.
    struct HouseWorker {
        std::future<NeighborBuilt> task; // empty while idle
        std::uint32_t lot = 0;
        std::shared_ptr<wrn::scene::Assets> assets;
        std::future<std::shared_ptr<wrn::scene::Assets>> assetsTask;
    };

    // The sound: made once and given the audio options; the sound index waited for; the simulation's and the
    // animations' sound events placed and voiced; the UI's press, key and camera puck sounds; the frame's listener,
    // pause, speed and sound places.
    void ensureAudio();
    void applyAudioOptions();
    bool waitForAudioIndex();
    wrn::sim::World* playedWorld() const;
    std::optional<Orbit::Point> soundPlace(std::int16_t object) const;
    void onSoundEvent(const std::string& name, std::int16_t object, bool stop);
    void onAnimationSound(std::int16_t zora, const std::string& name);
    void playPressSound(int window);
    void playKeySound(int action, bool wasPaused);
    void playPuckSounds(bool zoomIn, bool zoomOut, bool rotate);
    void updateAudio();

    // The main menu: its set-up at construction, the backdrop fitted to the UI, the beacon, the two Zora, the
    // tiles and their pages, the preview, the clicks and the chooser shown over a running game.
    void setUpMenu();
    void setUpNeighborhoodUi();
    void centreMenu();
    void fitBackdrop();
    void playBeacon();
    void showBeacon();
    void pickMenuZora(std::mt19937& random);
    void setUpTiles();
    void showPage();
    void playVideos();
    void showPreview();
    // A first click older than 250 ms turns into the preview of its neighborhood.
    void showPendingPreview(std::uint64_t now);
    void menuClicked(std::int32_t window, std::uint32_t id);
    void showChooser();
    void closeChooser();
    void unfocusTileBoxes();
    void setUpPreview();
    // Text n of the menu's string table; empty when it is missing or can't be read.
    std::string menuText(std::uint32_t number);

    // The neighborhood: opening the chosen one starts its build, unless a build still runs; the finished build is
    // shown, rebuilt for new water settings, lit by day or night, and answers the mouse.
    void openNeighborhood();
    std::future<Built> startNeighborhoodBuild(const std::filesystem::path& folder);
    void showNeighborhood(Built shown);
    void refreshNeighborhood();
    void showRefreshedNeighborhood(Built rebuilt);
    void applySeaWater();
    void toggleNight();
    void lightShownTime();
    void placeBeacons(std::uint64_t nowNs);
    void lotClicked(float x, float y);
    void showLotCard(std::uint32_t lot);
    void showPendingCard(std::uint64_t now);
    void followCardLot();
    void showForSaleMessage();
    void openForSaleBox();
    void showLotTag();
    std::optional<wrn::ui::Point> lotCentreOnUi(std::uint32_t lot) const;
    std::optional<std::array<float, 2>> lotCentreOnWindow(std::uint32_t lot) const;
    std::uint32_t lotAt(float x, float y) const;
    void stepNeighborhood(std::uint64_t now);
    void stepHoodOrbit(float dt);
    // In eased mode `perStep` (may be empty) runs at the start of every fixed step.
    void stepOrbit(std::int32_t heldButton, float dt, const std::function<void()>& perStep = {});
    // The free camera: switched on from the orbit's view and off again, turned by the mouse, over the
    // neighborhood's or the lot's ground and within its bounds.
    void toggleFreeCamera();
    void stepLotFreeCamera(float dt);
    void freeCameraMouse(const wrn::platform::Event& event);
    void freeCameraLook();
    FreeCamera::Ground hoodFreeGround() const;
    FreeCamera::Bounds hoodFreeBounds() const;
    bool freeCameraKey(const wrn::platform::Event& event);
    void applyBinOption();
    void scriptedNeighborhoodStart();
    bool takePicture();
    // The neighborhood's lots rebaked to the wanted imposter quality: the cache folder of a neighborhood, a baker
    // for the lots not yet of that quality, its slice of a neighborhood frame with the finished lots swapped in,
    // and an old baker destroyed in a task of its own so that the main thread never waits for it.
    std::filesystem::path imposterCache(const std::filesystem::path& neighborhoodFolder, bool realisticWater) const;
    void startImposterBaker(bool high);
    void stepImposterBaker();
    void freeImposterBaker();

    // Entering a lot: its package, its simulation, the neighbours' assets and its scene, all in the background.
    void enterLot(std::uint32_t lotNumber);
    void startHouseAssets();
    // Showing the built lot, bringing it to life once its simulation is loaded, and one frame of it.
    void showLot(LotBuilt shown);
    // The ground around the shown lot: the ring of a width shown, built in the background when new; a built ring
    // taken in; the shown flags of the lot-view scene; the lot view options followed; what stands between the eye
    // (lot coordinates) and the lot faded, and the imposters' fading undone.
    void showMargin(std::int32_t margin);
    void addSurroundings(SurroundingsBuilt built);
    std::vector<std::uint8_t> lotShownFlags() const;
    void applyLotViewOptions();
    void fadeProps(const std::array<float, 3>& eye);
    void unfadeImposters();
    // The neighbour lots drawn as real houses: the waiting list, what the renderer leaves out for them, the two
    // workers' next builds, a finished build taken in or its light maps swapped, their fading, and the ground that
    // other lots already cover under a footprint.
    void applyNeighborHouses();
    void startNeighborHouses();
    void showNeighborHouses();
    void buildNextNeighborHouse();
    void buildNextNeighborHouse(std::size_t worker);
    void addNeighborHouse(NeighborBuilt built);
    void relightNeighborHouse(NeighborBuilt built);
    void fadeNeighborHouses(const std::array<float, 3>& eye);
    std::vector<std::array<float, 4>> tilesTakenFrom(const wrn::scene::LotFootprint& footprint) const;
    // The lot's mouse: each event to one taker; the pie menu's cursor; the ground's pie menu at a window point.
    void lotMouse(const wrn::platform::Event& event, float x, float y);
    void showPieCursor();
    bool openGroundMenu(float x, float y);
    void wireLotMouse();
    // Hides the world tip once it has stood 3 s or the free camera is on; else keeps it over its scene point.
    void keepWorldTip(std::uint64_t now);
    // The lot frame's pointer steps (what lies under the mouse, the hand, the highlights, the build tools, the
    // cursor, the hover and its tips) and tool steps (the catalog's choices, the build panel's tools, the lot
    // camera following the mode), each beginning with the hand's share of them; then turning the hand by a drag,
    // the lot's hotkeys that the key map left, and the lot's cursor.
    void pointerSteps(std::uint64_t now);
    void toolSteps();
    void handPointerSteps();
    void handToolSteps();
    void runLotHotkey(LotHotkey hotkey, const wrn::platform::Event& event);
    void showLotCursor(int cursor);
    void takeLotImageKeys(const std::vector<std::string>& keys, std::uint64_t firstImage);
    void setLotCameras(LotBuilt& shown);
    bool loadLotCamera(LotCamera kind, LotCameraState& state) const;
    // The hand's money at the mouse and the answers it wires.
    void showHandMoney(int amount);
    void wireHandGlue();
    // A build change carried outward: the wall model's edits into the lot's records and drawn walls, the drawn
    // ground after new heights, and a placed, undone or redone change into the scene, simulation and daylight.
    void wallsChanged();
    void groundChanged();
    void lotShapeChanged();
    // The walls builder, the cut-outs, the doorways and the paint tool's state, made on first use; what describes
    // a lot is forgotten when another lot is shown.
    WallDrawing& wallDrawingState();
    // The terrain editor's objects on a tile: x and y in the wall model's order, storeys from 0.
    std::vector<wrn::content::TerrainObject> terrainObjects(int x, int y, int level);
    // Whether the model has a "post_trans" joint, asked once per model for each lot shown.
    bool modelHasPostTrans(const std::string& name);
    // Whether the object an instance draws stands, and whether it still exists.
    std::pair<bool, bool> instanceStands(int instance) const;
    // The wall tool: the plan of the drag for a mode, the previews of a build and of a demolition (an empty plan
    // takes each back), keeping what a release shows, and ending everything the tool shows.
    WallTool::Plan wallPlan(WallTool::Mode mode) const;
    void showPlannedWalls(const WallTool::Plan& plan);
    void takeOutPlannedWalls();
    void showDemolishPlan(const std::vector<Piece>& pieces);
    void placeWalls();
    void stopWallTool();
    void dropWallTool();
    void hoverWallCorner(std::span<const std::uint8_t> marks, const std::array<float, 3>& ray);
    void placeWallMarker(const WallTool::Corner& corner);
    void addPlannedPosts(std::uint32_t style, const std::vector<wrn::content::WallSegment>& run);
    void takeBackDemolition();
    // One segment of a demolish plan taken out, or its refusal codes added; false once the plan is refused.
    bool demolishSegment(const wrn::content::WallSegment& segment, std::set<int>& codes);
    void fixDemolishPosts(const std::vector<wrn::content::WallSegment>& segments);
    // The height of a catalog fence's model, measured once per style.
    float fenceHeight(std::uint32_t guid);
    void showWallMarker(const std::string& name);
    void startPuff();
    void showRefusal(int code, const std::array<float, 3>& point);
    // Why the wall may not go (codes ascending), with the objects that would leave with it added to `objects`.
    std::vector<int> demolishRefusals(const wrn::content::WallSegment& segment, std::vector<std::uint32_t>& objects);
    bool keepDemolished();
    void smashWall(const wrn::scene::WallInfo& info, const std::array<float, 2>& point);
    void smashSection(const Piece& piece, const std::array<float, 2>& point);
    int selectionImage(const std::string& name);
    std::optional<wrn::render::TileHighlight> wallHighlight(std::size_t instance, const std::array<float, 2>& point);
    std::optional<wrn::render::TileHighlight> floorHighlight(int storey, const std::array<float, 2>& point);
    // The floor tool's preview, taken out and put in again; its end; a kept change charged and recorded; the
    // columns that hold floors up and the pieces in the hand that don't count as columns.
    void showFloorPlan(const std::vector<wrn::content::FloorQuarter>& plan);
    void stopFloorTool();
    void keepFloorPlan(int cost, const char* sound);
    ColumnTiles liveColumns();
    std::function<bool(short)> heldPieces() const;
    void supportChanged();
    void smashFloor(int storey, const std::array<float, 2>& point);
    // The sledgehammer on a platform's side wall and on one platform tile (its top's grid index); true when it
    // tried.
    bool smashPlatformSide(const wrn::content::WallSegment& segment);
    bool smashPlatform(int level, int x, int y);
    // The level tool's steps: the lit rectangle, the anchor under a point, the price and the levelling itself.
    void lightLevelTiles(const PlatformCorner& a, const PlatformCorner& b, bool withChecks);
    void placeLevelAnchor(const std::array<float, 2>& point);
    int levelCost(const PlatformCorner& a, const PlatformCorner& b);
    void applyLevel(const PlatformCorner& a, const PlatformCorner& b, int cost);
    // The sculpt tool's stamp of the brush, and a refusal text at a terrain position.
    void sculptDab();
    void sculptTip(int code, const std::array<float, 2>& place);
    void makeLotDaylight(const LotBuilt& shown);
    void keepSurroundings(const LotBuilt& shown);
    void leaveNeighborhoodScreen();
    void startLotLife();
    void wireLotLife();
    // The lot's TV stations: made when its life starts, then played every lot frame by the live lot's clock.
    void startTvStations();
    void updateTvStations();
    void sendLotChanges();
    std::function<std::vector<wrn::xobj::Effect>(std::int16_t)> runningEffectsOf() const;
    void updateLot(std::uint64_t now);
    void stepLotCamera(float dt);
    void showLotView();
    void liveLotFrame(std::uint64_t now, const wrn::render::Camera& camera);
    LotConstraint keepNearLot(float margin) const;
    // The lot's keys and the lot screen's actions, with the live lot's part of them and its services.
    int lotKey(const wrn::platform::Event& event);
    void lotAction(int action);
    void liveLotAction(int action);
    void leaveLotAsked();
    void saveLotAsked();
    // Leaving the lot for the neighborhood (one to open next when given), asking first when it has changes; the
    // quit box that asks before leaving or quitting, and its buttons.
    void leaveLot();
    void leaveFor(std::optional<unsigned long> neighborhood);
    void askToLeave(std::optional<unsigned long> neighborhood);
    void openQuitBox(bool offerSaving, bool leaving);
    void closeQuitBox();
    bool quitBoxClicked(std::int32_t window);
    void leaveOrQuit(bool leaving);
    void wireLeaving();
    bool lotChanged() const;
    void wireLotActions();
    // The behaviour code's questions on a played lot (`GameDialogs`), wired at construction; the phone book's and
    // the type picker's list rows, the baby names' keys and text, and Return or Escape in the message box take
    // their events before the rest of the lot.
    void wireGameDialogs();
    bool dialogRowsTake(const wrn::platform::Event& event);
    bool babyNamesTake(const wrn::platform::Event& event);
    bool messageBoxKey(const wrn::platform::Event& event);
    // The small pictures drawn from the lot scene for the lot screens and the dialogs.
    void wireLotPictures();
    // The camera and the Zora: a joint of the Zora's posed actor, centring the view on it, tracking it, and showing
    // its storey, once or, for the tracked Zora, every frame.
    std::optional<Orbit::Point> zoraRoot(std::int16_t zora, std::string_view joint) const;
    bool centreOnZora(std::int16_t zora);
    void trackZora(std::int16_t zora);
    void stopTracking();
    void showZoraStorey(const wrn::sim::SimObject& zora);
    void followZoraStorey();
    // The camera drags of the neighborhood and a lot: the middle button turns, the right one pans.
    void cameraDrag(const wrn::platform::Event& event, float x, float y);
    void endCameraDrag();
    void startRotation(const wrn::platform::Event& event, float x, float y);
    void rotateBy(const wrn::platform::Event& event);
    void endRotation();
    void startPan(float x, float y);
    void panTo(float x, float y);
    void endPan(float x, float y);

    // The played lot's portraits: the household's for the skewer, a redraw after a new look, one waited-for
    // neighbour's a call, each posed with a generator seeded from the seed's low 32 bits; and, for saving, where a
    // drawn Zora stands (position and rotation as float bit patterns) and how its joints are posed.
    void setUpPortraitServices();
    void drawHousehold(std::uint64_t seed);
    void redrawPortrait(std::uint64_t seed);
    void drawNeighborPortrait(std::uint64_t seed);
    std::optional<wrn::tga::Pixels> drawZoraPortrait(std::int16_t zora, std::mt19937& generator);
    void showLotInstances();
    std::optional<std::array<std::uint32_t, 7>> drawnZoraPlace(std::int16_t zora) const;
    std::optional<std::vector<wrn::cobject::PosedJoint>> drawnZoraJoints(std::int16_t zora) const;
    // The one picture a lot frame draws for the lot screens, handed back to them drawn or as none.
    void drawLotUiPicture();

    // A scripted run's steps on a lot: the once-only steps (false while they wait), the timed clicks and mouse
    // events, the final steps, and the UI click list performed on the lot's panels.
    bool scriptedLotSteps(double now);
    void timedLotInput(double elapsed);
    void finalLotSteps();
    void clickPanels();
    void leftClickPanel(int x, int y);
    void updateLotUiAfterClick();

    // Steps a shown save once a frame, right after the frame's events.
    void runShownSave();

    void playStartSound();
    void frame();
    void showDamagedFiles();
    void takeResults();
    void pictureOrDraw();
    bool simInBackground() const;
    // The front screen's audio page takes the mouse while the options box shows it.
    bool audioPageTakes(const wrn::platform::Event& event);
    // The front screen's graphics page's lists take presses and the wheel while the box shows the page.
    bool graphicsPageTakes(const wrn::platform::Event& event);
    void tickGraphicsOptions(std::uint64_t ms);
    // A changed game or audio page: the other screen's page takes its settings and the game follows them.
    void applyAudioPage(AudioOptionsPanel& page);
    void applyGameOptions(GameOptionsPanel& page);
    void applyGraphicsPage(GraphicsOptionsPanel& page);
    // The graphics and display options followed by the renderer, the window, the water, the sky, the lot light and
    // the effects players; the frame limit turned into screen waits and clock pacing, held at the end of a frame.
    void applyGraphicsOptions();
    void applyDisplayOptions();
    void applyFrameLimit();
    void paceFrame();
    void applyEffectOptions();
    // The neighborhood's effects: started once it shows, following the day, the night and the orbit, drawn every
    // neighborhood frame together with the effect models its build reserved.
    void startHoodEffects();
    void updateHoodEffectState();
    void updateHoodEffects(float seconds);
    void placeEffectModels();
    // The played lot's effects: its sky, the simulation's and the Zora' clips' commands on objects, the effects
    // saved with the lot, and the pictures they show (scores, wants, memories, objects and portraits).
    wrn::scene::ObjectEffects::PlaceFunction effectPlaces();
    void startLotEffects();
    void updateLotEffectConditions();
    void startLotSky();
    void doEffectCommand(const wrn::sim::EffectCommand& command);
    std::string makeEffectScore(int score);
    std::string makeEffectWant(const wrn::swaf::Want& want);
    bool makeEffectPicture(const wrn::sim::EffectCommand& command);
    void stopLotEffects();
    void updateLotEffects(float seconds);
    bool busy() const;
    bool inNeighborhood() const;
    void swapTurnKeys(wrn::platform::Event& event) const;
    bool quitBoxKey(const wrn::platform::Event& event);
    bool neighborhoodKey(const wrn::platform::Event& event);
    void lotKeyDown(const wrn::platform::Event& event);
    bool wheelEvent(const wrn::platform::Event& event);
    // The menu's preview description, the lot card's family text and the tiles' names, in that order.
    bool textBoxesTake(const wrn::platform::Event& event);
    void tickTextBoxes();
    bool lotClickAllowed(float x, float y) const;
    void neighborhoodAction(int action);

    // 6. The lot camera states, declared first since they go last.
    std::array<LotCameraState, 3> lotCameraStates{};
    LotCamera lotCamera = liveCamera;
    LotCamera toggledLotCamera = liveCamera; // the last kind a toggle made current

    // 1. Links and display.
    wrn::content::UiData& ui;
    wrn::render::IRenderer& renderer;
    std::filesystem::path install;
    const MenuOptions& options;
    GamePlatform platform;
    GameSeams seams = laterSeams();
    std::shared_ptr<const LotTaskServices> lotServices = landedLotTaskServices(); // outlives the lot's tasks
    LotTask lotTask = buildLotScene;
    std::unique_ptr<wrn::audio::System> audio; // empty until first needed, and under "--no-audio"
    std::unique_ptr<SoundPort> sound;          // every game sound goes through it; set exactly when sound is on
    bool puckZoomIn = false;                   // the camera puck's zoom buttons in the last call
    bool puckZoomOut = false;
    std::uint32_t rotateLoop = 0; // the puck's rotate loop sound playing; 0: none
    std::int32_t windowWidth = 0;
    std::int32_t windowHeight = 0;
    float uiScale = 1;
    std::int32_t uiScalePercent = 100;
    std::uint8_t poolStylePonds = 0;
    std::uint8_t poolStyleSea = 0;
    std::uint8_t realisticSky = 0;
    std::int32_t frameLimit = 0;
    std::int32_t uiWidth = 0;
    std::int32_t uiHeight = 0;

    // 5. The rebuild of the shown neighborhood, which goes after the screen.
    std::future<Built> hoodRefresh;
    std::filesystem::path hoodRefreshFolder;

    // 2. The one UI screen.
    wrn::ui::Screen screen;

    // 3. The main menu.
    std::int32_t menuWindow = -1;
    std::int32_t menuX = 0;
    std::int32_t menuY = 0;
    std::int32_t previewWindow = -1;
    std::uint32_t installedPacks = 0;
    std::vector<std::string> subHoodTips;
    PartOwner<DescriptionBox> previewDescription = noPart<DescriptionBox>();
    std::vector<wrn::content::NeighborhoodEntry> neighborhoods;
    std::array<std::int32_t, 3> tileWindows{-1, -1, -1};
    std::array<PartOwner<DescriptionBox>, 3> tileBoxes{noPart<DescriptionBox>(), noPart<DescriptionBox>(),
                                                       noPart<DescriptionBox>()};
    std::int32_t beaconWindow = -1;
    std::optional<wrn::ui::AnimatedBitmap> beacon;
    std::uint64_t beaconStartMs = 0;
    std::vector<std::shared_future<std::vector<std::uint8_t>>> tilePictures;
    std::array<TileVideo, 3> tileVideos{};
    std::int32_t page = 0;
    std::int32_t pageCount = 1;
    std::uint64_t pageShownAt = 0; // ns
    std::int32_t chosenNeighborhood = -1;
    FirstClick firstClick{};
    bool worldTakesMouse = true;

    // 4. The scene assets, shared by every reader.
    std::shared_future<std::shared_ptr<wrn::scene::Assets>> assets;

    // 5. The neighborhood.
    std::int32_t currentNeighborhood = -1;
    std::filesystem::path hoodFolder;
    std::string hoodName;
    std::uint64_t hoodBuildStartedAt = 0; // ns
    std::future<Built> hoodBuild;
    NeighborhoodBuilder hoodBuilder;
    std::uint64_t hoodShownAt = 0; // ns, the beacons' clock
    bool hoodShown = false;
    Built built{};
    std::uint16_t hoodIdentity = 0;
    std::uint16_t previousHoodIdentity = 0;
    bool shownPoolStyleSea = false; // the water the shown scene was built with
    bool shownPoolStylePonds = false;
    std::uint32_t pendingLot = 0;   // a first click waiting for its card; 0: none
    std::uint64_t pendingLotAt = 0; // ns
    std::vector<std::pair<unsigned long, wrn::scene::Transform>> beaconPlaces;
    std::optional<wrn::camera::Config> freeCameraConfig; // a shown lot's "CameraMan"; the neighborhood keeps built's
    std::optional<wrn::scene::HoodDrift> drift;          // the shown neighborhood's idle camera drift
    std::int32_t hoodCursor = 1;                         // 45 over a lot, 1 elsewhere
    std::uint32_t taggedLot = 0;
    std::optional<std::array<float, 2>> tagPoint; // UI points, not truncated
    PartOwner<HoodEffects> hoodEffects = noPart<HoodEffects>();

    // 6. The cameras.
    Orbit orbit{};
    PartOwner<FreeCamera> freeCamera = noPart<FreeCamera>();
    std::optional<Orbit> orbitBeforeFreeCamera; // the neighborhood's orbit while the free camera is on
    wrn::scene::EffectTerrain hoodTerrain{};    // the neighborhood's ground as its effects see it
    PartOwner<CameraHeight> cameraHeight = noPart<CameraHeight>();
    bool rotateCameraZora1Mode = false;
    // The camera drags: their flags, press points (window pixels) and marker windows (-1: none).
    bool rotating = false;
    std::array<float, 2> rotationPressPoint{};
    std::int32_t rotationMarker = -1;
    bool panning = false;
    std::array<float, 2> panPressPoint{};
    std::int32_t panMarker = -1;

    // 7. Dialogs, and the screen windows of the ten that count as open (-1: closed).
    PartOwner<ChangeAppearanceDialog> changeAppearance = noPart<ChangeAppearanceDialog>();
    PartOwner<CheatConsole> cheatConsole = noPart<CheatConsole>();
    PartOwner<QuitBox> quitBox = noPart<QuitBox>();
    std::int32_t hoodAfterQuit = -1;         // the neighborhood to open once the quit box leaves the lot
    std::optional<bool> pausedBeforeQuitBox; // the lot's pause state while the quit box asks
    PartOwner<GameDialogs> gameDialogs = noPart<GameDialogs>();
    std::int32_t quitBoxWindow = -1;
    std::int32_t objectErrorWindow = -1;
    std::int32_t babyNameWindow = -1;
    std::int32_t phoneBookWindow = -1;
    std::int32_t typePickerWindow = -1;
    std::int32_t changeAppearanceWindow = -1;
    std::int32_t behaviourMessageWindow = -1;
    std::int32_t forSaleWindow = -1;
    DialogBox forSaleBox;
    std::int32_t savingPopupWindow = -1;
    std::int32_t designDialogWindow = -1;
    // A shown save: its popup, the frames until it runs (0: none pending) and who hears its text.
    SavingPopup savingPopup;
    std::int32_t saveCountdown = 0;
    std::function<void(const std::string&)> saveCallback;

    // 8. The played lot.
    std::filesystem::path lotPackage;
    std::uint64_t lotEnteredAt = 0; // ns
    std::future<LotBuilt> lotBuild;
    wrn::scene::Scene lotScene;
    bool lotPlayed = false;
    bool lotShown = false;
    bool lotJustShown = false;
    std::uint32_t playedLotNumber = 0;
    std::future<LoadedSimulation> lotSimulation;
    PartOwner<LotLife> lotLife = noPart<LotLife>();
    std::optional<wrn::sim::GameWideStore> gameWide;
    std::shared_ptr<const wrn::content::Broadcasts> broadcasts; // loaded once a run; empty until the first lot lives
    PartOwner<TvStations> tvStations = noPart<TvStations>();
    double tvClockMs = 0;                          // the live lot's clock at the last TV update
    std::vector<std::future<void>> tvReadsFreeing; // each waits for the movie reads of stations the game dropped
    PartOwner<LotEffects> lotEffects = noPart<LotEffects>();
    PartOwner<LotDaylight> lotDaylight = noPart<LotDaylight>();
    std::future<void> lotFreeing;
    wrn::scene::ScenePose lotPose;
    std::future<SurroundingsBuilt> surroundingsTask;
    // The named images of the lot-view scene (the lot's own and every house's) by name, as scene indexes.
    std::map<std::string, std::uint64_t> sharedImages;
    std::shared_ptr<const RouteModelTable> lotRouteModels;
    std::shared_ptr<wrn::content::Lot> lotRecord;
    wrn::scene::Transform lotPlacement{};              // lot to neighborhood coordinates
    std::shared_ptr<SkirtSource> skirtSource;          // null in the neighborhood view and without painted terrain
    std::map<std::int32_t, Surroundings> surroundings; // by margin * 2 + the sea drawn as pool water
    std::int32_t surroundingsKey = 0;
    std::map<std::uint32_t, float> fadedImposters; // lots whose imposters are drawn with an alpha other than 1
    LotViewOptions lotViewOptions{};
    LotView lotView{};
    bool lotCeilings = false;
    std::array<float, 2> lotViewDirection{};
    std::optional<Orbit> hoodOrbit; // the neighborhood's, to return to
    std::optional<wrn::savedcamera::ViewState> viewToRestore;
    Orbit::Point restoreFocus{};
    float restoreYaw = 0;
    std::uint64_t lotShownAt = 0; // ns
    double lotRunningTime = 0;    // seconds, while not paused
    std::vector<std::uint8_t> shownInstances;
    std::vector<std::int16_t> zoraInView; // scratch, refilled every frame
    bool householdDrawn = false;
    bool lotUnsaved = false;
    std::array<bool, 2> rememberedPause{}; // for the options page, and for the other callers
    std::int16_t trackedZora = 0;          // kept when tracking stops; tracking is on while the orbit has a subject
    LotActionServices lotActions = laterLotActionServices();
    wrn::scene::Picker lotPicker;
    std::vector<NeighborHouse> houses;                   // in the order they were added
    std::vector<wrn::scene::LotFootprint> housesToBuild; // farthest first
    std::vector<std::array<float, 4>> neighborGrounds;   // the houses' ground rectangles
    std::array<HouseWorker, 2> houseWorkers{};
    std::vector<std::int16_t> household;       // as last drawn, in the simulation's household order
    std::optional<std::int16_t> pendingRedraw; // a Zora whose portrait is drawn again once its new look is worn
    PortraitServices portraitServices{};

    // 9. The imposter baker, the tasks that destroy old ones, and the quality the last baker was started for.
    PartOwner<ImposterBaker> imposterBaker = noPart<ImposterBaker>();
    std::vector<std::future<void>> bakersFreeing;
    bool impostersHigh = false;

    // 10. Build and buy.
    PartOwner<BuyHand> buyHand = noPart<BuyHand>();
    std::int32_t handModeBefore = 0; // the lot screen's mode in the last frame
    bool handHeldNew = false;        // the hand had a newly bought object in the last frame
    // The pointer's state on a lot: the object under the hand, the hover, its tips, the highlights and the lot
    // camera the mode wants (app/lot/lot_pointer.h); made with the game, made afresh for each lot shown.
    PartOwner<LotPointer> lotPointer = noPart<LotPointer>();
    HandSeams handSeams = laterHandSeams();
    MoneyText moneyText;
    CostLabels costLabels;
    std::unique_ptr<wrn::content::WallManager> wallManager; // the lot's wall model, made by the wall tool
    std::map<std::string, bool> postTransModels;            // by model name; emptied when a lot is shown
    // Told each step of a build change by name as it starts, so that their order can be followed; empty in play.
    std::function<void(std::string_view step)> buildStepStarts;
    // The wall tool: what the mouse is over and drags, the octagon, the mode, the marker and the puffs.
    struct WallToolState {
        std::optional<WallTool::Corner> hover;
        std::optional<WallTool::Corner> dragStart; // present exactly while a drag is under way
        std::array<float, 2> cursor{};             // the route point under the mouse, not snapped
        std::optional<WallTool::Plan> octagon;
        std::int32_t octagonSize = 3;
        std::int32_t octagonTurn = 0; // in eighths
        WallTool::Mode mode = WallTool::kLine;
        WallTool::Mode lastMode = WallTool::kLine; // of the last frame that showed a plan
        std::shared_ptr<wrn::scene::PlayingEffect> marker;
        std::string markerName;
        std::vector<std::shared_ptr<wrn::scene::PlayingEffect>> puffs;
    };
    // What the build preview put into the wall model and the ground, to take back.
    struct WallPreview {
        std::vector<wrn::content::WallSegment> planned;
        std::vector<PlacedWall> placed;
        std::vector<wrn::fencepostlayer::Post> postsAdded;
        std::vector<PostChange> postsChanged;
        wrn::content::TerrainChanges terrain;
        bool allowed = true;
    };
    // What the demolish preview took out of the wall model and off the lot, to put back.
    struct DemolishPreview {
        std::vector<wrn::content::WallSegment> planned;
        std::vector<PlacedWall> removed;
        std::vector<wrn::fencepostlayer::Post> postsAdded;
        std::vector<wrn::fencepostlayer::Post> postsRemoved;
        std::vector<PostChange> postsChanged;
        std::vector<std::pair<std::uint32_t, int>> objects; // object, refund
        int refund = 0;
        bool allowed = true;
    };
    WallToolState wallTool;
    WallPreview wallPreview;
    DemolishPreview demolishPreview;
    std::vector<BuiltWalls> builtWalls; // every wall change kept this visit
    PartOwner<WallDrawing> wallDrawing = noPart<WallDrawing>();
    std::map<std::uint32_t, float> fenceHeights; // by fence style; emptied with a new wall model
    PartOwner<wrn::scene::SceneBuilder> fenceBuilder = noPart<wrn::scene::SceneBuilder>();
    std::map<std::string, int> selectionImages;      // lot scene images by texture name; -1: none came of it
    std::optional<std::size_t> litRail;              // the fence rail instance shown lit
    wrn::scene::EffectPlayer* toolEffects = nullptr; // the lot's effect player; none until the lot's effects come

    // The floor tool: the spot under the mouse and the drag's start, the plan shown in the lot and what it
    // replaced, its fingerprint and cost, the floor supports for planning and drawing, and the tiles' blocks.
    struct FloorToolState {
        std::optional<FloorSpot> hover;
        std::optional<FloorSpot> dragStart; // present exactly while the button is held
        std::vector<wrn::content::FloorQuarter> plan;
        std::vector<wrn::content::FloorQuarter> replaced; // the lot's true floors under the plan
        float cost = 0;
        bool tipShown = false;
        std::string planKey;
        std::optional<wrn::sim::FloorSupport> toolSupport;
        std::optional<wrn::sim::FloorSupport> drawSupport;
        std::set<int> dirtyLevels;                     // the levels the shown plan touches
        std::map<std::array<int, 3>, bool> blockCache; // by (level, x, y)
        bool switched = false;                         // Ctrl+F flips it; no step of the tool reads it
    };
    FloorToolState floorTool;
    std::vector<LaidFloors> laidFloors;                            // every floor change kept this visit
    std::vector<SmashedPlatform> platformRecords;                  // every platform change kept this visit
    PartOwner<PlatformTool> platformTool = noPart<PlatformTool>(); // made on the tool's first frame
    ColumnTiles columnList;                                        // at the last support build
    std::vector<std::uint64_t> twistedList;
    PartOwner<wrn::scene::SceneBuilder> floorBuilder = noPart<wrn::scene::SceneBuilder>();

    // The level tool: the route point under the mouse, the hovered tile, the anchor and the cursor's corner while
    // the button is held, the anchor's height, the planned cost with its size text, and the two markers.
    struct LevelToolState {
        std::optional<std::array<float, 2>> cursor;
        std::optional<PlatformCorner> hover;
        std::optional<PlatformCorner> anchor;
        std::optional<PlatformCorner> cursorCorner;
        float target = 0;
        std::int32_t cost = 0;
        std::string sizeText;
        std::shared_ptr<wrn::scene::PlayingEffect> anchorMarker;
        std::shared_ptr<wrn::scene::PlayingEffect> activeMarker;
    };
    // The sculpt tool: the brush in use and its size (0 to 2), the terrain position under the mouse and its
    // storey (1 the ground), the stroke under way with the height it moved and its cost, when the next dab is due,
    // the marker, the profile pictures read so far and the playing loop sound.
    struct SculptToolState {
        std::optional<wrn::content::BuildScripts::SculptBrush> brush;
        std::int32_t size = 0;
        std::optional<std::array<float, 2>> point;
        std::int32_t level = 1;
        wrn::content::TerrainChanges stroke;
        double moved = 0;
        std::int32_t cost = 0;
        std::uint64_t nextDab = 0; // ms
        bool pressed = false;
        bool refused = false; // the last dab changed nothing
        bool tipShown = false;
        bool restart = false; // asks for the smallest size
        std::shared_ptr<wrn::scene::PlayingEffect> marker;
        std::string markerName;
        std::map<std::uint32_t, std::optional<wrn::content::BrushImage>> profiles;
        std::optional<std::uint32_t> loopSound;
        std::function<std::uint64_t()> clock; // ms of the monotonic clock; tests turn it by hand
    };
    LevelToolState levelTool;
    SculptToolState sculptTool;
    std::vector<wrn::content::TerrainChanges> terrainHistory; // every level and sculpt stroke kept this visit

    // The stairs tool: the frame's ray (kept for a Control press), the lot point under the cursor and where the
    // button went down, the held button, a refresh waiting since the mouse last moved, the landing last shown, the
    // staircase a Control press picked (its number and the picked object) and every staircase change kept this
    // visit. The mouse's note that it moved is the lot mouse's `stairsMoved`.
    std::optional<std::array<float, 3>> stairsRay;
    std::optional<wrn::content::StairPoint> stairsHover;
    std::optional<wrn::content::StairPoint> stairsPress;
    bool stairsHeld = false;
    bool stairsWaiting = false;
    std::uint64_t stairsMovedAt = 0; // ns
    std::optional<wrn::content::StairTile> stairsTarget;
    std::optional<std::pair<std::int32_t, std::uint32_t>> stairsPick;
    bool stairsShown = false; // the preview's markers or cost are up, to be taken down when the tool stops
    std::vector<BuiltStairs> builtStairs;
    bool buildRecordsChanged = false; // the lot's build records are written at the next save

    // 11. The lot's, pie menu's and neighborhood's screens and the cursors.
    PartOwner<LotUi> lotUi = noPart<LotUi>();
    PartOwner<PieMenuUi> pieMenuUi = noPart<PieMenuUi>();
    PartOwner<NeighborhoodUi> hoodUi = noPart<NeighborhoodUi>();
    PartOwner<Cursors> cursors = noPart<Cursors>();

    // 12. The world mouse: a pending press, a drag and the window that marks them.
    bool pressPending = false;
    bool dragging = false;
    std::int32_t pressWindow = -1;

    // The mouse as the event dispatch sees it. Masks hold bit 1, 2, 4 for the left, middle and right button.
    std::uint8_t heldButtons = 0;
    std::uint8_t swallowedButtons = 0; // pressed while loading: their releases are swallowed too
    bool leftButtonDown = false;
    std::array<float, 2> pressPoint{};                     // window pixels of the last left press
    std::optional<std::array<float, 2>> freeCameraPoint{}; // window pixels the free camera turns towards
    bool scriptedEvent = false;                            // a scripted mouse event carries its own position
    LotMouse lotMouseState{};
    struct WorldTip {
        bool shown = false;
        std::array<float, 3> point{}; // the scene point it stands over
        std::uint64_t shownAt = 0;    // ns, restamped while something keeps showing it
    };
    WorldTip worldTip{};
    std::string eyedropTipText; // empty while no eyedropper tip is shown
    LotMouseServices lotMouseServices = laterLotMouseServices();

    // A scripted run's once-only steps.
    bool uiClicksDone = false;
    bool hoverDone = false;
    bool groundClickDone = false;
    bool choiceDone = false;
    bool saveDone = false;
    std::size_t nextTimedUiClick = 0;
    std::size_t nextTimedMouseEvent = 0;
    std::optional<std::uint64_t> runStartedAt; // ns

    // The frame loop's state.
    bool running = false;
    std::uint64_t lastFrame = 0;         // ns
    std::uint64_t lastSlowReport = 0;    // ns, 0: never
    std::uint64_t lastTimingsReport = 0; // ns
    bool windowShown = false;
    wrn::render::IRenderer::Prepared releasedPrepared;
    std::set<int> pendingTextures;
    std::vector<wrn::render::Sprite> spriteBuffer;
    std::vector<wrn::ui::Quad> quadBuffer;
    std::vector<int> uploads;
    std::vector<wrn::scene::Image> uploadPictures;
    std::vector<std::pair<int, const wrn::scene::Image*>> uploadSlots;
    // Frame pacing: the screen's refresh rate as last asked (Hz, 0 unknown), the refreshes a frame is shown for (0:
    // the clock paces), the clock's frames per second (0: none) and its next deadline (monotonic ns, 0: none).
    double screenRefreshRate = 0;
    std::int32_t keepCount = 0;
    std::int32_t pacingRate = 0;
    std::uint64_t nextDeadline = 0;
    std::array<bool, 2> lotLightSwitches{true, true}; // height-map shadows, portal lighting, as last handed on
    // The particles of the shown view's effects, handed to the renderer each frame.
    std::vector<wrn::scene::ParticleVertex> particleVertices;
    std::vector<wrn::render::ParticleBatch> particleBatches;
};

template <class T> std::optional<T> Game::finished(std::future<T>& task, const char* label) {
    if (!task.valid()) return std::nullopt;
    if (task.wait_until(std::chrono::steady_clock::now()) != std::future_status::ready) return std::nullopt;
    std::future<T> taken = std::move(task);
    try {
        return taken.get();
    } catch (const std::exception& error) {
        wrn::diag::error(std::string("couldn't load the ") + label + ": " + error.what());
        if (!options.picturePath.empty()) throw;
        return std::nullopt;
    }
}

template <class T> bool Game::loading(const std::future<T>& task) {
    return task.valid() && task.wait_until(std::chrono::steady_clock::now()) != std::future_status::ready;
}

} // namespace app

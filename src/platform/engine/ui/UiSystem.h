#pragma once
// The user interface: lays out the canvases, routes pointers to buttons, sliders and hold
// targets in the input step (so button commands run there), and runs the immediate-mode GUI
// pass inside a Dear ImGui frame. Canvases are drawn into ImGui's background list, onGUI
// drawing (see Gui.h) over them. A press that no widget catches goes to the scene touch the
// runtime gives it (the collider under it hears onMouseDown). Without a window the same runs on a fixed 1920 x 1080 screen
// and the draw data is dropped; there the pass opens its ImGui frame only once something
// asks to draw into it (frameForDrawing: a card, a toast, an onGUI read-out), so a run that
// shows nothing builds no draw lists.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/object/EngineSystem.h"
#include "platform/engine/base/Types.h"
#include "platform/engine/ui/PointerRouter.h"
#include "platform/engine/ui/UiFonts.h"
#include "platform/engine/ui/UiLayout.h"
#include "platform/engine/ui/UiPainter.h"

struct ImGuiContext;
struct ImDrawData;

namespace dune {

class SceneObject;

class UiSystem : public EngineSystem {
public:
    // `withFontFiles`: bake the DejaVu fonts (a window shows them); else ImGui's built-in font.
    explicit UiSystem(bool withFontFiles = false);
    ~UiSystem() override;
    // Called when the engine destroys this system (the presentation lets go of it).
    std::function<void()> onDestroyed;

    // Pointers, in screen pixels (y down): id -1 is the mouse, touches use their finger ids.
    // They are routed in the next frame's input step.
    void pointerDown(int id, Vec2 p) { queue_.push_back({Ev::Down, id, p}); }
    void pointerMove(int id, Vec2 p) { queue_.push_back({Ev::Move, id, p}); }
    void pointerUp(int id, Vec2 p) { queue_.push_back({Ev::Up, id, p}); }
    void cancelPointers();

    void setScreenSize(Vec2 pixels) { screen_ = pixels; }
    // What a press that no widget catches does to the 3D scene under it: the press in screen
    // pixels and the screen's size. Nothing when unset.
    using SceneTouch = std::function<void(World&, Vec2 point, Vec2 screen)>;
    void setSceneTouch(SceneTouch touch) { sceneTouch_ = std::move(touch); }
    Vec2 screenSize() const { return screen_; }

    // Layout as of now (rebuilt on demand): for tests and the automation driver.
    const UiLayout& layoutNow(const World& engine);
    std::optional<std::pair<Vec2, Vec2>> screenRect(const World& engine, const SceneObject& object);
    // The object's button clicked through the pointer path: a press and release at its centre
    // (what covers it gets the press instead). False when nothing there took the press.
    bool clickAtCentre(World& engine, const SceneObject& object);

    void processInput(World& engine) override;
    void beginGui(World& engine) override;
    void endGui(World& engine) override;
    void sceneUnloading(World& engine) override;

    // The last GUI pass's draw data (null before the first one).
    ImDrawData* drawData() const;
    ImGuiContext* context() const { return ctx_; }
    // The renderer draws through ImGui's OpenGL3 backend: it calls its NewFrame in beginGui.
    void setRendererNewFrame(void (*newFrame)()) { rendererNewFrame_ = newFrame; }
    bool inFrame() const { return inFrame_; }
    // For code that draws in the GUI pass: true while an ImGui frame is open to draw into,
    // opening the pass's frame first where it was left until something draws. False outside
    // the pass.
    static bool frameForDrawing();
    const UiFonts& fonts() const { return fonts_; }
    UiFonts& fonts() { return fonts_; }

private:
    enum class Ev {
        Down,
        Move,
        Up
    };
    struct PointerEvent {
        Ev kind;
        int id;
        Vec2 p;
    };
    ImGuiContext* ctx_ = nullptr;
    UiFonts fonts_;
    UiLayout layout_;
    UiPainter painter_;
    PointerRouter router_;
    std::vector<PointerEvent> queue_;
    Vec2 screen_{1920, 1080};
    SceneTouch sceneTouch_;
    Vec2 mouse_{-1, -1};
    bool mouseDown_ = false;
    bool inFrame_ = false;
    void (*rendererNewFrame_)() = nullptr;
    void openFrame();
    // The headless pass under way whose frame is not open yet (the engine runs one pass at a time).
    static inline UiSystem* waiting_ = nullptr;
};

}  // namespace dune

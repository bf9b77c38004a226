#pragma once
// The window (or offscreen surface) and its OpenGL 3.3 core context on SDL2, with the render,
// UI, input and audio systems plugged into the engine.
#include <memory>
#include <string>

#include <SDL.h>

#include "platform/engine/runtime/Presentation.h"

namespace dune {

class SceneRenderer;
class UiSystem;
class InputSystem;
class AudioSystem;

class SdlPresentation : public Presentation {
public:
    static std::unique_ptr<SdlPresentation> open(Engine& engine, const PresentationOptions& options, std::string& error);
    ~SdlPresentation() override;

    bool pumpEvents() override;
    void waitForEvents(int ms) override;
    void present() override;
    bool screenshot(const std::string& path, std::string& error) override;
    int drawCallsLastFrame() const override;
    void interrupt() override;
    void leaveGraphicsToProcessEnd() override;

    void setFullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }

private:
    friend class SdlPresentationStart;
    SdlPresentation(Engine& engine, PresentationOptions options) : engine_(engine), options_(std::move(options)) {}
    // The steps of opening: SDL's video and the UI system (its fonts baking); the window; its
    // context; the input and audio systems; the renderer (its programs only started with
    // `waitForPrograms` false).
    static std::unique_ptr<SdlPresentation> begin(Engine& engine, const PresentationOptions& options, std::string& error);
    bool openWindow(std::string& error);
    bool openContext(std::string& error);  // the window's GL context, made current
    void openDevices();
    void openInput();
    void openSound();
    bool addRenderer(std::string& error, bool waitForPrograms);
    void updateSizes();
    void applyAppState();
    void windowEvent(const SDL_WindowEvent& e);
    void screenshotToDataFolder();

    Engine& engine_;
    PresentationOptions options_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
    UiSystem* ui_ = nullptr;
    InputSystem* input_ = nullptr;
    AudioSystem* audio_ = nullptr;
    SceneRenderer* renderer_ = nullptr;
    bool fullscreen_ = false;
    bool closed_ = false;
    int appliedSleep_ = 0;
};

}  // namespace dune

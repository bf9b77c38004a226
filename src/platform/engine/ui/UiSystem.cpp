#include "platform/engine/ui/UiSystem.h"

#include <utility>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/engine/object/World.h"

namespace dune {

UiSystem::UiSystem(bool withFontFiles) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ctx_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.DisplaySize = {screen_.x, screen_.y};
    // Our renderer draws with a base vertex, so big interfaces are not cut at 64k vertices.
    io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
    ImGui::StyleColorsDark();
    fonts_.load(withFontFiles);
    // With no earlier context, the new one stays current.
    if (previous) ImGui::SetCurrentContext(previous);
}

UiSystem::~UiSystem() {
    if (waiting_ == this) waiting_ = nullptr;
    if (onDestroyed) onDestroyed();
    fonts_.wait();  // the bake's worker is done with the context before it goes
    if (inFrame_) {
        ImGui::SetCurrentContext(ctx_);
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(ctx_);
}

void UiSystem::cancelPointers() {
    queue_.clear();
    router_.cancelAll();
    mouseDown_ = false;
}

const UiLayout& UiSystem::layoutNow(const World& engine) {
    layout_.build(engine, screen_);
    return layout_;
}

std::optional<std::pair<Vec2, Vec2>> UiSystem::screenRect(const World& engine, const SceneObject& object) {
    const UiNode* n = layoutNow(engine).find(&object);
    if (!n) return std::nullopt;
    return std::make_pair(n->screenMin, n->screenMax);
}

bool UiSystem::clickAtCentre(World& engine, const SceneObject& object) {
    const UiNode* n = layoutNow(engine).find(&object);
    if (!n || !n->shows()) return false;
    Vec2 c = (n->visibleMin() + n->visibleMax()) * 0.5f;  // the part a mask leaves showing
    const int id = 9000;                                  // a pointer of its own, never a finger's
    router_.down(layout_, id, c);
    bool taken = router_.takes(id);
    router_.up(layout_, id, c);
    return taken;
}

void UiSystem::processInput(World& engine) {
    if (queue_.empty()) return;
    layout_.build(engine, screen_);
    auto events = std::move(queue_);
    queue_.clear();
    router_.setClock(engine.time().realtimeSinceStartup);
    for (const auto& e : events) {
        if (e.id == -1) {
            mouse_ = e.p;
            if (e.kind != Ev::Move) mouseDown_ = e.kind == Ev::Down;
        }
        switch (e.kind) {
            case Ev::Down:
                // A press that no widget catches touches the 3D scene under it.
                if (!layout_.hitTest(e.p) && sceneTouch_) sceneTouch_(engine, e.p, screen_);
                router_.down(layout_, e.id, e.p);
                break;
            case Ev::Move: router_.move(layout_, e.id, e.p); break;
            case Ev::Up: router_.up(layout_, e.id, e.p); break;
        }
    }
}

void UiSystem::beginGui(World& engine) {
    // A full-screen card (an advert, the achievements screen) covers the game: every press on
    // the game's widgets ends there without a click, and what arrives while the card is up is
    // the card's. A finger that went down on a button just before the card came must not press
    // it when the card has gone (the release would otherwise wait in the queue and click).
    if (engine.app().framesHeld) cancelPointers();
    ImGui::SetCurrentContext(ctx_);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {screen_.x, screen_.y};
    io.DisplayFramebufferScale = {1, 1};
    io.DeltaTime = std::max(1e-4f, engine.time().unscaledDeltaTime);
    io.MousePos = {mouse_.x, mouse_.y};
    io.MouseDown[0] = mouseDown_;
    if (engine.app().headless) {
        waiting_ = this;  // opened by the first thing that draws
        return;
    }
    openFrame();
}

void UiSystem::openFrame() {
    fonts_.wait();
    if (rendererNewFrame_) rendererNewFrame_();
    ImGui::NewFrame();
    inFrame_ = true;
}

bool UiSystem::frameForDrawing() {
    ImGuiContext* ctx = ImGui::GetCurrentContext();
    if (ctx && ctx->WithinFrameScope) return true;
    if (!waiting_) return false;
    UiSystem* ui = std::exchange(waiting_, nullptr);
    ImGui::SetCurrentContext(ui->ctx_);
    ui->openFrame();
    return true;
}

void UiSystem::endGui(World& engine) {
    if (waiting_ == this) waiting_ = nullptr;
    if (!inFrame_) return;
    ImGui::SetCurrentContext(ctx_);
    // The canvases go under everything drawn in the GUI pass; without a screen there is nothing to lay out.
    if (!engine.app().headless) {
        layout_.build(engine, screen_);
        painter_.paint(*ImGui::GetBackgroundDrawList(), layout_, fonts_, &router_);
    }
    ImGui::Render();
    inFrame_ = false;
}

void UiSystem::sceneUnloading(World&) { cancelPointers(); }

// Null until a first frame has been rendered, and valid only until the next NewFrame. The caller's
// context is put back.
ImDrawData* UiSystem::drawData() const {
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx_);
    ImDrawData* d = ImGui::GetDrawData();
    ImGui::SetCurrentContext(prev);
    return d;
}

}  // namespace dune

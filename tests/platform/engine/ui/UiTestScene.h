/*
 * Builds an engine with the headless systems, an empty scene and an active canvas, then lets tests
 * add widgets and point at them. Each gesture helper hands one event to the UI system and runs a
 * 1/60 s frame, so its effect can be checked as soon as the call returns. The pointers it exposes
 * come from its own engine and must not outlive it.
 */
#pragma once
// A small canvas scene for UI tests: an engine with the headless UI system on a 1920 x 1080
// screen and helpers that add rect-transformed widgets.
#include <memory>

#include "platform/engine/runtime/Engine.h"
#include "platform/engine/runtime/SceneBuilders.h"
#include "platform/engine/runtime/Presentation.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/UiSystem.h"
#include "platform/engine/ui/UiWidgets.h"

namespace dune::test {

class UiTestScene {
public:
    UiTestScene() {
        installHeadlessSystems(engine);
        ui = engine.system<UiSystem>();
        auto scenes = std::make_shared<SceneBuilders>();
        scenes->add("Empty", [](Engine&) {});
        engine.setSceneSource(scenes);
        engine.loadSceneNow("Empty");
        canvasObject = engine.createObject("Canvas");
        canvas = canvasObject->addComponent<Canvas>();
        engine.activateNew(*canvasObject);
    }

    // With both anchors on one point, size is the widget's whole size and the position is an
    // offset from that point, y up. By default {-600, -300} centres a widget at screen point (360,
    // 840), where y runs down.
    SceneObject* add(const std::string& name, SceneObject* parent, Vec2 anchoredPosition, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                     Vec2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = engine.createObject(name, parent ? parent : canvasObject);
        auto* rt = o->addComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->pivot = pivot;
        rt->anchoredPosition = anchoredPosition;
        rt->sizeDelta = size;
        engine.activateNew(*o);
        return o;
    }
    Button* addButton(const std::string& name, SceneObject* parent, Vec2 pos, Vec2 size) {
        SceneObject* o = add(name, parent, pos, size);
        o->addComponent<Image>();
        auto* b = o->addComponent<Button>();
        // add() activated the object when it had only its rect, so it is activated again for the
        // image and button.
        engine.activateNew(*o);
        return b;
    }
    // Pass only an object the UI system can place on screen: the result must hold a value to be
    // dereferenced.
    std::pair<Vec2, Vec2> rect(const SceneObject* o) { return *ui->screenRect(engine, *o); }
    // One pointer gesture, routed in the next frame.
    void press(Vec2 p, int id = -1) {
        ui->pointerDown(id, p);
        engine.frame(1.0f / 60);
    }
    void release(Vec2 p, int id = -1) {
        ui->pointerUp(id, p);
        engine.frame(1.0f / 60);
    }
    void drag(Vec2 p, int id = -1) {
        ui->pointerMove(id, p);
        engine.frame(1.0f / 60);
    }

    Engine engine;
    UiSystem* ui = nullptr;
    SceneObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

}  // namespace dune::test

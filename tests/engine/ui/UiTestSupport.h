/*
 * Gives interface tests a fixed screen and short ways to build a canvas with elements under it. A
 * test makes a canvas first and passes its game object as the parent of rectangles and images, and
 * an element's own game object can be a parent in turn. The helpers hand back plain pointers into
 * objects made by GameObject::Create, so a test does not delete them.
 */
#pragma once
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineTest.h"

/// A fresh 1280 x 720 screen with helpers to build small interfaces.
class UiTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::ui::UiSystem::SetScreenSize(1280, 720);
    }

    // Returns the game object and not the canvas, because the other helpers take a game object as
    // parent.
    static engine::GameObject* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->AddComponent<engine::ui::RectTransform>();
        auto* canvas = go->AddComponent<engine::ui::Canvas>();
        canvas->sortingOrder = sortingOrder;
        go->AddComponent<engine::ui::CanvasScaler>();
        return go;
    }

    /// A child element with centre anchors, the given size and position.
    static engine::ui::RectTransform* MakeRect(const std::string& name, engine::GameObject* parent,
                                               glm::vec2 size = {100, 100}, glm::vec2 pos = {0, 0}) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform().SetParent(&parent->transform(), false);
        auto* rt = go->AddComponent<engine::ui::RectTransform>();
        // With both anchors at the centre, sizeDelta is the element's full size; with stretched
        // anchors it would be a difference from the parent's size.
        rt->sizeDelta = size;
        rt->anchoredPosition = pos;
        return rt;
    }

    static engine::ui::Image* MakeImage(const std::string& name, engine::GameObject* parent,
                                        glm::vec2 size = {100, 100}, glm::vec2 pos = {0, 0}) {
        return MakeRect(name, parent, size, pos)->gameObject().AddComponent<engine::ui::Image>();
    }
};

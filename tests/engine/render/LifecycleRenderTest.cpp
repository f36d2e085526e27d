// A phone's life cycle on real frames: the GL context thrown away in the background, and the
// system running short of memory. The events are the ones SDL sends on Android.
#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/app/AppLifecycle.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ImageProviders.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"

using namespace engine;
using namespace rendertest;

namespace {

class LifecycleRender : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        AppLifecycle::Reset();
    }
    void TearDown() override {
        AppLifecycle::Reset();
        ImageProviders::Unregister("Test/Made/");
        GlTest::TearDown();
    }
    static GlRenderer& Gl() { return dynamic_cast<GlRenderer&>(Renderer::Get()); }
};

// On resume SDL finds the old context dead, makes a new one current and queues a render device
// reset: the next frame draws the same picture, textured objects included.
TEST_F(LifecycleRender, ForegroundAfterALostContextDrawsAgain) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    ProceduralTextures::Brick("Test/Brick", {0.1f, 0.3f, 0.9f}, {0.1f, 0.3f, 0.9f});
    s.blue->texture = "Test/Brick";
    s.blue->color = Color::White();
    const Pixels before = Render();
    const glm::ivec2 red = ScreenOf(s.red->transform().position());
    const glm::ivec2 blue = ScreenOf(s.blue->transform().position());
    ASSERT_TRUE(IsBluish(before.At(blue.x, blue.y)));
    int resumed = 0;
    AppLifecycle::OnResumed([&] { ++resumed; });

    // SDL queues its device reset after the foreground events; either order draws again.
    const std::vector<Uint32> orders[] = {
        {SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND, SDL_RENDER_DEVICE_RESET},
        {SDL_RENDER_DEVICE_RESET, SDL_APP_WILLENTERFOREGROUND, SDL_APP_DIDENTERFOREGROUND},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.front() == SDL_RENDER_DEVICE_RESET ? "reset first" : "reset last");
        Push(SDL_APP_WILLENTERBACKGROUND);
        Push(SDL_APP_DIDENTERBACKGROUND);
        Window::PumpEvents();
        EXPECT_TRUE(AppLifecycle::InBackground());
        EXPECT_TRUE(Window::IsPaused());
        SDL_GLContext fresh = nullptr;
        ASSERT_NO_FATAL_FAILURE(ReplaceContext(fresh));
        for (Uint32 type : order) Push(type);
        Window::PumpEvents();

        EXPECT_FALSE(AppLifecycle::InBackground());
        EXPECT_FALSE(Window::IsPaused());
        EXPECT_EQ(SDL_GL_GetCurrentContext(), fresh) << "the context SDL made is the one in use";
        const Pixels after = Render();
        EXPECT_TRUE(IsReddish(after.At(red.x, red.y))) << glm::to_string(after.At(red.x, red.y));
        EXPECT_TRUE(IsBluish(after.At(blue.x, blue.y))) << glm::to_string(after.At(blue.x, blue.y));
        EXPECT_NEAR(glm::length(after.At(blue.x, blue.y) - before.At(blue.x, blue.y)), 0.0f, 0.02f);
    }
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Low memory: pictures made on demand leave the library, every GL texture goes; the next
// frame that draws them has them made and uploaded again.
TEST_F(LifecycleRender, LowMemoryDropsPicturesAndTheNextFrameMakesThemAgain) {
    MakeSideCamera();
    DuelScene s = MakeDuelScene();
    ProceduralTextures::Brick("Test/Brick", {0.1f, 0.3f, 0.9f}, {0.1f, 0.3f, 0.9f});
    s.blue->texture = "Test/Brick";
    s.blue->color = Color::White();
    int made = 0;
    ImageProviders::Register("Test/Made/", [&](const std::string& name) {
        ++made;
        auto img = ImageLibrary::Get(name);
        img->width = img->height = 16;
        img->rgba.assign(16 * 16 * 4, 255);
        for (size_t i = 0; i < img->rgba.size(); i += 4) img->rgba[i + 1] = img->rgba[i + 2] = 20;  // red
        ++img->version;
        return true;
    });
    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<ui::RectTransform>();
    canvas->AddComponent<ui::Canvas>();
    GameObject* pic = GameObject::Create("Picture");
    pic->transform().SetParent(&canvas->transform(), false);
    auto* rt = pic->AddComponent<ui::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 1};
    rt->anchoredPosition = {20, -20};
    rt->sizeDelta = {80, 80};
    pic->AddComponent<ui::Image>()->SetSprite("Test/Made/Red");
    // One frame as the render system runs it: the interface asks for what it draws, the
    // providers make it, the frame is drawn.
    auto frame = [] {
        ui::UiSystem::BuildDrawList();
        ImageProviders::ServePending(1e9);
        ui::UiSystem::BuildDrawList();
        return Render();
    };
    const glm::ivec2 blue = ScreenOf(s.blue->transform().position());
    Pixels p = frame();
    ASSERT_EQ(made, 1);
    ASSERT_TRUE(IsReddish(p.At(40, 40))) << glm::to_string(p.At(40, 40));
    ASSERT_TRUE(IsBluish(p.At(blue.x, blue.y)));
    ASSERT_GE(Gl().TextureCount(), 2);
    int told = 0;
    AppLifecycle::OnLowMemory([&] { ++told; });

    Push(SDL_APP_LOWMEMORY);
    Window::PumpEvents();
    EXPECT_EQ(told, 1);
    EXPECT_EQ(ImageLibrary::Find("Test/Made/Red"), nullptr) << "a picture a provider can make again is dropped";
    EXPECT_NE(ImageLibrary::Find("Test/Brick"), nullptr) << "a picture nobody can make again stays";
    EXPECT_EQ(Gl().TextureCount(), 0);

    p = frame();
    EXPECT_EQ(made, 2);
    EXPECT_TRUE(IsReddish(p.At(40, 40))) << glm::to_string(p.At(40, 40));
    EXPECT_TRUE(IsBluish(p.At(blue.x, blue.y))) << "the brick is uploaded again";
    EXPECT_GE(Gl().TextureCount(), 2);
}

}  // namespace

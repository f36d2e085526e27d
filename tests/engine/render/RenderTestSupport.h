#pragma once
// Shared by the render tests: small scenes, and a real GL ES 3 window on a private Xvfb display.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <glm/gtx/string_cast.hpp>

#include "engine/app/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/render/UiDrawList.h"
#include "support/EngineTest.h"

namespace rendertest {

/// Puts an application event (background, foreground, device reset) in SDL's queue, as the system
/// would, for the window's next pump.
inline void Push(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// What the system does to a backgrounded app's GL context: the one in use is lost and a fresh
/// one is made current on the same window (as SDL hands it over on resume). Call through
/// ASSERT_NO_FATAL_FAILURE.
inline void ReplaceContext(SDL_GLContext& fresh) {
    SDL_GLContext lost = SDL_GL_GetCurrentContext();
    fresh = SDL_GL_CreateContext(engine::Window::Handle());
    ASSERT_NE(fresh, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_GL_MakeCurrent(engine::Window::Handle(), fresh), 0);
    SDL_GL_DeleteContext(lost);
}

inline engine::Camera* MakeCamera(const glm::vec3& position, const glm::vec3& eulerDegrees, float fov = 40.0f) {
    engine::GameObject* go = engine::GameObject::Create("Camera");
    go->transform().SetPosition(position);
    go->transform().SetEulerAngles(eulerDegrees);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->fieldOfView = fov;
    return cam;
}

inline engine::MeshRenderer* MakeShape(const char* name, engine::PrimitiveShape shape, const glm::vec3& position,
                                       const glm::vec3& size, const engine::Color& color) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->transform().SetPosition(position);
    auto* mr = go->AddComponent<engine::MeshRenderer>();
    mr->shape = shape;
    mr->size = size;
    mr->color = color;
    return mr;
}

/// The side view the game uses: the camera stands at +x and looks along -x, so the street's
/// +z runs to the right of the screen.
/// Its sky is a warm grey, so that colour checks of the scene cannot mistake it for a fighter.
inline engine::Camera* MakeSideCamera() {
    engine::Camera* cam = MakeCamera({10.0f, 1.5f, 0.0f}, {5.0f, -90.0f, 0.0f}, 40.0f);
    cam->backgroundTop = {0.62f, 0.56f, 0.5f, 1.0f};
    cam->backgroundBottom = {0.85f, 0.8f, 0.74f, 1.0f};
    return cam;
}

/// Ground, a red capsule at z = -2 and a blue one at z = +2 (left and right on screen).
struct DuelScene {
    engine::MeshRenderer* ground;
    engine::MeshRenderer* red;
    engine::MeshRenderer* blue;
};
inline DuelScene MakeDuelScene() {
    DuelScene s;
    s.ground = MakeShape("Ground", engine::PrimitiveShape::Box, {0, -0.5f, 0}, {30, 1, 60}, {0.55f, 0.55f, 0.55f, 1});
    s.ground->castShadow = false;
    s.red = MakeShape("Red", engine::PrimitiveShape::Capsule, {0, 0.9f, -2.0f}, {0.7f, 1.8f, 1}, {0.9f, 0.1f, 0.1f, 1});
    s.blue = MakeShape("Blue", engine::PrimitiveShape::Capsule, {0, 0.9f, 2.0f}, {0.7f, 1.8f, 1}, {0.1f, 0.2f, 0.95f, 1});
    return s;
}

/// A frame's pixels, rows top to bottom.
struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    glm::vec3 At(int x, int y) const {
        x = std::clamp(x, 0, width - 1);
        y = std::clamp(y, 0, height - 1);
        const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

inline bool IsReddish(const glm::vec3& c) { return c.r > 0.35f && c.r > 1.8f * c.g && c.r > 1.8f * c.b; }
inline bool IsBluish(const glm::vec3& c) { return c.b > 0.35f && c.b > 1.6f * c.r && c.b > 1.3f * c.g; }
inline bool IsGreenish(const glm::vec3& c) { return c.g > 0.35f && c.g > 1.6f * c.r && c.g > 1.6f * c.b; }

inline std::string FindProgram(const char* name) {
    const char* path = std::getenv("PATH");
    std::string all = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= all.size()) {
        size_t colon = all.find(':', start);
        std::string dir = all.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        std::string candidate = dir + "/" + name;
        if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
        if (colon == std::string::npos) break;
        start = colon + 1;
    }
    return {};
}

/// Starts one Xvfb for the test process (killed at exit) and points DISPLAY at it.
/// Returns false when there is no Xvfb binary or it will not start.
class PrivateDisplay {
public:
    static bool Ensure() {
        // A cross build's tests run under qemu-user: the machine's Xvfb would start, but its GL
        // driver is not the arm64 one the program loads.
        if (const char* off = std::getenv("RUMBLE_TEST_NO_DISPLAY"); off && *off && std::string(off) != "0") return false;
        static PrivateDisplay display;
        return display._ok;
    }

private:
    PrivateDisplay() {
        const std::string xvfb = FindProgram("Xvfb");
        if (xvfb.empty()) return;
        // Xvfb picks a free display itself and writes its number to the pipe once it is ready,
        // so stale sockets or lock files of other servers are no obstacle.
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            freopen("/dev/null", "w", stdout);
            freopen("/dev/null", "w", stderr);
            const std::string fd = std::to_string(fds[1]);
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1920x1080x24", "-nolisten", "tcp",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            return;
        }
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            if (poll(&p, 1, 100) <= 0) continue;
            char c = 0;
            const ssize_t n = read(fds[0], &c, 1);
            if (n <= 0) break;  // it gave up
            if (c == '\n') break;
            if (c >= '0' && c <= '9') number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            return;
        }
        _ok = true;
        _pid = pid;
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    ~PrivateDisplay() {
        if (_pid > 0) {
            kill(_pid, SIGTERM);
            waitpid(_pid, nullptr, 0);
        }
    }
    bool _ok = false;
    pid_t _pid = -1;
};

/// The GL driver (and the X libraries SDL loads) are unloaded when the last window closes; what
/// they keep for the life of the process would then show in leak reports without a name to
/// suppress it by. Pinning the loaded libraries keeps their names.
inline void PinGlDriverLibraries() {
    std::ifstream maps("/proc/self/maps");
    std::set<std::string> seen;
    std::string line;
    while (std::getline(maps, line)) {
        const size_t slash = line.find('/');
        if (slash == std::string::npos) continue;
        const std::string path = line.substr(slash);
        // The driver, and the X libraries SDL loads at run time.
        if (path.find(".so") != std::string::npos && seen.insert(path).second)
            dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
    }
}

/// A test with a real window (shown on the private display) and the GL renderer current.
class GlTest : public EngineTest {
protected:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 360;

    void SetUp() override {
        EngineTest::SetUp();
        if (!PrivateDisplay::Ensure()) GTEST_SKIP() << "no Xvfb on this machine (or RUMBLE_TEST_NO_DISPLAY is set)";
        engine::WindowOptions o;
        o.width = kWidth;
        o.height = kHeight;
        o.vsync = false;
        o.highDpi = false;
        ASSERT_TRUE(engine::Window::Create(o)) << "no GL ES 3 window on the private display";
        static const bool pinned = (PinGlDriverLibraries(), true);
        (void)pinned;
        engine::Window::PumpEvents();
        engine::UiDrawList::Current().Clear();
    }
    void TearDown() override {
        engine::UiDrawList::Current().Clear();
        engine::Window::Destroy();
        engine::Renderer::Effects() = {};
        EngineTest::TearDown();
    }
    /// Draws one frame now and reads it back.
    /// RUMBLE_RENDER_TEST_SHOTS=<folder> keeps every frame as a PNG for a look by eye.
    static Pixels Render() {
        engine::FrameLoop::StartPending();
        engine::Renderer::Get().RenderFrame();
        Pixels p;
        EXPECT_TRUE(engine::Renderer::Get().ReadPixels(p.rgba, p.width, p.height));
        if (const char* dir = std::getenv("RUMBLE_RENDER_TEST_SHOTS")) {
            static int n = 0;
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            engine::Renderer::Get().SaveScreenshot(std::string(dir) + "/" + info->name() + "_" + std::to_string(n++) +
                                                   ".png");
        }
        return p;
    }
    /// Pixel of a world point in the main camera's picture.
    static glm::ivec2 ScreenOf(const glm::vec3& world) {
        const glm::vec3 s = engine::Camera::main()->WorldToScreenPoint(world);
        return {static_cast<int>(s.x), static_cast<int>(s.y)};
    }
};

}  // namespace rendertest

/*
 * Holds the one current renderer, the screen effects and a single pending screenshot request in
 * one static state object, and runs the step that draws each frame. The static calls change that
 * state. At the end of a frame the render step fades the flash, serves pending pictures, has the
 * current renderer draw, then takes a screenshot if one is due. Until UseGL succeeds, a renderer
 * that draws nothing is current, so callers always get a valid object.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>

#include "engine/core/FrameProbe.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/render/ImageProviders.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"

namespace engine {
namespace {

/// Draws nothing; keeps the screen size the interface lays out against and registers
/// placeholder pictures for render targets so names still resolve.
class NullRenderer final : public IRenderer {
public:
    bool IsNull() const override { return true; }
    void RenderFrame() override {}
    // Returns false even when it registers a placeholder, since nothing was drawn. A new size
    // refills the pixels with 128 in all four channels and raises the version; a repeat call at
    // the same size leaves both alone.
    bool RenderToImage(GameObject*, int width, int height, std::string_view imageName, bool) override {
        if (width > 0 && height > 0 && width <= 4096 && height <= 4096) {
            auto img = ImageLibrary::Get(imageName);
            if (img->width != width || img->height != height) {
                img->width = width;
                img->height = height;
                img->rgba.assign(static_cast<size_t>(width) * height * 4, 128);
                ++img->version;
            }
            img->gpuOnly = true;
        }
        return false;
    }
    bool SaveScreenshot(const std::string& path) override {
        Log::Error("SaveScreenshot: " + path + ": no GL renderer in this run (headless without a window)");
        return false;
    }
    bool ReadPixels(std::vector<uint8_t>&, int&, int&) override { return false; }
    // Only the view size is kept, at least 1 x 1, so layout never works with a zero or negative
    // size.
    void SetDrawableSize(int, int, int, int, int vw, int vh) override {
        _viewWidth = std::max(vw, 1);
        _viewHeight = std::max(vh, 1);
    }
    void OnContextLost() override {}
    void OnContextRestored() override {}
    int TrimCaches() override { return 0; }
    const RenderStats& Stats() const override { return _stats; }

private:
    RenderStats _stats;
};

struct RendererState {
    NullRenderer null;
    std::unique_ptr<GlRenderer> gl;
    std::string programCacheFolder;
    // Points at a member of this same object, so the state has to stay where it was built.
    IRenderer* current = &null;
    ScreenEffects effects;
    std::string screenshotPath;
    int screenshotFrame = -1;
    bool screenshotDone = false;
    bool screenshotOk = false;
    RenderSystem system;
};

RendererState& State() {
    static RendererState s;
    return s;
}

}  // namespace

IRenderer& Renderer::Get() { return *State().current; }

bool Renderer::UseGL() {
    RendererState& s = State();
    // Read before the switch, so the size the interface lays out against carries over to the GL
    // renderer.
    const int w = s.current->ScreenWidth(), h = s.current->ScreenHeight();
    if (!s.gl) s.gl = std::make_unique<GlRenderer>();
    s.gl->SetProgramCacheFolder(s.programCacheFolder);
    s.gl->OnContextLost();  // a new context: whatever names the renderer held are not in it
    if (!s.gl->EnsureObjects()) {
        s.current = &s.null;
        return false;
    }
    // Only when coming from the null renderer: if GL was already current, its own size and
    // letterbox offsets stay.
    if (s.current != s.gl.get()) s.gl->SetDrawableSize(w, h, 0, 0, w, h);
    s.current = s.gl.get();
    return true;
}

void Renderer::SetProgramCacheFolder(std::string folder) { State().programCacheFolder = std::move(folder); }

void Renderer::UseNull() {
    RendererState& s = State();
    // Releases only a GL renderer that is current, and hands its view size back to the null one.
    // The object itself is kept, and the next UseGL reuses it.
    if (s.current == s.gl.get() && s.gl) {
        s.gl->Release();
        s.null.SetDrawableSize(s.gl->ScreenWidth(), s.gl->ScreenHeight(), 0, 0, s.gl->ScreenWidth(),
                               s.gl->ScreenHeight());
    }
    s.current = &s.null;
}

ScreenEffects& Renderer::Effects() { return State().effects; }

void Renderer::SetVignette(bool enabled, const Color& color, float intensity) {
    VignetteSettings& v = State().effects.vignette;
    v.enabled = enabled;
    v.color = color;
    v.intensity = intensity;
    // Stops a pulse left by earlier settings, so the colour holds steady.
    v.pulseSpeed = 0.0f;
}

void Renderer::SetVignette(const VignetteSettings& settings) { State().effects.vignette = settings; }

void Renderer::SetScreenTint(const Color& color) { State().effects.tint = color; }

// A new flash replaces a running one; zero or negative seconds end it at once.
void Renderer::Flash(const Color& color, float seconds) {
    ScreenEffects& fx = State().effects;
    fx.flashColor = color;
    fx.flashDuration = std::max(seconds, 0.0f);
    fx.flashTime = fx.flashDuration;
}

void Renderer::RequestScreenshot(std::string path, int atFrame) {
    RendererState& s = State();
    s.screenshotPath = std::move(path);
    s.screenshotFrame = atFrame;
    s.screenshotDone = false;
    s.screenshotOk = false;
}

// While a request is pending, ok reads false too, so test the return value first.
bool Renderer::ScreenshotDone(bool* ok) {
    if (ok) *ok = State().screenshotOk;
    return State().screenshotDone;
}

void Renderer::AfterFrame() {
    RendererState& s = State();
    // A frame number already past still counts: a request for frame 10 made during frame 12 is
    // taken at the end of 12. A failed save also counts as done and is not retried.
    if (s.screenshotPath.empty() || s.screenshotDone || Time::frameCount < s.screenshotFrame) return;
    s.screenshotOk = s.current->SaveScreenshot(s.screenshotPath);
    s.screenshotDone = true;
    if (s.screenshotOk) Log::Info("screenshot written to " + s.screenshotPath);
}

void RenderSystem::OnEndOfFrame() {
    ScreenEffects& fx = Renderer::Effects();
    // Uses unscaled time, so slowed or paused game time does not hold the flash. It is reduced
    // before drawing: a 0.5 s flash set this frame, with a 0.1 s step, is first drawn with 0.4 s
    // left.
    if (fx.flashTime > 0.0f) fx.flashTime = std::max(0.0f, fx.flashTime - Time::unscaledDeltaTime);
    // Pictures asked for while this frame's interface was built, made before it is drawn.
    ImageProviders::ServePending();
    const auto t0 = std::chrono::steady_clock::now();
    Renderer::Get().RenderFrame();
    FrameProbe::renderNs += std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    Renderer::AfterFrame();
}

// Clears vignette, tint and flash together; the current renderer and a pending screenshot are
// kept.
void RenderSystem::OnReset() { Renderer::Effects() = ScreenEffects{}; }

void RenderSystem::Install() { FrameLoop::AddSubsystem(&State().system); }
void RenderSystem::Uninstall() { FrameLoop::RemoveSubsystem(&State().system); }

}  // namespace engine

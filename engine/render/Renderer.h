#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class GameObject;

/// What the last frame cost the renderer (benchmarks and tests read it).
struct RenderStats {
    int drawCalls = 0;       ///< every glDraw* of the frame, interface included
    int instances = 0;       ///< primitives drawn (each MeshRenderer counts once)
    int triangles = 0;
    int particles = 0;
    int uiCommands = 0;
    int shadowBlobs = 0;
};

/// The full-screen vignette: clear in the middle, `color` towards the edges, scaled by
/// `intensity` (0..1, the overlay's transparency). With `pulseSpeed` > 0 the colour swings
/// between `color` and `colorB` as a triangle wave of period 2 / pulseSpeed game seconds.
struct VignetteSettings {
    bool enabled = false;
    Color color{1.0f, 0.55f, 0.1f, 1.0f};
    Color colorB{1.0f, 0.85f, 0.2f, 1.0f};
    float intensity = 1.0f;
    float pulseSpeed = 0.0f;
};

/// Screen-wide overlays that game components set; the renderer draws them over the scene and
/// under the interface. Plain data, so headless runs keep and report them too.
struct ScreenEffects {
    VignetteSettings vignette;
    Color tint = Color::Clear();   ///< flat overlay, alpha is its strength (flicker, fades)
    Color flashColor = Color::Clear();
    float flashTime = 0.0f;        ///< seconds left of the current flash
    float flashDuration = 0.0f;
};

/// The drawing back end. One instance is current at a time: the GL ES 3 renderer while a
/// window (or an offscreen context) exists, the null renderer in headless runs.
class IRenderer {
public:
    virtual ~IRenderer() = default;

    virtual bool IsNull() const = 0;
    /// Draws the active scenes from the main camera, the screen effects and the interface
    /// into the back buffer. The caller swaps.
    virtual void RenderFrame() = 0;
    /// Renders `cameraObject`'s Camera (enabled or not) into a `width` x `height` texture
    /// known to ImageLibrary as `imageName` (gpuOnly; a CPU copy is kept in its pixels so a lost
    /// context can restore it). A picture redrawn every frame passes `readBack` false after its
    /// first drawing: copying it back each frame would stall the GPU, and it is drawn again anyway.
    /// Returns false when the object has no Camera or GL fails.
    virtual bool RenderToImage(GameObject* cameraObject, int width, int height, std::string_view imageName,
                               bool readBack = true) = 0;
    /// Writes the last rendered frame as a PNG (call after RenderFrame, before the swap).
    virtual bool SaveScreenshot(const std::string& path) = 0;
    /// The game view of the back buffer as RGBA8, rows top to bottom (after RenderFrame,
    /// before the swap). False when there is nothing to read.
    virtual bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) = 0;
    /// The drawable size in pixels and the game's viewport inside it (letterboxed when the
    /// window is narrower than the game allows).
    virtual void SetDrawableSize(int drawableWidth, int drawableHeight, int viewX, int viewY, int viewWidth,
                                 int viewHeight) = 0;
    /// The GL context is gone (its objects with it): forget every object name without deleting.
    virtual void OnContextLost() = 0;
    /// A fresh context is current: objects are recreated lazily on the next frame.
    virtual void OnContextRestored() = 0;
    /// Low memory: deletes the GL copy of every picture (each is uploaded again when next drawn)
    /// and the render targets of pictures gone from the library. Returns how many textures went.
    virtual int TrimCaches() = 0;
    virtual const RenderStats& Stats() const = 0;

    /// The game view in pixels: what the interface lays out against.
    int ScreenWidth() const { return _viewWidth; }
    int ScreenHeight() const { return _viewHeight; }

protected:
    int _viewWidth = 1280;
    int _viewHeight = 720;
};

/// Front door to the current renderer and to the screen effects.
class Renderer {
public:
    static IRenderer& Get();
    /// Makes the GL ES 3 renderer current; a GL ES 3.0 context must be current on this thread.
    /// Returns false (and stays null) when the context lacks what the renderer needs.
    static bool UseGL();
    /// Where the GL renderer keeps linked shader programs between runs (ProgramCache); nowhere
    /// until this is called. Takes effect at the next UseGL.
    static void SetProgramCacheFolder(std::string folder);
    /// Back to the null renderer (window closed, headless).
    static void UseNull();
    static bool IsGL() { return !Get().IsNull(); }

    static ScreenEffects& Effects();
    /// Vignette on/off with its colour and strength (0..1).
    static void SetVignette(bool enabled, const Color& color, float intensity = 1.0f);
    static void SetVignette(const VignetteSettings& settings);
    /// Flat full-screen overlay; alpha 0 turns it off.
    static void SetScreenTint(const Color& color);
    /// A full-screen flash of `color` fading out over `seconds` of real time.
    static void Flash(const Color& color, float seconds);

    /// Saves a screenshot to `path` at the end of the render of frame `atFrame` (Time::frameCount).
    static void RequestScreenshot(std::string path, int atFrame);
    /// True once a requested screenshot has been written (or failed, then `ok` is false).
    static bool ScreenshotDone(bool* ok = nullptr);

    /// Called by the render subsystem after drawing: handles a pending screenshot request.
    static void AfterFrame();
};

}  // namespace engine

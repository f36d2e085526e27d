#pragma once
// The GL ES 3.0 back end. Internal to engine/render: everything else goes through Renderer.
#include "engine/render/GlApi.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/ProgramCache.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"

namespace engine {

struct UiDrawList;

class GlRenderer final : public IRenderer {
public:
    GlRenderer();
    ~GlRenderer() override;

    bool IsNull() const override { return false; }
    void RenderFrame() override;
    bool RenderToImage(GameObject* cameraObject, int width, int height, std::string_view imageName,
                       bool readBack = true) override;
    bool SaveScreenshot(const std::string& path) override;
    bool ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) override;
    void SetDrawableSize(int drawableWidth, int drawableHeight, int viewX, int viewY, int viewWidth,
                         int viewHeight) override;
    void OnContextLost() override;
    void OnContextRestored() override;
    int TrimCaches() override;
    const RenderStats& Stats() const override { return _stats; }
    /// GL textures held for pictures right now (render targets included).
    int TextureCount() const { return static_cast<int>(_textures.size()); }
    /// Whether a GL_RENDERER string names a rasteriser that runs on the CPU (Mesa's llvmpipe
    /// and softpipe, SwiftShader): those get the frame in two flushes (see DrawScene).
    static bool IsSoftwareRasteriser(std::string_view rendererName);

    /// Where linked shader programs are kept between runs (empty: nowhere, the default); read the
    /// next time the objects are built.
    void SetProgramCacheFolder(std::string folder) { _programCacheFolder = std::move(folder); }
    /// Programs of the current objects that came from that folder, and that were linked and kept there.
    int ProgramsLoaded() const { return _programCache.loaded; }
    int ProgramsStored() const { return _programCache.stored; }

    /// Builds shaders, meshes and buffers if they are missing; false when GL refused.
    bool EnsureObjects();
    /// Deletes every GL object; the context must still be current.
    void Release();

private:
    struct Program {
        GLuint id = 0;
        std::unordered_map<std::string, GLint> uniforms;
        GLint U(const char* name);
        bool refused = false;  // built when first drawn, and it would not build: not tried again
    };
    struct Mesh {
        GLuint vao = 0, vbo = 0, ebo = 0;
        GLsizei indexCount = 0;
        int triangles = 0;
    };
    struct Texture {
        GLuint id = 0;
        uint32_t version = 0;
        std::shared_ptr<Image> source;  // a new image under an old name is uploaded afresh
        bool renderTarget = false;
        bool missingLogged = false;
    };
    struct RenderTarget {
        GLuint fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0;
    };

    // GlRenderer.cpp: objects and frame.
    bool BuildProgram(Program& p, std::string_view vertName, std::string_view fragName, std::string_view defines);
    void BuildMeshes();
    void DeleteObjects();
    std::vector<Program*> AllPrograms();
    /// Builds a program linked when first drawn (AllShaderPrograms' onFirstUse); false if it
    /// will not build (said once, and not tried again in this context).
    bool EnsureProgram(Program& p);
    GLuint TextureFor(const std::string& name);
    GLuint Upload(const Image& image, GLuint existing);
    /// Levels 1 and down of a mipmapped texture, from the image's pixels.
    static void UploadMipLevels(const Image& image);
    void EnsureBuffer(GLuint& buffer, GLenum target, size_t& capacity, size_t bytes);

    // GlRenderer_Scene.cpp: the 3D view.
    void DrawScene(RenderScene& scene, bool flipY);
    void WarmUpVariants();
    void DrawMeshBatches(RenderScene& scene, BatchPass pass, bool flipY);
    void DrawSky(const SceneLighting& lighting, bool flipY, const std::vector<glm::vec2>& bands);
    void DrawBlobs(RenderScene& scene);
    void DrawParticles(RenderScene& scene);
    void SetLightingUniforms(Program& p, const RenderScene& scene);

    // GlRenderer_Overlay.cpp: screen effects and the interface.
    void DrawScreenEffects();
    /// This frame's vignette colour and strength (0 when off).
    static glm::vec4 VignetteNow();
    /// Draws the list; `fromCommand` skips what the frame has already folded in (see FoldFade).
    void DrawUi(const UiDrawList& list, size_t fromCommand = 0);
    /// When the interface opens with one flat colour over the whole view (a fade in or out),
    /// sets _fade to it and returns true: the scene and the screen effects under it are drawn
    /// faded, each layer's colour mixed as the blend would mix the finished picture, instead of
    /// blending one more layer over every pixel (on a software rasteriser that layer cost as
    /// much as the rest of the interface and the vignette together).
    bool FoldFade(const UiDrawList& list);
    /// `c` as the fade leaves it: c * (1 - strength) + colour * strength.
    glm::vec3 Faded(glm::vec3 c) const { return c * _fade.a + glm::vec3(_fade); }

    std::string _programCacheFolder;  // where linked programs are kept between runs (empty: nowhere)
    ProgramCache _programCache;       // this context's, made with its objects
    std::string _driver;              // the context's driver strings, for the programs' keys
    bool _ready = false;
    int _warmUpIn = 0;  // frames until the mesh variants are drawn once (0: done)
    bool _failed = false;  // shaders would not build: stop trying and say so once
    bool _flushOpaqueEarly = false;  // a software rasteriser: start its threads on the street early
    // This frame's folded fade: rgb its colour times its strength, a 1 - strength.
    static inline const glm::vec4 kNoFade{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 _fade = kNoFade;
    static constexpr int kOpaqueDrawsBeforeFlush = 4;
    // Faults said once (or a few times) in this renderer's life, not on every frame.
    bool _refusedUiList = false;
    int _glErrorsReported = 0;
    int _drawWidth = 1280, _drawHeight = 720;
    int _viewX = 0, _viewY = 0;  // GL viewport origin (bottom left)
    RenderStats _stats;

    // _mesh[textured + 2 * grey] (the grey two linked when first drawn); _ui[UiImage, UiFlat,
    // UiGlyphs, UiGrey] (the grey one linked when first drawn): see AllShaderPrograms.
    enum UiProgram { UiImage, UiFlat, UiGlyphs, UiGrey };
    Program _mesh[4], _outline, _blob, _particle, _ui[4], _sky, _vignetteProgram;
    std::array<Mesh, 6 * 2> _meshes{};  // shape + 6 * level of detail
    GLuint _instanceVbo = 0;
    size_t _instanceCapacity = 0;
    GLuint _quadVbo = 0;  // -1..1 corners of the blobs' quad
    GLuint _skyVao = 0, _skyVbo = 0;   // the sky's bands as one triangle strip
    GLsizei _skyVertices = 0;
    GLuint _vignetteVao = 0, _vignetteVbo = 0, _vignetteEbo = 0;
    GLsizei _vignetteIndices = 0;
    GLint _overlayFirstVertex = 0;  // the tint's quad, after the ring in the vignette's buffer
    GLuint _blobVao = 0, _blobVbo = 0;
    size_t _blobCapacity = 0;
    GLuint _particleVao = 0, _particleVbo = 0, _particleEbo = 0;
    size_t _particleCapacity = 0, _particleIndexQuads = 0;
    GLuint _uiVao = 0, _uiVbo = 0, _uiEbo = 0;
    size_t _uiVertexCapacity = 0, _uiIndexCapacity = 0;
    GLuint _whiteTexture = 0;
    GLuint _particleAtlas = 0;

    std::unordered_map<std::string, Texture> _textures;
    std::unordered_map<std::string, RenderTarget> _targets;
    RenderScene _scene;
    RenderScene _offscreenScene;
};

}  // namespace engine

#pragma once
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"

namespace engine {

/// A loaded scene: owns its objects (in creation order) and, through them, their components.
class Scene {
public:
    explicit Scene(std::string name) : _name(std::move(name)) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return _name; }
    std::vector<GameObject*> GetRootGameObjects() const;
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return _objects; }
    size_t objectCount() const { return _objects.size(); }

    /// Bumped whenever an object or component is added, moved between scenes or freed, so the
    /// frame loop knows when its cached list of components is stale.
    static inline uint64_t structureVersion = 0;
    /// Bumped whenever something may have become active or enabled (pending Start calls).
    static inline uint64_t activationVersion = 0;

    // Engine internals (the frame loop and scene manager call these).
    void Add(std::unique_ptr<GameObject> object);
    /// Moves `object` and its descendants into `to`.
    void MoveSubtree(GameObject* object, Scene& to);
    /// Runs OnDisable/OnDestroy and frees every object and component marked for destruction.
    /// Returns true if anything was destroyed.
    bool FlushDestroyed();
    /// Marks every object destroyed (scene unload).
    void DestroyAll();

private:
    friend class GameObject;
    friend class Transform;
    friend class SceneManager;
    friend class FrameLoop;

    std::string _name;
    std::vector<std::unique_ptr<GameObject>> _objects;
    bool _hasPendingDestroy = false;
};

/// Loading "in the background": a switch prepared over a few frames, whose activation can be held.
class AsyncOperation {
public:
    /// 0..0.9 while preparing, stays at 0.9 while activation is held, 1 when done.
    float progress() const { return _progress; }
    bool isDone() const { return _done; }
    bool allowSceneActivation = true;

private:
    friend class SceneManager;
    std::string _scene;
    float _progress = 0.0f;
    bool _done = false;
    int _framesLeft = 0;
    int _framesTotal = 1;
};

class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;

    /// The scene new objects go into.
    static Scene& GetActiveScene();
    /// The scene that keeps objects marked DontDestroyOnLoad.
    static Scene& PersistentScene();
    /// All loaded scenes in frame order (persistent first).
    static std::array<Scene*, 2> LoadedScenes();

    /// Switches to `name` at the end of the current frame.
    static void LoadScene(std::string_view name);
    /// Scene switches made so far in this process (the frame pacing starts a new scene at once).
    static uint64_t SwitchCount();
    /// Prepares `name` over a few frames; switches once ready and allowed.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    /// Frames a background load takes to prepare (tests stretch it to stand for a slow device).
    static inline int backgroundLoadFrames = 3;
    /// Switches at once (start-up, tests). Returns false, with an error logged, on failure.
    static bool LoadSceneNow(std::string_view name);

    /// A scene built by code; when resources/Scenes/<name>.json exists it is loaded first. With
    /// `needsFile` the code only completes the file's scene, and a missing file is an error.
    static void RegisterScene(std::string name, Builder builder, bool needsFile = false);
    static bool IsKnownScene(std::string_view name);

    /// Frame loop hook: advances background loads and performs a pending switch.
    static void ProcessPendingSwitch();
    /// Drops every scene and starts an empty active one (tests, a new run).
    static void Reset(std::string activeName = "Untitled");
};

}  // namespace engine

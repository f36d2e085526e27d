/*
 * Feeds arbitrary bytes to the loaders of prefabs, scenes, clips, bindings, saved values and
 * shader programs, then exercises whatever was accepted. The JSON targets go through Parse and
 * then a loader; a refusal is an ordinary outcome and returns 0. Targets that create objects hold
 * a Round, which resets the engine's global state so that a result depends on the input and not on
 * earlier ones. StoreRows instead builds a database in a folder of its own process, and
 * ProgramFile checks a round trip. InitOnce comes before the first target, and Targets lists them
 * by name.
 */
#include "fuzz/FuzzTargets.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/animation/AnimationClip.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/Rig.h"
#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/render/ProgramCache.h"
#include "engine/scene/FrameLoop.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/Scene.h"
#include "engine/storage/PlayerPrefs.h"
#include "game/core/GlobalVariables.h"

namespace fuzz {
namespace {

namespace fs = std::filesystem;

// The view points into the caller's buffer without copying it, so it must not outlive the data of
// this call.
std::string_view Text(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

/// The JSON of an input, or false when the shared reader refuses it (as the game would).
bool Parse(const uint8_t* data, size_t size, engine::Json& out) {
    // The error text is dropped: for a target, a refused input only means an early return of 0.
    std::string error;
    return engine::ParseJson(Text(data, size), "fuzz.json", out, error);
}

/// A fresh frame loop around one input, so one input's objects never meet the next one's.
struct Round {
    Round() {
        // Objects, input and the random sequence all start from the same state, so an input that
        // fails once can be replayed with the same result.
        engine::FrameLoop::Reset();
        engine::Input::Reset();
        engine::Random::InitState(1);
    }
    // Clears the objects as soon as the target is done, also when an exception unwinds it, instead
    // of leaving them for the next Round.
    ~Round() { engine::FrameLoop::Reset(); }
};

/// Reads a prefab the way the game does (the JSON library's own faults count as refusals too,
/// as Resources turns them into errors), then builds it and runs it for `frames` frames.
int PrefabRun(const uint8_t* data, size_t size, int frames) {
    engine::Json j;
    if (!Parse(data, size, j)) return 0;
    std::shared_ptr<engine::Prefab> prefab;
    try {
        // The try block covers reading alone. An exception thrown later, while the prefab is built
        // or run, leaves the target and counts as a failure.
        engine::LoadContext ctx("fuzz.json");
        prefab = engine::Prefab::LoadAsset(j, ctx);
    } catch (const engine::ResourceError&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    // Declared after prefab, so it is destroyed first: the frame loop is reset while the prefab
    // the objects came from still exists.
    Round round;
    engine::Instantiate(*prefab, glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    engine::FrameLoop::RunFrames(frames);
    return 0;
}

fs::path StoreFolder() {
    static const fs::path dir = [] {
        // A memory-backed folder is preferred because the store target rewrites its files for each
        // input. The process id in the name keeps fuzzers running side by side out of each other's
        // database.
        const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        fs::path d = base / ("rumble-fuzz-store-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

/// Consumes bytes from the front of the input.
struct Reader {
    const uint8_t* p;
    size_t left;
    bool Byte(uint8_t& b) {
        if (!left) return false;
        b = *p++, --left;
        return true;
    }
    // All or nothing: with fewer than n bytes left it copies nothing and does not move forward, so
    // the caller's buffer keeps its old content.
    bool Bytes(void* out, size_t n) {
        if (left < n) return false;
        std::memcpy(out, p, n);
        p += n, left -= n;
        return true;
    }
};

}  // namespace

void InitOnce() {
    static bool done = false;
    if (done) return;
    // Set before the work, so later calls return at once; a repeated call does not reset the
    // game's globals again.
    done = true;
    engine::Log::SetStderr(false);
    game::GlobalVariables::Reset();
}

// Shares PrefabRun with the level, fighter and weapon targets below; they differ in the number of
// frames alone.
int Prefab(const uint8_t* data, size_t size) { return PrefabRun(data, size, 2); }

int Scene(const uint8_t* data, size_t size) {
    engine::Json j;
    if (!Parse(data, size, j)) return 0;
    std::vector<engine::Prefab::Node> nodes;
    try {
        engine::LoadContext ctx("fuzz.json");
        // Checked before the lookup because operator[] on a mutable JSON object would add a
        // missing "objects" as null instead of reporting it.
        if (!j.is_object() || !j.contains("objects")) return 0;
        engine::PathScope s(ctx, "objects");
        nodes = engine::Prefab::ReadNodes(j["objects"], ctx);
    } catch (const engine::ResourceError&) {
        return 0;
    } catch (const nlohmann::json::exception&) {
        return 0;
    }
    Round round;
    for (const auto& node : nodes) {
        // The order matters: the node's whole tree is built first, then its references are
        // resolved against that tree, and activation comes last, when the references are in place.
        engine::GameObject* root = engine::Prefab::Build(node, nullptr, &engine::SceneManager::GetActiveScene());
        engine::Prefab::ResolveReferences(node, root);
        root->UpdateActiveInHierarchy(true);
    }
    engine::FrameLoop::RunFrames(2);
    return 0;
}

int LevelDesign(const uint8_t* data, size_t size) { return PrefabRun(data, size, 1); }
int FighterTemplate(const uint8_t* data, size_t size) { return PrefabRun(data, size, 3); }
int WeaponTemplate(const uint8_t* data, size_t size) { return PrefabRun(data, size, 3); }

int Clip(const uint8_t* data, size_t size) {
    engine::Json j;
    if (!Parse(data, size, j)) return 0;
    std::shared_ptr<engine::AnimationClip> clip;
    try {
        clip = engine::AnimationClip::FromJson(j, "fuzz.json");
    } catch (const engine::ResourceError&) {
        return 0;
    }
    // Sample everything the clip has across and past its length, as the animator would.
    const float times[] = {-1.0f, 0.0f, 0.25f, 0.5f, 0.999f, 1.0f, 1.5f, 7.25f};
    // Besides points within the clip, -1 lies before its start and 1.5 and 7.25 lie past its end,
    // so LocalTime has to bring them into range.
    for (float n : times) {
        const float t = clip->LocalTime(n);
        float out[4];
        for (const auto& b : clip->bones) {
            if (b.hasRotation) (void)b.rotation.Sample(t);
            if (b.hasPosition) b.position.Sample(t, out);
        }
        for (const auto& p : clip->properties) p.curve.Sample(t, out);
    }
    return 0;
}

int StateMachine(const uint8_t* data, size_t size) {
    engine::Json j;
    if (!Parse(data, size, j)) return 0;
    try {
        auto c = engine::AnimatorController::FromJson(j, "fuzz.json");
        // Looks up each slot name the controller itself lists; the answer is ignored, as the
        // search is what is being exercised.
        for (const auto& slot : c->slots) (void)c->FindSlot(slot);
    } catch (const engine::ResourceError&) {
    }
    return 0;
}

int Rig(const uint8_t* data, size_t size) {
    engine::Json j;
    if (!Parse(data, size, j)) return 0;
    try {
        auto rig = engine::Rig::FromJson(j, "fuzz.json");
        // Lives inside the try block and after rig, so the built objects are cleared before the
        // rig is freed, also on an exception.
        Round round;
        engine::GameObject* go = engine::GameObject::Create("Model");
        engine::BuildRig(*rig, go->transform());
        engine::FrameLoop::RunFrames(1);
    } catch (const engine::ResourceError&) {
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}

int Bindings(const uint8_t* data, size_t size) {
    engine::Json j;
    if (!Parse(data, size, j)) return 0;
    engine::InputBindings b;
    std::string error;
    if (!engine::InputBindings::Parse(j, "bindings.json", b, error)) return 0;
    // Drive what was bound with a few events, as a pad and a keyboard would.
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    for (int axis = 0; axis < SDL_CONTROLLER_AXIS_MAX; ++axis) {
        e.caxis.axis = static_cast<uint8_t>(axis);
        // Full deflection both ways: axis 0 gets 32767, axis 1 gets -32768. The negative end has
        // no positive counterpart in 16 bits, which makes it the harder value to scale.
        e.caxis.value = axis % 2 ? -32768 : 32767;
        b.HandleEvent(e);
    }
    // SDL_Event is a union, so it is cleared before the key event to keep the axis values from
    // showing through.
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    b.HandleEvent(e);
    // No key-up event is sent, so this is what lets go of the key pressed above.
    b.ReleaseHeld();
    return 0;
}

int InputScript(const uint8_t* data, size_t size) {
    engine::InputScript script;
    std::string error;
    if (!script.Parse(std::string(Text(data, size)), "fuzz.jsonl", error)) return 0;
    Round round;
    int last = 0;
    // Takes the highest frame rather than the last entry's, so the result does not depend on the
    // order of events. A script without events gives 0.
    for (const auto& e : script.events()) last = std::max(last, e.frame);
    script.ApplyUpTo(last);
    // Round's destructor resets the frame loop but not the input, so whatever the script left held
    // is cleared here.
    engine::Input::Reset();
    return 0;
}

int StoreRows(const uint8_t* data, size_t size) {
    const fs::path dir = StoreFolder();
    const fs::path db = dir / engine::PlayerPrefs::FileName;
    std::error_code ec;
    // Removes everything the previous input left, including any side files of SQLite, which could
    // otherwise be applied to the new database.
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    Reader in{data, size};
    uint8_t mode = 0;
    if (!in.Byte(mode)) return 0;
    std::vector<std::string> keys;
    // The top bit of the first byte picks the form: 0x80 and above writes the remaining bytes as
    // the database file, below that they are read as rows.
    if (mode & 0x80) {
        // The file itself, as a damaged disk might leave it.
        std::ofstream(db, std::ios::binary).write(reinterpret_cast<const char*>(in.p), static_cast<std::streamsize>(in.left));
    } else {
        sqlite3* h = nullptr;
        if (sqlite3_open(db.string().c_str(), &h) != SQLITE_OK) return 0;
        // The value column has no declared type, so SQLite keeps each value in the class it was
        // bound with, even where that disagrees with the type tag.
        sqlite3_exec(h, "PRAGMA synchronous=OFF; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) WITHOUT ROWID",
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO prefs VALUES(?1, ?2, ?3)", -1, &st, nullptr);
        // Rows: key length, key, type tag, value kind, 8 value bytes.
        uint8_t keyLen = 0, type = 0, kind = 0;
        while (keys.size() < 64 && in.Byte(keyLen)) {
            // Keys are 0 to 23 bytes long: a length byte of 50 gives 50 % 24 = 2. Empty keys and
            // keys with zero bytes inside are possible.
            std::string key(keyLen % 24, '\0');
            if (!in.Bytes(key.data(), key.size()) || !in.Byte(type) || !in.Byte(kind)) break;
            uint8_t raw[8] = {};
            // With fewer than 8 bytes left raw stays zero, and the leftover bytes are read as the
            // start of the next row.
            in.Bytes(raw, sizeof raw);
            int64_t i64;
            double f64;
            std::memcpy(&i64, raw, 8);
            std::memcpy(&f64, raw, 8);
            // SQLITE_TRANSIENT makes SQLite take its own copy, needed because key is moved away
            // and raw goes out of scope before the statement is finished with.
            sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // Mostly a tag from 0 to 2, as 5 gives 5 % 4 = 1 and then 5 % 3 = 2. One type byte in
            // four, such as 7, takes the low 32 bits of the value instead, so unknown tags occur
            // too.
            sqlite3_bind_int(st, 2, type % 4 == 3 ? static_cast<int>(i64) : type % 3);
            switch (kind % 5) {
                case 0: sqlite3_bind_int64(st, 3, i64); break;
                case 1: sqlite3_bind_double(st, 3, f64); break;
                case 2: sqlite3_bind_text(st, 3, reinterpret_cast<const char*>(raw), 8, SQLITE_TRANSIENT); break;
                case 3: sqlite3_bind_blob(st, 3, raw, 8, SQLITE_TRANSIENT); break;
                default: sqlite3_bind_null(st, 3); break;
            }
            sqlite3_step(st);
            // A stepped statement must be reset before it can be bound again for the next row.
            sqlite3_reset(st);
            keys.push_back(std::move(key));
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    // Opened only now, when the writer above has closed the file or its own connection.
    engine::PlayerPrefs::Open(dir.string());
    // Also guarantees that keys is not empty, which the front() calls below rely on when the input
    // was a raw file or held no full row.
    keys.push_back("OC");
    for (const auto& k : keys) {
        (void)engine::PlayerPrefs::GetInt(k);
        (void)engine::PlayerPrefs::GetFloat(k);
        (void)engine::PlayerPrefs::HasKey(k);
    }
    {
        // The inner block ends the batch before the delete and the close that follow.
        engine::PlayerPrefs::Batch batch;
        engine::PlayerPrefs::SetInt(keys.front(), std::numeric_limits<int>::max());
        engine::PlayerPrefs::SetFloat("f", std::numeric_limits<float>::quiet_NaN());
    }
    engine::PlayerPrefs::DeleteKey(keys.front());
    engine::PlayerPrefs::Close();
    return 0;
}

int ProgramFile(const uint8_t* data, size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    uint32_t format = 0;
    std::string_view binary;
    // A refused file is a normal result. An accepted one must yield a view that lies inside the
    // input and reaches exactly to its end; if not, the trap stops the process so the fuzzer
    // records the input.
    if (!engine::ProgramCache::Unpack(file, format, binary)) return 0;
    // Only a whole file unpacks: what it holds packs back to the very same bytes.
    if (binary.data() < file.data() || binary.data() + binary.size() != file.data() + file.size() ||
        engine::ProgramCache::Pack(format, binary) != file)
        __builtin_trap();
    return 0;
}

const std::vector<TargetInfo>& Targets() {
    // Built on the first call and kept for the life of the process, so callers may hold on to the
    // reference.
    static const std::vector<TargetInfo> targets = {
        {"prefab", &Prefab, "prefabs (any resource object tree), built and run two frames"},
        {"scene", &Scene, "scene files"},
        {"level", &LevelDesign, "level designs"},
        {"fighter", &FighterTemplate, "hero and enemy templates, built and run three frames"},
        {"weapon", &WeaponTemplate, "weapon templates, built and run three frames"},
        {"clip", &Clip, "animation clips, sampled"},
        {"statemachine", &StateMachine, "animator state machines"},
        {"rig", &Rig, "fighter rigs, built"},
        {"bindings", &Bindings, "the player's bindings.json"},
        {"input", &InputScript, "--input scripts"},
        {"store", &StoreRows, "progress.db rows and raw files"},
        {"programs", &ProgramFile, "stored shader programs (the file around the driver's binary)"},
    };
    return targets;
}

}  // namespace fuzz

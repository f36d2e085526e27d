/*
 * Merges key and axis changes from several sources into one state per virtual key and axis.
 * SetKey, SetAxis and ReleaseAll just add to a queue; BeginFrame applies it in arrival order,
 * works out the pressed and released edges and the combined axis values, and reports real changes
 * to InputRecorder. The getters read that settled result, so BeginFrame has to run once per frame
 * before the game reads input. Everything lives in one InputState, reached through State() and
 * used without a lock.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Bindings.h"
#include "engine/input/InputRecorder.h"

namespace engine {
namespace {

// `Count` sizes the per-source arrays, so a new source has to be added before it.
constexpr int kSources = static_cast<int>(InputSource::Count);

// Holds are kept per source so that one cannot release another's: with Z held on keyboard and pad,
// letting go of the pad leaves `down` set and gives no released edge.
struct KeyState {
    std::string name;
    std::array<bool, kSources> held{};
    bool down = false;      // combined, as of the latest applied event
    bool pressed = false;   // went down during the events applied this frame
    bool released = false;  // went up during the events applied this frame
};

struct AxisState {
    std::string name;
    std::array<float, kSources> value{};
    float combined = 0.0f;
};

struct Pending {
    InputSource source;
    bool isAxis;
    // Points into `keys` or `axes` depending on `isAxis`. It stays valid while queued because
    // neither list changes size after State() builds it.
    int index;
    float value;  // axis value, or 1/0 for a key
};

struct InputState {
    std::vector<KeyState> keys;
    std::vector<AxisState> axes;
    std::vector<Pending> queue;
    std::vector<Pending> draining;  // the queue being applied; the two lists swap and keep their room
};

// These are all the keys there are: feeding another name is ignored, and reading one gives false.
const std::vector<std::string>& DefaultKeys() {
    static const std::vector<std::string> k = {"Z", "X", "C", "V", "Space", "P", "LeftArrow", "RightArrow", "Escape"};
    return k;
}
const std::vector<std::string>& DefaultAxes() {
    static const std::vector<std::string> a = {"Keyboard Left-Right", "Keyboard Up-Down"};
    return a;
}

InputState& State() {
    static InputState s = [] {
        InputState st;
        for (const auto& k : DefaultKeys()) st.keys.push_back({k, {}, false, false, false});
        for (const auto& a : DefaultAxes()) st.axes.push_back({a, {}, 0.0f});
        // Room for a busy frame's events from the start, so a frame busier than the last allocates nothing.
        st.queue.reserve(64);
        st.draining.reserve(64);
        return st;
    }();
    return s;
}

int KeyIndex(std::string_view key) {
    auto& keys = State().keys;
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].name == key) return static_cast<int>(i);
    return -1;
}

int AxisIndex(std::string_view axis) {
    auto& axes = State().axes;
    for (size_t i = 0; i < axes.size(); ++i)
        if (axes[i].name == axis) return static_cast<int>(i);
    return -1;
}

}  // namespace

const std::vector<std::string>& Input::KeyNames() { return DefaultKeys(); }
const std::vector<std::string>& Input::AxisNames() { return DefaultAxes(); }

bool Input::GetKey(std::string_view key) {
    int i = KeyIndex(key);
    if (i < 0) return false;
    const KeyState& k = State().keys[i];
    // After a tap within one batch `down` is already false again, and `pressed` is what makes the
    // key read as held for that frame.
    return k.down || k.pressed;
}

bool Input::GetKeyDown(std::string_view key) {
    int i = KeyIndex(key);
    return i >= 0 && State().keys[i].pressed;
}

bool Input::GetKeyUp(std::string_view key) {
    int i = KeyIndex(key);
    return i >= 0 && State().keys[i].released;
}

float Input::GetAxis(std::string_view axis) {
    int i = AxisIndex(axis);
    return i < 0 ? 0.0f : State().axes[i].combined;
}

void Input::SetKey(InputSource source, std::string_view key, bool down) {
    int i = KeyIndex(key);
    if (i < 0) return;
    State().queue.push_back({source, false, i, down ? 1.0f : 0.0f});
}

void Input::SetAxis(InputSource source, std::string_view axis, float value) {
    int i = AxisIndex(axis);
    if (i < 0) return;
    State().queue.push_back({source, true, i, std::clamp(value, -1.0f, 1.0f)});
}

// Queues releases instead of clearing the state, so BeginFrame still produces the released edges
// and the recorder sees them.
void Input::ReleaseAll(InputSource source) {
    auto& st = State();
    for (size_t i = 0; i < st.keys.size(); ++i)
        if (st.keys[i].held[static_cast<int>(source)]) st.queue.push_back({source, false, static_cast<int>(i), 0.0f});
    for (size_t i = 0; i < st.axes.size(); ++i)
        if (st.axes[i].value[static_cast<int>(source)] != 0.0f) st.queue.push_back({source, true, static_cast<int>(i), 0.0f});
}

void Input::BeginFrame() {
    auto& st = State();
    // Edges last one frame, so they are cleared before the new batch can set them.
    for (auto& k : st.keys) k.pressed = k.released = false;
    std::vector<Pending>& queue = st.draining;
    queue.clear();
    // Anything queued from here on lands in the other list and waits for the next frame.
    queue.swap(st.queue);
    for (const Pending& p : queue) {
        const int s = static_cast<int>(p.source);
        // A recording keeps each change as it takes effect; an event that changes nothing is left out.
        if (p.isAxis) {
            AxisState& a = st.axes[p.index];
            if (a.value[s] != p.value) InputRecorder::Axis(Time::frameCount, p.source, a.name, p.value);
            a.value[s] = p.value;
            // The largest magnitude wins with its sign kept: 0.4 and -0.9 give -0.9. On a tie the
            // earlier source stays, so keyboard -1 against pad 1 gives -1.
            float best = 0.0f;
            for (float v : a.value)
                if (std::abs(v) > std::abs(best)) best = v;
            a.combined = best;
            continue;
        }
        KeyState& k = st.keys[p.index];
        if (k.held[s] != (p.value != 0.0f)) InputRecorder::Key(Time::frameCount, p.source, k.name, p.value != 0.0f);
        k.held[s] = p.value != 0.0f;
        const bool now = std::any_of(k.held.begin(), k.held.end(), [](bool b) { return b; });
        // Compared after each event, not once per batch, so a press and release in the same batch
        // set both edges.
        if (now && !k.down) k.pressed = true;
        if (!now && k.down) k.released = true;
        k.down = now;
    }
}

// Clears the state directly, so held keys end without a released edge and queued events are
// dropped.
void Input::Reset() {
    auto& st = State();
    st.queue.clear();
    for (auto& k : st.keys) {
        k.held.fill(false);
        k.down = k.pressed = k.released = false;
    }
    for (auto& a : st.axes) {
        a.value.fill(0.0f);
        a.combined = 0.0f;
    }
}

void Input::HandleEvent(const SDL_Event& event) { InputBindings::Current().HandleEvent(event); }

}  // namespace engine

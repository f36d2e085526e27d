// Remapping: the actions a player can rebind, swapping a taken control, saving bindings.json,
// waiting for the next control, the device last used and the player's pad database.
#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Bindings.h"
#include "engine/input/Input.h"
#include "engine/input/InputFiles.h"
#include "engine/scene/Resources.h"

namespace engine {
namespace {

// The spelling has to match the axis names in the bindings and in Input's own axis list, because
// lookups compare the whole text.
constexpr const char* kLeftRight = "Keyboard Left-Right";
constexpr const char* kUpDown = "Keyboard Up-Down";

// An empty `capture` means no screen is waiting for a control, so no separate flag is kept.
struct RemapState {
    std::function<void(InputBindings::Device, int)> capture;
    InputBindings::Device last = InputBindings::Device::Keyboard;
};

// One shared instance, built on first use, so the static capture and last-device functions work
// without an InputBindings object.
RemapState& Remap() {
    static RemapState s;
    return s;
}

// The controls of `device` that drive action `a` in `b`, first one first.
std::vector<int> Codes(const InputBindings& b, const InputBindings::Action& a, InputBindings::Device device) {
    // Codes are widened to int so that scancodes and pad buttons share the same swap logic; a code
    // means nothing without its device.
    std::vector<int> out;
    // The axis takes precedence over the key. Walk left has both, and its controls are read from
    // the negative side of its axis; its LeftArrow entry is a copy made by SyncArrowKeys.
    if (a.axis) {
        for (const auto& ax : b.axes)
            if (ax.axis == a.axis) {
                if (device == InputBindings::Device::Keyboard)
                    for (auto s : a.sign < 0 ? ax.negative : ax.positive) out.push_back(s);
                else
                    for (auto p : a.sign < 0 ? ax.padNegative : ax.padPositive) out.push_back(p);
            }
        return out;
    }
    for (const auto& k : b.keys)
        if (k.key == a.key) {
            if (device == InputBindings::Device::Keyboard)
                for (auto s : k.keyboard) out.push_back(s);
            else
                for (auto p : k.gamepad) out.push_back(p);
        }
    return out;
}

// Replaces the whole control list of one action on one device, the counterpart of Codes. The other
// device's list and the stick settings of the entry stay as they were. An action with no entry yet
// gets one, so a control can be bound even if the loaded file left the action out.
void SetCodes(InputBindings& b, const InputBindings::Action& a, InputBindings::Device device, const std::vector<int>& codes) {
    if (a.axis) {
        auto it = std::find_if(b.axes.begin(), b.axes.end(), [&](const auto& x) { return x.axis == a.axis; });
        if (it == b.axes.end()) {
            b.axes.emplace_back();
            // Growing the vector invalidates the old iterator, so it is taken again from the end.
            it = b.axes.end() - 1;
            it->axis = a.axis;
        }
        if (device == InputBindings::Device::Keyboard) {
            auto& v = a.sign < 0 ? it->negative : it->positive;
            v.clear();
            for (int c : codes) v.push_back(static_cast<SDL_Scancode>(c));
        } else {
            auto& v = a.sign < 0 ? it->padNegative : it->padPositive;
            v.clear();
            for (int c : codes) v.push_back(static_cast<SDL_GameControllerButton>(c));
        }
        return;
    }
    auto it = std::find_if(b.keys.begin(), b.keys.end(), [&](const auto& k) { return k.key == a.key; });
    if (it == b.keys.end()) {
        b.keys.emplace_back();
        it = b.keys.end() - 1;
        it->key = a.key;
    }
    if (device == InputBindings::Device::Keyboard) {
        it->keyboard.clear();
        for (int c : codes) it->keyboard.push_back(static_cast<SDL_Scancode>(c));
    } else {
        it->gamepad.clear();
        for (int c : codes) it->gamepad.push_back(static_cast<SDL_GameControllerButton>(c));
    }
}

}  // namespace

// The position in this list is the action number that ActionIndex returns and Primary and Rebind
// take. Rows with an axis are bound through that axis, the others through their key; `sign`
// matters for axis rows alone. Up is the positive side of its axis and down the negative. Up and
// down have a null key, so code that reads `key` must test it first.
const std::vector<InputBindings::Action>& InputBindings::Actions() {
    static const std::vector<Action> actions = {
        {"walkLeft", "WALK LEFT", "LeftArrow", kLeftRight, -1},
        {"walkRight", "WALK RIGHT", "RightArrow", kLeftRight, 1},
        {"walkUp", "WALK UP", nullptr, kUpDown, 1},
        {"walkDown", "WALK DOWN", nullptr, kUpDown, -1},
        {"punch", "PUNCH", "Z", nullptr, 1},
        {"kick", "KICK", "X", nullptr, 1},
        {"grab", "GRAB", "C", nullptr, 1},
        {"jump", "JUMP", "Space", nullptr, 1},
        {"guard", "GUARD", "V", nullptr, 1},
        {"powerUp", "POWER-UP", "P", nullptr, 1},
        {"pause", "PAUSE", Input::kBackKey, nullptr, 1},
    };
    return actions;
}

// Compares the text of the id, case included; -1 for an unknown id, which Primary and Rebind both
// accept and answer with -1.
int InputBindings::ActionIndex(std::string_view id) {
    const auto& a = Actions();
    for (size_t i = 0; i < a.size(); ++i)
        if (id == a[i].id) return static_cast<int>(i);
    return -1;
}

// Handed out by reference so that it can be set through the call. An empty string means there is
// no folder: SaveMine then fails and ResetToStandard leaves the disk alone.
std::string& InputBindings::DataFolder() {
    static std::string folder;
    return folder;
}

int InputBindings::Primary(int action, Device device) const {
    if (action < 0 || action >= static_cast<int>(Actions().size())) return -1;
    const std::vector<int> codes = Codes(*this, Actions()[static_cast<size_t>(action)], device);
    return codes.empty() ? -1 : codes.front();
}

// Works on copies of the control lists and writes each back with SetCodes. Example: kick has X,
// punch has Z and J, and kick is given Z. The control given up is X, so punch becomes X and J,
// kick becomes Z, and punch's index, 4, is returned. A result of -1 can mean a bad argument, a
// refusal, no change or a rebind that took nothing from another action; `refused` singles out the
// refusal.
int InputBindings::Rebind(int action, Device device, int code, bool* refused) {
    if (refused) *refused = false;
    if (action < 0 || action >= static_cast<int>(Actions().size()) || code < 0) return -1;
    // The phone's back button stays the back key, or a player could lock themselves in a window.
    if (device == Device::Keyboard && code == SDL_SCANCODE_AC_BACK) {
        if (refused) *refused = true;
        return -1;
    }
    // Refers to the static action table, not to `keys` or `axes`, so it stays valid when SetCodes
    // adds an entry.
    const Action& a = Actions()[static_cast<size_t>(action)];
    std::vector<int> mine = Codes(*this, a, device);
    const int given = mine.empty() ? -1 : mine.front();
    // Already the first control: leave before anything is rewritten or released.
    if (given == code) return -1;
    int swapped = -1;
    // The search goes on after a match, so each other action holding `code` is dealt with; the
    // last one found is returned.
    for (size_t i = 0; i < Actions().size(); ++i) {
        if (static_cast<int>(i) == action) continue;
        std::vector<int> theirs = Codes(*this, Actions()[i], device);
        auto at = std::find(theirs.begin(), theirs.end(), code);
        // When they already list the control given up, replacing would put it there twice, so
        // `code` is just removed.
        if (at == theirs.end()) continue;
        // They get the control given up, or lose this one when there was none to give.
        if (given >= 0 && std::find(theirs.begin(), theirs.end(), given) == theirs.end()) *at = given;
        else theirs.erase(at);
        SetCodes(*this, Actions()[i], device, theirs);
        swapped = static_cast<int>(i);
    }
    // With X and K bound, choosing K gives K and X, and both keep working. Choosing a control not
    // in the list replaces the first one and leaves the rest.
    auto own = std::find(mine.begin(), mine.end(), code);
    if (own != mine.end()) std::iter_swap(mine.begin(), own);  // a second key of its own moves first
    else if (mine.empty()) mine.push_back(code);
    else mine.front() = code;
    SetCodes(*this, a, device, mine);
    // Has to follow all the SetCodes calls, since either side of the swap may be a walk direction
    // whose arrow key needs the new list.
    SyncArrowKeys();
    if (a.key && std::string_view(a.key) == Input::kBackKey && device == Device::Keyboard) {
        // Keep the back button on the back key after the list was rewritten.
        auto it = std::find_if(keys.begin(), keys.end(), [](const auto& k) { return k.key == Input::kBackKey; });
        // Needed when the back action itself is rebound, as its first control was replaced. On the
        // other side of a swap it gives up just `code`, which was checked above not to be the back
        // button. Adding it at the end keeps the player's choice as the one Primary reports.
        if (it != keys.end() && std::find(it->keyboard.begin(), it->keyboard.end(), SDL_SCANCODE_AC_BACK) == it->keyboard.end())
            it->keyboard.push_back(SDL_SCANCODE_AC_BACK);
    }
    ReleaseHeld();  // nothing stays held under its old name
    return swapped;
}

void InputBindings::SyncArrowKeys() {
    // The arrow keys read by the back kick are the walk directions of the scrolling axis.
    for (const Action& a : Actions()) {
        // Walk left and walk right alone pass this test, having both a key and an axis.
        if (!a.key || !a.axis) continue;
        auto k = std::find_if(keys.begin(), keys.end(), [&](const auto& x) { return x.key == a.key; });
        auto ax = std::find_if(axes.begin(), axes.end(), [&](const auto& x) { return x.axis == a.axis; });
        if (k == keys.end() || ax == axes.end()) continue;
        // The lists are copied whole, so edits made directly to an arrow key's controls are
        // overwritten here. The key's stick setting is not touched.
        k->keyboard = a.sign < 0 ? ax->negative : ax->positive;
        k->gamepad = a.sign < 0 ? ax->padNegative : ax->padPositive;
    }
}

std::string InputBindings::ControlName(Device device, int code) {
    // Matches the -1 from Primary, so an action with no control can be passed straight through and
    // shows a dash.
    if (code < 0) return "-";
    if (device == Device::Keyboard) {
        const char* n = SDL_GetScancodeName(static_cast<SDL_Scancode>(code));
        // SDL gives an empty string, not null, for a scancode without a name, hence both tests.
        return n && *n ? n : "?";
    }
    switch (static_cast<SDL_GameControllerButton>(code)) {
        case SDL_CONTROLLER_BUTTON_A: return "A";
        case SDL_CONTROLLER_BUTTON_B: return "B";
        case SDL_CONTROLLER_BUTTON_X: return "X";
        case SDL_CONTROLLER_BUTTON_Y: return "Y";
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return "LB";
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return "RB";
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: return "LS";
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return "RS";
        case SDL_CONTROLLER_BUTTON_START: return "START";
        case SDL_CONTROLLER_BUTTON_BACK: return "BACK";
        case SDL_CONTROLLER_BUTTON_GUIDE: return "HOME";
        case SDL_CONTROLLER_BUTTON_DPAD_UP: return "UP";
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return "DOWN";
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return "LEFT";
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return "RIGHT";
        // Buttons without a short label here fall back to SDL's own name for them.
        default: {
            const char* n = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(code));
            return n ? n : "?";
        }
    }
}

// A failed load shows up in the log alone; the caller gets a set back either way.
InputBindings InputBindings::Standard() {
    InputBindings shipped;
    std::string error;
    if (!LoadFile(Resources::FilePath("Input/Bindings"), shipped, error)) Log::Error("input: " + error);
    return shipped;
}

// Anything still held was recorded under the old map, so ResetToStandard calls ReleaseHeld
// straight after this.
void InputBindings::TakeMap(const InputBindings& other) {
    keys = other.keys;
    axes = other.axes;
}

// Writes names rather than numeric codes, as the file format identifies controls by SDL name.
std::string InputBindings::Serialise() const {
    auto keyNames = [](const std::vector<SDL_Scancode>& v) {
        Json a = Json::array();
        for (auto s : v) a.push_back(SDL_GetScancodeName(s));
        return a;
    };
    auto padNames = [](const std::vector<SDL_GameControllerButton>& v) {
        Json a = Json::array();
        for (auto b : v) a.push_back(SDL_GameControllerGetStringForButton(b));
        return a;
    };
    // Starting the two maps as objects makes an empty set come out as {} instead of null.
    Json root, jk = Json::object(), ja = Json::object();
    for (const auto& k : keys) {
        Json e;
        e["keyboard"] = keyNames(k.keyboard);
        e["gamepad"] = padNames(k.gamepad);
        // A key without a stick gets no gamepadAxis entry at all, as an invalid axis has no name
        // to write.
        if (k.stick.axis != SDL_CONTROLLER_AXIS_INVALID)
            e["gamepadAxis"] = {{"axis", SDL_GameControllerGetStringForAxis(k.stick.axis)},
                                {"direction", k.stick.direction},
                                {"threshold", k.stick.threshold}};
        jk[k.key] = e;
    }
    for (const auto& a : axes) {
        Json pad;
        if (a.stick != SDL_CONTROLLER_AXIS_INVALID) pad["stick"] = SDL_GameControllerGetStringForAxis(a.stick);
        pad["invert"] = a.invert;
        pad["deadZone"] = a.deadZone;
        pad["negative"] = padNames(a.padNegative);
        pad["positive"] = padNames(a.padPositive);
        ja[a.axis] = {{"keyboard", {{"negative", keyNames(a.negative)}, {"positive", keyNames(a.positive)}}},
                      {"gamepad", pad}};
    }
    root["keys"] = jk;
    root["axes"] = ja;
    return root.dump(1) + "\n";
}

bool InputBindings::SaveMine() {
    if (DataFolder().empty()) {
        Log::Error("input: the key bindings are not saved: there is no data folder (they last for this run)");
        return false;
    }
    std::string error;
    if (WriteFileReplacing(DataFolder() + "/bindings.json", Current().Serialise(), error)) return true;
    Log::Error("input: the key bindings are not saved: " + error);
    return false;
}

// The bindings in memory change first, so the reset takes effect for this run even without a data
// folder or when the file cannot be deleted.
void InputBindings::ResetToStandard() {
    InputBindings shipped = Standard();
    Current().TakeMap(shipped);  // the shipped file has the back button on the back key
    Current().ReleaseHeld();
    if (DataFolder().empty()) return;
    std::error_code ec;
    // Removing a file that does not exist is not an error here, so a player who never saved gets
    // no log line.
    std::filesystem::remove(DataFolder() + "/bindings.json", ec);
    if (ec) Log::Error("input: " + DataFolder() + "/bindings.json cannot be removed (" + ec.message() + ")");
}

// A second call replaces the callback that was waiting; the earlier one is dropped without being
// run.
void InputBindings::CaptureNext(std::function<void(Device, int)> fn) { Remap().capture = std::move(fn); }
void InputBindings::CancelCapture() { Remap().capture = nullptr; }
bool InputBindings::Capturing() { return static_cast<bool>(Remap().capture); }
InputBindings::Device InputBindings::LastDevice() { return Remap().last; }
void InputBindings::SetLastDevice(Device device) { Remap().last = device; }

bool InputBindings::TakeCapture(Device device, int code) {
    if (!Remap().capture) return false;
    // Moved out and cleared before the call, so `fn` can itself call CaptureNext to wait for
    // another control without that being wiped afterwards. The explicit null is needed because a
    // moved-from std::function has no guaranteed state.
    auto fn = std::move(Remap().capture);
    Remap().capture = nullptr;
    fn(device, code);
    return true;
}

int InputBindings::LoadPadMappings(const std::string& dataDir) {
    if (dataDir.empty()) return 0;
    const std::string file = dataDir + "/gamecontrollerdb.txt";
    std::error_code ec;
    // With the error code passed, a path that cannot be examined counts as no file instead of
    // throwing.
    if (!std::filesystem::is_regular_file(file, ec)) return 0;
    if (!SDL_WasInit(SDL_INIT_GAMECONTROLLER)) return 0;
    const int added = SDL_GameControllerAddMappingsFromFile(file.c_str());
    // SDL skips lines it cannot read; a file it takes nothing from is as bad as one it cannot open.
    if (added <= 0) {
        const char* why = SDL_GetError();
        Log::Error("input: " + file + ": no gamepad mapping SDL can read in it" + (why && *why ? std::string(" (") + why + ")" : "") +
                   " — fix or delete it; the built-in pad mappings are used");
        return -1;
    }
    Log::Info("input: " + std::to_string(added) + " gamepad mappings added from " + file);
    return added;
}

}  // namespace engine

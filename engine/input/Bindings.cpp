/*
 * Reads key and axis bindings from JSON and turns SDL events into the key and axis values that
 * Input holds. LoadDefaults puts the shipped map in place and then the player's own file if that
 * one parses; Parse stops at the first fault. HandleEvent keeps the held keys, held buttons and
 * stick positions, and works out each affected binding from that whole state rather than from the
 * single event. That is why several physical keys can share one binding. A press that TakeCapture
 * accepts goes no further.
 */
#include "engine/input/Bindings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/core/JsonRead.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/scene/Resources.h"

namespace engine {
namespace {

// Returns false in every case, so a check can fill the message and leave in one statement. The
// text reads file, then JSON path, then fault.
bool Fail(std::string& error, const std::string& file, const std::string& where, const std::string& what) {
    error = (file.empty() ? std::string("(bindings given without a file name)") : file) + ": " + where + ": " + what;
    return false;
}

// Appends to `out` as it goes, so on failure the names before the bad one are already in it;
// Scancodes and Buttons pass a local list and drop it.
bool ReadNames(const Json& j, const std::string& file, const std::string& where, std::string& error,
               std::vector<std::string>& out) {
    if (!j.is_array()) return Fail(error, file, where, "expected a list of names");
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_string()) return Fail(error, file, where + "[" + std::to_string(i) + "]", "expected a name");
        out.push_back(j[i].get<std::string>());
    }
    return true;
}

// Works in two passes: the whole list must be strings before the first name is looked up. A number
// at index 3 is therefore reported ahead of an unknown key at index 0. An empty list is accepted
// and binds nothing.
bool Scancodes(const Json& j, const std::string& file, const std::string& where, std::string& error,
               std::vector<SDL_Scancode>& out) {
    std::vector<std::string> names;
    if (!ReadNames(j, file, where, error, names)) return false;
    for (size_t i = 0; i < names.size(); ++i) {
        SDL_Scancode sc = SDL_GetScancodeFromName(names[i].c_str());
        if (sc == SDL_SCANCODE_UNKNOWN)
            return Fail(error, file, where + "[" + std::to_string(i) + "]", "unknown keyboard key '" + names[i] + "'");
        out.push_back(sc);
    }
    return true;
}

// Same two passes as Scancodes, but the names are the ones SDL uses in its controller mappings,
// such as "a" or "dpup".
bool Buttons(const Json& j, const std::string& file, const std::string& where, std::string& error,
             std::vector<SDL_GameControllerButton>& out) {
    std::vector<std::string> names;
    if (!ReadNames(j, file, where, error, names)) return false;
    for (size_t i = 0; i < names.size(); ++i) {
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(names[i].c_str());
        if (b == SDL_CONTROLLER_BUTTON_INVALID)
            return Fail(error, file, where + "[" + std::to_string(i) + "]", "unknown gamepad button '" + names[i] + "'");
        out.push_back(b);
    }
    return true;
}

// `out` is written before it is checked, so after an unknown name it holds
// SDL_CONTROLLER_AXIS_INVALID.
bool PadAxis(const Json& j, const std::string& file, const std::string& where, std::string& error,
             SDL_GameControllerAxis& out) {
    if (!j.is_string()) return Fail(error, file, where, "expected a gamepad axis name");
    out = SDL_GameControllerGetAxisFromString(j.get<std::string>().c_str());
    if (out == SDL_CONTROLLER_AXIS_INVALID)
        return Fail(error, file, where, "unknown gamepad axis '" + j.get<std::string>() + "'");
    return true;
}

// The object test comes first, so a list or a number in this place gets its own message. `where`
// serves twice: as the name of the object in the fault and as the path in front of the stranger's
// key.
bool CheckKeys(const Json& obj, std::initializer_list<std::string_view> known, const std::string& file,
               const std::string& where, std::string& error) {
    if (!obj.is_object()) return Fail(error, file, where, "expected an object");
    std::string key, why;
    if (!CheckKnownKeys(obj, known, where, key, why))
        return Fail(error, file, where + "." + key, why);
    return true;
}

bool Contains(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

}  // namespace

// On false, `out` keeps the entries read before the fault, so a caller that wants all or nothing
// must parse into a map of its own, as LoadDefaults does for the player's file. Both sections are
// optional, and a missing one leaves its list empty.
bool InputBindings::Parse(const Json& j, const std::string& file, InputBindings& out, std::string& error) {
    out = InputBindings();
    if (!CheckKeys(j, {"keys", "axes"}, file, "bindings", error)) return false;
    if (j.contains("keys")) {
        const Json& keys = j["keys"];
        if (!keys.is_object()) return Fail(error, file, "keys", "expected an object of key bindings");
        for (auto it = keys.begin(); it != keys.end(); ++it) {
            const std::string where = "keys." + it.key();
            // The name must be one Input already knows, so a misspelt key is refused at load and
            // does not become a binding that nothing reads.
            if (!Contains(Input::KeyNames(), it.key())) return Fail(error, file, where, "the game has no key '" + it.key() + "'");
            const Json& b = it.value();
            if (!CheckKeys(b, {"keyboard", "gamepad", "gamepadAxis"}, file, where, error)) return false;
            KeyBinding kb;
            kb.key = it.key();
            if (b.contains("keyboard") && !Scancodes(b["keyboard"], file, where + ".keyboard", error, kb.keyboard)) return false;
            if (b.contains("gamepad") && !Buttons(b["gamepad"], file, where + ".gamepad", error, kb.gamepad)) return false;
            if (b.contains("gamepadAxis")) {
                const Json& s = b["gamepadAxis"];
                const std::string w = where + ".gamepadAxis";
                if (!CheckKeys(s, {"axis", "direction", "threshold"}, file, w, error)) return false;
                if (!s.contains("axis") || !PadAxis(s["axis"], file, w + ".axis", error, kb.stick.axis)) return false;
                if (s.contains("direction")) {
                    // Read with its range checked: 2^32 + 1 must not wrap round to 1.
                    long long d = 0;
                    std::string why;
                    // Zero lies inside the range, so it is refused separately: the stick value is
                    // multiplied by the direction, and a product of 0 could not reach a threshold
                    // above 0.
                    if (!JsonWholeNumber(s["direction"], -1, 1, d, why) || d == 0)
                        return Fail(error, file, w + ".direction", "expected 1 or -1");
                    kb.stick.direction = static_cast<int>(d);
                }
                if (s.contains("threshold")) {
                    float t = 0.0f;
                    std::string why;
                    // Both ends are left out. At 0 a stick at rest would already hold the key,
                    // since the test is value >= threshold, and at 1 only a full tilt would press
                    // it.
                    if (!JsonFloat(s["threshold"], t, why) || t <= 0 || t >= 1)
                        return Fail(error, file, w + ".threshold", "expected a number between 0 and 1");
                    kb.stick.threshold = t;
                }
            }
            // Added only once the whole entry has been read, so a faulty one does not get into the
            // list.
            out.keys.push_back(std::move(kb));
        }
    }
    if (j.contains("axes")) {
        const Json& axes = j["axes"];
        if (!axes.is_object()) return Fail(error, file, "axes", "expected an object of axis bindings");
        for (auto it = axes.begin(); it != axes.end(); ++it) {
            const std::string where = "axes." + it.key();
            if (!Contains(Input::AxisNames(), it.key())) return Fail(error, file, where, "the game has no axis '" + it.key() + "'");
            const Json& b = it.value();
            if (!CheckKeys(b, {"keyboard", "gamepad"}, file, where, error)) return false;
            AxisBinding ab;
            ab.axis = it.key();
            if (b.contains("keyboard")) {
                const Json& k = b["keyboard"];
                const std::string w = where + ".keyboard";
                if (!CheckKeys(k, {"negative", "positive"}, file, w, error)) return false;
                if (k.contains("negative") && !Scancodes(k["negative"], file, w + ".negative", error, ab.negative)) return false;
                if (k.contains("positive") && !Scancodes(k["positive"], file, w + ".positive", error, ab.positive)) return false;
            }
            if (b.contains("gamepad")) {
                const Json& g = b["gamepad"];
                const std::string w = where + ".gamepad";
                if (!CheckKeys(g, {"stick", "invert", "deadZone", "negative", "positive"}, file, w, error)) return false;
                if (g.contains("stick") && !PadAxis(g["stick"], file, w + ".stick", error, ab.stick)) return false;
                if (g.contains("invert")) {
                    if (!g["invert"].is_boolean()) return Fail(error, file, w + ".invert", "expected true or false");
                    ab.invert = g["invert"].get<bool>();
                }
                if (g.contains("deadZone")) {
                    float z = 0.0f;
                    std::string why;
                    // 0 is allowed and means no dead zone. 1 is refused because UpdatePadAxes
                    // divides by 1 - deadZone.
                    if (!JsonFloat(g["deadZone"], z, why) || z < 0 || z >= 1)
                        return Fail(error, file, w + ".deadZone", "expected a number from 0 up to 1");
                    ab.deadZone = z;
                }
                if (g.contains("negative") && !Buttons(g["negative"], file, w + ".negative", error, ab.padNegative)) return false;
                if (g.contains("positive") && !Buttons(g["positive"], file, w + ".positive", error, ab.padPositive)) return false;
            }
            out.axes.push_back(std::move(ab));
        }
    }
    return true;
}

// Each failure leaves `error` filled by the step that failed: reading, size or JSON text. `out` is
// not touched before Parse, so a file that cannot be read leaves the caller's map as it was.
bool InputBindings::LoadFile(const std::string& path, InputBindings& out, std::string& error) {
    std::string text, why;
    Json j;
    if (!Resources::ReadFile(path, text, &why)) {
        error = path + ": cannot be read (" + why + ")";
        return false;
    }
    // A bindings file is a few hundred bytes; anything near a megabyte is not one.
    if (text.size() > (1u << 20)) {
        error = path + ": is " + std::to_string(text.size()) + " bytes, more than the limit of " + std::to_string(1u << 20);
        return false;
    }
    if (!ParseJson(text, path, j, error)) return false;
    return Parse(j, path, out, error);
}

// The one live map, built on first use. LoadDefaults fills it through TakeMap, after the new map
// has been read into a separate object.
InputBindings& InputBindings::Current() {
    static InputBindings current;
    return current;
}

namespace {

// The phone's back button is the back key whatever a bindings file says: without it a player
// could not leave a window on a device that has no keyboard.
void KeepDeviceBackKey(InputBindings& b) {
    auto it = std::find_if(b.keys.begin(), b.keys.end(), [](const auto& k) { return k.key == Input::kBackKey; });
    if (it == b.keys.end()) {
        b.keys.emplace_back();
        // Adding an entry may move the list and makes the old iterator invalid, so it is taken
        // again from the new end.
        it = b.keys.end() - 1;
        it->key = Input::kBackKey;
    }
    // Added only when missing, so a file that already lists this key does not end up with it
    // twice.
    if (std::find(it->keyboard.begin(), it->keyboard.end(), SDL_SCANCODE_AC_BACK) == it->keyboard.end())
        it->keyboard.push_back(SDL_SCANCODE_AC_BACK);
}

}  // namespace

// The shipped map becomes current before the player's file is looked at, so a player's file that
// fails leaves working bindings behind. A fault in the shipped file is logged and start-up goes
// on; the back key is added either way.
void InputBindings::LoadDefaults(const std::string& dataDir) {
    std::string error;
    InputBindings shipped;
    if (!LoadFile(Resources::FilePath("Input/Bindings"), shipped, error)) Log::Error("input: " + error);
    KeepDeviceBackKey(shipped);
    Current().TakeMap(shipped);
    // Stored before the early return, so an empty folder name is remembered too.
    DataFolder() = dataDir;
    if (dataDir.empty()) return;
    const std::string mine = dataDir + "/bindings.json";
    // With an error code `exists` does not throw; it returns false, so a folder that cannot be
    // examined counts as having no player file.
    std::error_code ec;
    if (!std::filesystem::exists(mine, ec)) return;
    InputBindings player;
    if (LoadFile(mine, player, error)) {
        KeepDeviceBackKey(player);
        Current().TakeMap(player);
        Log::Info("input: using the key bindings in " + mine);
    } else {
        Log::Error("input: " + error + " — fix or delete that file; the standard bindings are used meanwhile");
    }
}

// Each axis is the positive side minus the negative side, taken from the keys held now: positive
// alone gives 1, negative alone -1, both together 0. Letting go of one of two opposing keys
// therefore brings the other straight back.
void InputBindings::UpdateKeyboardAxes() {
    auto held = [this](const std::vector<SDL_Scancode>& v) {
        return std::any_of(v.begin(), v.end(), [this](SDL_Scancode s) {
            return std::find(_heldKeys.begin(), _heldKeys.end(), s) != _heldKeys.end();
        });
    };
    for (const auto& a : axes)
        Input::SetAxis(InputSource::Keyboard, a.axis, (held(a.positive) ? 1.0f : 0.0f) - (held(a.negative) ? 1.0f : 0.0f));
}

// Buttons come before the stick: the stick counts only when the buttons add up to 0, which is also
// the case when both sides are pressed. The second loop refreshes keys bound to a stick, because a
// stick movement arrives without any button event.
void InputBindings::UpdatePadAxes() {
    auto held = [this](const std::vector<SDL_GameControllerButton>& v) {
        return std::any_of(v.begin(), v.end(), [this](SDL_GameControllerButton b) {
            return std::find(_heldButtons.begin(), _heldButtons.end(), b) != _heldButtons.end();
        });
    };
    for (const auto& a : axes) {
        float v = (held(a.padPositive) ? 1.0f : 0.0f) - (held(a.padNegative) ? 1.0f : 0.0f);
        if (v == 0.0f && a.stick != SDL_CONTROLLER_AXIS_INVALID) {
            // With a dead zone of 0.2, a tilt of 0.1 gives 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5
            // and a full tilt gives 1. The sign is put back afterwards, so -0.6 gives -0.5.
            float s = _padAxes[a.stick] * (a.invert ? -1.0f : 1.0f);
            // Past the dead zone the stick is rescaled, so small tilts still start from zero.
            v = std::abs(s) < a.deadZone ? 0.0f : std::copysign((std::abs(s) - a.deadZone) / (1.0f - a.deadZone), s);
        }
        Input::SetAxis(InputSource::Gamepad, a.axis, v);
    }
    for (const auto& k : keys) {
        // Keys without a stick change only with buttons, and HandleEvent sets them there.
        if (k.stick.axis == SDL_CONTROLLER_AXIS_INVALID) continue;
        const bool byButton = std::any_of(k.gamepad.begin(), k.gamepad.end(), [this](SDL_GameControllerButton b) {
            return std::find(_heldButtons.begin(), _heldButtons.end(), b) != _heldButtons.end();
        });
        // The direction makes the wanted side positive. With direction -1 and threshold 0.5, a
        // stick at -0.7 gives 0.7 and holds the key, while +0.7 gives -0.7 and does not.
        const bool byStick = _padAxes[k.stick.axis] * k.stick.direction >= k.stick.threshold;
        Input::SetKey(InputSource::Gamepad, k.key, byButton || byStick);
    }
}

void InputBindings::HandleEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Auto-repeat of a held key is not a new press; without this it could also be taken by
            // a capture.
            if (e.key.repeat) return;
            const SDL_Scancode sc = e.key.keysym.scancode;
            const bool down = e.type == SDL_KEYDOWN;
            if (down) SetLastDevice(Device::Keyboard);
            // A captured press returns before it is recorded as held, so choosing a new key does
            // not also act in the game. Its later release finds nothing to erase and does no harm.
            // The device was noted just before, so a captured press still counts for that.
            if (down && TakeCapture(Device::Keyboard, sc)) return;
            // Erased before it is added, so a scancode is in the list at most once and one release
            // is enough to clear it.
            std::erase(_heldKeys, sc);
            if (down) _heldKeys.push_back(sc);
            for (const auto& k : keys)
                if (std::find(k.keyboard.begin(), k.keyboard.end(), sc) != k.keyboard.end()) {
                    // The key stays down while any of its scancodes is held: with two bound and
                    // both pressed, releasing the first changes nothing.
                    const bool any = std::any_of(k.keyboard.begin(), k.keyboard.end(), [this](SDL_Scancode s) {
                        return std::find(_heldKeys.begin(), _heldKeys.end(), s) != _heldKeys.end();
                    });
                    Input::SetKey(InputSource::Keyboard, k.key, any);
                }
            UpdateKeyboardAxes();
            break;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // SDL announces every pad present at start as well as the ones plugged in later; a
            // pad opened twice is one pad.
            if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                // SDL returns the same pointer for a pad that is already open and counts the
                // openings, so the extra one is given back here.
                if (std::find(_pads.begin(), _pads.end(), pad) != _pads.end()) {
                    SDL_GameControllerClose(pad);
                    break;
                }
                _pads.push_back(pad);
                SetLastDevice(Device::Gamepad);
                Log::Info(std::string("input: gamepad connected: ") + (SDL_GameControllerName(pad) ? SDL_GameControllerName(pad) : "?"));
            }
            break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // On removal `which` is the instance id, whereas on arrival it is a device index, so
            // the pad is looked up by instance id.
            for (auto it = _pads.begin(); it != _pads.end(); ++it)
                if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
                    SDL_GameControllerClose(*it);
                    _pads.erase(it);
                    // Leaves the loop, whose iterator the erase has made invalid, but not the
                    // case: the release below still runs.
                    break;
                }
            // Buttons and stick positions are shared by all pads, so losing one lets go of
            // everything. A button held while the pad is unplugged may send no release and would
            // otherwise stay down.
            _heldButtons.clear();
            std::fill(std::begin(_padAxes), std::end(_padAxes), 0.0f);
            Input::ReleaseAll(InputSource::Gamepad);
            Log::Info("input: gamepad disconnected");
            break;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP: {
            const auto b = static_cast<SDL_GameControllerButton>(e.cbutton.button);
            if (e.type == SDL_CONTROLLERBUTTONDOWN) {
                SetLastDevice(Device::Gamepad);
                if (TakeCapture(Device::Gamepad, b)) return;
            }
            std::erase(_heldButtons, b);
            if (e.type == SDL_CONTROLLERBUTTONDOWN) _heldButtons.push_back(b);
            for (const auto& k : keys)
                if (std::find(k.gamepad.begin(), k.gamepad.end(), b) != k.gamepad.end()) {
                    const bool any = std::any_of(k.gamepad.begin(), k.gamepad.end(), [this](SDL_GameControllerButton x) {
                        return std::find(_heldButtons.begin(), _heldButtons.end(), x) != _heldButtons.end();
                    });
                    // A key can be held by button and stick at once; releasing the button must not
                    // let it go while the stick is still past its threshold.
                    const bool byStick = k.stick.axis != SDL_CONTROLLER_AXIS_INVALID &&
                                         _padAxes[k.stick.axis] * k.stick.direction >= k.stick.threshold;
                    Input::SetKey(InputSource::Gamepad, k.key, any || byStick);
                }
            UpdatePadAxes();
            break;
        }
        case SDL_CONTROLLERAXISMOTION:
            // The axis number indexes `_padAxes`, so numbers beyond SDL's own axes are ignored.
            if (e.caxis.axis < SDL_CONTROLLER_AXIS_MAX) {
                // SDL's values run from -32768 to 32767; the lowest divides to slightly below -1,
                // hence the clamp.
                _padAxes[e.caxis.axis] = std::clamp(e.caxis.value / 32767.0f, -1.0f, 1.0f);
                // Only a tilt past half marks the gamepad as the last device, so a stick that
                // rests slightly off centre does not take over from the keyboard.
                if (std::abs(_padAxes[e.caxis.axis]) > 0.5f) SetLastDevice(Device::Gamepad);
                UpdatePadAxes();
            }
            break;
        default: break;
    }
}

// Clears the held state here as well as in Input. If only Input were released, the next event
// would work the bindings out from the old lists and press them again.
void InputBindings::ReleaseHeld() {
    _heldKeys.clear();
    _heldButtons.clear();
    std::fill(std::begin(_padAxes), std::end(_padAxes), 0.0f);
    Input::ReleaseAll(InputSource::Keyboard);
    Input::ReleaseAll(InputSource::Gamepad);
}

}  // namespace engine

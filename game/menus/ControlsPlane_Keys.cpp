// The controls window's buttons page: glyphs, waiting for a control, swapping, reset.
#include "game/menus/ControlsPlane.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(InputGlyph);
RUMBLE_REGISTER_COMPONENT(ControlsBindingRow);

using Device = engine::InputBindings::Device;

namespace {

// Splits 0xRRGGBB into channels from 0 to 1 with full opacity: 0xff8a1c gives 255, 138 and 28,
// which is about 1.0, 0.541 and 0.110.
engine::Color Rgb(uint32_t rgb) {
    return {((rgb >> 16) & 255u) / 255.0f, ((rgb >> 8) & 255u) / 255.0f, (rgb & 255u) / 255.0f, 1.0f};
}

// Key names as a key cap prints them: short and in capitals.
std::string CapText(int code) {
    // These keys get fixed short captions. Any other key takes its name from the bindings, in
    // capitals and cut to eight characters, so a twelve-letter name keeps its first eight.
    switch (code) {
        case SDL_SCANCODE_LEFT: return "LEFT";
        case SDL_SCANCODE_RIGHT: return "RIGHT";
        case SDL_SCANCODE_UP: return "UP";
        case SDL_SCANCODE_DOWN: return "DOWN";
        case SDL_SCANCODE_ESCAPE: return "ESC";
        case SDL_SCANCODE_RETURN: return "ENTER";
        case SDL_SCANCODE_LSHIFT: return "L-SHIFT";
        case SDL_SCANCODE_RSHIFT: return "R-SHIFT";
        case SDL_SCANCODE_LCTRL: return "L-CTRL";
        case SDL_SCANCODE_RCTRL: return "R-CTRL";
        case SDL_SCANCODE_LALT: return "L-ALT";
        case SDL_SCANCODE_RALT: return "R-ALT";
        case SDL_SCANCODE_BACKSPACE: return "BKSP";
        default: break;
    }
    std::string s = engine::InputBindings::ControlName(Device::Keyboard, code);
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char can hold for bytes beyond ASCII.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (s.size() > 8) s.resize(8);
    return s;
}

}  // namespace

void InputGlyph::Reflect(engine::FieldList<InputGlyph>& f) {
    f.Add("capImg", &InputGlyph::capImg).Add("glyphTxt", &InputGlyph::glyphTxt).Add("capWidth", &InputGlyph::capWidth);
}

// Works out sprite, colours, caption and width first and applies them at the end to whichever
// parts exist. The cases are tested in order: waiting wins over any code, and a negative code is
// caught before it could be looked up as a key or button.
void InputGlyph::Show(Device device, int code, bool waiting) {
    engine::ui::RectTransform* rect = GetComponent<engine::ui::RectTransform>();
    const float height = rect ? rect->sizeDelta.y : 52.0f;
    std::string sprite = "Sprites/Button";
    engine::Color cap = Rgb(0x56607a), ink = engine::Color::White();
    std::string label;
    float width = capWidth;
    if (waiting) {
        cap = Rgb(0xff8a1c);
        label = capWidth >= 120.0f ? "PRESS..." : "...";  // a narrow cap has no room for the word
    } else if (code < 0) {
        cap = Rgb(0x2a3142);
        ink = Rgb(0xc9d3e6);
        label = "-";
    } else if (device == Device::Keyboard) {
        label = CapText(code);
    } else {
        label = engine::InputBindings::ControlName(Device::Gamepad, code);
        // The four face buttons in the colours every pad prints on them, round like the buttons.
        const auto b = static_cast<SDL_GameControllerButton>(code);
        const bool face = b == SDL_CONTROLLER_BUTTON_A || b == SDL_CONTROLLER_BUTTON_B || b == SDL_CONTROLLER_BUTTON_X ||
                          b == SDL_CONTROLLER_BUTTON_Y;
        if (face) {
            sprite = "Sprites/RoundButton";
            // A face button ignores capWidth and takes the height as its width, which keeps it
            // round.
            width = height;
            cap = b == SDL_CONTROLLER_BUTTON_A   ? Rgb(0x3fbf5a)
                  : b == SDL_CONTROLLER_BUTTON_B ? Rgb(0xe8412c)
                  : b == SDL_CONTROLLER_BUTTON_X ? Rgb(0x2f7de1)
                                                 : Rgb(0xf2b705);
        } else {
            cap = Rgb(0x1f2533);
            // The range test relies on SDL numbering the four d-pad buttons one after another,
            // from up to right. The "D-" tells them from the keyboard's arrow keys.
            if (b >= SDL_CONTROLLER_BUTTON_DPAD_UP && b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT) label = "D-" + label;
        }
    }
    // Axis 0 is the horizontal one; the height stays as laid out.
    if (rect) rect->SetSizeWithCurrentAnchors(0, width);
    if (capImg) {
        // Caps stretch round their corners; a face button is drawn whole.
        capImg->type = sprite == "Sprites/RoundButton" ? engine::ui::ImageType::Simple : engine::ui::ImageType::Sliced;
        capImg->SetSprite(sprite);
        capImg->SetColor(cap);
    }
    if (glyphTxt) {
        glyphTxt->SetText(label);
        glyphTxt->SetColor(ink);
    }
}

void ControlsBindingRow::Reflect(engine::FieldList<ControlsBindingRow>& f) {
    using R = ControlsBindingRow;
    f.Add("actionId", &R::actionId).Add("labelTxt", &R::labelTxt).Add("keyBtn", &R::keyBtn).Add("padBtn", &R::padBtn);
    f.Add("keyGlyph", &R::keyGlyph).Add("padGlyph", &R::padGlyph);
}

// Redraws both columns from the current bindings. At most one glyph shows the waiting mark: with
// _waitingRow 2 and the gamepad column chosen, only the third row's padGlyph does. The hint line
// follows the same state.
void ControlsPlane::RefreshRows() {
    const engine::InputBindings& b = engine::InputBindings::Current();
    for (size_t i = 0; i < rows.size(); ++i) {
        ControlsBindingRow* row = rows[i].get();
        if (!row) continue;
        const int action = engine::InputBindings::ActionIndex(row->actionId);
        const bool waiting = static_cast<int>(i) == _waitingRow;
        if (row->keyGlyph)
            row->keyGlyph->Show(Device::Keyboard, b.Primary(action, Device::Keyboard), waiting && _waitingDevice == Device::Keyboard);
        if (row->padGlyph)
            row->padGlyph->Show(Device::Gamepad, b.Primary(action, Device::Gamepad), waiting && _waitingDevice == Device::Gamepad);
    }
    if (hintTxt)
        hintTxt->SetText(_waitingRow >= 0 ? "PRESS A KEY OR A GAMEPAD BUTTON  -  ESC TO CANCEL"
                                          : "CHOOSE A CONTROL, THEN PRESS ITS NEW KEY OR BUTTON");
}

void ControlsPlane::OnClickRow(int row, Device device) {
    if (row < 0 || row >= static_cast<int>(rows.size())) return;
    PlayClick();
    _waitingRow = row;
    // This only decides which column shows the waiting mark. The control that arrives is bound to
    // the device it came from.
    _waitingDevice = device;
    engine::InputBindings::CaptureNext([this](Device d, int code) { OnControlCaptured(d, code); });
    // Has to follow the two assignments above, as the waiting mark and the hint are drawn from
    // them.
    RefreshRows();
}

// Ends the wait begun by OnClickRow. The row is copied and _waitingRow cleared first, so that on
// every way out RefreshRows draws the rows without a waiting mark.
void ControlsPlane::OnControlCaptured(Device device, int code) {
    const int row = _waitingRow;
    _waitingRow = -1;
    // Covers a capture that arrives when no row is waiting, or whose row is gone.
    if (row < 0 || row >= static_cast<int>(rows.size()) || !rows[static_cast<size_t>(row)]) {
        RefreshRows();
        return;
    }
    const int action = engine::InputBindings::ActionIndex(rows[static_cast<size_t>(row)]->actionId);
    // Escape leaves the wait, except for the pause action, whose standard key it is.
    const bool pause = action == engine::InputBindings::ActionIndex("pause");
    if (device == Device::Keyboard && code == SDL_SCANCODE_ESCAPE && !pause) {
        // Leaves before Rebind, so the old binding stays and nothing is saved.
        RefreshRows();
        return;
    }
    // A control of the other device goes to that device's column: the player pressed what they meant.
    bool refused = false;
    engine::InputBindings::Current().Rebind(action, device, code, &refused);
    // Only an accepted change is written to the player's bindings. The click and the redraw follow
    // either way, and after a refusal the row shows its old control again.
    if (!refused) engine::InputBindings::SaveMine();
    PlayClick();
    RefreshRows();
    _hintsShown = false;  // the back hint may show a new pause control
}

void ControlsPlane::OnClickResetKeys() {
    PlayClick();
    if (_waitingRow >= 0) engine::InputBindings::CancelCapture();
    // The wait has to be over before RefreshRows, or the row would still show its waiting mark
    // beside the standard bindings.
    _waitingRow = -1;
    engine::InputBindings::ResetToStandard();
    RefreshRows();
    // The reset can change the pause control too, so the next Update draws the back hint afresh.
    _hintsShown = false;
}

}  // namespace game

#pragma once
// The controls window, opened from the settings and pause windows: a touch layout page where the
// stick area and the five buttons are dragged, pinched or sized with a slider and faded, and a
// buttons page that rebinds every action on the keyboard and the gamepad. Each change is saved
// at once (touch_layout.json, bindings.json in the data folder) and used by the next battle.
#include <string>
#include <vector>

#include "engine/input/Bindings.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBaseWindow.h"

namespace game {

/// A control drawn the way the player's device shows it: a key cap with the key's name, a
/// gamepad's coloured A, B, X or Y face button, or a dark cap for shoulders, d-pad and start.
class InputGlyph : public engine::Component {
    RUMBLE_COMPONENT(InputGlyph)
public:
    engine::Ref<engine::ui::Image> capImg;
    engine::Ref<engine::ui::Text> glyphTxt;
    float capWidth = 150.0f;  ///< width of a key cap; face buttons are round, as wide as high

    static void Reflect(engine::FieldList<InputGlyph>& f);
    /// Shows control `code` of `device` (-1: none bound), or the waiting mark.
    void Show(engine::InputBindings::Device device, int code, bool waiting = false);
};

/// One action's line on the buttons page: its name, its keyboard control and its gamepad one.
class ControlsBindingRow : public engine::Component {
    RUMBLE_COMPONENT(ControlsBindingRow)
public:
    std::string actionId;  ///< an InputBindings action id ("punch")
    engine::Ref<engine::ui::Text> labelTxt;
    engine::Ref<engine::ui::Button> keyBtn, padBtn;
    engine::Ref<InputGlyph> keyGlyph, padGlyph;

    static void Reflect(engine::FieldList<ControlsBindingRow>& f);
};

/// The open screen behind the layout page's tools: presses and drags there move the touch
/// controls (a second finger pinches the one held).
class ControlsEditArea : public engine::Component,
                         public engine::ui::IPointerDownHandler,
                         public engine::ui::IPointerUpHandler,
                         public engine::ui::IInitializePotentialDragHandler,
                         public engine::ui::IDragHandler {
    RUMBLE_COMPONENT(ControlsEditArea)
public:
    static void Reflect(engine::FieldList<ControlsEditArea>&) {}
    void OnPointerDown(engine::ui::PointerEventData& e) override;
    void OnPointerUp(engine::ui::PointerEventData& e) override;
    void OnInitializePotentialDrag(engine::ui::PointerEventData& e) override { e.useDragThreshold = false; }
    void OnDrag(engine::ui::PointerEventData& e) override;
};

class ControlsPlane : public UIBaseWindow {
    RUMBLE_COMPONENT(ControlsPlane)
public:
    engine::Ref<engine::ui::Button> closeBtn, layoutTabBtn, keysTabBtn;
    engine::Ref<engine::ui::Image> layoutTabImg, keysTabImg;
    engine::Ref<engine::ui::RectTransform> layoutPage, keysPage;
    engine::Ref<ControlsEditArea> editArea;
    engine::Ref<engine::ui::Slider> sizeSlider, opacitySlider;
    engine::Ref<engine::ui::Text> sizeLabelTxt;
    engine::Ref<engine::ui::Button> layoutResetBtn, keysResetBtn;
    std::vector<engine::Ref<ControlsBindingRow>> rows;
    /// Column headings of the keyboard and gamepad controls (one per column of rows).
    std::vector<engine::Ref<engine::ui::Text>> keyboardHeaders, padHeaders;
    engine::Ref<engine::ui::Text> hintTxt;
    engine::Ref<InputGlyph> backGlyph;

    static void Reflect(engine::FieldList<ControlsPlane>& f);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    /// Shows the touch layout page (false) or the buttons page (true).
    void ShowPage(bool keys);
    bool showingKeys() const { return _showingKeys; }
    /// Waits for the next control of any device for row `row` (`device` is the column chosen).
    void OnClickRow(int row, engine::InputBindings::Device device);
    void OnControlCaptured(engine::InputBindings::Device device, int code);
    void OnSizeChanged(float size01);
    void OnOpacityChanged(float opacity);
    void OnClickResetLayout();
    void OnClickResetKeys();
    void OnClickCloseBtn();
    /// Every row's glyphs from the current bindings.
    void RefreshRows();
    int waitingRow() const { return _waitingRow; }
    /// The click of whichever scene the window is open in.
    static void PlayClick();

private:
    void RefreshLayoutTools();
    void RefreshDeviceHints();
    bool _showingKeys = false;
    int _waitingRow = -1;
    engine::InputBindings::Device _waitingDevice = engine::InputBindings::Device::Keyboard;
    int _shownSelection = -2;
    engine::InputBindings::Device _shownDevice = engine::InputBindings::Device::Keyboard;
    bool _hintsShown = false;
};

}  // namespace game

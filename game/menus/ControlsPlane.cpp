// The controls window: its two pages, the touch layout tools and closing.
#include "game/menus/ControlsPlane.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/TouchLayoutEditor.h"
#include "game/audio/SoundMusicManager.h"
#include "game/level/GamePlane.h"
#include "game/ui/BackKey.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIGameController.h"
#include "game/ui/UIMainController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(ControlsPlane);
RUMBLE_REGISTER_COMPONENT(ControlsEditArea);

namespace {

constexpr engine::Color kOrange{1.0f, 0.541f, 0.110f, 1.0f};
constexpr engine::Color kSteel{0.337f, 0.376f, 0.478f, 1.0f};
constexpr engine::Color kYellow{1.0f, 0.824f, 0.227f, 1.0f};
constexpr engine::Color kSoft{0.788f, 0.827f, 0.902f, 1.0f};

// The window sits on the battle's stack when opened from the pause window, else on the menu's.
bool InBattle() {
    UIGameController* game = UIGameController::instance.get();
    return game && game->GetCurrentUIType() == UIType::ControlsPlane;
}

}  // namespace

// Outside a battle the click is simply silent when there is no SoundMusicManager.
void ControlsPlane::PlayClick() {
    if (InBattle()) PlayBattleSound(0);
    else if (SoundMusicManager* sound = SoundMusicManager::instance.get()) sound->PlaySound(0);
}

namespace {

const char* ElementName(int element) {
    static const char* names[] = {"STICK", "PUNCH", "KICK", "JUMP", "GRAB", "GUARD"};
    // The bound is kElements and not the length of the table, so the table needs a name for each
    // element, in the order of the layout's indices. Any other index, such as the negative one of
    // an empty selection, gives an empty string.
    return element >= 0 && element < engine::TouchLayout::kElements ? names[element] : "";
}

}  // namespace

void ControlsEditArea::OnPointerDown(engine::ui::PointerEventData& e) {
    // The pointer id goes along with the position so that the editor can tell one finger from
    // another when two are down.
    engine::TouchLayoutEditor::Instance().PointerDown(e.pointerId, e.position);
}
void ControlsEditArea::OnDrag(engine::ui::PointerEventData& e) {
    engine::TouchLayoutEditor::Instance().PointerMove(e.pointerId, e.position);
}
void ControlsEditArea::OnPointerUp(engine::ui::PointerEventData& e) {
    engine::TouchLayoutEditor::Instance().PointerUp(e.pointerId);
}

void ControlsPlane::Reflect(engine::FieldList<ControlsPlane>& f) {
    using P = ControlsPlane;
    f.Add("closeBtn", &P::closeBtn).Add("layoutTabBtn", &P::layoutTabBtn).Add("keysTabBtn", &P::keysTabBtn);
    f.Add("layoutTabImg", &P::layoutTabImg).Add("keysTabImg", &P::keysTabImg);
    f.Add("layoutPage", &P::layoutPage).Add("keysPage", &P::keysPage).Add("editArea", &P::editArea);
    f.Add("sizeSlider", &P::sizeSlider).Add("opacitySlider", &P::opacitySlider).Add("sizeLabelTxt", &P::sizeLabelTxt);
    f.Add("layoutResetBtn", &P::layoutResetBtn).Add("keysResetBtn", &P::keysResetBtn).Add("rows", &P::rows);
    f.Add("keyboardHeaders", &P::keyboardHeaders).Add("padHeaders", &P::padHeaders);
    f.Add("hintTxt", &P::hintTxt).Add("backGlyph", &P::backGlyph);
}

// Wires the buttons and sliders once. The slider listeners pass the player's changes on to the
// editor; code that only wants to display a value uses SetValueWithoutNotify, which keeps these
// listeners out of it.
void ControlsPlane::Start() {
    using Device = engine::InputBindings::Device;
    EventTriggerListener::OnClickAddListener(closeBtn.get(), [this] { OnClickCloseBtn(); }, true);
    EventTriggerListener::OnClickAddListener(layoutTabBtn.get(), [this] { PlayClick(); ShowPage(false); }, true);
    EventTriggerListener::OnClickAddListener(keysTabBtn.get(), [this] { PlayClick(); ShowPage(true); }, true);
    EventTriggerListener::OnClickAddListener(layoutResetBtn.get(), [this] { OnClickResetLayout(); }, true);
    EventTriggerListener::OnClickAddListener(keysResetBtn.get(), [this] { OnClickResetKeys(); }, true);
    if (sizeSlider) sizeSlider->AddListener([this](float v) { OnSizeChanged(v); });
    if (opacitySlider) opacitySlider->AddListener([this](float v) { OnOpacityChanged(v); });
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i]) continue;
        // The index is copied into each lambda because the listeners run long after the loop has
        // ended. An empty entry is skipped but still counts, so the number matches the one
        // RefreshRows compares with _waitingRow.
        const int row = static_cast<int>(i);
        EventTriggerListener::OnClickAddListener(rows[i]->keyBtn.get(), [this, row] { OnClickRow(row, Device::Keyboard); }, true);
        EventTriggerListener::OnClickAddListener(rows[i]->padBtn.get(), [this, row] { OnClickRow(row, Device::Gamepad); }, true);
    }
}

// Reopens on the page that was showing last. Clearing _hintsShown makes the next Update redraw the
// device hints even if the player's device has not changed meanwhile.
void ControlsPlane::OnEnable() {
    _hintsShown = false;
    ShowPage(_showingKeys);
    RefreshRows();
}

// Nothing may stay pending once the window is hidden: the layout editor is ended, and a capture
// still waiting is cancelled because its callback would call back into this window. CancelCapture
// runs only when one of our rows is waiting.
void ControlsPlane::OnDisable() {
    engine::TouchLayoutEditor::Instance().End();
    if (_waitingRow >= 0) engine::InputBindings::CancelCapture();
    _waitingRow = -1;
}

// Switches the pages and with them the mode of input: the layout page runs the touch layout
// editor, the buttons page ends it. Opening the layout page also gives up a row's wait for a
// control, so a key pressed there is not taken as a new binding.
void ControlsPlane::ShowPage(bool keys) {
    _showingKeys = keys;
    if (layoutPage) layoutPage->gameObject().SetActive(!keys);
    if (keysPage) keysPage->gameObject().SetActive(keys);
    if (layoutTabImg) layoutTabImg->SetColor(keys ? kSteel : kOrange);
    if (keysTabImg) keysTabImg->SetColor(keys ? kOrange : kSteel);
    engine::TouchLayoutEditor& editor = engine::TouchLayoutEditor::Instance();
    if (keys) {
        editor.End();
    } else {
        if (_waitingRow >= 0) engine::InputBindings::CancelCapture();
        _waitingRow = -1;
        editor.Begin();
        // -2 is no element's index, so it marks the tools as not drawn yet and gets
        // RefreshLayoutTools past its early return.
        _shownSelection = -2;
        RefreshLayoutTools();
        // Set silently, since the value comes from the editor and should not be sent back through
        // OnOpacityChanged.
        if (opacitySlider) opacitySlider->SetValueWithoutNotify(editor.opacity());
    }
}

void ControlsPlane::Update() {
    RefreshDeviceHints();
    if (!_showingKeys) {
        RefreshLayoutTools();
        engine::TouchLayoutEditor::Instance().Save(engine::Time::realtimeSinceStartup);
    }
    // The back key leaves the window, unless it is the control a row waits for.
    if (TakeBackPress()) OnClickCloseBtn();
}

// Called every frame on the layout page, but touches the widgets only when the selection differs
// from the one last drawn. Whoever changes the shown values without changing the selection has to
// reset _shownSelection first, as OnClickResetLayout does.
void ControlsPlane::RefreshLayoutTools() {
    const engine::TouchLayoutEditor& editor = engine::TouchLayoutEditor::Instance();
    if (editor.selected() == _shownSelection) return;
    _shownSelection = editor.selected();
    if (sizeSlider) {
        // With no element selected there is nothing to size, so the slider stops taking input.
        sizeSlider->interactable = editor.selected() >= 0;
        sizeSlider->SetValueWithoutNotify(editor.SelectedSize());
    }
    // Element 1 reads "PUNCH SIZE"; without a selection only " SIZE" is left.
    if (sizeLabelTxt) sizeLabelTxt->SetText(std::string(ElementName(editor.selected())) + " SIZE");
}

void ControlsPlane::RefreshDeviceHints() {
    using Device = engine::InputBindings::Device;
    const Device last = engine::InputBindings::LastDevice();
    // The colours and the glyph are redrawn only when the device changes or _hintsShown was
    // cleared, which is how a changed pause binding reaches the back hint.
    if (_hintsShown && last == _shownDevice) return;
    _hintsShown = true;
    _shownDevice = last;
    // The column of the device in the player's hands is lit; the back hint shows its control.
    for (auto& t : keyboardHeaders)
        if (t) t->SetColor(last == Device::Keyboard ? kYellow : kSoft);
    for (auto& t : padHeaders)
        if (t) t->SetColor(last == Device::Gamepad ? kYellow : kSoft);
    // The back hint has no binding of its own: it shows the main control of the "pause" action on
    // the device used last.
    const int pause = engine::InputBindings::ActionIndex("pause");
    if (backGlyph) backGlyph->Show(last, engine::InputBindings::Current().Primary(pause, last));
}

void ControlsPlane::OnSizeChanged(float size01) {
    engine::TouchLayoutEditor::Instance().SetSelectedSize(size01);
}

void ControlsPlane::OnOpacityChanged(float opacity) {
    engine::TouchLayoutEditor::Instance().SetOpacity(opacity);
}

void ControlsPlane::OnClickResetLayout() {
    PlayClick();
    engine::TouchLayoutEditor& editor = engine::TouchLayoutEditor::Instance();
    editor.Reset();
    // The same element may still be selected after the reset but with another size, so the drawn
    // selection is forgotten to force the slider to be read again.
    _shownSelection = -2;
    RefreshLayoutTools();
    if (opacitySlider) opacitySlider->SetValueWithoutNotify(editor.opacity());
}

// Serves both the close button and the back key. InBattle has already checked that this window is
// on top of the battle's stack; the menu's stack gets the same check here, so a late second click
// cannot pop the window beneath.
void ControlsPlane::OnClickCloseBtn() {
    PlayClick();
    engine::TouchLayoutEditor::Instance().End();
    if (InBattle()) {
        UIGameController::instance->Pop();
    } else if (UIMainController* ui = UIMainController::instance.get()) {
        if (ui->GetCurrentUIType() == UIType::ControlsPlane) ui->Pop();
    }
}

}  // namespace game

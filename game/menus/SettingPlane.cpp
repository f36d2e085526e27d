// The menu's settings window.
#include "game/menus/SettingPlane.h"

#include "engine/app/Application.h"
#include "game/audio/SoundMusicManager.h"
#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIMainController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(SettingPlane);

namespace {

// Silent when no sound manager exists, so the handlers can call it unconditionally.
void PlayClick() {
    if (SoundMusicManager* sound = SoundMusicManager::instance.get()) sound->PlaySound(0);
}

// The volume and vibration handlers raise this after saving and refreshing, so a listener that
// reads the store finds the new value. Difficulty steps do not raise it.
void RaiseSettingChanged() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->TriggerEvent(EventStringEnum::OnSettingStateChanged);
}

}  // namespace

void SettingPlane::Reflect(engine::FieldList<SettingPlane>& f) {
    using S = SettingPlane;
    f.Add("difficultyGoNextBtn", &S::difficultyGoNextBtn).Add("difficultyGoPreBtn", &S::difficultyGoPreBtn);
    f.Add("difficultyTxt", &S::difficultyTxt).Add("difficultyColorList", &S::difficultyColorList);
    f.Add("quitGameBtn", &S::quitGameBtn).Add("vibrationBtn", &S::vibrationBtn);
    f.Add("vibrationOnOrOffImg", &S::vibrationOnOrOffImg).Add("onAndOffSprite", &S::onAndOffSprite);
    f.Add("closeBtn", &S::closeBtn).Add("musicVolumeBar", &S::musicVolumeBar).Add("soundVolumeBar", &S::soundVolumeBar);
    f.Add("musicVolumeImg", &S::musicVolumeImg).Add("soundVolumeImg", &S::soundVolumeImg);
    f.Add("volumeImgWidth", &S::volumeImgWidth).Add("controlsBtn", &S::controlsBtn);
}

const char* SettingPlane::DifficultyName(int index) {
    switch (index) {
        case 0: return "EASY";
        case 1: return "NORMAL";
        case 2: return "HARD";
        default: return "INSANE";
    }
}

void SettingPlane::Start() {
    EventTriggerListener::OnClickAddListener(vibrationBtn.get(), [this] { OnClickVibrationBtn(); }, true);
    EventTriggerListener::OnClickAddListener(closeBtn.get(), [this] { OnClickCloseBtn(); }, true);
    // The last argument is the step handed to the handler, so both arrows share one method: 1
    // moves to the next difficulty, -1 to the previous one.
    EventTriggerListener::OnClickAddListener<int>(difficultyGoNextBtn.get(), [this](int step) { OnClickChangeDifficultyBtn(step); }, 1);
    EventTriggerListener::OnClickAddListener<int>(difficultyGoPreBtn.get(), [this](int step) { OnClickChangeDifficultyBtn(step); }, -1);
    EventTriggerListener::OnClickAddListener(quitGameBtn.get(), [this] { OnClickQuitBtn(); }, true);
    EventTriggerListener::OnClickAddListener(controlsBtn.get(), [this] { OnClickControlsBtn(); }, true);
    if (musicVolumeBar) musicVolumeBar->AddListener([this](float v) { OnMusicVolumeChanged(v); });
    if (soundVolumeBar) soundVolumeBar->AddListener([this](float v) { OnSoundVolumeChanged(v); });
}

void SettingPlane::OnEnable() {
    musicVolume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
    soundVolume = DataFunctions::GetFloatData(DataFunctions::KeySoundVolume());
    // Set without notifying: otherwise opening the window would run the change handlers, saving
    // the volumes again and raising the settings event. The bars are set only here, since
    // UpdateSettingStates leaves them alone.
    if (musicVolumeBar) musicVolumeBar->SetValueWithoutNotify(musicVolume);
    if (soundVolumeBar) soundVolumeBar->SetValueWithoutNotify(soundVolume);
    UpdateSettingStates();
}

// Rebuilds the cached fields and the display from the store, not from the fields. A handler must
// therefore save its change before calling this, or the old value comes back.
void SettingPlane::UpdateSettingStates() {
    musicVolume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
    soundVolume = DataFunctions::GetFloatData(DataFunctions::KeySoundVolume());
    // The size scales linearly with the volume: 0.5 with the default volumeImgWidth of 300 gives
    // 150.
    if (musicVolumeImg) musicVolumeImg->SetSizeWithCurrentAnchors(0, musicVolume * volumeImgWidth);
    if (soundVolumeImg) soundVolumeImg->SetSizeWithCurrentAnchors(0, soundVolume * volumeImgWidth);
    // The stored flag is inverted: 0 means on and any other value means off.
    isVibrationOn = DataFunctions::GetIntData(DataFunctions::KeyVibration()) == 0;
    currentChooseDifficultyIndex = DataFunctions::GetIntData(DataFunctions::KeyDifficulty());
    UpdateShowDifficultyTxt(currentChooseDifficultyIndex);
    maxDifficultyCount = 4;
    const size_t sprite = isVibrationOn ? 0 : 1;
    // With too few sprites in the list the image keeps its current picture.
    if (vibrationOnOrOffImg && sprite < onAndOffSprite.size()) vibrationOnOrOffImg->SetSprite(onAndOffSprite[sprite]);
}

void SettingPlane::UpdateShowDifficultyTxt(int index) {
    if (!difficultyTxt) return;
    difficultyTxt->SetText(DifficultyName(index));
    // A saved value outside 0..3 (only a damaged store holds one) keeps the text's colour.
    if (index >= 0 && index < static_cast<int>(difficultyColorList.size()))
        difficultyTxt->SetColor(difficultyColorList[static_cast<size_t>(index)]);
}

void SettingPlane::OnMusicVolumeChanged(float volume) {
    // Saved first because the refresh on the next line reads the volume back from the store.
    DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), volume);
    UpdateSettingStates();
    RaiseSettingChanged();
}

void SettingPlane::OnSoundVolumeChanged(float volume) {
    DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), volume);
    UpdateSettingStates();
    RaiseSettingChanged();
}

void SettingPlane::OnClickVibrationBtn() {
    PlayClick();
    isVibrationOn = !isVibrationOn;
    // Writes the flipped state in the store's inverted form, so switching off saves 1; the refresh
    // then reads it back and swaps the sprite.
    DataFunctions::SaveData(DataFunctions::KeyVibration(), isVibrationOn ? 0 : 1);
    UpdateSettingStates();
    RaiseSettingChanged();
}

void SettingPlane::OnClickChangeDifficultyBtn(int step) {
    PlayClick();
    // Wraps at both ends: from 3 a step of 1 gives 4, which becomes 0, and from 0 a step of -1
    // becomes 3. An out-of-range saved value is also pulled back: 9 with a step of -1 gives 8,
    // then 0.
    int index = currentChooseDifficultyIndex + step;
    if (index < 0) index = 3;
    else if (index > 3) index = 0;
    // The refresh reloads currentChooseDifficultyIndex from this key, so the next click steps on
    // from the value saved here.
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), index);
    UpdateSettingStates();
}

void SettingPlane::OnClickCloseBtn() {
    PlayClick();
    // Each step has already saved its index, so this normally stores the same value again.
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), currentChooseDifficultyIndex);
    if (UIMainController* ui = UIMainController::instance.get()) ui->Pop();
}

void SettingPlane::OnClickControlsBtn() {
    PlayClick();
    DataFunctions::SaveData(DataFunctions::KeyDifficulty(), currentChooseDifficultyIndex);
    if (UIMainController* ui = UIMainController::instance.get()) ui->Push(UIType::ControlsPlane);
}

void SettingPlane::OnClickQuitBtn() {
    PlayClick();
    // Nothing needs saving on the way out, as the volume, vibration and difficulty handlers each
    // store their change at once.
    engine::Application::Quit();
}

}  // namespace game

// The pause window.
#include "game/menus/GamePause.h"

#include "game/core/DataFunctions.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventManager.h"
#include "game/core/EventStringEnum.h"
#include "game/level/GamePlane.h"
#include "game/ui/BackKey.h"
#include "game/ui/EventTriggerListener.h"
#include "game/ui/UIGameController.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(GamePause);

// Tells the listeners that a setting has changed. The callers save first, so a listener that reads
// the stored settings finds the new value.
static void RaiseSettingChanged() {
    EventDispatcher::GetInstance()->GetEventManagerInstance()->TriggerEvent(EventStringEnum::OnSettingStateChanged);
}

void GamePause::Reflect(engine::FieldList<GamePause>& f) {
    using P = GamePause;
    f.Add("backBtn", &P::backBtn).Add("menuBtn", &P::menuBtn).Add("resumeBtn", &P::resumeBtn).Add("vibrationBtn", &P::vibrationBtn);
    f.Add("vibrationOnOrOffImg", &P::vibrationOnOrOffImg).Add("onAndOffSprite", &P::onAndOffSprite);
    f.Add("soundVolumeImg", &P::soundVolumeImg).Add("soundVolumeBar", &P::soundVolumeBar);
    f.Add("musicVolumeImg", &P::musicVolumeImg).Add("musicVolumeBar", &P::musicVolumeBar);
    f.Add("volumeImgWidth", &P::volumeImgWidth).Add("controlsBtn", &P::controlsBtn);
}

void GamePause::Start() {
    EventTriggerListener::OnClickAddListener(vibrationBtn.get(), [this] { OnClickVibrationBtn(); }, true);
    EventTriggerListener::OnClickAddListener(menuBtn.get(), [this] { OnClickMenuBtn(); }, true);
    EventTriggerListener::OnClickAddListener(resumeBtn.get(), [this] { OnClickResumeBtn(); }, true);
    // The back button is a second resume button; both share one handler.
    EventTriggerListener::OnClickAddListener(backBtn.get(), [this] { OnClickResumeBtn(); }, true);
    EventTriggerListener::OnClickAddListener(controlsBtn.get(), [this] { OnClickControlsBtn(); }, true);
    if (musicVolumeBar) musicVolumeBar->AddListener([this](float v) { OnMusicVolumeChanged(v); });
    if (soundVolumeBar) soundVolumeBar->AddListener([this](float v) { OnSoundVolumeChanged(v); });
}

void GamePause::OnEnable() {
    musicVolume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
    soundVolume = DataFunctions::GetFloatData(DataFunctions::KeySoundVolume());
    // The bars are set silently. With a notification, merely opening the window would save both
    // volumes again and raise the setting event.
    if (musicVolumeBar) musicVolumeBar->SetValueWithoutNotify(musicVolume);
    if (soundVolumeBar) soundVolumeBar->SetValueWithoutNotify(soundVolume);
    UpdateSettingStates();
}

// Redraws from the saved settings and not from the members, so a handler has to save before
// calling this. The bars themselves are left alone, since during a drag they already hold the new
// value.
void GamePause::UpdateSettingStates() {
    musicVolume = DataFunctions::GetFloatData(DataFunctions::KeyMusicVolume());
    soundVolume = DataFunctions::GetFloatData(DataFunctions::KeySoundVolume());
    // The volume is the filled share of the full width: 0.5 with a volumeImgWidth of 300 gives
    // 150. Axis 0 is the width.
    if (musicVolumeImg) musicVolumeImg->SetSizeWithCurrentAnchors(0, musicVolume * volumeImgWidth);
    if (soundVolumeImg) soundVolumeImg->SetSizeWithCurrentAnchors(0, soundVolume * volumeImgWidth);
    // The stored value runs the other way round: 0 means on and 1 means off. The same order
    // applies to onAndOffSprite, where entry 0 is the picture for on.
    isVibrationOn = DataFunctions::GetIntData(DataFunctions::KeyVibration()) == 0;
    const size_t sprite = isVibrationOn ? 0 : 1;
    if (vibrationOnOrOffImg && sprite < onAndOffSprite.size()) vibrationOnOrOffImg->SetSprite(onAndOffSprite[sprite]);
}

void GamePause::OnMusicVolumeChanged(float volume) {
    DataFunctions::SaveDataFloat(DataFunctions::KeyMusicVolume(), volume);
    UpdateSettingStates();
    RaiseSettingChanged();
}

void GamePause::OnSoundVolumeChanged(float volume) {
    DataFunctions::SaveDataFloat(DataFunctions::KeySoundVolume(), volume);
    UpdateSettingStates();
    RaiseSettingChanged();
}

void GamePause::OnClickVibrationBtn() {
    PlayBattleSound(0);
    isVibrationOn = !isVibrationOn;
    // Must write the same inverted value that UpdateSettingStates reads, because the next call
    // sets isVibrationOn again from what was saved.
    DataFunctions::SaveData(DataFunctions::KeyVibration(), isVibrationOn ? 0 : 1);
    UpdateSettingStates();
    RaiseSettingChanged();
}

void GamePause::Update() {
    // The stack is checked before TakeBackPress is called, so while the controls window lies on
    // top this window does not ask for the press and leaves it to that one.
    if (UIGameController::instance && UIGameController::instance->GetCurrentUIType() == UIType::GamePause &&
        TakeBackPress())
        OnClickResumeBtn();
}

// Shared by the resume button, the back button and the back key. RevivePlayer is called on the
// battle before the window leaves the stack.
void GamePause::OnClickResumeBtn() {
    PlayBattleSound(0);
    if (GamePlane::instance) GamePlane::instance->RevivePlayer();
    if (UIGameController::instance) UIGameController::instance->Pop();
}

void GamePause::OnClickControlsBtn() {
    PlayBattleSound(0);
    // The pause window stays on the stack beneath, so closing the controls window leads back to
    // it.
    if (UIGameController::instance) UIGameController::instance->Push(UIType::ControlsPlane);
}

// Unlike resuming, this does not call RevivePlayer: the loading screen is brought up first and
// then the pause window is popped.
void GamePause::OnClickMenuBtn() {
    PlayBattleSound(0);
    if (GamePlane::instance) GamePlane::instance->ShowLoadingPlane(0);
    if (UIGameController::instance) UIGameController::instance->Pop();
}

}  // namespace game

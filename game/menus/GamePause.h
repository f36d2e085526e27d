#pragma once
// The battle's pause window: music and sound volume, vibration, the controls window, resume and
// back to the menu.
#include <string>
#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "game/ui/UIBaseWindow.h"

namespace game {

class GamePause : public UIBaseWindow {
    RUMBLE_COMPONENT(GamePause)
public:
    engine::Ref<engine::ui::Button> backBtn, menuBtn, resumeBtn, vibrationBtn;
    engine::Ref<engine::ui::Button> controlsBtn;  ///< opens the controls window over the pause
    engine::Ref<engine::ui::Image> vibrationOnOrOffImg;
    std::vector<std::string> onAndOffSprite;
    engine::Ref<engine::ui::RectTransform> soundVolumeImg, musicVolumeImg;
    engine::Ref<engine::ui::Slider> soundVolumeBar, musicVolumeBar;
    float musicVolume = 0.0f;
    float soundVolume = 0.0f;
    float volumeImgWidth = 300.0f;
    bool isVibrationOn = true;

    static void Reflect(engine::FieldList<GamePause>& f);

    void Start() override;
    void OnEnable() override;
    /// The back key resumes, as the resume button does.
    void Update() override;

    void UpdateSettingStates();
    void OnMusicVolumeChanged(float volume);
    void OnSoundVolumeChanged(float volume);
    void OnClickVibrationBtn();
    void OnClickResumeBtn();
    void OnClickMenuBtn();
    void OnClickControlsBtn();
};

}  // namespace game

#pragma once
// The menu's settings window: music and sound volume, vibration, difficulty (stepping round
// from INSANE to EASY and back), the controls window, close, and quitting the game.
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/UIBaseWindow.h"

namespace game {

class SettingPlane : public UIBaseWindow {
    RUMBLE_COMPONENT(SettingPlane)
public:
    engine::Ref<engine::ui::Button> difficultyGoNextBtn, difficultyGoPreBtn;
    engine::Ref<engine::ui::Text> difficultyTxt;
    std::vector<engine::Color> difficultyColorList;
    engine::Ref<engine::ui::Button> quitGameBtn;
    engine::Ref<engine::ui::Button> vibrationBtn;
    engine::Ref<engine::ui::Image> vibrationOnOrOffImg;
    std::vector<std::string> onAndOffSprite;  ///< 0 = on, 1 = off
    engine::Ref<engine::ui::Button> closeBtn;
    engine::Ref<engine::ui::Button> controlsBtn;  ///< opens the controls window
    engine::Ref<engine::ui::Slider> musicVolumeBar, soundVolumeBar;
    engine::Ref<engine::ui::RectTransform> musicVolumeImg, soundVolumeImg;
    float volumeImgWidth = 300.0f;
    float musicVolume = 0.0f;
    float soundVolume = 0.0f;
    bool isVibrationOn = true;
    int currentChooseDifficultyIndex = 0;
    int maxDifficultyCount = 4;

    static void Reflect(engine::FieldList<SettingPlane>& f);

    void Start() override;
    void OnEnable() override;

    void UpdateSettingStates();
    void UpdateShowDifficultyTxt(int index);
    void OnMusicVolumeChanged(float volume);
    void OnSoundVolumeChanged(float volume);
    void OnClickVibrationBtn();
    void OnClickChangeDifficultyBtn(int step);
    void OnClickCloseBtn();
    void OnClickQuitBtn();
    void OnClickControlsBtn();

    /// The name shown for difficulty `index`: "EASY", "NORMAL", "HARD", "INSANE" for any other.
    static const char* DifficultyName(int index);
};

}  // namespace game

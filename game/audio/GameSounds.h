#pragma once
// The game's sound set as the engine's cue registry holds it, and the numbered sound lists the
// game's sound players address.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioLibrary.h"

namespace game {

/// Every cue the game plays: effect and music names and the synthesiser behind each.
const std::vector<engine::SoundEntry>& SoundTable();
/// Puts the game's cues into the engine's registry (at start; again changes nothing). Also done
/// when the game's objects are linked into a program, so that tests see the same set.
void RegisterSoundSet();

/// Has the sounds a scene is about to play made ahead on the audio worker (and kept over the
/// switch into it): for the splash and the menu the menu's lists and track; for a battle (the
/// Arena too) its opening track and every effect. Other scenes ask for nothing ahead.
void PrepareSoundsFor(std::string_view scene);

/// The voices one fighter is heard with: its sex's efforts, pain, knock-outs and power-up shout,
/// and its death (the hero's cry, a boss's roar, an enemy's fall). A battle asks ahead for none
/// of them: each fighter asks for its own as it is set up, so only the voices of those in it
/// are made.
std::vector<std::string> FighterVoices(bool female, bool hero, bool boss);
void PrepareFighterVoices(bool female, bool hero, bool boss);

/// The numbered lists. Each gives null outside its range.
namespace sounds {
/// Battle: 0 click, 1 window, 2 defeat, 3 victory, 4 banana, 5 star, 6/7 round lost/won,
/// 8-10 round banners, 11 fight, 12/13 female/male death cry, 14 reward.
engine::AudioClipPtr BattleSound(int index);
/// Menus: 0 click, 1 play, 2 upgrade, 3 back, 4 bought.
engine::AudioClipPtr MenuSound(int index);
/// Menu music: 0 the menu track.
engine::AudioClipPtr MenuMusic(int index);
/// Battle music: "Game", "Boss", "SPBoss", "PowerUp" in that order.
engine::AudioClipPtr BattleMusic(int index);

int BattleSoundCount();
int MenuSoundCount();
int MenuMusicCount();
int BattleMusicCount();
/// Cue name behind a list slot (for traces and docs); empty outside the list.
std::string BattleSoundName(int index);
std::string MenuSoundName(int index);
}  // namespace sounds

}  // namespace game

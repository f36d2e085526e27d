#pragma once
// The synthesisers of the game's sound set. Each makes one clip from nothing but code; the
// table in AudioLibrary.cpp maps cue names and list slots onto them.
#include "engine/audio/AudioClip.h"

namespace engine::soundset {

// Blows, impacts and objects (SoundSet_Effects.cpp).
AudioClipPtr NormalHit();
AudioClipPtr HeavyHit();
AudioClipPtr DefendHit();
AudioClipPtr Drop();
AudioClipPtr Whoosh();
AudioClipPtr Pick();
AudioClipPtr Diamond();
AudioClipPtr GunShot();
AudioClipPtr WoodBreak();
AudioClipPtr MetalBreak();
AudioClipPtr CardboardBreak();
AudioClipPtr GlassBreak();
AudioClipPtr WeaponHitWood();
AudioClipPtr WeaponHitMetal();
AudioClipPtr WeaponHitBlade();
AudioClipPtr WeaponHitPan();
AudioClipPtr WeaponDropWood();
AudioClipPtr WeaponDropMetal();
AudioClipPtr WeaponDropBlade();

// Fighters' voices, male and female (SoundSet_Voices.cpp).
AudioClipPtr Jump();
AudioClipPtr FJump();
AudioClipPtr Land();
AudioClipPtr FLand();
AudioClipPtr Hurt();
AudioClipPtr FHurt();
AudioClipPtr PlayerKO();
AudioClipPtr FPlayerKO();
AudioClipPtr EnemyKO();
AudioClipPtr FEnemyKO();
AudioClipPtr EnemyDeath();
AudioClipPtr FEnemyDeath();
AudioClipPtr PowerUpShout();
AudioClipPtr FPowerUpShout();
AudioClipPtr BossDeath();
AudioClipPtr DeathCry();
AudioClipPtr FDeathCry();

// Interface and results (SoundSet_Interface.cpp).
AudioClipPtr UIClick();
AudioClipPtr WindowOpen();
AudioClipPtr Defeat();
AudioClipPtr Victory();
AudioClipPtr BananaEat();
AudioClipPtr ResultStar();
AudioClipPtr RoundLost();
AudioClipPtr RoundWon();
AudioClipPtr Round1();
AudioClipPtr Round2();
AudioClipPtr Round3();
AudioClipPtr Fight();
AudioClipPtr Reward();
AudioClipPtr PlayButton();
AudioClipPtr Upgrade();
AudioClipPtr Back();
AudioClipPtr Unlock();

// Music loops (SoundSet_Music.cpp).
AudioClipPtr MusicGame();
AudioClipPtr MusicBoss();
AudioClipPtr MusicSPBoss();
AudioClipPtr MusicPowerUp();
AudioClipPtr MusicMenu();

}  // namespace engine::soundset

#pragma once
// The synthesisers of the game's sound set. Each makes one clip from nothing but code; the
// table in GameSounds.cpp maps cue names and list slots onto them.
#include "engine/audio/AudioClip.h"  // Pcm

namespace game::soundset {
using engine::Pcm;

// Blows, impacts and objects (SoundSet_Effects.cpp).
Pcm NormalHit();
Pcm HeavyHit();
Pcm DefendHit();
Pcm Drop();
Pcm Whoosh();
Pcm Pick();
Pcm Diamond();
Pcm GunShot();
Pcm WoodBreak();
Pcm MetalBreak();
Pcm CardboardBreak();
Pcm GlassBreak();
Pcm WeaponHitWood();
Pcm WeaponHitMetal();
Pcm WeaponHitBlade();
Pcm WeaponHitPan();
Pcm WeaponDropWood();
Pcm WeaponDropMetal();
Pcm WeaponDropBlade();

// Fighters' voices, male and female (SoundSet_Voices.cpp).
Pcm Jump();
Pcm FJump();
Pcm Land();
Pcm FLand();
Pcm Hurt();
Pcm FHurt();
Pcm PlayerKO();
Pcm FPlayerKO();
Pcm EnemyKO();
Pcm FEnemyKO();
Pcm EnemyDeath();
Pcm FEnemyDeath();
Pcm PowerUpShout();
Pcm FPowerUpShout();
Pcm BossDeath();
Pcm FBossDeath();
Pcm DeathCry();
Pcm FDeathCry();

// Interface and results (SoundSet_Interface.cpp).
Pcm UIClick();
Pcm WindowOpen();
Pcm Defeat();
Pcm Victory();
Pcm BananaEat();
Pcm ResultStar();
Pcm RoundLost();
Pcm RoundWon();
Pcm Round1();
Pcm Round2();
Pcm Round3();
Pcm Fight();
Pcm Reward();
Pcm PlayButton();
Pcm Upgrade();
Pcm Back();
Pcm Unlock();

// Music loops (SoundSet_Music.cpp).
Pcm MusicGame();
Pcm MusicBoss();
Pcm MusicSPBoss();
Pcm MusicPowerUp();
Pcm MusicMenu();

}  // namespace game::soundset

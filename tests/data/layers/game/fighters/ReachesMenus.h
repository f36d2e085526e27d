#pragma once
#include "game/audio/MakeNoise.h"
#include "../menus/SoundMusicManager.h"

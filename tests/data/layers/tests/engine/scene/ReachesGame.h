#pragma once
#include "support/EngineTest.h"
#include <game/level/LevelFixture.h>

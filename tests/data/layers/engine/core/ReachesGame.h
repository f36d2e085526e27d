#pragma once
#include "engine/core/Log.h"
#include "game/core/Config.h"

#pragma once
// Destroys its object after a while; declared with DelayTimeHide.
#include "game/ui/DelayTimeHide.h"

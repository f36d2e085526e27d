#pragma once
// Deactivates its object after a while; declared with DelayTimeHide.
#include "game/ui/DelayTimeHide.h"

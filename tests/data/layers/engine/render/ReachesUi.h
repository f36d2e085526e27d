#pragma once
#include "engine/render/Renderer.h"
  #  include "engine/ui/UiDrawList.h"

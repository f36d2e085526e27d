#include "game/ui/MenuWindowSprites.h"

namespace game {

void RegisterMenuWindowSprites() {}

}  // namespace game

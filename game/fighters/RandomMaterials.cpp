#include "game/fighters/RandomMaterials.h"

#include "engine/core/Random.h"
#include "engine/render/MeshRenderer.h"
#include "game/fighters/CharacterControl.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(RandomMaterials);

void RandomMaterials::Awake() {
    if (_materials.empty()) return;
    int n = static_cast<int>(_materials.size());
    int a = engine::Random::Range(0, n);
    if (initTextureIndex != -1 && initTextureIndex < n && initTextureIndex >= 0) a = initTextureIndex;
    const std::string& texture = _materials[static_cast<size_t>(a)];
    // The skinned mesh is drawn as many primitives: give every part under this object the skin.
    for (engine::MeshRenderer* r : GetComponentsInChildren<engine::MeshRenderer>(true)) r->texture = texture;
    if (a < static_cast<int>(headSprites.size())) {
        if (CharacterControl* c = transform().root()->gameObject().GetComponent<CharacterControl>())
            c->headSprite = headSprites[static_cast<size_t>(a)];
    }
}

}  // namespace game

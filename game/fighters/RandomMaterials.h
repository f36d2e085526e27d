#pragma once
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

/// Skin variants of a fighter model's mesh: picks one texture when created and the matching
/// HUD head picture for the fighter.
class RandomMaterials : public engine::Component {
    RUMBLE_COMPONENT(RandomMaterials)
public:
    std::vector<std::string> _materials;   ///< texture names (image library)
    int initTextureIndex = -1;
    std::vector<std::string> headSprites;  ///< image names, one per texture

    static void Reflect(engine::FieldList<RandomMaterials>& f) {
        f.Add("_materials", &RandomMaterials::_materials).Add("initTextureIndex", &RandomMaterials::initTextureIndex);
        f.Add("headSprites", &RandomMaterials::headSprites);
    }
    void Awake() override;
};

}  // namespace game

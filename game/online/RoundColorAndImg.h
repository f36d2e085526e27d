#pragma once
// The round banner's word and digit: the digit shows the round and fades with the word.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Reflection.h"
#include "engine/ui/Image.h"

namespace game {

class RoundColorAndImg : public engine::Component {
    RUMBLE_COMPONENT(RoundColorAndImg)
public:
    static inline engine::Ref<RoundColorAndImg> instance;

    /// The round digits; entry 0 shows round 1.
    std::vector<std::string> roundSprites;
    /// The word image (child 0) and the digit (child 1), found when the banner is created.
    engine::Ref<engine::ui::Image> roundImg;
    engine::Ref<engine::ui::Image> roundNumImg;

    static void Reflect(engine::FieldList<RoundColorAndImg>& f);

    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    /// Shows digit `index` (0 = round 1); an index past the list keeps the digit shown now.
    void UpdateRoundNumImg(int index);
};

}  // namespace game

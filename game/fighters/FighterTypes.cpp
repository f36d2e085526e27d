/*
 * Binds the fighter's data records to the field names used when assets are loaded, and refuses
 * grab data that could not be played. Reflect functions list name and member pairs; for grabs,
 * extra checks are wrapped around the reading of two fields. Two small helpers serve messages: one
 * limits repeated errors, the other names a state.
 */
#include "game/fighters/FighterTypes.h"


#include "engine/animation/AnimationClip.h"
#include "engine/core/Log.h"
#include "game/core/LogOnce.h"

namespace game {

void AnimationO::Reflect(engine::FieldList<AnimationO>& f) {
    f.Add("_animation", &AnimationO::_animation).Add("_animationSpeed", &AnimationO::_animationSpeed);
    f.Add("_mirrorAnimation", &AnimationO::_mirrorAnimation);
}

void AttackO::Reflect(engine::FieldList<AttackO>& f) {
    f.Add("Attack", &AttackO::Attack).Add("_attackType", &AttackO::_attackType);
    f.Add("_attackDirection", &AttackO::_attackDirection).Add("_hitPosition", &AttackO::_hitPosition);
    f.Add("_poweredAttack", &AttackO::_poweredAttack).Add("_knockDown", &AttackO::_knockDown);
    f.Add("CollSize", &AttackO::CollSize).Add("_customReactions", &AttackO::_customReactions);
}

// resourcePath is left out of this list, as it is for reaction and grab sets, so it is not bound
// to an asset field here.
void AttackSet::Reflect(engine::FieldList<AttackSet>& f) {
    f.Add("_comboStyle", &AttackSet::_comboStyle).Add("_attacks", &AttackSet::_attacks);
}

// All the lists have the same type, so a name paired with the wrong member would still compile and
// load the wrong animations.
void ReactionSet::Reflect(engine::FieldList<ReactionSet>& f) {
    using R = ReactionSet;
    f.Add("_leftFaceWeak", &R::_leftFaceWeak).Add("_rightFaceWeak", &R::_rightFaceWeak);
    f.Add("_leftFaceHeavy", &R::_leftFaceHeavy).Add("_rightFaceHeavy", &R::_rightFaceHeavy);
    f.Add("_leftBodyWeak", &R::_leftBodyWeak).Add("_rightBodyWeak", &R::_rightBodyWeak);
    f.Add("_leftBodyHeavy", &R::_leftBodyHeavy).Add("_rightBodyHeavy", &R::_rightBodyHeavy);
    f.Add("_leftLegWeak", &R::_leftLegWeak).Add("_rightLegWeak", &R::_rightLegWeak);
    f.Add("_leftLegHeavy", &R::_leftLegHeavy).Add("_rightLegHeavy", &R::_rightLegHeavy);
    f.Add("_ground", &R::_ground).Add("_leftFaceEskiv", &R::_leftFaceEskiv).Add("_rightFaceEskiv", &R::_rightFaceEskiv);
    f.Add("_diesGround", &R::_diesGround).Add("_diesStandingUp", &R::_diesStandingUp).Add("_diesStand", &R::_diesStand);
}

void GrabAnimations::Reflect(engine::FieldList<GrabAnimations>& f) {
    using G = GrabAnimations;
    f.Add("Attack", &G::Attack).Add("AttackIdle", &G::AttackIdle).Add("Reaction", &G::Reaction);
    f.Add("ReactionIdle", &G::ReactionIdle).Add("_animSpeed", &G::_animSpeed).Add("_hitPosition", &G::_hitPosition);
}

// The fields must be added before RefuseOnLoad runs, because it looks for an existing entry by
// name and attaches nothing when it finds none.
void GrabSet::Reflect(engine::FieldList<GrabSet>& f) {
    f.Add("_grapPosition", &GrabSet::_grapPosition).Add("_releaseTime", &GrabSet::_releaseTime);
    f.Add("_grabbCombos", &GrabSet::_grabbCombos).Add("_escape", &GrabSet::_escape).Add("_comboInd", &GrabSet::_comboInd);
    // A grab plays its steps by index: without steps, or starting past them, the hold would hang.
    RefuseOnLoad(f, "_grabbCombos", &GrabSet::_grabbCombos, [](const std::vector<GrabAnimations>& steps, const GrabSet& g) {
        if (steps.empty()) return std::string("a grab needs at least one step");
        for (size_t i = 0; i < steps.size(); ++i) {
            // Only the two main clips are required; AttackIdle and ReactionIdle may be empty. The
            // first faulty step ends the check.
            if (!steps[i].Attack) return "step [" + std::to_string(i) + "] has no Attack clip";
            if (!steps[i].Reaction) return "step [" + std::to_string(i) + "] has no Reaction clip";
        }
        // Covers an index that was read before the steps: with 3 steps, 2 passes and 3 is refused.
        // A negative index passes here and is refused by the check on _comboInd itself.
        if (g._comboInd >= static_cast<int>(steps.size()))
            return "_comboInd " + std::to_string(g._comboInd) + " is past the last of " + std::to_string(steps.size()) +
                   " steps";
        return std::string();
    });
    RefuseOnLoad(f, "_comboInd", &GrabSet::_comboInd, [](int ind, const GrabSet& g) {
        const int n = static_cast<int>(g._grabbCombos.size());
        // When the index is read first, n is still 0, so only a negative value can be judged; the
        // upper limit is then left to the check on the steps.
        if (ind < 0 || (n > 0 && ind >= n))
            return "step index " + std::to_string(ind) + " is outside the grab's " + std::to_string(n) + " steps";
        return std::string();
    });
}

// The text itself tells faults apart, so messages that differ in a clip name or index are each
// written once.
void LogFaultOnce(const std::string& text) { LogErrorOncePerScene(text, text); }

// Names come from the RUMBLE_ENUM list in the header, so a new state needs its entry there too.
const char* AnimStateName(AnimStates s) { return engine::EnumToString(s); }

}  // namespace game

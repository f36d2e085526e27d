#pragma once
// The autopilot's way through the menus, as a new player goes: from the main interface to the
// map choice, the furthest playable level of the selected map, the battle (played by the fighter
// autopilot), back to the menu through the results window's menu button, then the cheapest
// purchase it can afford (an unlock or an upgrade), and the next battle. It presses the same
// buttons a player does, only once they take input, and ends the run in the menu after the
// battles it was asked to play. Once the duel is unlocked it plays one now and then (every
// third battle), or every time when it was asked to play duels (--online).
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class MenuAutopilot : public engine::Component {
    RUMBLE_COMPONENT(MenuAutopilot)
public:
    /// Battles to play before the run ends in the menu.
    int battles = 1;
    /// Battles that reached their results so far.
    int battlesPlayed = 0;
    /// Purchases made so far (every menu visit but the first may shop).
    int purchases = 0;
    /// Play a duel whenever the online button is unlocked (until then, levels earn its stars).
    bool duels = false;
    /// Duels that reached their results so far (counted in battlesPlayed too).
    int duelsPlayed = 0;

    static void Reflect(engine::FieldList<MenuAutopilot>& f);

    void Start() override;

    /// Creates the persistent menu bot (once), set to play `battles` battles; with `duels` it
    /// chooses the duel whenever it is unlocked.
    static MenuAutopilot* Ensure(int battles, bool duels = false);
    /// Whether the next battle is a duel: the online button must be unlocked, and then always
    /// with `duels`, else every third battle.
    bool WantsDuel() const;

    /// One purchase the menu offers now.
    struct Offer {
        enum class Kind { None, HeroSkill, HeroUnlock, WeaponSkill, WeaponUnlock } kind = Kind::None;
        int price = 0;
        int index = 0;  ///< skill row, hero list position or weapon list position
        std::string what;
    };
    /// The cheapest offer the saved diamonds can pay for, or Kind::None. `skipMask` leaves out
    /// offers that were refused before (bit per kind).
    static Offer CheapestAffordable(unsigned skipMask = 0);

private:
    engine::Routine Run();
    engine::Routine PlayOneBattle();
    engine::Routine PlayOneDuel();
    engine::Routine LeaveResultsForTheMenu();
    engine::Routine Shop();
    engine::Routine Buy(Offer offer);
    engine::Routine ShowPage(int page);
};

}  // namespace game

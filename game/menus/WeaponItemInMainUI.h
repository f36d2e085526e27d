#pragma once
// One weapon of the menu's weapon list: its price and start values, and the values its bought
// upgrades give (damage and durability per weapon, spawn rate shared by every weapon).
#include <array>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Reflection.h"

namespace game {

class WeaponItemInMainUI : public engine::Component {
    RUMBLE_COMPONENT(WeaponItemInMainUI)
public:
    int id = 0;  ///< weapon id, equal to its list position
    bool isStartOwned = false;
    int price = 0;
    std::string weaponName;  ///< "Bat": with the id in front it is the battle's weapon name ("0Bat")
    int startInitDamage = 0;
    int currentWeaponDamage = 0;  ///< computed
    int currentWeaponMaxDamage = 0;
    int maxDamage = 30;
    int upgradeDamageInitPrice = 0;
    int startInitDurability = 0;
    int currentWeaponDurability = 0;  ///< computed
    int currentWeaponMaxDurability = 0;
    int maxDurability = 5;
    int upgradeDurabilityInitPrice = 0;
    int startInitSpawnRate = 30;
    int currentWeaponSpawnRate = 0;  ///< computed
    int maxSpawnRate = 50;
    std::array<int, 4> upgradeSpawnRateInitPrices{200, 500, 1000, 2000};
    bool isShowSpawnRateUpgradeStart = true;

    static void Reflect(engine::FieldList<WeaponItemInMainUI>& f);

    /// Recomputes the three current values from the saved upgrade counts.
    void SetValues();
    /// The owned-weapon entry of this weapon: the id in decimal, then the name ("0Bat").
    std::string BreakableName() const { return std::to_string(id) + weaponName; }
    /// Owned from the start or bought.
    bool IsOwned() const;
    /// Price of the next spawn-rate upgrade: 200, 500, 1000, then 2000 for every later one.
    int NextSpawnRatePrice() const;
};

}  // namespace game

/*
 * Works out a weapon's current figures from its reflected start values and the saved upgrade
 * counts, and answers whether it is owned and what the next spawn-rate upgrade costs. The three
 * current values are a snapshot that only SetValues refreshes, so it has to run again after an
 * upgrade is saved. Ownership and price are read from the saved data at each call.
 */
#include "game/menus/WeaponItemInMainUI.h"

#include <algorithm>

#include "game/core/DataFunctions.h"

namespace game {

RUMBLE_REGISTER_COMPONENT(WeaponItemInMainUI);

void WeaponItemInMainUI::Reflect(engine::FieldList<WeaponItemInMainUI>& f) {
    using W = WeaponItemInMainUI;
    f.Add("id", &W::id).Add("isStartOwned", &W::isStartOwned).Add("price", &W::price).Add("weaponName", &W::weaponName);
    f.Add("startInitDamage", &W::startInitDamage).Add("currentWeaponMaxDamage", &W::currentWeaponMaxDamage);
    f.Add("maxDamage", &W::maxDamage).Add("upgradeDamageInitPrice", &W::upgradeDamageInitPrice);
    f.Add("startInitDurability", &W::startInitDurability).Add("currentWeaponMaxDurability", &W::currentWeaponMaxDurability);
    f.Add("maxDurability", &W::maxDurability).Add("upgradeDurabilityInitPrice", &W::upgradeDurabilityInitPrice);
    f.Add("startInitSpawnRate", &W::startInitSpawnRate).Add("maxSpawnRate", &W::maxSpawnRate);
    f.Add("upgradeSpawnRateInitPrices", &W::upgradeSpawnRateInitPrices);
    f.Add("isShowSpawnRateUpgradeStart", &W::isShowSpawnRateUpgradeStart);
}

void WeaponItemInMainUI::SetValues() {
    currentWeaponDamage = startInitDamage + DataFunctions::GetIntData(DataFunctions::KeyWeaponSkillUpgrades(id, WeaponSkill::Damage));
    currentWeaponDurability =
        startInitDurability + DataFunctions::GetIntData(DataFunctions::KeyWeaponSkillUpgrades(id, WeaponSkill::Durability));
    // One upgrade is worth 5 points here but 1 point for damage and durability: from the default
    // 30, four upgrades reach the default maxSpawnRate of 50.
    currentWeaponSpawnRate = startInitSpawnRate + 5 * DataFunctions::GetIntData(DataFunctions::KeyWeaponSpawnRateUpgrades());
}

bool WeaponItemInMainUI::IsOwned() const {
    return isStartOwned || DataFunctions::GetIntData(DataFunctions::KeyWeaponUnlocked(id)) != 0;
}

int WeaponItemInMainUI::NextSpawnRatePrice() const {
    const int count = std::max(0, DataFunctions::GetIntData(DataFunctions::KeyWeaponSpawnRateUpgrades()));
    // Keeps the index inside the four prices: counts 1 and 7 pick entries 1 and 3.
    return upgradeSpawnRateInitPrices[static_cast<size_t>(std::min(count, 3))];
}

}  // namespace game

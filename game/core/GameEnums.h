#pragma once
// Enumerations shared by the menus, the fighters and the saved keys. Member names are read and
// written by name in data files, and WeaponSkill's names are part of saved keys.
#include "engine/scene/Reflection.h"

namespace game {

enum class RoleSkill { Unknown = 0, Health = 1, PunchPower = 2, KickPower = 3, WeaponPower = 4, DefenceSkill = 5 };
enum class RoleState { Unknown = 0, Unlocked = 1, Locked = 2, CommingSoon = 3 };
enum class WeaponSkill { Unknown = 0, Damage = 1, Durability = 2, SpawnRate = 3 };
enum class WeaponState { Unknown = 0, Unlocked = 1, Locked = 2, CommingSoon = 3 };
enum class Platform { Android = 0, ios = 1 };

}  // namespace game

RUMBLE_ENUM(game::RoleSkill, {game::RoleSkill::Unknown, "Unknown"}, {game::RoleSkill::Health, "Health"},
            {game::RoleSkill::PunchPower, "PunchPower"}, {game::RoleSkill::KickPower, "KickPower"},
            {game::RoleSkill::WeaponPower, "WeaponPower"}, {game::RoleSkill::DefenceSkill, "DefenceSkill"});
RUMBLE_ENUM(game::RoleState, {game::RoleState::Unknown, "Unknown"}, {game::RoleState::Unlocked, "Unlocked"},
            {game::RoleState::Locked, "Locked"}, {game::RoleState::CommingSoon, "CommingSoon"});
RUMBLE_ENUM(game::WeaponSkill, {game::WeaponSkill::Unknown, "Unknown"}, {game::WeaponSkill::Damage, "Damage"},
            {game::WeaponSkill::Durability, "Durability"}, {game::WeaponSkill::SpawnRate, "SpawnRate"});
RUMBLE_ENUM(game::WeaponState, {game::WeaponState::Unknown, "Unknown"}, {game::WeaponState::Unlocked, "Unlocked"},
            {game::WeaponState::Locked, "Locked"}, {game::WeaponState::CommingSoon, "CommingSoon"});
RUMBLE_ENUM(game::Platform, {game::Platform::Android, "Android"}, {game::Platform::ios, "ios"});

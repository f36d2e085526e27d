#pragma once
// How strong an enemy is in a level: the level director applies these when it sets enemies up.

namespace game {

class EnemyControl;
class PlayerControl;

/// Health, punch, kick and weapon technique from the enemy's kind, the map, the difficulty
/// multiplier `m` and the level number `level` (1-based), then SetValues(false). The special boss
/// of a special-boss level also sees 5 units, stays in the field and eats bananas.
void ApplyLevelStrength(EnemyControl& enemy, int mapId, float m, int level, bool specialBossScene);

/// The duel opponent copies the matched hero's health and half its punch and kick, sees 4 units,
/// stays in the field, eats bananas and carries no oranges; then SetValues(true).
void ApplyDuelOpponentStrength(EnemyControl& enemy, const PlayerControl& opponentHero);

}  // namespace game

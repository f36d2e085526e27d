#pragma once
// The duel's lettering and backdrops, drawn by code the first time something shows them:
//   "DuelArt/RoundWord"     "ROUND" in brushed steel          "DuelArt/RoundDigit<n>"  n in gold (1..9)
//   "DuelArt/Fight"         "FIGHT!" in red chrome            "DuelArt/YouWin", "DuelArt/YouLose"
//   "DuelArt/Versus"        the "VS" between the two fighters
//   "DuelArt/StageLeft", "DuelArt/StageRight"  the matching screen's two lit halves (blue, red)
//   "DuelArt/WingLeft", "DuelArt/WingRight"    the gold wings beside the duel result's title
// The words are the interface font's bold glyphs, enlarged with crisp edges, filled with a
// metal gradient, bevelled and outlined.
#include <string>

namespace game {

/// Registers the provider of "DuelArt/" pictures. Safe to call again.
void RegisterDuelArt();
/// Draws `name` into the image library now; false for a name it does not know.
bool MakeDuelArt(const std::string& name);

}  // namespace game

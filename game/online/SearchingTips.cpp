/*
 * Animates the matching label by rewriting its text from a counter, on a repeating timer set up in
 * Start.
 */
#include "game/online/SearchingTips.h"

#include <string>

namespace game {

RUMBLE_REGISTER_COMPONENT(SearchingTips);

void SearchingTips::Reflect(engine::FieldList<SearchingTips>& f) { f.Add("index", &SearchingTips::index); }

void SearchingTips::Start() {
    searchingTxt = GetComponent<engine::ui::Text>();
    InvokeRepeating("ChangeSearchingTipsTxt", kPeriod, kPeriod, [this] { ChangeSearchingTipsTxt(); });
}

void SearchingTips::ChangeSearchingTipsTxt() {
    // Raised before use: from 0, the first tick shows one dot.
    ++index;
    if (searchingTxt) searchingTxt->SetText("SEARCHING" + std::string(static_cast<size_t>(index % 4), '.'));
}

}  // namespace game

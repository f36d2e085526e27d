// The menu bot: plays the menus through the buttons' own handlers.
#include "game/menus/MenuAutopilot.h"

#include <algorithm>
#include <climits>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "game/core/DataFunctions.h"
#include "game/fighters/PlayerControl.h"
#include "game/level/Settlement.h"
#include "game/menus/DiamondItem.h"
#include "game/menus/MainInterface.h"
#include "game/menus/MainUIManager.h"
#include "game/menus/MapChooseItem.h"
#include "game/menus/MapChoosePlane.h"
#include "game/menus/MenuReady.h"
#include "game/menus/RoleSkillUpgradeItem.h"
#include "game/menus/WeaponItemInMainUI.h"
#include "game/menus/WeaponSkillUpgradeItem.h"

namespace game {

// A single coroutine drives the whole run: it waits until the main interface takes a press,
// reports the diamond count, shops from the second visit on, then fights a battle or a duel. Both
// kinds of fight end in LeaveResultsForTheMenu, which counts the battle and presses the results
// window's menu button, so the loop comes round to the menu again. Shopping asks
// CheapestAffordable for one offer at a time and hands it to Buy, judging success by the saved
// diamonds. Windows are looked up again through their `instance` after waits, because a pointer
// taken earlier may not outlast a scene change.
RUMBLE_REGISTER_COMPONENT(MenuAutopilot);

namespace {

using Offer = MenuAutopilot::Offer;

// A player's pace between two taps; the menus' own animations (page glide, window pop-in)
// finish well inside it.
constexpr float kTap = 0.4f;
// Spent by ShowPage after a page button, so that the press that follows lands on a page at rest.
constexpr float kPageGlide = 1.2f;

// `i` is a position in charactersList. Null comes back for a position past the end, an empty
// entry, or an object with no PlayerControl on itself or its children, so callers must test the
// result.
PlayerControl* HeroAt(MainUIManager& m, size_t i) {
    if (i >= m.charactersList.size() || !m.charactersList[i]) return nullptr;
    engine::GameObject* hero = m.charactersList[i].get();
    if (auto* pc = hero->GetComponent<PlayerControl>()) return pc;
    return hero->GetComponentInChildren<PlayerControl>(true);
}

// Either source is enough: the flag on the component or a non-zero saved value.
bool HeroOwned(const PlayerControl& pc) { return pc._unlocked || DataFunctions::GetIntData(DataFunctions::KeyHeroUnlocked(pc._id)) != 0; }

WeaponItemInMainUI* WeaponAt(MainUIManager& m, size_t i) {
    if (i >= m.weaponItemList.size() || !m.weaponItemList[i]) return nullptr;
    engine::GameObject* item = m.weaponItemList[i].get();
    if (auto* w = item->GetComponent<WeaponItemInMainUI>()) return w;
    return item->GetComponentInChildren<WeaponItemInMainUI>(true);
}

// A weapon owned from the start counts without any saved unlock, so both must be asked.
bool WeaponOwned(const WeaponItemInMainUI& w) {
    return w.isStartOwned || DataFunctions::GetIntData(DataFunctions::KeyWeaponUnlocked(w.id)) != 0;
}

// Keeps the cheaper of two offers. A price of zero or less is not a purchase and is dropped, as is
// one above the diamonds held. The comparison is strict, so on a tie the earlier offer stays: with
// 500 diamonds, offers of 300, 200, 200 and 600 leave the first 200.
void Consider(Offer& best, Offer candidate, int diamonds) {
    if (candidate.price <= 0 || candidate.price > diamonds) return;
    if (best.kind == Offer::Kind::None || candidate.price < best.price) best = candidate;
}

// The results window can exist before it is revealed, so the test is whether its menu button is
// active in the hierarchy.
bool ResultsButtonsShown() {
    Settlement* results = Settlement::instance.get();
    return results && results->returnMainBtn && results->returnMainBtn->gameObject().activeInHierarchy();
}

bool InScene(const char* name) { return engine::SceneManager::GetActiveScene().name() == name; }

}  // namespace

// The two settings are exposed; the running counters are not.
void MenuAutopilot::Reflect(engine::FieldList<MenuAutopilot>& f) {
    f.Add("battles", &MenuAutopilot::battles).Add("duels", &MenuAutopilot::duels);
}

// Calling it again reuses the existing bot and replaces both settings but leaves battlesPlayed
// alone, so `battles` is a total for the run, not a number still to play. Anything below 1 is
// raised to 1.
MenuAutopilot* MenuAutopilot::Ensure(int battles, bool duels) {
    MenuAutopilot* bot = engine::GameObject::FindObjectOfType<MenuAutopilot>(true);
    if (!bot) {
        engine::GameObject* go = engine::GameObject::Create("MenuAutopilot");
        engine::GameObject::DontDestroyOnLoad(go);
        bot = go->AddComponent<MenuAutopilot>();
    }
    bot->battles = std::max(1, battles);
    bot->duels = duels;
    return bot;
}

void MenuAutopilot::Start() { StartCoroutine(Run()); }

engine::Routine MenuAutopilot::Run() {
    for (;;) {
        // The menu as a player meets it: only once its buttons take a press.
        co_await engine::WaitUntil([] { return InScene("Menu") && MainInterfaceTakesInput(); });
        // The saved balance and the number on screen are read separately and traced side by side,
        // so a counter that lags behind the save shows up in the trace.
        const int saved = MainUIManager::CurrentDiamondNum();
        int shown = -1;
        if (auto* counter = engine::GameObject::FindObjectOfType<DiamondItem>(); counter && counter->diamondNumTxt) {
            try {
                shown = std::stoi(counter->diamondNumTxt->text);
            } catch (const std::exception&) {
                // Text that is not a number, or is too large for an int, makes stoi throw; -1 then
                // means "nothing readable", the same as a missing counter.
                shown = -1;
            }
        }
        engine::Trace::Emit("autoplay_menu", engine::Json{{"battles", battlesPlayed}, {"shown_diamonds", shown}, {"saved_diamonds", saved}});
        // Tested before shopping, so the final visit buys nothing. With battles = 1, the first
        // visit plays (0 >= 1 fails) and the second quits.
        if (battlesPlayed >= battles) {
            co_await engine::WaitRealtime(kTap);
            engine::Application::Quit(0);
            co_return;
        }
        if (battlesPlayed > 0) co_await Shop();
        if (WantsDuel())
            co_await PlayOneDuel();
        else
            co_await PlayOneBattle();
    }
}

// Play button, map card if needed, start button, with a tap's pause between them. A missing window
// skips its press, yet the routine still goes on to wait for the results.
engine::Routine MenuAutopilot::PlayOneBattle() {
    co_await engine::WaitRealtime(kTap);
    if (MainInterface* main = MainInterface::instance.get()) main->OnClickPlayBtn();
    co_await engine::WaitRealtime(kTap);
    MapChoosePlane* maps = MapChoosePlane::instance.get();
    if (maps && !maps->currentMapItemData) {
        // The level strip is shut: open the selected map's card first.
        const int selected = MainUIManager::instance ? MainUIManager::instance->selectedMapID : 0;
        for (auto& item : maps->mapChooseItemList)
            if (item && item->currentMapItemData && item->currentMapItemData->mapId == selected) {
                // Opening the card sets the current map, which the start button needs to choose a
                // level.
                item->OnClickMapBtn();
                break;
            }
        co_await engine::WaitRealtime(kTap);
    }
    // Fetched again because the wait above may have outlived the earlier pointer.
    if ((maps = MapChoosePlane::instance.get())) maps->OnClickStartGameBtn();
    co_await LeaveResultsForTheMenu();
}

bool MenuAutopilot::WantsDuel() const {
    MainInterface* main = MainInterface::instance.get();
    if (!main || !main->isOnlineModeUnlocked) return false;
    // Without `duels`, the remainder is 2 after 2, 5 or 8 battles, so the third, sixth and ninth
    // are duels. If the online button is still locked at that point, the turn passes to a normal
    // battle.
    return duels || battlesPlayed % 3 == 2;
}

engine::Routine MenuAutopilot::PlayOneDuel() {
    co_await engine::WaitRealtime(kTap);
    // The matching screen searches, reveals the opponent and starts the duel by itself.
    if (MainInterface* main = MainInterface::instance.get()) main->OnClickOnlinePlayBtn();
    co_await LeaveResultsForTheMenu();
    ++duelsPlayed;
}

engine::Routine MenuAutopilot::LeaveResultsForTheMenu() {
    // The loading screen, then the battle, which the fighter bot plays to its end.
    co_await engine::WaitUntil([] { return InScene("Level") && ResultsButtonsShown(); });
    // Counted as soon as the results are up, before leaving, so the next menu visit already sees
    // the new total.
    ++battlesPlayed;
    co_await engine::WaitRealtime(1.0f);
    if (Settlement* results = Settlement::instance.get()) results->OnClickMainMenuBtn();
}

// Gathers candidates in a fixed order: hero skills, weapon skills, next hero, next weapon. Since
// Consider keeps the first of equal prices, that order also settles ties. It also refreshes the
// skill rows it looks at, and yields Kind::None when either menu singleton is absent.
Offer MenuAutopilot::CheapestAffordable(unsigned skipMask) {
    Offer best;
    MainUIManager* m = MainUIManager::instance.get();
    MainInterface* main = MainInterface::instance.get();
    if (!m || !main) return best;
    const int diamonds = MainUIManager::CurrentDiamondNum();
    // The enum value is the bit number: WeaponSkill is 3, so its bit is 8. Shop sets bits the same
    // way.
    auto allowed = [skipMask](Offer::Kind k) { return (skipMask & (1u << static_cast<unsigned>(k))) == 0; };
    if (allowed(Offer::Kind::HeroSkill))
        for (size_t i = 0; i < main->roleSkillUpgradeItemsList.size(); ++i)
            if (RoleSkillUpgradeItem* row = main->roleSkillUpgradeItemsList[i].get()) {
                // The row caches its price and verdict, and a purchase since the last check makes
                // them stale, so it must be refreshed before they are read.
                row->CheckUpgradeState();
                if (row->isCanUpgrade) Consider(best, {Offer::Kind::HeroSkill, row->upgradePrice, static_cast<int>(i), "hero skill"}, diamonds);
            }
    if (allowed(Offer::Kind::WeaponSkill))
        for (size_t i = 0; i < main->weaponSkillUpgradeItemsList.size(); ++i)
            if (WeaponSkillUpgradeItem* row = main->weaponSkillUpgradeItemsList[i].get()) {
                row->CheckUpgradeState();
                if (row->isCanUpgrade)
                    Consider(best, {Offer::Kind::WeaponSkill, row->upgradePrice, static_cast<int>(i), "weapon skill"}, diamonds);
            }
    // The next hero and weapon in line: locked, the one before it owned. The last hero entry is
    // the coming-soon placeholder and never on sale.
    if (allowed(Offer::Kind::HeroUnlock))
        for (size_t i = 1; i + 1 < m->charactersList.size(); ++i) {
            // With five entries the loop visits 1 to 3: 0 has no predecessor and 4 is the
            // placeholder. Writing the bound as i + 1 < size also keeps an empty list from
            // wrapping the unsigned size.
            PlayerControl* hero = HeroAt(*m, i);
            PlayerControl* before = HeroAt(*m, i - 1);
            if (hero && before && !HeroOwned(*hero) && HeroOwned(*before)) {
                Consider(best, {Offer::Kind::HeroUnlock, hero->_price, static_cast<int>(i), "hero"}, diamonds);
                // Stops at the first hero in line even if it is too dear; later ones are not
                // weighed instead.
                break;
            }
        }
    if (allowed(Offer::Kind::WeaponUnlock))
        for (size_t i = 1; i < m->weaponItemList.size(); ++i) {
            WeaponItemInMainUI* weapon = WeaponAt(*m, i);
            WeaponItemInMainUI* before = WeaponAt(*m, i - 1);
            // Same rule as for heroes, but this list has no placeholder, so its last entry can be
            // offered too.
            if (weapon && before && !WeaponOwned(*weapon) && WeaponOwned(*before)) {
                Consider(best, {Offer::Kind::WeaponUnlock, weapon->price, static_cast<int>(i), "weapon"}, diamonds);
                break;
            }
        }
    return best;
}

// Offers are recomputed after every purchase, since buying changes both the balance and the
// prices. A refusal removes one of four kinds and the loop is capped at 40 rounds, so a visit ends
// even if the menu keeps selling. It finishes on the hero page.
engine::Routine MenuAutopilot::Shop() {
    unsigned refused = 0;
    for (int n = 0; n < 40; ++n) {
        const Offer offer = CheapestAffordable(refused);
        if (offer.kind == Offer::Kind::None) break;
        const int before = MainUIManager::CurrentDiamondNum();
        co_await Buy(offer);
        // Every offer has a positive price, so an unchanged balance is taken as a refusal.
        if (MainUIManager::CurrentDiamondNum() == before) {
            // The screen would not sell it after all: do not try the same kind again this visit.
            engine::Log::Info("autopilot: the menu refused a " + offer.what + " for " + std::to_string(offer.price));
            // Masks the whole kind, including its other rows. The mask is local, so the next visit
            // starts afresh.
            refused |= 1u << static_cast<unsigned>(offer.kind);
        } else {
            ++purchases;
        }
    }
    co_await ShowPage(0);
}

// Page 0 is the hero page; any other number leads to the weapon page. If the page is already up,
// it returns without pressing or waiting.
engine::Routine MenuAutopilot::ShowPage(int page) {
    MainInterface* main = MainInterface::instance.get();
    if (!main || main->shownPlane == page) co_return;
    if (page == 0) main->OnClickRolePageBtn();
    else main->OnClickWeaponPageBtn();
    co_await engine::WaitRealtime(kPageGlide);
}

// Takes the offer by value, so the coroutine keeps its own copy across suspensions. Each case
// leaves by `break` to reach the closing pause, after which Shop reads the balance.
engine::Routine MenuAutopilot::Buy(Offer offer) {
    switch (offer.kind) {
        case Offer::Kind::HeroSkill: {
            co_await ShowPage(0);
            MainInterface* main = MainInterface::instance.get();
            // The index was found before the page glide, so it is checked against the list again.
            if (main && static_cast<size_t>(offer.index) < main->roleSkillUpgradeItemsList.size())
                if (RoleSkillUpgradeItem* row = main->roleSkillUpgradeItemsList[static_cast<size_t>(offer.index)].get()) row->OnClickUpgradeBtn();
            break;
        }
        case Offer::Kind::WeaponSkill: {
            co_await ShowPage(1);
            MainInterface* main = MainInterface::instance.get();
            if (main && static_cast<size_t>(offer.index) < main->weaponSkillUpgradeItemsList.size())
                if (WeaponSkillUpgradeItem* row = main->weaponSkillUpgradeItemsList[static_cast<size_t>(offer.index)].get())
                    row->OnClickUpgradeBtn();
            break;
        }
        case Offer::Kind::HeroUnlock: {
            co_await ShowPage(0);
            MainInterface* main = MainInterface::instance.get();
            MainUIManager* m = MainUIManager::instance.get();
            if (!main || !m) break;
            // Remembered before the selection moves, so a refused purchase can restore it.
            const int previous = m->_characterInd;
            // Tapping the hero's head shows it; the unlock button then buys it.
            for (auto& head : main->mainInterfaceHeroHeadItemList)
                if (head && head->selfHeroId == offer.index) head->OnClickHeroHeadBtn();
            // Covers the case where no head matched or the tap did not select the hero. It relies
            // on hero ids matching positions in charactersList.
            if (m->_characterInd != offer.index) m->ChangeSelectedCharacterById(offer.index);
            co_await engine::WaitRealtime(kTap);
            if ((main = MainInterface::instance.get())) main->OnClickUnlockRoleBtn();
            co_await engine::WaitRealtime(kTap);
            // Bought, the new hero plays the next battle; refused, back to the one that plays.
            if ((m = MainUIManager::instance.get()) && m->CurrentChooseRoleState() != RoleState::Unlocked)
                m->ChangeSelectedCharacterById(previous);
            break;
        }
        case Offer::Kind::WeaponUnlock: {
            co_await ShowPage(1);
            for (int taps = 0; taps < 16; ++taps) {
                MainUIManager* m = MainUIManager::instance.get();
                MainInterface* main = MainInterface::instance.get();
                // Tested before the tap, so a weapon already on show is not stepped past. weaponId
                // is compared with a list position, so the two must number alike.
                if (!m || !main || m->weaponId == offer.index) break;
                main->OnClickNextWeaponBtn();
                co_await engine::WaitRealtime(0.15f);
            }
            if (MainInterface* main = MainInterface::instance.get()) main->OnClickUnlockWeaponBtn();
            break;
        }
        case Offer::Kind::None: break;
    }
    co_await engine::WaitRealtime(kTap);
}

}  // namespace game

// The combat setup cards over encounter records of a launched game: what a
// side's badge shows by the local player's sensors, the card's columns and
// action buttons for a fighter and an observer, the chooser's click table,
// the card's layout at the size of its art, and the encounter list's
// default actions from the player option and the units left to the rules,
// stored through the choice record's rules.
#include "game/ui/panels/EncounterList.h"
#include "game/ui/panels/FleetActionState.h"

#include "TestSupport.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/IniSettings.h"
#include "engine/core/StringTable.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteTable.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/ui/screens/GameUiScreensLabels.h"
#include "game/ui/starmap/StarMapServedGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace combatsetupcardstest {

std::string Text(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

class CombatSetupCardsTest : public starmaptest::ServedGame {
protected:
    void SetUp() override
    {
        starmaptest::ServedGame::SetUp();
        RegisterGameUiScreensLabels();
        StringTable::Load("Locale/English/Strings.csv");
        ASSERT_TRUE(Client(0).CreateUI());
        // The host's records: the host sees both sides' fleets.
        m_pLocal = m_Server.GetPlayerAt(0);
        for (int32_t i = 0; i < m_Server.GetFleetCount(); ++i) {
            StarFleet* fleet = m_Server.GetStarFleet(i);
            (fleet->m_pOwner == m_pLocal ? m_pOwnFleet : m_pOtherFleet) = fleet;
        }
        ASSERT_NE(m_pOwnFleet, nullptr);
        ASSERT_NE(m_pOtherFleet, nullptr);
        m_Encounter.m_ID = 7;
        m_Encounter.m_pSystem = m_pOwnFleet->GetLocationSystem();
        TurnEncounter::Participant own;
        own.m_pPlayer = m_pLocal;
        own.m_Fleets = {m_pOwnFleet};
        TurnEncounter::Participant other;
        other.m_pPlayer = m_pOtherFleet->m_pOwner;
        other.m_Fleets = {m_pOtherFleet};
        m_Encounter.m_Participants = {own, other};
    }
    void TearDown() override { starmaptest::ServedGame::TearDown(); }

    StrategyPlayer* m_pLocal = nullptr;
    StarFleet* m_pOwnFleet = nullptr;
    StarFleet* m_pOtherFleet = nullptr;
    TurnEncounter m_Encounter;
};

TEST_F(CombatSetupCardsTest, ABadgeShowsWhatTheSensorsTellOfASide)
{
    EXPECT_EQ(PlayerRelationIndex(m_Encounter.m_Participants, m_pLocal), 0);
    EXPECT_EQ(PlayerRelationIndex(m_Encounter.m_Participants, nullptr), -1);
    const int32_t me = m_pLocal->GetPlayerIndex();
    // The player's own ships there would see everything: this side brings none.
    m_Encounter.m_Participants[0].m_Fleets.clear();
    std::unique_ptr<CombatParticipantBadge> badge = CombatParticipantBadge::Create(m_pLocal, m_Encounter);
    EXPECT_FALSE(badge->SeesAllByEntry());
    EXPECT_FALSE(badge->SeesAllByShips());
    EXPECT_FALSE(badge->DrawsBorder()) << "the own colour draws no border";
    badge->SetPlayer(m_pOtherFleet->m_pOwner);

    // Jammed: the jammed text and no summary, even with ships in sight.
    m_pOtherFleet->SetSensorLevelA(me, CombatParticipantBadge::SENSORS_JAMMED);
    for (int32_t i = 0; i < m_pOtherFleet->GetShipCount(); ++i)
        m_pOtherFleet->GetShip(i)->m_SensorLevels = 0x3u << (me * 2);
    badge->SetFleets({m_pOtherFleet}, false);
    EXPECT_TRUE(badge->GetSummary().IsHidden());
    EXPECT_FALSE(badge->GetStatus().IsHidden());
    EXPECT_EQ(badge->GetStatus().GetText(), Text("FLEETDETAILS_SENSORSJAMMED"));

    // Partly seen: the ships in sight are summed up.
    m_pOtherFleet->SetSensorLevelA(me, CombatParticipantBadge::SENSORS_PARTIAL);
    badge->SetFleets({m_pOtherFleet}, false);
    EXPECT_FALSE(badge->GetSummary().IsHidden());
    EXPECT_TRUE(badge->GetStatus().IsHidden());
    ASSERT_EQ(badge->GetSummary().GetTable().GetRows().size(), 1u);
    EXPECT_EQ(badge->GetSummary().GetTable().GetRows()[0].m_Count, m_pOtherFleet->GetShipCount());

    // Every ship out of sight: the none-seen text (the none-available text for the own side).
    for (int32_t i = 0; i < m_pOtherFleet->GetShipCount(); ++i)
        m_pOtherFleet->GetShip(i)->m_SensorLevels = 0;
    badge->SetFleets({m_pOtherFleet}, false);
    EXPECT_TRUE(badge->GetSummary().IsHidden());
    EXPECT_EQ(badge->GetStatus().GetText(), Text("FLEETDETAILS_SENSORSCOUNTNONESEEN"));
    badge->SetFleets({m_pOtherFleet}, true);
    EXPECT_EQ(badge->GetStatus().GetText(), Text("FLEETDETAILS_SENSORSCOUNTNONEAVAIL"));

    // A flagged entry sees all: every ship is listed.
    m_Encounter.m_Participants[0].m_bSeesAll = true;
    badge = CombatParticipantBadge::Create(m_pLocal, m_Encounter);
    EXPECT_TRUE(badge->SeesAllByEntry());
    badge->SetFleets({m_pOtherFleet}, false);
    EXPECT_FALSE(badge->GetSummary().IsHidden());
}

TEST_F(CombatSetupCardsTest, TheFleetStateFollowsTheEntryTheJammersAndTheSensorLevels)
{
    const int32_t me = m_pLocal->GetPlayerIndex();
    StrategyPlayer* other = m_pOtherFleet->m_pOwner;
    ASSERT_LT(other->RelationTo(m_pLocal), 2) << "the two are no team";
    // A jammer among the other player's ships.
    for (int32_t i = 0; i < m_pOtherFleet->GetShipCount(); ++i)
        m_pOtherFleet->GetShip(i)->m_Flags = 0;
    m_pOtherFleet->m_ShipCapsByDesign = kFleetJammerAbility;
    m_pOtherFleet->GetShip(0)->m_Flags = kFleetJammerAbility;
    const std::vector<StarFleet*> fleets{nullptr, m_pOtherFleet};
    struct Case {
        const char* m_What;
        const StrategyPlayer* m_pViewed;
        bool m_bJammer, m_bByEntry, m_bByShips;
        uint32_t m_Level;
        int32_t m_Expected;
    } cases[] = {
        {"the entry sees all, no jammer", m_pLocal, false, true, false, 0, 3},
        {"a stranger's jammer blinds the entry", m_pLocal, true, true, false, 3, 1},
        {"the side's own jammer does not", other, true, true, false, 0, 3},
        {"else the fleets' level", m_pLocal, true, false, false, 2, 2},
        {"no level, the ships see all", m_pLocal, false, false, true, 0, 3},
        {"no level, nothing seen", m_pLocal, true, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        m_pOtherFleet->m_ShipCapsByDesign = c.m_bJammer ? kFleetJammerAbility : 0;
        m_pOtherFleet->SetSensorLevelA(me, c.m_Level);
        EXPECT_EQ(FleetActionState(fleets, m_pLocal, c.m_pViewed, c.m_bByEntry, c.m_bByShips), c.m_Expected)
            << c.m_What;
    }
    // The badge reads the same state.
    std::unique_ptr<CombatParticipantBadge> badge = CombatParticipantBadge::Create(m_pLocal, m_Encounter);
    badge->SetPlayer(other);
    m_pOtherFleet->SetSensorLevelA(me, CombatParticipantBadge::SENSORS_PARTIAL);
    EXPECT_EQ(badge->GetSensorState(fleets), CombatParticipantBadge::SENSORS_PARTIAL);
}

TEST_F(CombatSetupCardsTest, TheCardSortsTheSidesAndAnObserverGetsNoActionButtons)
{
    CombatSetupCard card(Client(0), m_pLocal);
    card.SetRect(Rect{0, 0, 800, 500});
    card.SetEncounter(&m_Encounter);
    ASSERT_EQ(card.GetBadgeCount(CombatSetupCard::COLUMN_LEFT), 1);
    EXPECT_EQ(card.GetBadge(CombatSetupCard::COLUMN_LEFT, 0)->GetPlayer(), m_pLocal);
    ASSERT_EQ(card.GetBadgeCount(CombatSetupCard::COLUMN_RIGHT), 1);
    EXPECT_TRUE(card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 0)->DrawsBorder()) << "an enemy's colour";
    for (int32_t action = 0; action < ENCACTION_COUNT; ++action)
        EXPECT_EQ(card.GetActionButton(action).IsHidden(), action <= ENCACTION_IGNORE) << action;
    // Slots step 20 pixels up and out; the right column mirrors the left.
    const Rect& a = card.GetSlotRect(CombatSetupCard::COLUMN_LEFT, 0);
    const Rect& b = card.GetSlotRect(CombatSetupCard::COLUMN_LEFT, 1);
    EXPECT_EQ(b.x, a.x - 20);
    EXPECT_EQ(b.y, a.y - 20);
    EXPECT_EQ(card.GetSlotRect(CombatSetupCard::COLUMN_RIGHT, 0).x, 800 - a.width - a.x);

    // Sixteen encounter kinds and the rival exceed the 14 slots: the rest are left off.
    m_Encounter.m_KindMask = 0x1FFFEu;
    card.SetEncounter(&m_Encounter);
    EXPECT_EQ(card.GetBadgeCount(CombatSetupCard::COLUMN_RIGHT), CombatSetupCard::kSlots);

    // An observer: no action buttons, and the chooser only toggles OBSERVE and IGNORE.
    m_Encounter.m_KindMask = 0;
    m_Encounter.m_Participants[0].m_State = TurnEncounter::kPassiveState;
    card.SetEncounter(&m_Encounter);
    for (int32_t action = 0; action < ENCACTION_COUNT; ++action)
        EXPECT_TRUE(card.GetActionButton(action).IsHidden());
    EncounterActionChooser& chooser = card.GetChooser();
    EXPECT_EQ(chooser.GetAction(), ENCACTION_IGNORE) << "AUTO is no observer's action";
    chooser.SetAction(ENCACTION_FIGHT);
    EXPECT_EQ(chooser.GetAction(), ENCACTION_IGNORE);
    chooser.OnClick(0, 0, false);
    EXPECT_EQ(chooser.GetAction(), ENCACTION_OBSERVE);
    chooser.OnClick(0, 0, false);
    EXPECT_EQ(chooser.GetAction(), ENCACTION_IGNORE);

    // The click table: current, next, next with Ctrl.
    struct Step {
        int32_t m_From, m_To, m_ToCtrl;
    };
    const Step steps[] = {{ENCACTION_OBSERVE, ENCACTION_IGNORE, ENCACTION_IGNORE},
                          {ENCACTION_IGNORE, ENCACTION_OBSERVE, ENCACTION_OBSERVE},
                          {ENCACTION_FIGHT, ENCACTION_AUTO, ENCACTION_AUTO},
                          {ENCACTION_FIGHTIF, ENCACTION_FIGHT, ENCACTION_AUTOPEACE},
                          {ENCACTION_AUTOPEACE, ENCACTION_FIGHT, ENCACTION_FIGHT},
                          {ENCACTION_AUTO, ENCACTION_FIGHT, ENCACTION_FIGHTIF}};
    for (const Step& step : steps) {
        EXPECT_EQ(NextEncounterAction(step.m_From, false, false), step.m_To) << step.m_From;
        EXPECT_EQ(NextEncounterAction(step.m_From, false, true), step.m_ToCtrl) << step.m_From;
    }
    EXPECT_EQ(NextEncounterAction(9, true, false), ENCACTION_IGNORE);
    EXPECT_EQ(NextEncounterAction(9, false, false), ENCACTION_AUTO);
}

// The card takes the size of its background art; its layout constants place
// the chooser, the shown action buttons and both front badges inside it,
// the buttons clear of the badges (a click on a button reaches it).
TEST_F(CombatSetupCardsTest, AtItsArtsSizeTheCardHoldsItsChooserButtonsAndFrontBadges)
{
    GlobalConsts::LoadAll();
    ASSERT_TRUE(SpriteTable::Load());
    Sprite background;
    ASSERT_TRUE(SpriteTable::HasSprite("COMBATSETUP_BACKGROUND"));
    background.LoadFromTable(SpriteTable::Get("COMBATSETUP_BACKGROUND"));
    const Rect card{10, 20, background.GetRect()[2], background.GetRect()[3]};
    const auto inside = [&](const Rect& r) {
        return r.width > 0 && r.height > 0 && r.x >= card.x && r.y >= card.y &&
               r.x + r.width <= card.x + card.width && r.y + r.height <= card.y + card.height;
    };
    const auto apart = [](const Rect& a, const Rect& b) {
        return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
    };
    CombatSetupCard panel(Client(0), m_pLocal);
    panel.SetEncounter(&m_Encounter);
    panel.SetRect(card);
    EXPECT_TRUE(inside(panel.GetChooser().GetRect()));
    const Rect& left = panel.GetSlotRect(CombatSetupCard::COLUMN_LEFT, 0);
    const Rect& right = panel.GetSlotRect(CombatSetupCard::COLUMN_RIGHT, 0);
    EXPECT_TRUE(inside(left));
    EXPECT_TRUE(inside(right));
    int32_t shown = 0;
    for (int32_t action = 0; action < ENCACTION_COUNT; ++action) {
        const ImageButton& button = panel.GetActionButton(action);
        if (button.IsHidden())
            continue;
        ++shown;
        EXPECT_TRUE(inside(button.GetRect())) << action;
        EXPECT_TRUE(apart(button.GetRect(), left) && apart(button.GetRect(), right)) << action;
        EXPECT_TRUE(apart(button.GetRect(), panel.GetChooser().GetRect())) << action;
    }
    EXPECT_EQ(shown, 4);
    SpriteTable::Clear();
}

TEST_F(CombatSetupCardsTest, TheListStartsEncountersOnTheOptionOrOnAutoWhereEveryUnitIsMarked)
{
    qvtest::ScopedTempDir dir;
    // Settings files are named relative to the current folder, as profiles are.
    const std::string settings = "Profile_Test.ini";
    std::ofstream(settings) << "[GameOptions]\nDefaultHideFleetLines=False\n";
    TurnEncounter observed = m_Encounter;
    observed.m_ID = 8;
    observed.m_Participants[0].m_State = TurnEncounter::kPassiveState;
    TurnEncounter elsewhere = m_Encounter;
    elsewhere.m_ID = 9;
    elsewhere.m_Participants.erase(elsewhere.m_Participants.begin());
    std::vector<TurnEncounter*> encounters = {&m_Encounter, &elsewhere, &observed};

    // Without the option: fights start on FIGHT, observed encounters on OBSERVE.
    CombatSetupCard card(Client(0), m_pLocal);
    EncounterList list;
    CombatParticipantList choices;
    list.Fill(encounters, m_pLocal, settings, choices, &card);
    ASSERT_EQ(list.GetItemCount(), 2) << "only the player's encounters";
    EXPECT_EQ(list.GetListedIndices(), (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(list.GetRow(0)->GetChooser().GetAction(), ENCACTION_FIGHT);
    EXPECT_EQ(list.GetRow(1)->GetChooser().GetAction(), ENCACTION_OBSERVE);
    EXPECT_EQ(choices.GetDecision(7, 0, 0), ENCACTION_FIGHT);
    EXPECT_EQ(list.GetLastSelectedIndex(), 0);
    EXPECT_EQ(card.GetEncounter(), &m_Encounter);
    EXPECT_EQ(card.GetChooser().GetAction(), ENCACTION_FIGHT);
    std::string written = "missing";
    ReadIniString(settings.c_str(), "GameOptions", "DefaultAutoResolveCombat", written, "missing");
    EXPECT_EQ(written, "") << "the key is there, empty";

    // Every unit of the player marked: AUTO (IGNORE for an observer) with the option off.
    m_Encounter.m_Participants[0].m_FleetMarks = {1};
    observed.m_Participants[0].m_FleetMarks = {1};
    list.Fill(encounters, m_pLocal, settings, choices, &card);
    EXPECT_EQ(list.GetRow(0)->GetChooser().GetAction(), ENCACTION_AUTO);
    EXPECT_EQ(list.GetRow(1)->GetChooser().GetAction(), ENCACTION_IGNORE);

    // "True": every fight on AUTO, every observed encounter on IGNORE.
    m_Encounter.m_Participants[0].m_FleetMarks.clear();
    observed.m_Participants[0].m_FleetMarks.clear();
    WriteIniString(settings.c_str(), "GameOptions", "DefaultAutoResolveCombat", "True");
    list.Fill(encounters, m_pLocal, settings, choices, &card);
    EXPECT_EQ(list.GetRow(0)->GetChooser().GetAction(), ENCACTION_AUTO);
    EXPECT_EQ(list.GetRow(1)->GetChooser().GetAction(), ENCACTION_IGNORE);

    // A choice goes through the record's rules: IGNORE is no fighter's action.
    list.SetEncounterAction(0, ENCACTION_IGNORE, true);
    EXPECT_EQ(std::string(list.GetLastCue()), "UI_COMBAT_WONT_FIGHT");
    EXPECT_EQ(list.GetRow(0)->GetChooser().GetAction(), ENCACTION_AUTO) << "the chooser's fall-back";
    EXPECT_EQ(card.GetChooser().GetAction(), ENCACTION_AUTO) << "the card shows the same encounter";
    list.SetEncounterAction(1, ENCACTION_OBSERVE, true);
    EXPECT_EQ(std::string(list.GetLastCue()), "UI_COMBAT_WILL_FIGHT");
    list.SetEncounterAction(5, ENCACTION_FIGHT, true);
}

TEST_F(CombatSetupCardsTest, TheDialogReachesTheRowsAndTheCardFollowsTheRowItShows)
{
    qvtest::ScopedTempDir dir;
    TurnEncounter observed = m_Encounter;
    observed.m_ID = 8;
    observed.m_Participants[0].m_State = TurnEncounter::kPassiveState;
    CombatSetupCard card(Client(0), m_pLocal);
    card.SetRect(Rect{0, 0, 800, 500});
    EncounterList list;
    CombatParticipantList choices;
    list.Fill({&m_Encounter, &observed}, m_pLocal, "Profile_Test.ini", choices, &card);

    // Rows outside the list: no chooser, AUTO, no row.
    EXPECT_EQ(list.GetRowChooser(-1), nullptr);
    EXPECT_EQ(list.GetRowChooser(2), nullptr);
    EXPECT_EQ(list.GetRowAction(-1), ENCACTION_AUTO);
    EXPECT_EQ(list.IndexOfEncounter(nullptr), -1);
    EXPECT_EQ(list.IndexOfEncounter(&observed), 1);
    EXPECT_EQ(list.GetRowAction(1), ENCACTION_OBSERVE);

    // The second row on the card: the observer's card, its action the row's.
    ASSERT_TRUE(list.ShowRowOnCard(1));
    EXPECT_EQ(card.GetEncounter(), &observed);
    EXPECT_TRUE(card.GetChooser().IsObserver());
    EXPECT_EQ(card.GetChooser().GetAction(), ENCACTION_OBSERVE);
    EXPECT_FALSE(list.ShowRowOnCard(5));

    // The card's chooser clicked: the list stores the card's action for the
    // encounter it shows, through the record's rules.
    card.GetChooser().OnClick(0, 0, false);
    EXPECT_EQ(card.GetChooser().GetAction(), ENCACTION_IGNORE);
    ASSERT_TRUE(list.StoreCardAction(true));
    EXPECT_EQ(list.GetRowAction(1), ENCACTION_IGNORE);
    EXPECT_EQ(choices.GetDecision(8, 0, TurnEncounter::kPassiveState), ENCACTION_IGNORE);
    EXPECT_EQ(std::string(list.GetLastCue()), "UI_COMBAT_WONT_FIGHT");
    EXPECT_EQ(list.GetRowAction(0), ENCACTION_FIGHT) << "the other row keeps its action";

    // An action button of the fighter's card, then the same store.
    list.ShowRowOnCard(0);
    const ControlNotification click{CONTROL_NOTIFY_CLICKED};
    card.OnNotify(&card.GetActionButton(ENCACTION_AUTOPEACE), &click);
    ASSERT_TRUE(list.StoreCardAction(false));
    EXPECT_EQ(list.GetRowAction(0), ENCACTION_AUTOPEACE);
    EXPECT_EQ(choices.GetDecision(7, 0, 0), ENCACTION_AUTOPEACE);

    // A card showing no listed encounter stores nothing.
    card.SetEncounter(nullptr);
    EXPECT_FALSE(list.StoreCardAction(false));
}

TEST_F(CombatSetupCardsTest, AClickedBadgeComesToTheFrontAndTheRimStaysOverTheBadges)
{
    m_Encounter.m_KindMask = (1u << ENCOUNTER_PIRATE) | (1u << ENCOUNTER_METEOR);
    CombatSetupCard card(Client(0), m_pLocal);
    card.SetRect(Rect{0, 0, 800, 500});
    card.SetEncounter(&m_Encounter);
    ASSERT_EQ(card.GetBadgeCount(CombatSetupCard::COLUMN_RIGHT), 3);
    EXPECT_EQ(card.GetDisplayChildren().front(), &card.GetOverlay()) << "the rim over everything";
    CombatParticipantBadge* first = card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 0);
    CombatParticipantBadge* second = card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 1);
    CombatParticipantBadge* third = card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 2);

    const ControlNotification click{CONTROL_NOTIFY_CLICKED};
    EXPECT_TRUE(card.OnNotify(third, &click));
    EXPECT_EQ(card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 0), third);
    EXPECT_EQ(card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 1), first);
    EXPECT_EQ(card.GetBadge(CombatSetupCard::COLUMN_RIGHT, 2), second);
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_EQ(card.GetBadge(CombatSetupCard::COLUMN_RIGHT, slot)->GetRect().x,
                  card.GetSlotRect(CombatSetupCard::COLUMN_RIGHT, slot).x)
            << slot;
    EXPECT_EQ(card.GetDisplayChildren().front(), &card.GetOverlay());
    // Of the badges, the front one draws last.
    const std::vector<Panel*>& shown = card.GetDisplayChildren();
    const auto at = [&](const Panel* panel) {
        return std::find(shown.begin(), shown.end(), panel) - shown.begin();
    };
    EXPECT_LT(at(third), at(first));
    EXPECT_LT(at(first), at(second));
}

} // namespace combatsetupcardstest

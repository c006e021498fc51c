// The combat report in the running game: a single-player game hosted in
// process by the real Application (SDL offscreen, Mesa). A battle at the home
// system reaches the client as a turn report naming the battle, the player's
// logged event and the battle's record; the main screen then opens the
// report: the local player's record under the allies, the non-player side's
// two records pooled into one section under the enemies, a player the game
// does not know left out, a weapon that no longer exists left out. A second
// battle at the system in which the player brought no ships says so; the
// report button of the shown battle closes the window. The body's weapon
// grid keeps one column however narrow it is, and a short report shows no
// scroll bar. QV_TEST_SHOTS=<folder> keeps the pictures there.
#include "AppDriving.h"
#include "TestSupport.h"
#include "engine/core/StringTable.h"
#include "engine/render/DrawDevice.h"
#include "game/app/Application.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/ui/panels/CombatReportWindow.h"
#include "game/ui/screens/StarMapScreen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

namespace combatreportapp {

void Shoot(Application& application, const char* name)
{
    for (int i = 0; i < 3; ++i)
        application.RunFrame();
    if (const char* shots = std::getenv("QV_TEST_SHOTS"))
        if (DrawDevice* device = application.GetDrawDevice())
            device->SaveBackBufferToTGA(0, (std::string(shots) + "/" + name + ".tga").c_str(), false);
}

const StrategyPlayer* FindNonPlayerSide(const StrategyClient& client)
{
    for (int32_t i = 0; i < client.GetPlayerCount(); ++i)
        if (const StrategyPlayer* player = client.GetPlayerAt(i); player && player->IsNPC())
            return player;
    return nullptr;
}

CombatPlayerStatus Record(const StrategyPlayer* player, uint16_t destroyers, uint16_t cruisers,
                          uint16_t dreadnoughts, int32_t allyMask = 0)
{
    CombatPlayerStatus status;
    status.m_PlayerId = player ? static_cast<int32_t>(player->GetID()) : 987654;
    status.m_AllyMask = allyMask;
    status.m_Ships[0] = destroyers;
    status.m_Ships[1] = cruisers;
    status.m_Ships[2] = dreadnoughts;
    return status;
}

CombatDesignStats Design(const char* name, int32_t shipClass, int32_t ships, int32_t lost, int32_t given,
                         int32_t taken)
{
    CombatDesignStats design;
    design.m_Name = name;
    design.m_ShipClass = shipClass;
    design.m_Ships = ships;
    design.m_Lost = lost;
    design.m_ShipDamage = given;
    design.m_DamageTaken = taken;
    return design;
}

// Files the battle as the turn's processing does: the record with the
// client, the event in the local player's log.
void FileBattle(StrategyClient& client, std::unique_ptr<CombatDescriptor> battle, int32_t systemId,
                const std::string& title)
{
    PlayerEvent event;
    event.m_Description = title;
    event.m_Message = "The fleets met over the home world.";
    event.m_Image = "EVENT_COMBAT_OBSERVED";
    event.m_Location = systemId;
    event.m_CombatId = battle->m_CombatId;
    client.GetLocalPlayer()->m_Events.AddEvent(client.GetCurrentTurn(), event);
    client.AddCombatReport(std::move(battle));
}

} // namespace combatreportapp

using namespace combatreportapp;

TEST(CombatReportAppTest, ABattleAtHomeOpensItsReportWithAlliesEnemiesAndWeapons)
{
    qvtest::WithSinglePlayerGame("Reporter", [](Application& application, StarMapScreen& screen,
                                                StrategyClient& client) {
        const StrategyPlayer* local = client.GetLocalPlayer();
        const StrategyPlayer* npc = FindNonPlayerSide(client);
        StarSystem* home = screen.GetSelectedSystem();
        ASSERT_TRUE(local && npc && home);
        const int32_t systemId = static_cast<int32_t>(home->GetID());

        auto battle = std::make_unique<CombatDescriptor>();
        battle->m_CombatId = 7001;
        battle->m_SystemId = systemId;
        CombatPlayerStatus own = Record(local, 2, 1, 0);
        own.m_Designs = {Design("Lancer", 0, 2, 1, 1500, 300), Design("Warden", 1, 1, 0, 12000, 4500)};
        own.m_SectionLosses[0] = 1;
        own.m_SectionLosses[2] = 2;
        battle->m_Players = {own, Record(npc, 1, 0, 0), Record(nullptr, 5, 5, 5), Record(npc, 3, 0, 2)};
        CombatWeaponStats laser;
        laser.m_Weapon = "las_red";
        laser.m_ShipDamage = 13500;
        CombatWeaponStats gone;
        gone.m_Weapon = "no_such_weapon";
        gone.m_ShipDamage = 40;
        battle->m_Weapons = {laser, gone};
        FileBattle(client, std::move(battle), systemId, "Battle at home");

        // The battle's turn report reaches the main screen.
        TurnReportEventRecord results;
        TurnReportEncounter fought;
        fought.m_SystemID = static_cast<uint32_t>(systemId);
        fought.m_CombatId = 7001;
        results.m_Encounters.push_back(fought);
        screen.OnTurnResults(results);
        CombatReportWindow* window = screen.GetCombatReportWindow();
        ASSERT_NE(window, nullptr);
        qvtest::RunFrames(application, 3);
        CombatReportBody& body = window->GetBody();
        EXPECT_EQ(window->GetRecordId(), 7001);
        EXPECT_EQ(window->GetTitle().GetText(), "Battle at home");
        ASSERT_EQ(body.GetAllies().size(), 1u);
        EXPECT_EQ(body.GetAllies()[0]->GetPlayer(), local);
        EXPECT_EQ(body.GetAllies()[0]->GetSummary().GetText(), "DE: 2  CR: 1");
        EXPECT_EQ(body.GetAllies()[0]->GetColumn(0).GetText(),
                  std::string(Localize("@COMBATREPORT_SHIPS_NAME")) + "\nDE Lancer\nCR Warden\n");
        EXPECT_EQ(body.GetAllies()[0]->GetColumn(3).GetText(),
                  std::string(Localize("@COMBATREPORT_SHIPS_DAMGIVEN")) + "\n1,500\n12,000\n");
        EXPECT_EQ(std::count(body.GetAllies()[0]->GetLostSections().GetText().begin(),
                             body.GetAllies()[0]->GetLostSections().GetText().end(), '\n'),
                  1)
            << "two lost-section lines";
        ASSERT_EQ(body.GetEnemies().size(), 1u) << "the pooled side is one section, the unknown player none";
        EXPECT_EQ(body.GetEnemies()[0]->GetPlayer(), npc);
        EXPECT_EQ(body.GetEnemies()[0]->GetStatus().m_Ships[0], 4);
        EXPECT_EQ(body.GetEnemies()[0]->GetSummary().GetText(), "DE: 4  DN: 2");
        EXPECT_TRUE(body.GetEnemies()[0]->GetColumn(0).GetText().empty()) << "no ship type reports";
        ASSERT_EQ(body.GetWeaponRows().size(), 1u) << "the weapon that no longer exists is left out";
        EXPECT_EQ(body.GetWeaponRows()[0]->GetCount().GetText(), "13,500");
        EXPECT_FALSE(body.GetWeaponRows()[0]->GetWeaponName().empty());
        EXPECT_GE(body.GetWeaponColumnWidth(), CombatReportBody::kMinWeaponColumn);
        // The window fits the screen.
        const Rect& shown = window->GetRect();
        EXPECT_GE(shown.x, screen.GetRect().x);
        EXPECT_LE(shown.y + shown.height, screen.GetRect().y + screen.GetRect().height);
        EXPECT_FALSE(window->GetView().IsScrollBarShown()) << "a short report needs no bar";
        EXPECT_EQ(window->GetView().GetScrollBar().GetPosition(), 0);
        Shoot(application, "combatreport");

        // A cramped window scrolls; a narrow body keeps one weapon column.
        window->SetRect(Rect{shown.x, shown.y, shown.width, 260});
        window->GetView().Layout();
        EXPECT_TRUE(window->GetView().IsScrollBarShown());
        Shoot(application, "combatreport_scrolled");
        body.LayoutContent(Rect{0, 0, 50, 100});
        EXPECT_EQ(body.GetWeaponColumns(), 1);

        // A second battle there without own ships: the player's record says so;
        // the allied non-player record stands under the allies.
        auto empty = std::make_unique<CombatDescriptor>();
        empty->m_CombatId = 7002;
        empty->m_SystemId = systemId;
        empty->m_Players = {Record(local, 0, 0, 0), Record(npc, 1, 0, 0, 1 << local->GetPlayerIndex())};
        FileBattle(client, std::move(empty), systemId, "Second battle");
        screen.ToggleCombatReport(systemId, 1);
        window = screen.GetCombatReportWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->GetRecordId(), 7002);
        ASSERT_EQ(window->GetBody().GetAllies().size(), 2u);
        EXPECT_EQ(window->GetBody().GetAllies()[0]->GetSummary().GetText(),
                  Localize("@COMBATREPORT_NOSHIPS"));
        EXPECT_TRUE(window->GetBody().GetEnemies().empty());
        EXPECT_TRUE(window->GetBody().GetWeaponRows().empty());

        // The shown battle's report button closes it; Close does too.
        screen.ToggleCombatReport(systemId, 1);
        EXPECT_EQ(screen.GetCombatReportWindow(), nullptr);
        screen.ToggleCombatReport(systemId, 0);
        window = screen.GetCombatReportWindow();
        ASSERT_NE(window, nullptr);
        qvtest::RunFrames(application, 2);
        qvtest::ClickPanel(application, window->GetCloseButton());
        EXPECT_EQ(screen.GetCombatReportWindow(), nullptr);
        qvtest::RunFrames(application, 2);

        // A bad index changes nothing.
        screen.OpenCombatReport(systemId, 5);
        EXPECT_EQ(screen.GetCombatReportWindow(), nullptr);
    });
}

// The script API's builders over a real game: a strategy server with a Human
// and a Varu player, a strategy client for each, and a game script state.
// Designs, alliances, fleets and transfers are built call by call and carried
// out on the server or as orders of the client on top of the stack.
#include "game/script/ScriptBuilders.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptState.h"
#include "engine/core/StringTable.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/script/APIContext.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/MapGenParams.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ScriptGameSetup.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

extern "C" {
#include <lauxlib.h>
#include <lua.h>
}

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Exercises the script builders, which assemble a design, alliance, fleet or transfer over several
// calls and carry it out on the last one. A Begin call opens a pending state in APIContext, the
// calls after it fill that state, and the End or Submit call uses it and clears it. The sv_ calls
// find their server through the source registered with APIContext, while the cl_ calls act for the
// client on top of the script client stack. Both are process-wide, so the fixture sets them up
// before a test and takes them down after it.
StrategyServer* s_pBuilderServer = nullptr;

// SetServerSource takes this as a plain callback, which has no access to the fixture, so it reads
// the server from the global. It yields null once TearDown has reset the pointer.
StrategyServer* BuilderServer()
{
    return s_pBuilderServer;
}

// Compares pointers, not contents: an equal design elsewhere does not count, which is what lets
// the tests tell the listed designs from the hidden ones.
bool Holds(const std::vector<ShipDesign*>& list, const ShipDesign* design)
{
    return std::find(list.begin(), list.end(), design) != list.end();
}

// Gives each test its own server, clients and Lua state, so designs, fleets and alliances made by
// one test cannot change the names, counts or free numbers another expects.
class ScriptBuilders : public ::testing::Test {
protected:
    // The order matters: the API is installed before the Lua state is created, and the server must
    // have its game before the clients join it. A failed ASSERT leaves this method at once, but
    // GoogleTest still runs TearDown, which therefore has to cope with a half-built fixture.
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        ScriptClientStack::Clear();
        InstallGameScriptApi();
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        s_pBuilderServer = m_pServer.get();
        APIContext::SetServerSource(BuilderServer);
        ASSERT_TRUE(m_State.CreateSandboxed());
        // The shield that the test hulls carry built in, known on both sides.
        const MasterTechTree* master = GameDefinitions::GetCurrent()->GetMasterTechTree();
        for (StrategyPlayer* player :
             {static_cast<StrategyPlayer*>(Player(0)), m_Clients[0]->GetLocalPlayer()})
            player->GetTechTree()->AcquireTech(master->FindTech("SLD_MkOne"), true, true);
    }
    // Pending builder states go first, while the server, the clients and the Lua state still
    // exist. The server and clients are members and are destroyed after this method, so the global
    // pointer and the stack must let go of them here.
    void TearDown() override
    {
        APIContext::ClearStates();
        m_State.Close();
        ScriptState::SetGameStateSetup(nullptr);
        APIContext::SetServerSource(nullptr);
        s_pBuilderServer = nullptr;
        // A test that stops on a failed ASSERT between PushScriptClient and PopScriptClient leaves
        // its client on the stack; clearing it keeps a pointer to a destroyed client from reaching
        // the next test.
        ScriptClientStack::Clear();
        SetConsoleVerbosity(m_Verbosity);
    }

    // Runs the chunk; its first result as text, or "error: <message>".
    std::string Run(const std::string& chunk)
    {
        lua_State* state = m_State.Get();
        // The stack height is restored at the end whatever the chunk left behind, so repeated
        // calls on one state do not pile up values. Globals set by a chunk do survive into the
        // next call.
        const int top = lua_gettop(state);
        std::string result;
        // When loading fails, the short circuit skips the call, and the message is on top of the
        // stack just as it is after a failed call. One result is requested, so a chunk that
        // returns nothing is padded to nil.
        if (luaL_loadstring(state, chunk.c_str()) != 0 || lua_pcall(state, 0, 1, 0) != 0)
            result = std::string("error: ") + lua_tostring(state, -1);
        else
            result = lua_isnil(state, -1) ? "nil" : lua_tostring(state, -1);
        lua_settop(state, top);
        return result;
    }

    ServerPlayer* Player(int32_t index) { return m_pServer->GetServerPlayer(index); }

    // A three-section destroyer of the player's, built on the server.
    ShipDesign* EndDestroyer(int32_t player, const char* name, bool hidden = false)
    {
        // The section types are spelled in three different letter cases on purpose, so each use of
        // this helper also checks that their parsing ignores case. A null name skips the naming
        // call and leaves the design to its generated name.
        sv_Player handle(Player(player));
        sv_BeginDesign(&handle);
        if (name)
            sv_DesignSetName(name);
        sv_DesignSetSection("command", "DECommand");
        sv_DesignSetSection("MISSION", "DEArmor");
        sv_DesignSetSection("Engine", "DEFission");
        sv_DesignSetHidden(hidden);
        return sv_EndDesign().Get();
    }

    // A server fleet of the player's at the system with one ship of the design.
    StarFleet* ServerFleetAt(int32_t player, StarSystem* system, ShipDesign* design)
    {
        // Builds the fleet directly on the server rather than through the script fleet builder, so
        // the transfer test does not depend on that builder. The fleet takes ownership of the ship
        // through the unique_ptr.
        StarFleet* fleet =
            m_pServer->CreateFleet(m_pServer->NextObjectID(), Player(player), system->GetPosition(), nullptr);
        system->AddFleet(fleet);
        fleet->AddShip(std::unique_ptr<StarShip>(
            m_pServer->CreateShip(m_pServer->NextObjectID(), Player(player), design)));
        return fleet;
    }

    // Declared ahead of the clients so that it outlives them: members are destroyed in reverse
    // order, the Lua state before the clients and the clients before the server.
    std::unique_ptr<StrategyServer> m_pServer;
    std::vector<std::unique_ptr<StrategyClient>> m_Clients;
    ScriptState m_State;
    // The starting value matters when SetUp fails before it reads the real level, since TearDown
    // writes this field back in any case.
    unsigned m_Verbosity = 2;
};

TEST_F(ScriptBuilders, IdenticalServerDesignsTakeMarksAndHiddenOnesGoToTheHiddenList)
{
    ServerPlayer* owner = Player(0);
    // Counted beforehand so the check does not depend on how many designs the player starts with.
    const size_t listed = owner->m_Designs.size();
    const std::vector<std::string> expected = {"Lancer", "Lancer Mk 2", "Lancer Mk 3"};
    // The same name is passed in each round; the builder adds the mark. The first keeps the plain
    // name, the second becomes Mk 2 and the third Mk 3.
    for (const std::string& name : expected) {
        ShipDesign* design = EndDestroyer(0, "Lancer");
        ASSERT_NE(design, nullptr);
        EXPECT_EQ(design->m_Blueprint.m_Name, name);
        EXPECT_EQ(design->m_pOwner, owner);
        EXPECT_EQ(design->GetShipClass(), 0);
        EXPECT_EQ(design->Validate(), VR_OK);
        EXPECT_TRUE(Holds(owner->m_Designs, design));
        EXPECT_NE(
            std::find(m_pServer->GetDesignIds().begin(), m_pServer->GetDesignIds().end(), design->GetID()),
            m_pServer->GetDesignIds().end());
    }
    EXPECT_EQ(owner->m_Designs.size(), listed + 3);
    EXPECT_EQ(APIContext::GetShipDesignState(), nullptr);

    // A name's own mark counts: "Lancer Mk 7" stays 7, the next is 8.
    EXPECT_EQ(EndDestroyer(0, "Lancer Mk 7")->m_Blueprint.m_Name, "Lancer Mk 7");
    // The next mark is one above the highest in use, not the first gap: with 2, 3 and 7 taken the
    // result is 8, not 4. Names are matched without regard to case, yet the new design keeps the
    // caller's spelling.
    EXPECT_EQ(EndDestroyer(0, "lancer")->m_Blueprint.m_Name, "lancer Mk 8");

    ShipDesign* hidden = EndDestroyer(0, "Shade", true);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(Holds(owner->m_LegacyDesigns, hidden));
    EXPECT_FALSE(Holds(owner->m_Designs, hidden));

    // Without a name the design gets the generated one.
    ShipDesign* unnamed = EndDestroyer(0, nullptr);
    EXPECT_FALSE(unnamed->m_Blueprint.m_Name.empty());
    // Nothing pending, or no server: no design.
    EXPECT_EQ(sv_EndDesign().Get(), nullptr);
    // From here on the test has no server, so calls that need one have to come before this line.
    APIContext::SetServerSource(nullptr);
    sv_Player handle(nullptr);
    sv_BeginDesign(&handle);
    EXPECT_EQ(APIContext::GetShipDesignState(), nullptr);
}

TEST_F(ScriptBuilders, SectionsOptionsAndWeaponsFillTheSpecByTheirRules)
{
    sv_Player handle(Player(0));
    sv_BeginDesign(&handle);
    ShipDesignState* state = APIContext::GetShipDesignState();
    ASSERT_NE(state, nullptr);
    // The class is -1 while no section is set; the first section decides it.
    EXPECT_EQ(state->m_Blueprint.GetShipClass(), -1);
    sv_DesignSetSection("Mission", "DEArmor");
    EXPECT_EQ(state->m_Blueprint.GetShipClass(), 0);

    // A type that does not parse changes nothing, but a bad name is reported.
    {
        modeltest::LogCapture log(2);
        sv_DesignSetSection("Hull", "NoSuchSection");
        EXPECT_NE(log.Warnings().find("Can't find ship section in dictionary."), std::string::npos);
    }
    EXPECT_TRUE(state->m_Blueprint.m_Sections[SECTION_MISSION].IsUsed());

    // Three calls leave one option: the second repeats the first in another case and the third
    // names no known tech. What is stored is the tech's own spelling, not the caller's.
    sv_DesignAddOption("mission", "ind_refcoat");
    sv_DesignAddOption("Mission", "IND_REFCOAT");
    sv_DesignAddOption("Mission", "NoSuchTech");
    ASSERT_EQ(state->m_Blueprint.m_Sections[SECTION_MISSION].m_Options.size(), 1u);
    EXPECT_EQ(state->m_Blueprint.m_Sections[SECTION_MISSION].m_Options[0], "IND_RefCoat");

    // An unknown turret size changes nothing; "small" fills defaults first.
    const Weapon* laser =
        GameDefinitions::GetCurrent()->GetWeaponDictionary()->FindWeapon("Weapons/las_red.weapon");
    ASSERT_NE(laser, nullptr);
    sv_DesignReplaceWeapons("Mission", "huge", laser->m_Name.c_str());
    EXPECT_TRUE(state->m_Blueprint.m_Sections[SECTION_MISSION].m_GunBanks.empty());
    // Filling happens in two steps, defaults for the banks and then the named weapon for the banks
    // of the given size. Hence each bank must hold some weapon, but only the first is checked to
    // be the laser. The design is left pending here and dropped by TearDown.
    sv_DesignReplaceWeapons("Mission", "SMALL", laser->m_Name.c_str());
    const std::vector<GunBank>& banks = state->m_Blueprint.m_Sections[SECTION_MISSION].m_GunBanks;
    ASSERT_FALSE(banks.empty());
    for (const GunBank& bank : banks)
        EXPECT_NE(bank.m_WeaponId, 0);
    EXPECT_EQ(banks[0].m_WeaponId, laser->m_Number);
    EXPECT_EQ(banks[0].m_WeaponName, laser->m_FilePath);
}

TEST_F(ScriptBuilders, AnIgnoredCodeSilencesTheWarningAndTheDesignStays)
{
    // The round without the ignore call runs first, so its warning cannot be missing because of a
    // code ignored in the other round.
    for (const bool ignore : {false, true}) {
        modeltest::LogCapture log(2);
        sv_Player handle(Player(0));
        sv_BeginDesign(&handle);
        sv_DesignSetSection("Mission", "DEDefencePlatform");
        // Banks filled for a command section, then the section taken away.
        sv_DesignSetSection("Command", "DECommand");
        const Weapon* laser =
            GameDefinitions::GetCurrent()->GetWeaponDictionary()->FindWeapon("Weapons/las_red.weapon");
        sv_DesignReplaceWeapons("Command", "small", laser->m_Name.c_str());
        sv_DesignSetSection("Command", "");
        if (ignore)
            sv_DesignIgnoreError(10);
        ShipDesign* design = sv_EndDesign().Get();
        ASSERT_NE(design, nullptr);
        // Ignoring a code changes only the log. The design fails validation in both rounds and is
        // still added to the player's list.
        EXPECT_EQ(design->Validate(), VR_MISMATCHEDGUNBANKS);
        EXPECT_TRUE(Holds(Player(0)->m_Designs, design));
        const bool warned =
            log.Warnings().find("not valid.  Error VR_MISMATCHEDGUNBANKS.") != std::string::npos;
        EXPECT_EQ(warned, !ignore);
    }
}

TEST_F(ScriptBuilders, ClientScriptsSubmitDesignsAsOrdersUntilTheTurnEnds)
{
    StrategyClient& client = *m_Clients[0];
    // The client builder works for the client on top of this stack, so the push has to come before
    // the first chunk.
    PushScriptClient(&client);
    // The served game waits for the first turn's orders: open them.
    client.GetLocalPlayer()->m_Status = 0;
    ASSERT_FALSE(client.HasEndedTurn());
    // A nil base starts from an empty design. The handle is kept in the global pike because the
    // later chunks use it as their base.
    EXPECT_EQ(Run("cl_BeginDesign(nil, false)\n"
                  "cl_DesignSetName('Pike')\n"
                  "cl_DesignSetSection('Command', 'DECommand')\n"
                  "cl_DesignSetSection('Mission', 'DEArmor')\n"
                  "cl_DesignSetSection('Engine', 'DEFission')\n"
                  "pike = cl_SubmitDesign()\n"
                  "return cl_GetDesignName(pike)"),
              "Pike");
    // A copy of a base design submitted at once: the same blueprint, a new mark.
    EXPECT_EQ(Run("cl_BeginDesign(pike, true)\n"
                  "return cl_GetDesignName(cl_SubmitDesign())"),
              "Pike Mk 2");
    const std::vector<ShipDesign*>& designs = client.GetLocalPlayer()->m_Designs;
    ASSERT_GE(designs.size(), 2u);
    // New designs are appended, so the copy is last and its base directly before it. The second
    // argument of cl_BeginDesign shows up as m_bComputerDesign, true for the copy and false for
    // the base.
    const ShipDesign* copy = designs.back();
    const ShipDesign* base = designs[designs.size() - 2];
    EXPECT_TRUE(copy->m_Blueprint.m_bComputerDesign);
    EXPECT_FALSE(base->m_Blueprint.m_bComputerDesign);
    EXPECT_TRUE(copy->m_Blueprint.m_Sections[SECTION_MISSION].m_Key ==
                base->m_Blueprint.m_Sections[SECTION_MISSION].m_Key);

    // Once the turn is ended the client builder does nothing.
    client.GetLocalPlayer()->m_Status = 4;
    // cl_ShipDesign() makes an empty handle, so equality means that nothing was submitted. The
    // tostring is needed because Run reads its result with lua_tostring, which converts only
    // strings and numbers.
    EXPECT_EQ(Run("cl_BeginDesign(pike, false)\nreturn tostring(cl_SubmitDesign() == cl_ShipDesign())"),
              "true");
    EXPECT_EQ(APIContext::GetShipDesignState(), nullptr);
    PopScriptClient();
}

TEST_F(ScriptBuilders, AlliancesTakeTheFreeNumberAndLeaveRelationsSymmetric)
{
    StrategyPlayer* first = Player(0);
    StrategyPlayer* second = Player(1);
    // Wipes any alliance the game setup assigned, so that the numbering below starts from 0.
    for (int32_t i = 0; i < m_pServer->GetPlayerCount(); ++i)
        m_pServer->GetPlayerAt(i)->m_Team = AllianceState();
    EXPECT_EQ(NextFreeAllianceID(), 0);
    first->m_Team.m_AllianceId = 0;
    second->m_Team.m_AllianceId = 2;
    // The lowest unused number wins: with 0 and 2 taken it is 1, not 3.
    EXPECT_EQ(NextFreeAllianceID(), 1);

    sv_BeginAlliance();
    // The number is chosen when the alliance is begun, not when it is ended.
    EXPECT_EQ(APIContext::GetAllianceState()->m_AllianceId, 1);
    // Without members nothing changes.
    sv_EndAlliance();
    EXPECT_EQ(first->m_Team.m_AllianceId, 0);
    EXPECT_EQ(APIContext::GetAllianceState(), nullptr);

    sv_Player a(Player(0));
    sv_Player b(Player(1));
    sv_BeginAlliance();
    sv_AllianceAddPlayer(&a);
    sv_AllianceAddPlayer(&b);
    sv_EndAlliance();
    EXPECT_EQ(first->m_Team.m_AllianceId, 1);
    EXPECT_EQ(second->m_Team.m_AllianceId, 1);
    // The mask has one bit per player: players 0 and 1 give 1 + 2 = 3, so a member's own bit is
    // included.
    EXPECT_EQ(first->m_Team.m_AllianceMask, 3u);
    EXPECT_EQ(first->RelationTo(second), AL_ALLIANCE);
    EXPECT_EQ(second->RelationTo(first), AL_ALLIANCE);
    EXPECT_EQ(second->m_Team.m_NonAggressionMask, 0u);

    // The first player alone in a new alliance: the second lets go of it.
    sv_BeginAlliance();
    sv_AllianceAddPlayer(&a);
    sv_EndAlliance();
    EXPECT_EQ(first->m_Team.m_AllianceMask, 1u);
    // Leaving has to be cleared on both sides. If the second player kept bit 0, it would still
    // count the first as an ally while the first no longer did so in return.
    EXPECT_EQ(second->m_Team.m_AllianceMask & 1u, 0u);
    EXPECT_EQ(second->RelationTo(first), AL_ENEMY);
    EXPECT_EQ(first->RelationTo(second), AL_ENEMY);
}

TEST_F(ScriptBuilders, FleetsPlaceOrdinaryShipsAndPlatformsApart)
{
    ShipDesign* destroyer = EndDestroyer(0, "Lancer");
    sv_Player owner(Player(0));
    sv_BeginDesign(&owner);
    sv_DesignSetSection("Mission", "DEDefencePlatform");
    ShipDesign* platform = sv_EndDesign().Get();
    ASSERT_NE(destroyer, nullptr);
    ASSERT_NE(platform, nullptr);
    // Confirms that the section made this a platform; the rest of the test relies on the two
    // designs being placed differently.
    ASSERT_TRUE(platform->m_bDefencePlatform);
    sv_ShipDesign ordinaryDesign(destroyer);
    sv_ShipDesign platformDesign(platform);

    // Without a system the fleet is put at the origin and belongs to no system. A name starting
    // with '@' is looked up in the string table.
    sv_BeginFleet(&owner, nullptr, "@FLEETNAME_FREIGHTERS");
    sv_FleetCreateShip(&ordinaryDesign);
    StarFleet* fleet = sv_EndFleet().Get();
    ASSERT_NE(fleet, nullptr);
    EXPECT_EQ(fleet->GetShipCount(), 1);
    EXPECT_EQ(fleet->GetPosition().x, 0.0f);
    EXPECT_EQ(fleet->GetLocationSystem(), nullptr);
    EXPECT_EQ(fleet->m_Name, Localize("@FLEETNAME_FREIGHTERS"));
    // Guards the check above, which would also pass if the lookup had simply handed the key back.
    EXPECT_NE(fleet->m_Name[0], '@');

    // Only a platform, in deep space: no fleet.
    const int32_t fleets = m_pServer->GetFleetCount();
    sv_BeginFleetDeepSpace(&owner, "Far", 5, 6, 7);
    sv_FleetCreateShip(&platformDesign);
    EXPECT_EQ(sv_EndFleet().Get(), nullptr);
    // The fleet count shows that the refused platform did not leave an empty fleet behind.
    EXPECT_EQ(m_pServer->GetFleetCount(), fleets);

    // At a system: the ordinary ship in a new fleet there, the platform in the
    // system's defences.
    auto* system = dynamic_cast<ServerSystem*>(m_pServer->GetStarSystem(3));
    ASSERT_NE(system, nullptr);
    sv_System at(system);
    sv_BeginFleet(&owner, &at, "Guard");
    sv_FleetCreateShip(&platformDesign);
    sv_FleetCreateShip(&ordinaryDesign);
    StarFleet* guard = sv_EndFleet().Get();
    ASSERT_NE(guard, nullptr);
    // Two ships were requested but the fleet holds one, because the platform went to the system's
    // defences.
    EXPECT_EQ(guard->GetShipCount(), 1);
    EXPECT_EQ(guard->m_Name, "Guard");
    EXPECT_EQ(dynamic_cast<StarSystem*>(guard->GetLocationSystem()), system);
    sv_BeginFleet(&owner, &at, "Only platforms");
    sv_FleetCreateShip(&platformDesign);
    EXPECT_EQ(sv_EndFleet().Get(), nullptr);
    int32_t platforms = 0;
    // Searches all fleets, since the builder does not return the one that holds the platforms. The
    // expected 2 are one from "Guard" and one from "Only platforms"; the deep space attempt added
    // none. Empty fleet slots are skipped by the null test.
    for (int32_t f = 0; f < m_pServer->GetFleetCount(); ++f) {
        const StarFleet* each = m_pServer->GetStarFleet(f);
        for (int32_t s = 0; each && s < each->GetShipCount(); ++s)
            if (each->GetShip(s)->m_pDesign == platform)
                ++platforms;
    }
    EXPECT_EQ(platforms, 2);
    // Without a pending fleet: nothing.
    EXPECT_EQ(sv_EndFleet().Get(), nullptr);
}

TEST_F(ScriptBuilders, TransfersMoveAllShipsOrNone)
{
    ShipDesign* destroyer = EndDestroyer(0, "Lancer");
    StarFleet* here = ServerFleetAt(0, m_pServer->GetStarSystem(1), destroyer);
    StarFleet* there = ServerFleetAt(0, m_pServer->GetStarSystem(2), destroyer);
    StarFleet* alsoHere = ServerFleetAt(0, m_pServer->GetStarSystem(1), destroyer);
    sv_Player owner(Player(0));
    sv_Ship first(here->GetShip(0));
    sv_Ship far(there->GetShip(0));
    sv_Ship near(alsoHere->GetShip(0));

    // The ids are taken before the transfer so the fleets can be looked up again afterwards,
    // without first reading through pointers that a wrongly performed transfer might have left
    // dangling.
    const uint32_t hereId = here->GetID();
    const uint32_t thereId = there->GetID();
    EXPECT_EQ(sv_SubmitTransfer().Get(), nullptr);
    {
        modeltest::LogCapture log(2);
        sv_BeginTransfer(&owner, nullptr);
        sv_TransferShip(&first);
        sv_TransferShip(&far);
        // The first ship fixes the location of the transfer. The second stands at another system
        // and does not change it, and its presence makes the whole transfer fail, so the first
        // ship stays where it was too.
        EXPECT_EQ(APIContext::GetShipTransferState()->m_LocationId, m_pServer->GetStarSystem(1)->GetID());
        EXPECT_EQ(sv_SubmitTransfer().Get(), nullptr);
    }
    ASSERT_EQ(m_pServer->LookupObject<StarFleet>(hereId), here);
    ASSERT_EQ(m_pServer->LookupObject<StarFleet>(thereId), there);
    EXPECT_EQ(here->GetShipCount(), 1);
    EXPECT_EQ(there->GetShipCount(), 1);

    sv_Fleet into(here);
    sv_BeginTransfer(&owner, &into);
    sv_TransferShip(&near);
    // With a target fleet given, the ships join it and the same fleet is returned: 1 ship plus 1
    // makes 2. The source fleet is not touched again after this.
    EXPECT_EQ(sv_SubmitTransfer().Get(), here);
    EXPECT_EQ(here->GetShipCount(), 2);
}

TEST_F(ScriptBuilders, AGameSetupKeepsTheLastMapRecord)
{
    MapGenParams record;
    // Refused because no game setup is open yet.
    EXPECT_FALSE(sv_AddMapGenImpl(record));
    ASSERT_TRUE(sv_BeginGameSetupImpl(m_pServer.get()));
    record.SetSeed(11);
    EXPECT_TRUE(sv_AddMapGenImpl(record));
    record.SetSeed(12);
    EXPECT_TRUE(sv_AddMapGenImpl(record));
    ASSERT_NE(GetScriptGameSetup(), nullptr);
    // The second record replaces the first, so the seed is 12 and not 11.
    EXPECT_EQ(GetScriptGameSetup()->GetSeed(), 12);
    sv_EndGameSetupImpl();
    EXPECT_EQ(GetScriptGameSetup(), nullptr);
}

} // namespace

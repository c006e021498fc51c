// What players learn by seeing the others' ships: the designs list with its
// twenty-per-owner limit and the designs it introduces to and releases from
// the observer's client, the weapons and technologies a new design shows,
// the ships that are never studied, and the sightings of a battle through
// the server's own result application.
#include "ShipActionWorld.h"

#include "engine/core/Log.h"
#include "game/defs/GameEnums.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/GameSetupParams.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/TurnEncounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using servertest::ShipActionWorld;

// Players 0 to 2 are people, player 3 the non-player side.
class ObservedShips : public ::testing::Test {
protected:
    // Turn 3 set here is the first-sighting turn that later checks expect in m_FirstTurn, for
    // instance after a design is seen again on turn 9. A test that needs another turn calls
    // SetCurrentTurn itself before the sighting.
    void SetUp() override
    {
        // The old level has to be read before it is set to 0, because TearDown puts this value
        // back for the tests that run later in the same process.
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(0);
        m_World.Player(3).m_bNPC = true;
        Server().SetCurrentTurn(3);
    }
    void TearDown() override { SetConsoleVerbosity(m_Verbosity); }

    StrategyServer& Server() { return m_World.m_Server; }
    StrategyPlayer& Player(int32_t i) { return m_World.Player(i); }

    // Leaves sections, weapons and the technology mask alone, so a test that cares about them must
    // fill them in before the first ObserveShip, which is when a new design's weapons and
    // technologies are noted.
    ShipDesign* MakeDesign(int32_t owner, uint32_t abilities = 0)
    {
        ShipDesign* design = Server().CreateDesign(Server().NextObjectID());
        design->m_pOwner = &Player(owner);
        design->m_ShipClass = SHIPCLASS_DESTROYER;
        design->m_AbilityFlags = abilities;
        return design;
    }
    // A ship of the design's owner in a fleet of its own at system 0.
    StarShip* ShipOf(ShipDesign* design)
    {
        // The fleet belongs to the design's owner, so fleet and design agree on the player. A test
        // that wants a captured ship changes the ship's m_pOwner afterwards.
        StarFleet* fleet = m_World.AddFleet(design->m_pOwner->GetPlayerIndex(), 0);
        return m_World.AddShip(fleet, design);
    }
    // Keeps the order of the observer's list, least recently seen first, so comparing the result
    // with a vector checks the order of sightings as well as their presence.
    std::vector<int32_t> ObservedIds(int32_t observer)
    {
        std::vector<int32_t> ids;
        for (const ObservedDesign& entry : Player(observer).m_ObservedDesigns)
            ids.push_back(entry.m_DesignId);
        return ids;
    }
    // Both queues are indexed by the player's index and not by its object id. They hold design ids
    // until a synchronisation of that player turns them into events.
    std::vector<uint32_t>& Introduced(int32_t observer) { return Server().m_DesignsToIntroduce[observer]; }
    std::vector<uint32_t>& Released(int32_t observer) { return Server().m_DesignsToRelease[observer]; }

    ShipActionWorld m_World{4, 2};
    unsigned m_Verbosity = 2;
};

// The limit is counted per owner, so the list as a whole may hold more than twenty entries. The
// test fills player 1's share exactly, then adds one more design on a later turn.
TEST_F(ObservedShips, TwentyOneDesignsOfOneOwnerKeepTheTwentyNewest)
{
    std::vector<ShipDesign*> designs;
    std::vector<StarShip*> ships;
    for (int32_t i = 0; i < 21; ++i) {
        designs.push_back(MakeDesign(1));
        ships.push_back(ShipOf(designs.back()));
    }
    // Player 2's designs and the observer's own do not count against player 1's.
    StarShip* other = ShipOf(MakeDesign(2));
    StarShip* own = ShipOf(MakeDesign(0));
    Server().ObserveShip(&Player(0), other);
    Server().ObserveShip(&Player(0), own);
    for (int32_t i = 0; i < 20; ++i)
        Server().ObserveShip(&Player(0), ships[static_cast<size_t>(i)]);
    // 22 is player 1's 20 designs plus one of player 2 and one of the observer. No owner is above
    // twenty yet, so nothing has been released.
    EXPECT_EQ(Player(0).m_ObservedDesigns.size(), 22u);
    EXPECT_TRUE(Released(0).empty());

    Server().SetCurrentTurn(5);
    // This is player 1's 21st design: one entry is added and designs[0], that owner's least
    // recently seen, goes. The size therefore stays at 22, and the two older entries of the other
    // owners are untouched.
    Server().ObserveShip(&Player(0), ships[20]);
    const std::vector<int32_t> ids = ObservedIds(0);
    ASSERT_EQ(ids.size(), 22u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), static_cast<int32_t>(designs[0]->GetID())), 0);
    EXPECT_EQ(ids.back(), static_cast<int32_t>(designs[20]->GetID()));
    EXPECT_EQ(Released(0), std::vector<uint32_t>{designs[0]->GetID()});
    // Every foreign design was introduced once; the own one never.
    EXPECT_EQ(Introduced(0).size(), 22u);
    // The 22 introductions are player 1's 21 designs plus player 2's one. They match the length of
    // the list only by chance: designs[0] is still in this queue although it was dropped, and the
    // observer's own design is on the list but not here.
    EXPECT_EQ(std::count(Introduced(0).begin(), Introduced(0).end(), own->m_pDesign->GetID()), 0);

    // Seeing a design again moves it last and updates its last turn only.
    Server().SetCurrentTurn(9);
    Server().ObserveShip(&Player(0), other);
    // The entry is found at the back because a repeated sighting moves it there. That also makes
    // it the last of its owner's entries to be dropped.
    const ObservedDesign& seenAgain = Player(0).m_ObservedDesigns.back();
    EXPECT_EQ(seenAgain.m_DesignId, static_cast<int32_t>(other->m_pDesign->GetID()));
    EXPECT_EQ(seenAgain.m_OwnerId, static_cast<int32_t>(Player(2).GetID()));
    // The move must carry the old entry along: a fresh one would show 9 as its first turn and
    // would add a 23rd introduction.
    EXPECT_EQ(seenAgain.m_FirstTurn, 3);
    EXPECT_EQ(seenAgain.m_LastTurn, 9);
    EXPECT_EQ(Introduced(0).size(), 22u);
    EXPECT_EQ(Player(0).m_ObservedDesigns.size(), 22u);
}

// The oldest of 21 designs of player 1 that player 0 observed leaves player
// 0's client at its next synchronisation, unless a ship of it is in view.
TEST_F(ObservedShips, ADroppedDesignLeavesTheClientUnlessAShipOfItIsInView)
{
    // Each case builds its own world, so lists, queues and recorded events start empty and the
    // first case cannot influence the second.
    for (const bool inView : {false, true}) {
        SCOPED_TRACE(inView ? "in view" : "out of view");
        ShipActionWorld world(2, 1);
        StrategyServer& server = world.m_Server;
        std::vector<std::pair<int32_t, uint32_t>> designEvents; // (event, design id)
        // Callbacks for other players are filtered out by object id, since the callback is given
        // an id and not a player index.
        server.SetEventCallback([&](uint32_t playerId, int32_t eventId, const StrategyEvent* record) {
            if (playerId != world.Player(0).GetID())
                return;
            // An introduction carries a typed record, so the dynamic_cast picks it out, and a null
            // record simply fails the cast. A release carries only the design id as a plain value,
            // so its event number has to be checked before the static_cast.
            if (const auto* init = dynamic_cast<const InitDesignEventRecord*>(record))
                designEvents.emplace_back(eventId, init->m_DesignID);
            else if (eventId == SETermDesign)
                designEvents.emplace_back(
                    eventId, static_cast<uint32_t>(static_cast<const ValueEventRecord*>(record)->m_Value));
        });
        std::vector<StarShip*> ships;
        for (int32_t i = 0; i < 21; ++i) {
            ShipDesign* design = server.CreateDesign(server.NextObjectID());
            design->m_pOwner = &world.Player(1);
            ships.push_back(world.AddShip(world.AddFleet(1, 0), design));
        }
        const uint32_t oldest = ships[0]->m_pDesign->GetID();
        // WriteLevel takes the packed levels, the observer's index and the new level. Level 1 for
        // player 0 is enough to count as in view here, although the survey at the turn's end asks
        // for level 3.
        if (inView)
            ships[0]->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 1);
        // Twenty designs just fill the limit, so the first synchronisation introduces them without
        // dropping one.
        for (size_t i = 0; i < 20; ++i)
            server.ObserveShip(&world.Player(0), ships[i]);
        server.SyncPlayer(world.Player(0).GetID(), false, false, false);
        // The client must have been told of the oldest design first, otherwise its later release
        // would prove nothing.
        ASSERT_EQ(std::count(designEvents.begin(), designEvents.end(), std::pair{SEInitDesign, oldest}), 1);

        // Cleared so that the counts below cover the second synchronisation alone.
        designEvents.clear();
        // The 21st design pushes the oldest off the list in both cases. Only the synchronisation
        // that follows decides whether the client loses it.
        server.ObserveShip(&world.Player(0), ships[20]);
        server.SyncPlayer(world.Player(0).GetID(), false, false, false);
        const std::pair<int32_t, uint32_t> newest{SEInitDesign, ships[20]->m_pDesign->GetID()};
        EXPECT_EQ(std::count(designEvents.begin(), designEvents.end(), newest), 1);
        // With a ship of the design in view the client still needs it for display, so no release
        // event is expected. Out of view exactly one is.
        EXPECT_EQ(std::count(designEvents.begin(), designEvents.end(), std::pair{SETermDesign, oldest}),
                  inView ? 0 : 1);
    }
}

// The limit holds for the observer's own designs too: 21 sightings leave 20 entries. Neither queue
// gets an id, so trimming the list does not take a player's own design from its client.
TEST_F(ObservedShips, TheOwnDesignsTrimmedAreNotReleased)
{
    for (int32_t i = 0; i < 21; ++i)
        Server().ObserveShip(&Player(0), ShipOf(MakeDesign(0)));
    EXPECT_EQ(Player(0).m_ObservedDesigns.size(), 20u);
    EXPECT_TRUE(Released(0).empty());
    EXPECT_TRUE(Introduced(0).empty());
}

TEST_F(ObservedShips, SomeShipsAreNeverStudied)
{
    // A design mixing another species' section into its owner's.
    SectionDictionary::Section varuSection;
    varuSection.m_Species = SPECIES_VARU;
    ShipDesign* mixed = MakeDesign(1);
    // Player 1 is made Human below, so this single Varu section is enough to make the design count
    // as mixed.
    mixed->m_pSections[0] = &varuSection;
    Player(1).m_Species = SPECIES_HUMAN;

    struct Case {
        const char* m_What;
        StarShip* m_pShip;
    };
    const Case cases[] = {
        {"a non-player ship", ShipOf(MakeDesign(3))},
        {"a defence platform", ShipOf(MakeDesign(1, SECTIONFLAG_DEFENCEPLATFORM))},
        {"a design of mixed species", ShipOf(mixed)},
    };
    // The list is checked after each ship and not once at the end, so a failure names the kind of
    // ship that was wrongly studied.
    for (const Case& c : cases) {
        Server().ObserveShip(&Player(0), c.m_pShip);
        EXPECT_TRUE(Player(0).m_ObservedDesigns.empty()) << c.m_What;
    }
    // A null observer or a null ship is accepted and notes nothing. The check on the introductions
    // below covers these two calls and the three cases above.
    Server().ObserveShip(nullptr, cases[0].m_pShip);
    Server().ObserveShip(&Player(0), nullptr);
    EXPECT_TRUE(Introduced(0).empty());

    // A rebel computer player's ships are studied.
    Player(3).m_bRebelAI = true;
    // This is the ship refused in the first case. Player 3 still has m_bNPC set, so m_bRebelAI
    // outweighs it.
    Server().ObserveShip(&Player(0), cases[0].m_pShip);
    EXPECT_EQ(Player(0).m_ObservedDesigns.size(), 1u);
}

// Two players hold the same weapon and are seen on turns 3 and 6. That should give one weapon
// entry whose turns and holder bits are merged, while technologies are listed once each in a fixed
// order.
TEST_F(ObservedShips, ANewDesignShowsItsTechnologiesAndWeaponsWithTheHoldersBits)
{
    const MasterTechTree* master = modeltest::ShippedDefinitions()->GetMasterTechTree();
    ASSERT_NE(master, nullptr);
    for (int32_t p : {1, 2})
        Player(p).SetTechTree(std::make_unique<TechTree>(&Player(p), master));
    // A shipped weapon that needs a technology.
    const Weapon* weapon = nullptr;
    // The weapon is chosen by its property and not by name, so the test does not depend on a
    // particular entry of the shipped data.
    for (const auto& candidate : modeltest::ShippedDefinitions()->GetWeaponDictionary()->GetWeapons())
        if (candidate->GetRequiredTech()) {
            weapon = candidate.get();
            break;
        }
    ASSERT_NE(weapon, nullptr);

    ShipDesign* first = MakeDesign(1);
    // One technology from each half of the mask, so that the order in which the two lists are read
    // shows in the result.
    first->m_TechMask = CombatTechVars::FindByName("SLD_MkOne");
    first->m_TechMask |= CombatTechVars::FindByName("DRV_Node");
    first->m_Weapons.push_back({0, 0, weapon});
    ShipDesign* second = MakeDesign(2);
    second->m_Weapons.push_back({0, 0, weapon});
    Server().ObserveShip(&Player(0), ShipOf(first));
    // Moving the turn between the sightings lets the checks tell the first turn from the last.
    Server().SetCurrentTurn(6);
    Server().ObserveShip(&Player(0), ShipOf(second));

    ASSERT_EQ(Player(0).m_ObservedWeapons.size(), 1u);
    const ObservedWeapon& seen = Player(0).m_ObservedWeapons[0];
    EXPECT_EQ(seen.m_Name, weapon->m_Name);
    EXPECT_EQ(seen.m_FirstTurn, 3);
    EXPECT_EQ(seen.m_LastTurn, 6);
    // m_With is a set of player bits: the second sighting adds player 2's bit to the entry and
    // keeps player 1's.
    EXPECT_EQ(seen.m_With, static_cast<int32_t>(Player(1).GetPlayerBit() | Player(2).GetPlayerBit()));

    std::vector<std::string> techs;
    for (const ObservedTech& entry : Player(0).m_ObservedTechs)
        techs.push_back(entry.m_Name);
    // The low list before the high one, then the weapon's technology.
    ASSERT_EQ(techs.size(), 3u);
    EXPECT_EQ(techs[0], "SLD_MkOne");
    EXPECT_EQ(techs[1], "DRV_Node");
    EXPECT_EQ(techs[2], weapon->GetRequiredTech()->GetName());
    // Only the first design carries this technology, so player 2's bit must not appear, although
    // the weapon entry has both.
    EXPECT_EQ(Player(0).m_ObservedTechs[0].m_With, static_cast<int32_t>(Player(1).GetPlayerBit()));

    // A non-player holder or a missing argument notes nothing.
    Server().NoteObservedWeapon(&Player(0), &Player(3), weapon);
    Server().NoteObservedWeapon(&Player(0), &Player(1), nullptr);
    Server().NoteObservedWeapon(nullptr, &Player(1), weapon);
    EXPECT_EQ(Player(0).m_ObservedWeapons[0].m_With, seen.m_With);
}

// Level 3 is what counts as seen in full. The glimpsed ship stops at level 2 for player 0, so only
// the other one may reach a list.
TEST_F(ObservedShips, OnlyShipsSeenInFullAreObservedAtTheTurnsEnd)
{
    StarShip* glimpsed = ShipOf(MakeDesign(1));
    StarShip* studied = ShipOf(MakeDesign(1));
    glimpsed->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 2);
    studied->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 3);
    // The second write starts from the ship's current value and not from 0, otherwise the level
    // just stored for player 0 would be lost.
    studied->m_SensorLevels = StarMapNode::WriteLevel(studied->m_SensorLevels, 2, 3);
    Server().ObserveShips();
    EXPECT_EQ(ObservedIds(0), std::vector<int32_t>{static_cast<int32_t>(studied->m_pDesign->GetID())});
    EXPECT_EQ(ObservedIds(2), ObservedIds(0));
    // Player 1 owns both ships, but no level was written for it. Ownership alone does not put a
    // design on the list; the stored level decides.
    EXPECT_TRUE(Player(1).m_ObservedDesigns.empty());
}

// Ships are studied in fleet order, a design seen again moving to the end;
// a run of ships of one design and owner counts as one sighting.
TEST_F(ObservedShips, ShipsAreStudiedInFleetOrder)
{
    ShipDesign* d = MakeDesign(1);
    ShipDesign* e = MakeDesign(1);
    ShipDesign* f = MakeDesign(2);
    StarFleet* first = m_World.AddFleet(1, 0);
    StarFleet* second = m_World.AddFleet(2, 0);
    // Read in fleet order the designs run d, d, e, d, f, d. The list goes from [d] to [d, e], then
    // [e, d], then [e, d, f], and ends as [e, f, d].
    std::vector<StarShip*> ships = {m_World.AddShip(first, d),  m_World.AddShip(first, d),
                                    m_World.AddShip(first, e),  m_World.AddShip(first, d),
                                    m_World.AddShip(second, f), m_World.AddShip(second, d)};
    // The last ship of design d serves player 2, which captured it.
    ships.back()->m_pOwner = &Player(2);
    for (StarShip* ship : ships)
        ship->m_SensorLevels = StarMapNode::WriteLevel(0, 0, 3);
    Server().ObserveShips();
    const auto id = [](const ShipDesign* design) { return static_cast<int32_t>(design->GetID()); };
    EXPECT_EQ(ObservedIds(0), (std::vector<int32_t>{id(e), id(f), id(d)}));
    // The introductions keep the order of first sightings and hold d once, although it came up
    // again after e and after f.
    EXPECT_EQ(Introduced(0), (std::vector<uint32_t>{d->GetID(), e->GetID(), f->GetID()}));
    EXPECT_TRUE(Released(0).empty());
}

// Player 0 fights player 1 at system 1; player 2 looks on without fleets and
// joins in only when the result names it among the observers that fought.
TEST_F(ObservedShips, ABattlesFieldedShipsAreObservedByTheOtherParticipants)
{
    struct Case {
        bool m_bWatcherFought;
    };
    for (const Case c : {Case{false}, Case{true}}) {
        ShipActionWorld world(3, 2);
        StrategyServer& server = world.m_Server;
        // Each call makes a new design, so every ship below has its own and the observed lists can
        // tell the ships apart by design id.
        auto design = [&](int32_t owner) {
            ShipDesign* made = server.CreateDesign(server.NextObjectID());
            made->m_pOwner = &world.Player(owner);
            made->m_ShipClass = SHIPCLASS_DESTROYER;
            return made;
        };
        StarFleet* defence = world.AddFleet(0, 1);
        StarShip* defender = world.AddShip(defence, design(0));
        StarFleet* attack = world.AddFleet(1, 1);
        StarShip* fielded = world.AddShip(attack, design(1));
        // Belongs to the same attacking fleet as the fielded ship, but its id is left out of the
        // result below. Being in a fleet that fought is therefore not enough to be seen.
        StarShip* heldBack = world.AddShip(attack, design(1));

        auto encounter = std::make_unique<TurnEncounter>();
        encounter->m_ID = 5;
        encounter->m_Turn = server.GetCurrentTurn();
        encounter->m_pSystem = &world.System(1);
        for (int32_t p = 0; p < 3; ++p) {
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &world.Player(p);
            // Player 2 takes part in the passive state and without fleets, so only the result's
            // observer list can make it a witness.
            participant.m_State = p == 2 ? TurnEncounter::kPassiveState : TurnEncounter::kFightingState;
            if (p == 0)
                participant.m_Fleets.push_back(defence);
            if (p == 1)
                participant.m_Fleets.push_back(attack);
            encounter->m_Participants.push_back(participant);
        }
        server.m_Encounters.push_back(std::move(encounter));
        std::vector<CombatResultRecord> results(1);
        // These are the ids of the ships that took the field, from both sides. Each fighter is
        // expected to learn the other's design from this one list.
        results[0].m_IdList4 = {static_cast<int32_t>(defender->GetID()),
                                static_cast<int32_t>(fielded->GetID())};
        // Holds player object ids and not player indices.
        if (c.m_bWatcherFought)
            results[0].m_Observers = {static_cast<int32_t>(world.Player(2).GetID())};
        server.ApplyEncounterResults(results);

        auto observed = [&](int32_t observer, const StarShip* ship) {
            for (const ObservedDesign& entry : world.Player(observer).m_ObservedDesigns)
                if (entry.m_DesignId == static_cast<int32_t>(ship->m_pDesign->GetID()))
                    return true;
            return false;
        };
        EXPECT_TRUE(observed(0, fielded));
        EXPECT_TRUE(observed(1, defender));
        // Comparing with the flag checks both directions: the watcher learns both designs when it
        // is named and neither when it is not.
        EXPECT_EQ(observed(2, fielded), c.m_bWatcherFought);
        EXPECT_EQ(observed(2, defender), c.m_bWatcherFought);
        // The ship kept out of the battle was not seen in it.
        EXPECT_FALSE(observed(2, heldBack));
    }
}

// At the start of a new game every player has studied every ship it sees in
// full, its own included, and was introduced only to the foreign designs.
TEST(ObservedShipsAtGameStart, EveryShipSeenInFullIsOnTheObserversList)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    const unsigned verbosity = GetConsoleVerbosity();
    // The level is restored right after InitGame and before ASSERT_TRUE, since a failed assertion
    // returns from the test and would leave later tests silent.
    SetConsoleVerbosity(0);
    GameSetupParams setup;
    setup.m_Game.m_Kind = GameSetupVariant::KIND_NEW_GAME;
    setup.m_Seed = 4242;
    setup.m_Game.m_Settings.m_SystemCount = 20;
    setup.m_Game.m_Settings.m_InitialColonies = 2;
    for (int32_t species : {SPECIES_HUMAN, SPECIES_VARU}) {
        PlayerSetupRecord entry;
        entry.m_Name = std::string("Player ") + SpeciesName(species);
        entry.m_Species = species;
        setup.m_PlayerSetups.push_back(entry);
    }
    StrategyServer server(3);
    const bool started = server.InitGame(setup, nullptr);
    SetConsoleVerbosity(verbosity);
    ASSERT_TRUE(started);

    int32_t studied = 0;
    for (int32_t p = 0; p < server.GetPlayerCount(); ++p) {
        StrategyPlayer* player = server.GetPlayerAt(p);
        auto listed = [player](const ShipDesign* design) {
            return std::any_of(player->m_ObservedDesigns.begin(), player->m_ObservedDesigns.end(),
                               [design](const ObservedDesign& entry) {
                                   return entry.m_DesignId == static_cast<int32_t>(design->GetID());
                               });
        };
        for (int32_t f = 0; f < server.GetFleetCount(); ++f) {
            const StarFleet* fleet = server.GetStarFleet(f);
            for (int32_t i = 0; fleet && i < fleet->GetShipCount(); ++i) {
                const StarShip* ship = fleet->GetShip(i);
                // The filter repeats the rules for ships that are never studied: not seen at level
                // 3, defence platforms, non-player owners and mixed species. The player's own
                // ships are not skipped.
                if (StarMapNode::ReadLevel(ship->m_SensorLevels, player->GetPlayerIndex()) != 3 ||
                    (ship->m_Flags & SECTIONFLAG_DEFENCEPLATFORM) != 0 || ship->m_pOwner->IsNPC() ||
                    !ship->m_pDesign->AllSectionsMatchSpecies())
                    continue;
                EXPECT_TRUE(listed(ship->m_pDesign)) << player->m_Name << " ship " << ship->GetID();
                ++studied;
            }
        }
        // The lists are filled while the game is set up, so an entry with another first turn would
        // mean a sighting was dated wrongly.
        for (const ObservedDesign& entry : player->m_ObservedDesigns)
            EXPECT_EQ(entry.m_FirstTurn, server.GetCurrentTurn());
        for (uint32_t id : server.m_DesignsToIntroduce[p]) {
            const ShipDesign* design = server.LookupObject<ShipDesign>(id);
            // Must stop the test on an unknown id, because the next line reads the design.
            ASSERT_NE(design, nullptr);
            EXPECT_NE(design->m_pOwner, player);
        }
    }
    // Guards against a pass without any check: if the filter above skipped every ship, the loops
    // would succeed without testing anything.
    EXPECT_GT(studied, 0);
}

} // namespace

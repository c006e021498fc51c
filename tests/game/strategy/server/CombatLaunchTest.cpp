/*
 * Checks how a waiting encounter is turned into the parameters of a tactical battle. The tests
 * fill an EncounterLaunchSource with participants and fleets, add the players' replies, let
 * BuildEncounterLaunchParams work out the result and read relations, mission, planet, ships and
 * players from it. A participant is known by its place in the encounter's list, so replies and
 * client assignments refer to that place and not to a player. LaunchCombat is tested through a
 * fake combat server that keeps the parameters it is handed.
 */
#include "game/strategy/server/CombatLaunch.h"
#include "ServerWorld.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/CombatServerLink.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using servertest::ServerWorld;

namespace {

constexpr float kPi = 3.14159265f;

// A combat server with named clients that keeps what it was asked to launch.
class FakeCombatServer : public ICombatServer {
public:
    explicit FakeCombatServer(std::vector<std::string> ids)
        : m_Ids(std::move(ids)), m_Players(m_Ids.size(), -1)
    {
    }
    int32_t GetClientCount() const override { return static_cast<int32_t>(m_Ids.size()); }
    int32_t FindClientById(const std::string& id) const override
    {
        for (size_t i = 0; i < m_Ids.size(); ++i)
            if (m_Ids[i] == id)
                return static_cast<int32_t>(i);
        return -1;
    }
    // The index has to be one that FindClientById found; -1 would turn into a huge vector index.
    void SetClientPlayer(int32_t client, int32_t participant) override
    {
        m_Players[static_cast<size_t>(client)] = participant;
    }
    int32_t GetClientPlayer(int32_t client) const override { return m_Players[static_cast<size_t>(client)]; }
    bool Launch(const EncounterLaunchParams& params) override
    {
        m_Launched.push_back(params);
        return true;
    }

    // Has to stay declared before m_Players: members are initialised in the order of declaration,
    // and m_Players takes its length from m_Ids after the constructor's argument has been moved
    // away.
    std::vector<std::string> m_Ids;
    std::vector<int32_t> m_Players;
    std::vector<EncounterLaunchParams> m_Launched;
};

class CombatLaunchTest : public ::testing::Test {
protected:
    CombatLaunchTest() : m_World(4, 3), m_Launcher(&m_World.m_Server, nullptr)
    {
        // A fixed seed makes the launcher's random draw predictable, which the encounter without a
        // system relies on for its expected index.
        m_Launcher.m_SeedState = 99;
    }

    StarFleet* Fleet(int32_t player, const Vec3& at, int32_t ships, uint32_t shipFlags = 0)
    {
        StrategyServer& server = m_World.m_Server;
        StrategyPlayer* owner = &m_World.Player(player);
        StarFleet* fleet = server.CreateFleet(server.NextObjectID(), owner, at, nullptr);
        for (int32_t i = 0; i < ships; ++i) {
            fleet->AddShip(
                std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), owner, nullptr)));
            fleet->GetShip(i)->m_Flags = shipFlags;
        }
        return fleet;
    }

    // The reference points into the participant vector, so it holds until the next Join, which may
    // move the elements. Tests finish with one participant before they add another. The order of
    // the Join calls sets the participant numbers.
    EncounterLaunchSource::Participant& Join(EncounterLaunchSource& encounter, int32_t player,
                                             int32_t status = 0)
    {
        EncounterLaunchSource::Participant participant;
        participant.m_pPlayer = &m_World.Player(player);
        participant.m_Status = status;
        encounter.m_Participants.push_back(participant);
        return encounter.m_Participants.back();
    }

    static void Reply(CombatParticipantList& replies, int32_t encounter, int32_t participant, int32_t action)
    {
        CombatParticipantList::Entry entry;
        entry.m_Encounter = encounter;
        entry.m_Participant = participant;
        entry.m_Decision = action;
        replies.m_Entries.push_back(entry);
    }

    void Ally(int32_t a, int32_t b)
    {
        m_World.Player(a).m_Team.m_AllianceMask |= m_World.Player(b).GetPlayerBit();
        m_World.Player(b).m_Team.m_AllianceMask |= m_World.Player(a).GetPlayerBit();
    }
    void Pact(int32_t a, int32_t b)
    {
        m_World.Player(a).m_Team.m_NonAggressionMask |= m_World.Player(b).GetPlayerBit();
        m_World.Player(b).m_Team.m_NonAggressionMask |= m_World.Player(a).GetPlayerBit();
    }

    // The launcher holds a pointer to this world's server, so the world has to be declared first:
    // it is then built before the launcher and destroyed after it.
    ServerWorld m_World;
    CombatLauncher m_Launcher;
};

// The angle is measured from +y towards +x, with the height z ignored: (2, 0, -4) gives a quarter
// turn and (0, -1, 0) half a turn. A vector with nothing left in the plane gives 0 rather than an
// undefined direction.
TEST(HeadingInMapPlaneTest, HeightIsDroppedAndNothingPointsAlongY)
{
    EXPECT_FLOAT_EQ(HeadingInMapPlane(Vec3(0.0f, 0.0f, 0.0f)), 0.0f);
    EXPECT_FLOAT_EQ(HeadingInMapPlane(Vec3(0.0f, 0.0f, 9.0f)), 0.0f);
    EXPECT_FLOAT_EQ(HeadingInMapPlane(Vec3(2.0f, 0.0f, -4.0f)), kPi / 2.0f);
    EXPECT_FLOAT_EQ(HeadingInMapPlane(Vec3(0.0f, -1.0f, 0.0f)), kPi);
}

// The pair (a, b) with a below b is found at b * (b - 1) / 2 + a, so (1, 2) is at 1 + 1 = 2 and
// (2, 3) at 3 + 2 = 5. The values are 0 for fighting, 1 for peace and 2 for allied. Peace comes
// from a pact, or from both sides replying AUTOPEACE.
TEST_F(CombatLaunchTest, RelationMatrixRunsByPairsAndPeaceNeedsBothSides)
{
    // (0,1) none, (0,2) allied, (1,2) a pact; the same player twice is allied.
    Ally(0, 2);
    Pact(1, 2);
    struct Case {
        int32_t m_Action0;
        int32_t m_Action1;
        int32_t m_Expected01;
    };
    const Case cases[] = {
        {STANCE_AUTOPEACE, STANCE_AUTOPEACE, 1},
        {STANCE_AUTOPEACE, STANCE_FIGHT, 0},
        {STANCE_AUTOPEACE, -1, 0}, // no reply counts as "AUTO"
    };
    for (const Case& c : cases) {
        EncounterLaunchSource encounter;
        encounter.m_ID = 4;
        Join(encounter, 0);
        Join(encounter, 1);
        Join(encounter, 2);
        // Player 0 joins a second time as participant 3. It is allied with itself and, through
        // player 0's alliance, with participant 2, but the reply given for participant 0 does not
        // speak for it, so (1, 3) stays at 0.
        Join(encounter, 0);
        CombatParticipantList replies;
        Reply(replies, 4, 0, c.m_Action0);
        if (c.m_Action1 >= 0)
            Reply(replies, 4, 1, c.m_Action1);
        EncounterLaunchParams params;
        BuildEncounterLaunchParams(m_Launcher, encounter, replies, params);
        // Four participants: (0,1) (0,2) (1,2) (0,3) (1,3) (2,3).
        ASSERT_EQ(params.m_Relations.size(), 6u);
        EXPECT_EQ(params.m_Relations[0], c.m_Expected01);
        EXPECT_EQ(params.m_Relations[1], 2);
        EXPECT_EQ(params.m_Relations[2], 1);
        EXPECT_EQ(params.m_Relations[3], 2) << "the same player";
        EXPECT_EQ(params.m_Relations[4], 0) << "participant 3 has no reply";
        EXPECT_EQ(params.m_Relations[5], 2);
    }
}

TEST_F(CombatLaunchTest, PlaceDecidesMissionKindBitAndPlanet)
{
    struct Case {
        bool m_bSystem;
        bool m_bOwned;
        bool m_bNodeSpace;
        int32_t m_Turn;
        uint32_t m_Kinds;
        const char* m_Mission;
        uint32_t m_ExpectedKinds;
        bool m_bNoPlanet;
    };
    const uint32_t locust = 1u << ENCOUNTER_LOCUST, gravTrap = 1u << ENCOUNTER_GRAVTRAP;
    // Node space with kind mask 1 gets bit 11 at turn 30 and no kind at turn 29, so the turn
    // decides there. Inside a system the planet is left out when nobody owns it, but a LOCUST
    // encounter shows it all the same, and a GRAVTRAP encounter hides it even when it is owned.
    const Case cases[] = {
        {false, false, true, 30, 1u, EncounterLaunchParams::kNodeSpaceMission, 1u << 11, true},
        {false, false, true, 29, 1u, EncounterLaunchParams::kNodeSpaceMission, 0u, true},
        {false, false, false, 40, 0u, EncounterLaunchParams::kDeepSpaceMission, 0u, true},
        {true, false, false, 5, locust, EncounterLaunchParams::kInSystemMission, locust, false},
        {true, false, false, 5, gravTrap, EncounterLaunchParams::kInSystemMission, gravTrap, true},
        {true, true, false, 5, gravTrap, EncounterLaunchParams::kInSystemMission, gravTrap, true},
        {true, true, false, 5, 0u, EncounterLaunchParams::kInSystemMission, 0u, false},
        {true, false, false, 5, 0u, EncounterLaunchParams::kInSystemMission, 0u, true},
    };
    for (const Case& c : cases) {
        ServerSystem& system = m_World.System(1);
        system.SetOwner(c.m_bOwned ? &m_World.Player(1) : nullptr);
        m_World.m_Server.SetCurrentTurn(c.m_Turn);
        EncounterLaunchSource encounter;
        encounter.m_pSystem = c.m_bSystem ? &system : nullptr;
        encounter.m_bNodeSpace = c.m_bNodeSpace;
        encounter.m_KindMask = c.m_Kinds;
        Join(encounter, 0);
        Join(encounter, 1);
        EncounterLaunchParams params;
        BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
        EXPECT_EQ(params.m_MissionFile, c.m_Mission);
        EXPECT_EQ(params.m_bNoPlanet, c.m_bNoPlanet) << c.m_Kinds;
        EXPECT_EQ(params.m_bHasEncounter, c.m_ExpectedKinds != 0);
        EXPECT_EQ(params.m_Encounter.m_KindMask, c.m_ExpectedKinds);
        EXPECT_EQ(params.m_StrategyTurn, c.m_Turn);
        // m_bHasPlanet says that the battle has planet data and holds for each case inside a
        // system, while m_bNoPlanet can still be set for the same battle.
        EXPECT_EQ(params.m_bHasPlanet, c.m_bSystem);
        if (c.m_bSystem) {
            EXPECT_EQ(params.m_SystemIndex, system.m_Index);
            EXPECT_EQ(params.m_Planet.m_OwnerIndex, c.m_bOwned ? 1 : -1);
            EXPECT_EQ(params.m_Planet.m_SystemId, system.GetID());
            EXPECT_TRUE(params.m_Players[0].m_bHasPlanetContext);
        }
    }
}

TEST_F(CombatLaunchTest, ShipsComeInParticipantOrderWithRaidArrivals)
{
    ServerSystem& system = m_World.System(0);
    TradeSector* sector = m_World.m_Server.CreateTradeSector(0x9000);
    ASSERT_NE(sector, nullptr);
    StarFleet* raiders = Fleet(0, Vec3(0.0f, -4.0f, 0.0f), 2);
    StarFleet* freighters = Fleet(1, Vec3(), 1, StarFleet::kFreighterAbility);
    StarFleet* escorts = Fleet(1, Vec3(), 1);
    StarFleet* guards = Fleet(1, Vec3(), 1);
    freighters->SetLocation(sector);
    escorts->SetLocation(sector);
    system.AddFleet(guards);
    guards->GetShip(0)->m_EncounterId = 4; // a derelict's wreck

    EncounterLaunchSource encounter;
    encounter.m_ID = 11;
    encounter.m_pSystem = &system;
    encounter.m_Position = system.m_Position;
    encounter.m_bTradeRaid = true;
    EncounterLaunchSource::Participant& raider = Join(encounter, 0);
    raider.m_bAttacker = true;
    raider.m_Fleets = {raiders};
    raider.m_pMainFleet = raiders;
    Join(encounter, 1).m_Fleets = {freighters, escorts, guards};

    EncounterLaunchParams params;
    BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
    ASSERT_EQ(params.m_Ships.size(), 5u);
    // Mode 3 is for the raiders, 1 for the freighter and 2 for the escort, both found in the trade
    // sector, and 0 for the guard in the system itself. Numbers run on across fleets and
    // participants in the order they were listed.
    const int32_t modes[] = {3, 3, 1, 2, 0};
    const int32_t owners[] = {0, 0, 1, 1, 1};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(params.m_Ships[i].m_Number, static_cast<int32_t>(i));
        EXPECT_EQ(params.m_Ships[i].m_ArrivalMode, modes[i]) << i;
        EXPECT_EQ(params.m_Ships[i].m_Ship.m_SpawnRole, modes[i]) << i;
        EXPECT_EQ(params.m_Ships[i].m_Ship.m_CombatPlayerIndex, owners[i]);
        EXPECT_EQ(params.m_Ships[i].m_Ship.m_EncounterId, i == 4 ? 4 : 0)
            << "the ships' encounter kind, not the battle's id";
    }
    // The raider comes from -y; it shows no colour of its own.
    EXPECT_FLOAT_EQ(params.m_Players[0].m_ApproachAngle, 0.0f);
    EXPECT_TRUE(params.m_Players[0].m_bAttacker);
    EXPECT_FLOAT_EQ(params.m_Players[0].m_Color.m_Red, PlayerColor().m_Red);
    EXPECT_TRUE(params.m_Players[1].m_bComputerControlled) << "no reply: the computer steers";
    EXPECT_EQ(params.m_Players[1].m_PlayerId, m_World.Player(1).GetID());
}

// A ship carries its fleet's drive of the last leg, and arrives when the
// fleet moved this turn.
TEST_F(CombatLaunchTest, MovedWarpFleetsArriveAndStayingFleetsDoNot)
{
    ServerSystem& system = m_World.System(0);
    StarFleet* moved = Fleet(0, Vec3(0.0f, -4.0f, 0.0f), 1);
    StarFleet* stayed = Fleet(1, Vec3(), 1);
    moved->m_LastTransport = 1; // warp
    moved->m_Flags |= StarFleet::FLAG_MOVED;
    stayed->m_Flags &= ~StarFleet::FLAG_MOVED;

    EncounterLaunchSource encounter;
    encounter.m_ID = 12;
    encounter.m_pSystem = &system;
    encounter.m_Position = system.m_Position;
    Join(encounter, 0).m_Fleets = {moved};
    Join(encounter, 1).m_Fleets = {stayed};
    EncounterLaunchParams params;
    BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
    ASSERT_EQ(params.m_Ships.size(), 2u);
    EXPECT_EQ(params.m_Ships[0].m_Ship.m_Transport, 1);
    EXPECT_TRUE(params.m_Ships[0].m_Ship.m_bArriving);
    EXPECT_EQ(params.m_Ships[1].m_Ship.m_Transport, 0);
    EXPECT_FALSE(params.m_Ships[1].m_Ship.m_bArriving);
    EXPECT_EQ(params.m_Ships[0].m_Ship.m_SpawnRole, 0);
}

// A fleet counts for the defender if it is seen and is not at peace with it, and the direction
// with the most ships wins. At first that leaves the 2 ships of player 1: the 6 of player 2 are
// unseen and the 9 of player 3 are covered by the pact.
TEST_F(CombatLaunchTest, TheDefenderFacesTheEnemyItSeesMost)
{
    ServerSystem& system = m_World.System(2);
    system.SetOwner(&m_World.Player(0));
    StarFleet* defence = Fleet(0, system.m_Position, 1);
    StarFleet* seen = Fleet(1, Vec3(system.m_Position.x + 5.0f, 0.0f, 0.0f), 2);
    StarFleet* hidden = Fleet(2, Vec3(system.m_Position.x, 7.0f, 0.0f), 6);
    StarFleet* ally = Fleet(3, Vec3(system.m_Position.x, -7.0f, 0.0f), 9);
    seen->SetSensorLevelA(0, 2);
    ally->SetSensorLevelA(0, 3);
    Pact(0, 3);

    EncounterLaunchSource encounter;
    encounter.m_pSystem = &system;
    encounter.m_Position = system.m_Position;
    Join(encounter, 0).m_Fleets = {defence};
    Join(encounter, 1).m_Fleets = {seen};
    Join(encounter, 2).m_Fleets = {hidden};
    Join(encounter, 3).m_Fleets = {ally};
    EncounterLaunchParams params;
    BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
    // The approach is the heading from the fleet to the battle. From +x the fleet flies towards
    // -x, which is minus a quarter turn; the fleet at +y flies towards -y, which is half a turn.
    EXPECT_FLOAT_EQ(params.m_Players[1].m_ApproachAngle, -kPi / 2.0f);
    EXPECT_FLOAT_EQ(params.m_Players[0].m_ApproachAngle, params.m_Players[1].m_ApproachAngle);

    // Told by the entry that the hidden fleet was seen, its six ships win.
    encounter.m_Participants[2].m_FleetVisibility = {1};
    BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
    EXPECT_FLOAT_EQ(params.m_Players[0].m_ApproachAngle, kPi);
}

TEST_F(CombatLaunchTest, EncounterEntitiesBringTheNonPlayerActor)
{
    m_World.Player(3).m_bNPC = true;
    m_World.m_Server.SetNPCPlayer(&m_World.Player(3));
    EncounterLaunchSource encounter;
    encounter.m_KindMask = (1u << ENCOUNTER_MONITOR) | (1u << ENCOUNTER_PIRATE);
    encounter.m_Objects = {{ENCOUNTER_PIRATE, 0x500}, {ENCOUNTER_MONITOR, 0x600}, {ENCOUNTER_MONITOR, 0x700}};
    Join(encounter, 0).m_Fleets = {Fleet(0, Vec3(3.0f, 0.0f, 0.0f), 1)};
    Join(encounter, 1);
    EncounterLaunchParams params;
    BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
    ASSERT_EQ(params.m_Players.size(), 3u);
    const LaunchPlayerOptions& actor = params.m_Players[2];
    EXPECT_EQ(actor.m_Name, "");
    EXPECT_EQ(actor.m_Role, 4);
    EXPECT_FLOAT_EQ(actor.m_ApproachAngle, params.m_Players[0].m_ApproachAngle);
    EXPECT_FLOAT_EQ(actor.m_Color.m_Alpha, 1.0f);
    EXPECT_EQ(params.m_Encounter.m_NonPlayerIndex, 2);
    // One object is taken for each kind: 0x600 is the first monitor listed and 0x700 is left out.
    // The monitor also comes before the pirate, although the list has them the other way round.
    EXPECT_EQ(params.m_Encounter.m_ObjectIds, (std::vector<uint32_t>{0x600, 0x500}));
    // One step from the seed 99 gives 99 * 1664525 + 1013904223 = 1178692198, which still fits
    // into the signed index.
    EXPECT_EQ(params.m_SystemIndex, static_cast<int32_t>(99u * 1664525u + 1013904223u))
        << "without a system the index is the launcher's first draw";

    // The actor taking part itself gets no second record.
    Join(encounter, 3);
    // The actor is now participant 2 itself, so the index stays 2. The same params object is
    // filled again, and a count of 3 shows that the old records were replaced rather than added
    // to.
    BuildEncounterLaunchParams(m_Launcher, encounter, CombatParticipantList(), params);
    EXPECT_EQ(params.m_Players.size(), 3u);
    EXPECT_EQ(params.m_Encounter.m_NonPlayerIndex, 2);
}

TEST_F(CombatLaunchTest, ConnectedClientsFightAsHumansAndBadPeerDataIsSkipped)
{
    FakeCombatServer combat({"alpha", "beta"});
    m_Launcher.m_pCombatServer = &combat;
    EncounterLaunchSource encounter;
    encounter.m_ID = 3;
    Join(encounter, 0);
    Join(encounter, 1, 2); // looks on
    Join(encounter, 2);
    CombatParticipantList replies;
    Reply(replies, 3, 0, STANCE_AUTO);
    Reply(replies, 3, 1, STANCE_FIGHT);
    Reply(replies, 3, 2, STANCE_FIGHT);
    // The participants are 0 to 2, so 7 and -1 are replies for nobody. They have to be skipped
    // before they are used as an index.
    Reply(replies, 3, 7, STANCE_FIGHT);
    Reply(replies, 3, -1, STANCE_FIGHT);
    // gamma is unknown to the combat server and participant 12 does not exist. alpha is listed
    // twice, and its second, invalid entry must not overwrite the valid 0 checked in m_Players
    // below.
    const std::vector<CombatClientAssignment> clients = {
        {"alpha", 0}, {"beta", 1}, {"gamma", 2}, {"alpha", 12}};

    modeltest::LogCapture log(2);
    LaunchCombat(m_Launcher, encounter, replies, clients);
    const std::string text = log.Err() + log.Out();
    EXPECT_NE(text.find("LaunchCombat: Could not find client by id gamma.\n"), std::string::npos);
    EXPECT_NE(text.find("participant 12"), std::string::npos);
    EXPECT_NE(text.find("participant 7"), std::string::npos);

    ASSERT_EQ(combat.m_Launched.size(), 1u);
    const EncounterLaunchParams& params = combat.m_Launched[0];
    EXPECT_EQ(combat.m_Players, (std::vector<int32_t>{0, 1}));
    ASSERT_EQ(params.m_Players.size(), 3u);
    EXPECT_FALSE(params.m_Players[0].m_bComputerControlled) << "its client plays it, whatever it replied";
    EXPECT_FALSE(params.m_Players[1].m_bComputerControlled) << "its client watches";
    EXPECT_TRUE(params.m_Players[2].m_bComputerControlled) << "no client: the computer fights for it";
}

// An owner's species and ideal suitability go before the viewer's. Without an owner the first two
// values are 0, and the species and suitability type are those of the viewer.
TEST_F(CombatLaunchTest, PlanetContextShowsTheOwnerOrElseTheViewer)
{
    ServerSystem& system = m_World.System(0);
    ServerPlayer& viewer = m_World.Player(1);
    viewer.m_Species = 3;
    system.m_Size = 4;
    system.m_Suitability = 9.0f;
    PlanetClientContext context;
    system.FillPlanetContext(&viewer, context);
    EXPECT_FLOAT_EQ(context.m_ValueA, 0.0f);
    EXPECT_FLOAT_EQ(context.m_ValueB, 0.0f);
    EXPECT_EQ(context.m_SuitType, system.GetSuitabilityFor(&viewer));
    EXPECT_EQ(context.m_Species, 3);

    ServerPlayer& owner = m_World.Player(0);
    owner.m_Species = 2;
    owner.m_IdealSuitability = 12.5f;
    system.SetOwner(&owner);
    // 150 million lies below the 400 million expected for a planet of size 4, so the larger number
    // is shown.
    system.m_Population = 150000000;
    system.FillPlanetContext(&viewer, context);
    EXPECT_FLOAT_EQ(context.m_ValueA, 12.5f);
    EXPECT_FLOAT_EQ(context.m_ValueB, 400000000.0f) << "a planet of size 4 shows at least 400 million";
    EXPECT_FLOAT_EQ(context.m_ValueC, 1.0f);
    EXPECT_EQ(context.m_SuitType, system.GetSuitabilityFor(&owner));
    EXPECT_EQ(context.m_Species, 2);
    owner.m_bRebelAI = true;
    // With an owner present the viewer is not needed, so null is accepted here. For a rebel owner
    // the suitability type is 0 instead of the computed one.
    system.FillPlanetContext(nullptr, context);
    EXPECT_EQ(context.m_SuitType, 0);
}

} // namespace

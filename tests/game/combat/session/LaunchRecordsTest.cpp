// The battle's launch records: the whole launch record and each player's
// record in the bit and text streams, the refusals of what a peer could send
// wrong, the conversion from a real strategy server's encounter launch, and
// the "PlayerOpt" scenario entity.
#include "TestSupport.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "game/combat/session/CombatLaunchParams.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/PlayerOpt.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/CombatLaunch.h"
#include "game/strategy/server/EncounterSubversion.h"
#include "game/strategy/server/ServerWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Copies the written bytes out, because the stream that owns them ends with this function. The
// tests use the result in two ways: as input for LoadBits, and as a whole-record comparison, where
// two records count as alike when their bytes match.
Bytes SaveBits(ISerializable& record)
{
    BitStream out;
    record.Save(out);
    return Bytes(out.GetData(), out.GetData() + out.GetSize());
}

// Reads the bytes into the record; true when the stream stayed whole.
bool LoadBits(ISerializable& record, const Bytes& bytes, std::string* warnings = nullptr)
{
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    // The capture has to exist before Load runs, or the warnings the callers search for would not
    // be collected.
    modeltest::LogCapture log;
    record.Load(in);
    if (warnings)
        *warnings = log.Warnings();
    // Both halves matter: a read that ran short or was refused sets the failure, while a reader
    // that stops early leaves bytes over without failing.
    return !in.HasFailed() && in.GetRemaining() == 0;
}

// The least a launch record is tested with: two short texts, the turn and two seeds, with the rest
// left at defaults. The 55-byte size checked further down depends on the lengths of "Combat" and
// "x", so changing either text changes that number.
CombatLaunchParams SmallRecord()
{
    CombatLaunchParams params;
    params.m_Name = "Combat";
    params.m_EnvironmentName = "x";
    params.m_StrategyTurn = 3;
    params.m_WorldSeed = 7;
    params.m_SecondSeed = 9;
    return params;
}

// Fills a player with distinctive values so that a field lost or swapped on the way shows up. The
// planet argument sets only the flag; the context values are filled in either way, so a player
// without a planet still carries some that must not reach the stream.
PlayerLaunchParams SamplePlayer(int32_t id, bool planet)
{
    PlayerLaunchParams player;
    player.m_Name = "Player " + std::to_string(id);
    player.m_PlayerId = id;
    player.m_Role = PlayerLaunchParams::kRoleDefender;
    player.m_Species = 2;
    player.m_ApproachAngle = 1.25f;
    FleetTemplatePosition point;
    point.m_ShipId = 0x81;
    point.m_X = 2;
    player.m_TacticalPoints.m_Positions = {point};
    player.m_TechMask = CombatTechMask{0x2000, 0x1};
    player.m_Color = ColorFromFloats(0.5f, 0.25f, 1.0f);
    player.m_BadgeName = "badge";
    player.m_GateTraffic = 3;
    player.m_Limit = 12;
    player.m_PlagueMask = 0x5;
    player.m_bAI = true;
    player.m_AIKind = 2;
    player.m_bStartHoldFire = true;
    player.m_Factor = 0.75f;
    player.m_bHasPlanet = planet;
    player.m_PlanetContext.m_ValueA = 4.0f;
    player.m_PlanetContext.m_SuitType = 2;
    player.m_PlanetContext.m_Species = 1;
    return player;
}

// Builds on SmallRecord and switches on the optional parts: ships with sections, three players,
// relations, node points, a launch message, the planet and the encounter. Tests that need one of
// these blocks start here and change a single thing.
CombatLaunchParams FullRecord()
{
    CombatLaunchParams params = SmallRecord();
    ShipLaunchParams ship;
    ship.m_DesignName = "Lancer";
    ship.m_Transport = 1;
    ship.m_bArriving = true;
    ship.m_SpawnRole = 3;
    ShipSectionEntry section;
    section.m_SectionPath = "Species/Human/sections/Hull.shipsection";
    section.m_BankWeaponIds = {4, 5};
    ship.m_Sections.push_back(section);
    // The second ship is left at its defaults, as is the second node point below, so a list is
    // also tested with an element that has nothing filled in.
    params.m_Ships = {ship, ShipLaunchParams()};
    params.m_bArrivalFlag = true;
    params.m_Players = {SamplePlayer(0x105, true), SamplePlayer(0x205, false), SamplePlayer(0x305, true)};
    // Relations hold one entry for each pair of players, size * (size - 1) / 2. Three players give
    // 3 * 2 / 2 = 3 entries, so size, count and the list have to be changed together.
    params.m_RelationSize = 3;
    params.m_RelationCount = 3;
    params.m_Relations = {2, 0, 1};
    params.m_TimeLimit = 600.0f;
    NodePointRecord node;
    node.m_Heading = 0.5f;
    node.m_NodeId = 0x2000;
    node.m_Name = "Vela";
    node.m_Threshold = 40.0f;
    node.m_LinkId = 1;
    node.m_PlayerIds = {0x105, 0x205};
    params.m_NodePoints = {node, NodePointRecord()};
    LaunchMessage message;
    message.m_Kind = 0;
    message.m_Player = 0x105;
    message.m_Label = "COMBATLAUNCH_AIVIRUS_CRIPPLED_NSHIPS";
    message.m_Arguments = {"3"};
    params.m_LaunchMessages = {message};
    params.m_bNodeSpace = true;
    params.m_TerrainFlags = 0x5;
    CombatPlanetFigures figures;
    figures.m_Population = 12.5f;
    figures.m_Infrastructure = 3.0f;
    figures.m_Suitability = 14.0f;
    figures.m_Resources = 8;
    params.SetPlanet(1, "Vela II", figures, 17);
    // Set separately because SetPlanet is not given it, although it travels with the planet block.
    params.m_SystemName = "Vela";
    CombatEncounterRecord encounter;
    encounter.m_ActorIndex = 2;
    encounter.m_KindMask = 0x10;
    encounter.m_Elements = {{4, 0x9001}};
    params.SetEncounter(encounter);
    return params;
}

// Compares the saved bytes first, which covers whatever Save writes. A field that Save left out
// would look equal there, so the main fields are also compared directly, which names the one that
// differs too. Ships are compared here only by count and through the bytes.
void ExpectSameRecord(CombatLaunchParams& loaded, CombatLaunchParams& sent)
{
    EXPECT_EQ(SaveBits(loaded), SaveBits(sent));
    EXPECT_EQ(loaded.m_Name, sent.m_Name);
    EXPECT_EQ(loaded.m_StrategyTurn, sent.m_StrategyTurn);
    EXPECT_EQ(loaded.m_SecondSeed, sent.m_SecondSeed);
    // These size checks stop the helper before the loop below could index past the end of the
    // loaded players. They leave only this function; the calling test goes on.
    ASSERT_EQ(loaded.m_Ships.size(), sent.m_Ships.size());
    ASSERT_EQ(loaded.m_Players.size(), sent.m_Players.size());
    for (size_t i = 0; i < sent.m_Players.size(); ++i)
        EXPECT_TRUE(loaded.m_Players[i] == sent.m_Players[i]) << i;
    EXPECT_EQ(loaded.m_Relations, sent.m_Relations);
    EXPECT_EQ(loaded.m_RelationCount, sent.m_RelationCount);
    EXPECT_EQ(loaded.m_NodePoints, sent.m_NodePoints);
    EXPECT_EQ(loaded.m_LaunchMessages.size(), sent.m_LaunchMessages.size());
    EXPECT_EQ(loaded.m_bHasPlanet, sent.m_bHasPlanet);
    EXPECT_EQ(loaded.m_bHasEncounter, sent.m_bHasEncounter);
    // Planet values are compared only when the planet was sent. Without it the loaded record keeps
    // its defaults, which need not match what the sender still holds.
    if (sent.m_bHasPlanet) {
        EXPECT_EQ(loaded.m_PlanetName, sent.m_PlanetName);
        EXPECT_EQ(loaded.m_SystemName, sent.m_SystemName);
        EXPECT_EQ(loaded.m_PlanetValues.m_Suitability, sent.m_PlanetValues.m_Suitability);
    }
    if (sent.m_bHasEncounter)
        EXPECT_EQ(loaded.m_Encounter, sent.m_Encounter);
}

// Sends three records through both stream kinds, six trips in all: one with no optional blocks,
// one with all that FullRecord sets, and one with ships and players but neither planet nor
// encounter.
TEST(CombatLaunchParams, RoundTripsThroughBitAndTextStreams)
{
    qvtest::ScopedTempDir dir;
    CombatLaunchParams bare = SmallRecord();
    CombatLaunchParams full = FullRecord();
    CombatLaunchParams noPlanet = FullRecord();
    noPlanet.ClearPlanet();
    noPlanet.m_bHasEncounter = false;
    for (CombatLaunchParams* sent : {&bare, &full, &noPlanet}) {
        for (modeltest::StreamKind kind : {modeltest::STREAM_BIT, modeltest::STREAM_TEXT}) {
            SCOPED_TRACE(modeltest::StreamName(kind));
            // A new target for each trip, so nothing left from an earlier load can hide a field
            // that was not read.
            CombatLaunchParams loaded;
            modeltest::RoundTrip(kind, *sent, loaded);
            ExpectSameRecord(loaded, *sent);
        }
    }
    // Only the planet block carries the system name.
    CombatLaunchParams loaded;
    ASSERT_TRUE(LoadBits(loaded, SaveBits(noPlanet)));
    EXPECT_EQ(loaded.m_PlanetOwner, -1);
    EXPECT_EQ(loaded.m_PlanetName, "");
    EXPECT_EQ(loaded.m_SystemName, "");
    // Ship fields are checked by value here, since ExpectSameRecord does not look inside the
    // ships.
    EXPECT_EQ(loaded.m_Ships[0].m_Transport, 1);
    EXPECT_TRUE(loaded.m_Ships[0].m_bArriving);
    EXPECT_EQ(loaded.m_Ships[0].m_SpawnRole, 3);
}

TEST(CombatLaunchParams, PlanetSuitabilityIsLimitedWhenRead)
{
    // The reader holds suitability within 0 to 20: 25 comes back as 20, -3 as 0, and 7.5 is inside
    // the range and stays as it is. The first pair names its type so that the other two can be
    // plain braces.
    for (auto [sent, expected] : {std::pair{25.0f, 20.0f}, {-3.0f, 0.0f}, {7.5f, 7.5f}}) {
        CombatLaunchParams params = FullRecord();
        // Assigned directly on a record that has a planet, because without the planet block the
        // value would not be sent at all.
        params.m_PlanetValues.m_Suitability = sent;
        CombatLaunchParams loaded;
        ASSERT_TRUE(LoadBits(loaded, SaveBits(params)));
        EXPECT_EQ(loaded.m_PlanetValues.m_Suitability, expected) << sent;
    }
}

// Load name "Combat", environment "x", turn 3, seeds 7 and 9: 55 bytes, and
// every cut of them fails with a log line and leaves the target as it was.
TEST(CombatLaunchParams, TheSmallestRecordAndEveryCutOfIt)
{
    CombatLaunchParams small = SmallRecord();
    const Bytes bytes = SaveBits(small);
    ASSERT_EQ(bytes.size(), 55u);
    // Runs over lengths 0 to 54, so the complete record is left out and each of the 55 prefixes
    // has to fail.
    for (size_t length = 0; length < bytes.size(); ++length) {
        // The target starts full rather than empty, so a Load that stored even a few fields before
        // failing would change its saved bytes. A refused record must leave the old one untouched.
        CombatLaunchParams target = FullRecord();
        const Bytes before = SaveBits(target);
        std::string warnings;
        EXPECT_FALSE(LoadBits(target, Bytes(bytes.begin(), bytes.begin() + length), &warnings)) << length;
        EXPECT_NE(warnings.find("CombatLaunchParams::Load"), std::string::npos) << length;
        EXPECT_EQ(SaveBits(target), before) << length;
    }
    // Relations of size 0 and 1 write only the size.
    CombatLaunchParams one = SmallRecord();
    // One player has no pair, 1 * 0 / 2 = 0, so no relation entries follow and the size stays the
    // same as for 0.
    one.m_RelationSize = 1;
    EXPECT_EQ(SaveBits(one).size(), 55u);
}

// What a peer could send wrong: each fails the read whole.
TEST(CombatLaunchParams, BoundsAndDataTreeNamesAreEnforced)
{
    // One bad record per entry: a label for failure messages, a change made to a FullRecord, and a
    // piece of text the warnings must contain. The lambdas capture nothing, which lets them be
    // stored as plain function pointers.
    struct Case {
        const char* m_Name;
        void (*m_Change)(CombatLaunchParams&);
        const char* m_Log;
    };
    // The entries index into ships, sections, node points and messages that FullRecord provides,
    // so those must stay there. "Missions/../../x" goes down one folder and up two, ending above
    // its start, which shows that a path has to be followed and not just checked for its first
    // characters.
    const Case cases[] = {
        {"absolute environment", [](CombatLaunchParams& p) { p.m_EnvironmentName = "/etc/passwd"; },
         "environment \"/etc/passwd\" lies outside the data tree"},
        {"climbing environment", [](CombatLaunchParams& p) { p.m_EnvironmentName = "Missions/../../x"; },
         "lies outside the data tree"},
        {"climbing section",
         [](CombatLaunchParams& p) { p.m_Ships[0].m_Sections[0].m_SectionPath = "../secret"; },
         "ShipSectionEntry::Load: section \"../secret\" lies outside the data tree"},
        {"fifteen players", [](CombatLaunchParams& p) { p.m_Players.resize(15); }, "out of range"},
        {"relation size 15",
         [](CombatLaunchParams& p) {
             // The count is kept consistent with the size, 15 * 14 / 2 = 105, so the size limit is
             // what refuses the record and not a mismatch between the two.
             p.m_RelationSize = 15;
             p.m_RelationCount = 105;
             p.m_Relations.assign(105, 0);
         },
         "relation size 15 is out of range"},
        {"257 node points", [](CombatLaunchParams& p) { p.m_NodePoints.resize(257); }, "out of range"},
        {"65 node ids", [](CombatLaunchParams& p) { p.m_NodePoints[0].m_PlayerIds.resize(65); },
         "out of range"},
        {"65 message arguments", [](CombatLaunchParams& p) { p.m_LaunchMessages[0].m_Arguments.resize(65); },
         "65 arguments"},
    };
    for (const Case& c : cases) {
        CombatLaunchParams sent = FullRecord();
        c.m_Change(sent);
        // The target begins with no players while the sent record has at least three, so a count
        // still at zero after the failure shows that nothing was taken over.
        CombatLaunchParams target = SmallRecord();
        std::string warnings;
        EXPECT_FALSE(LoadBits(target, SaveBits(sent), &warnings)) << c.m_Name;
        EXPECT_NE(warnings.find(c.m_Log), std::string::npos) << c.m_Name << ": " << warnings;
        EXPECT_EQ(target.m_Players.size(), 0u) << c.m_Name;
    }

    // Ships: 4096 is the most a record holds.
    CombatLaunchParams many = SmallRecord();
    many.m_Ships.resize(4097);
    CombatLaunchParams target;
    EXPECT_FALSE(LoadBits(target, SaveBits(many)));
    // The limit is tested from both sides, 4097 refused and 4096 accepted. The same target is used
    // again, so this also shows that a read works after a failed one.
    many.m_Ships.resize(4096);
    EXPECT_TRUE(LoadBits(target, SaveBits(many)));
    EXPECT_EQ(target.m_Ships.size(), 4096u);

    // Texts arrive cut to 1023 bytes.
    CombatLaunchParams longName = SmallRecord();
    longName.m_Name.assign(2000, 'a');
    // The read must still end exactly at the last byte: shortening the 2000-character name may not
    // put the fields after it out of step.
    ASSERT_TRUE(LoadBits(target, SaveBits(longName)));
    EXPECT_EQ(target.m_Name.size(), 1023u);
}

// GetPlanetContext takes a position in the player list, not a player id. In FullRecord positions 0
// and 2 have a planet and 1 has none; -1 and 3 lie just outside the list, and all of these without
// a context give null.
TEST(CombatLaunchParams, PlanetContextOfALaunchPlayer)
{
    CombatLaunchParams params = FullRecord();
    ASSERT_NE(params.GetPlanetContext(0), nullptr);
    EXPECT_EQ(params.GetPlanetContext(0)->m_ValueA, 4.0f);
    EXPECT_EQ(params.GetPlanetContext(1), nullptr); // has none
    EXPECT_EQ(params.GetPlanetContext(-1), nullptr);
    EXPECT_EQ(params.GetPlanetContext(3), nullptr);
    // With the record's planet gone, even players 0 and 2, which had a context a moment ago, must
    // give null.
    params.ClearPlanet();
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(params.GetPlanetContext(i), nullptr) << i;
}

// Measures the record by its growth over a plain player, so the test does not depend on the total
// size. A custom colour adds 3 * 4 = 12 bytes and the planet context another 5 * 4 = 20.
TEST(PlayerLaunchParams, ColourAndPlanetContextTravelOnlyWhenSet)
{
    PlayerLaunchParams player;
    EXPECT_EQ(player.m_Limit, 2147483647);
    EXPECT_EQ(player.m_Factor, 1.0f);
    const size_t plain = SaveBits(player).size();
    player.m_Color.m_Code[0] = 3;
    EXPECT_EQ(SaveBits(player).size(), plain); // a table colour: its code alone
    player.m_Color = ColorFromFloats(1.0f, 0.0f, 0.5f);
    EXPECT_EQ(SaveBits(player).size(), plain + 3 * 4); // a custom colour: code and three bytes
    player.m_bHasPlanet = true;
    player.m_PlanetContext.m_ValueC = 2.5f;
    player.m_PlanetContext.m_Species = 3;
    const Bytes withPlanet = SaveBits(player);
    EXPECT_EQ(withPlanet.size(), plain + 3 * 4 + 5 * 4);
    // The five context values follow the planet flag; the rebel flag ends the record.
    float valueC = 0.0f;
    // Counted from the end: one byte for the rebel flag, two four-byte values after this one, and
    // the four bytes of the value itself make 1 + 8 + 4 = 13. A field added after the context
    // would shift this offset. Copying avoids reading a float from an unaligned address.
    memcpy(&valueC, withPlanet.data() + withPlanet.size() - 13, 4);
    EXPECT_EQ(valueC, 2.5f);

    PlayerLaunchParams loaded;
    ASSERT_TRUE(LoadBits(loaded, withPlanet));
    EXPECT_TRUE(loaded == player);
    EXPECT_EQ(loaded.m_Color.m_Green, 0.0f);
}

// A real strategy server's encounter: its launch becomes the battle's launch
// record, which reads back whole on another machine. The game's battle time
// limit goes with it.
TEST(CombatLaunchParams, BuiltFromARealEncounterLaunch)
{
    servertest::ServerWorld world(3, 2);
    StrategyServer& server = world.m_Server;
    GameTimers timers;
    timers.m_CombatLimit = 75.0f;
    server.SetTimers(timers);
    // Creates a fleet for the given player at a point and fills it with the given number of ships.
    // AddShip receives each ship as a unique_ptr, so the fleet takes ownership, and the returned
    // pointer is for use by the test and not for deletion.
    auto fleet = [&](int32_t player, const Vec3& at, int32_t ships) {
        StrategyPlayer* owner = &world.Player(player);
        StarFleet* made = server.CreateFleet(server.NextObjectID(), owner, at, nullptr);
        for (int32_t i = 0; i < ships; ++i)
            made->AddShip(
                std::unique_ptr<StarShip>(server.CreateShip(server.NextObjectID(), owner, nullptr)));
        return made;
    };
    StarFleet* arriving = fleet(0, Vec3(0.0f, -4.0f, 0.0f), 2);
    // Transport and the moved flag are set on the fleet, and the checks below expect them on its
    // ships as m_Transport 1 and m_bArriving. The home fleet is left without either for contrast.
    arriving->m_LastTransport = 1;
    arriving->m_Flags |= StarFleet::FLAG_MOVED;
    StarFleet* home = fleet(1, Vec3(), 1);

    EncounterLaunchSource encounter;
    encounter.m_ID = 21;
    encounter.m_pSystem = &world.System(0);
    encounter.m_Position = world.System(0).m_Position;
    EncounterLaunchSource::Participant first;
    first.m_pPlayer = &world.Player(0);
    first.m_bAttacker = true;
    first.m_Fleets = {arriving};
    encounter.m_Participants.push_back(first);
    EncounterLaunchSource::Participant second;
    // The attacker flag is left unset here, and this player is expected to come out as the
    // defender.
    second.m_pPlayer = &world.Player(1);
    second.m_Fleets = {home};
    encounter.m_Participants.push_back(second);

    CombatLauncher launcher(&server, nullptr);
    // A fixed seed state keeps the launch the same from run to run.
    launcher.m_SeedState = 5;
    EncounterLaunchParams launch;
    BuildEncounterLaunchParams(launcher, encounter, CombatParticipantList(), launch);
    CombatLaunchParams params;
    // Two steps lead to the battle's record: the encounter is first turned into the strategy
    // side's launch parameters, and those are then converted. Checks against launch cover the
    // second step alone.
    CombatLaunchParams::FromEncounterLaunch(launch, params);

    EXPECT_EQ(params.m_Name, "Combat");
    EXPECT_EQ(params.m_EnvironmentName, EncounterLaunchParams::kInSystemMission);
    EXPECT_EQ(params.m_TimeLimit, 75.0f) << "the game's battle time limit, not the environment's";
    EXPECT_EQ(params.m_WorldSeed, static_cast<int32_t>(launch.m_RandomSeed));
    ASSERT_EQ(params.m_Players.size(), 2u);
    EXPECT_EQ(params.m_Players[0].m_Role, PlayerLaunchParams::kRoleAttacker);
    EXPECT_EQ(params.m_Players[1].m_Role, PlayerLaunchParams::kRoleDefender);
    EXPECT_EQ(params.m_Players[1].m_PlayerId, static_cast<int32_t>(world.Player(1).GetID()));
    EXPECT_EQ(params.m_RelationSize, 2);
    EXPECT_EQ(params.m_Relations, launch.m_Relations);
    // Ships follow the participants' order: the two of the arriving fleet at 0 and 1, then the
    // single home ship at 2.
    ASSERT_EQ(params.m_Ships.size(), 3u);
    EXPECT_EQ(params.m_Ships[0].m_Transport, 1);
    EXPECT_TRUE(params.m_Ships[0].m_bArriving);
    EXPECT_EQ(params.m_Ships[2].m_Transport, 0);
    EXPECT_FALSE(params.m_Ships[2].m_bArriving);

    CombatLaunchParams received;
    ASSERT_TRUE(LoadBits(received, SaveBits(params)));
    ExpectSameRecord(received, params);
}

// The notices the turn attached to an encounter (the crippled rebel ships of
// the subversion pass) reach the battle's launch record in their order and
// read back whole on another machine.
TEST(CombatLaunchParams, CarriesTheEncounterLaunchMessages)
{
    servertest::ServerWorld world(3, 2);
    TurnEncounter encounter;
    encounter.m_ID = 4;
    for (int32_t p = 0; p < 2; ++p) {
        TurnEncounter::Participant participant;
        participant.m_pPlayer = &world.Player(p);
        encounter.m_Participants.push_back(participant);
    }
    // Posted for player 1 first, opposite to the participants' order, so a launch that sorted the
    // messages by participant would fail the checks below.
    AISubversionPass::PostCrippledNotice(encounter, &world.Player(1), 3);
    AISubversionPass::PostCrippledNotice(encounter, &world.Player(0), 1);
    ASSERT_EQ(encounter.m_LaunchMessages.size(), 2u);

    CombatLauncher launcher(&world.m_Server, nullptr);
    EncounterLaunchParams launch;
    BuildEncounterLaunchParams(launcher, EncounterLaunchSource::FromStrategyEncounter(encounter),
                               CombatParticipantList(), launch);
    CombatLaunchParams params;
    CombatLaunchParams::FromEncounterLaunch(launch, params);
    CombatLaunchParams received;
    ASSERT_TRUE(LoadBits(received, SaveBits(params)));

    ASSERT_EQ(received.m_LaunchMessages.size(), 2u);
    const LaunchMessage& many = received.m_LaunchMessages[0];
    EXPECT_EQ(many.m_Kind, 0);
    // The message names its player by id, not by position in the participant list.
    EXPECT_EQ(many.m_Player, static_cast<int32_t>(world.Player(1).GetID()));
    EXPECT_EQ(many.m_Label, "COMBATLAUNCH_AIVIRUS_CRIPPLED_NSHIPS");
    // The count picks the label: 3 ships use the plural text with "3" as its argument, while a
    // single ship has a label of its own and needs no argument.
    EXPECT_EQ(many.m_Arguments, std::vector<std::string>{"3"});
    const LaunchMessage& one = received.m_LaunchMessages[1];
    EXPECT_EQ(one.m_Player, static_cast<int32_t>(world.Player(0).GetID()));
    EXPECT_EQ(one.m_Label, "COMBATLAUNCH_AIVIRUS_CRIPPLED_1SHIP");
    EXPECT_TRUE(one.m_Arguments.empty());
}

// A rebel computer player's flag reaches the battle's launch record, travels
// with it and arrives in the combat player, whose boarding pods then find no
// target.
TEST(CombatLaunchParams, CarriesTheRebelFlagIntoTheCombatPlayer)
{
    // Filled by hand, as only the flag matters here. One player has it and the other does not, so
    // a flag lost, copied to both or put on the wrong player would show.
    EncounterLaunchParams encounter;
    encounter.m_Players.resize(2);
    encounter.m_Players[1].m_bRebelAI = true;
    CombatLaunchParams params;
    CombatLaunchParams::FromEncounterLaunch(encounter, params);
    ASSERT_EQ(params.m_Players.size(), 2u);
    EXPECT_FALSE(params.m_Players[0].m_bRebel);
    EXPECT_TRUE(params.m_Players[1].m_bRebel);
    qvtest::ScopedTempDir dir;
    for (modeltest::StreamKind kind : {modeltest::STREAM_BIT, modeltest::STREAM_TEXT}) {
        SCOPED_TRACE(modeltest::StreamName(kind));
        CombatLaunchParams loaded;
        modeltest::RoundTrip(kind, params, loaded);
        ASSERT_EQ(loaded.m_Players.size(), 2u);
        EXPECT_FALSE(loaded.m_Players[0].m_bRebel);
        EXPECT_TRUE(loaded.m_Players[1].m_bRebel);
    }
    modeltest::LogCapture quiet;
    CombatPlayer rebel;
    rebel.Init(1, params.m_Players[1]);
    EXPECT_TRUE(rebel.m_bRebel);

    // A battle file written before the flag: each player ends before it.
    const std::string text = modeltest::SaveText(params);
    // Turns the current text into the older form by removing the last value of each player, a TRUE
    // or FALSE line directly before the player's END. The tabs in the pattern must match the
    // writer's indentation exactly.
    const std::string old = std::regex_replace(text, std::regex("\n\t\t (TRUE|FALSE)\n\tEND"), "\n\tEND");
    // Fails if the pattern matched nothing, since the read below would otherwise be given the
    // current form and not the older one.
    ASSERT_NE(old, text);
    CombatLaunchParams older;
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(old.data(), old.size()));
    ASSERT_TRUE(older.Read(in));
    ASSERT_EQ(older.m_Players.size(), 2u);
    // The missing flag reads as false although this player had it set before saving. The limit on
    // the next line shows that the values ahead of the gap were still read in their places.
    EXPECT_FALSE(older.m_Players[1].m_bRebel);
    EXPECT_EQ(older.m_Players[1].m_Limit, params.m_Players[1].m_Limit);
}

// The battle's players as the option forwarders see them.
class PlayerTable : public PlayerOptionSink {
public:
    // Starts with the given number of default players; valid positions run from 0 to count - 1.
    explicit PlayerTable(size_t count) : m_Players(count) {}
    bool SetPlayerRole(int32_t player, int32_t role) override
    {
        return Set(player, &PlayerLaunchParams::m_Role, role);
    }
    bool SetPlayerApproachTheta(int32_t player, float radians) override
    {
        return Set(player, &PlayerLaunchParams::m_ApproachAngle, radians);
    }
    bool SetPlayerSpecies(int32_t player, int32_t species) override
    {
        return Set(player, &PlayerLaunchParams::m_Species, species);
    }
    bool AcquirePlayerTech(int32_t player, const char* techName) override
    {
        if (!Valid(player))
            return false;
        // Adds to the mask instead of replacing it, so several tech lines for one player build up
        // together.
        m_Players[static_cast<size_t>(player)].m_TechMask |= CombatTechVars::FindByName(techName);
        return true;
    }
    bool SetPlayerAIIgnorePlanet(int32_t player, bool ignore) override
    {
        // The choice is kept in m_bAI, where the test below looks for it.
        return Set(player, &PlayerLaunchParams::m_bAI, ignore);
    }

    std::vector<PlayerLaunchParams> m_Players;

private:
    bool Valid(int32_t player) const
    {
        // The negative check comes first, because callers convert the position to an unsigned
        // index, where -1 would become a huge number.
        return player >= 0 && player < static_cast<int32_t>(m_Players.size());
    }
    // Shared by the setters that replace one field: the member pointer says which. A position
    // outside the table changes nothing and returns false, which is how the option reader learns
    // that the player does not exist. The value's type must match the field's exactly, as T is
    // deduced from both.
    template <class T> bool Set(int32_t player, T PlayerLaunchParams::*member, T value)
    {
        if (!Valid(player))
            return false;
        m_Players[static_cast<size_t>(player)].*member = value;
        return true;
    }
};

// Reads a PlayerOpt block (after its opening brace) into the table.
std::string ReadPlayerOpt(PlayerTable& table, const std::string& body, PlayerOpt& opt)
{
    // Supplies the closing brace, so callers pass only the lines inside the block.
    const std::string text = body + "\n}\n";
    auto* file = new MemoryFile(static_cast<uint32_t>(text.size()));
    memcpy(file->GetData(), text.data(), text.size());
    ScriptReader reader;
    reader.OpenMemory("scenario.combat", file);
    // Gives up this function's own reference once the reader has the file. The reader goes on
    // using it in ReadOptions, so this must not come before OpenMemory.
    file->Release();
    modeltest::LogCapture log(3);
    opt.ReadOptions(reader, &table);
    // Joins the error text and the normal output, in that order and not in the order they were
    // logged, so callers search for single lines in it.
    return log.Err() + log.Out();
}

TEST(PlayerOpt, BlocksSetTheirPlayerAndNoOther)
{
    const ClassDesc* desc = EntityClassRegistry::FindByName("PlayerOpt");
    ASSERT_NE(desc, nullptr);
    ASSERT_NE(desc->Factory(), nullptr);
    // The factory hands over a new object, which made owns; fresh is only a typed view of it and
    // must not be deleted.
    std::unique_ptr<EntityBase> made(desc->Factory()->Create());
    auto* fresh = dynamic_cast<PlayerOpt*>(made.get());
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetPlayerIndex(), 0);
    EXPECT_EQ(fresh->GetRole(), 0);
    EXPECT_EQ(fresh->GetApproachAngle(), 0.0f);
    PlayerTable table(2);
    // Player 2's role and angle start away from the defaults, so the first block shows that
    // leaving them out resets them instead of keeping the old values.
    table.m_Players[1].m_Role = 2;
    table.m_Players[1].m_ApproachAngle = 1.0f;
    {
        // Without a role the player becomes an attacker facing angle 0.
        PlayerOpt opt;
        const std::string log =
            ReadPlayerOpt(table, "Player 2\ntech sld_clk\nspecies Rezid\nnested { role observer }", opt);
        // "Player 2" means position 1, as the script counts from 1. The role inside the nested
        // braces belongs to another block and must be skipped, so the player stays an attacker and
        // does not become an observer.
        EXPECT_EQ(table.m_Players[1].m_Role, 0);
        EXPECT_EQ(table.m_Players[1].m_ApproachAngle, 0.0f);
        EXPECT_EQ(table.m_Players[1].m_Species, 1);
        EXPECT_EQ(table.m_Players[1].m_TechMask, (CombatTechMask{0x2000, 0}));
        EXPECT_NE(log.find("Player 2 options: attacker @ 0.0 degrees\n"), std::string::npos) << log;
    }
    {
        PlayerOpt opt;
        const std::string log = ReadPlayerOpt(
            table, "player 1\nrole Boarder\napproach_angle 90\nspecies Klingon\nai_ignore_planet true", opt);
        // An unknown role or species is logged and leaves 0 in place, and the rest of the block
        // still applies: 90 degrees becomes 90 * pi / 180 = 1.5707964 radians, and the planet
        // option is set.
        EXPECT_EQ(table.m_Players[0].m_Role, 0);
        EXPECT_FLOAT_EQ(table.m_Players[0].m_ApproachAngle, 1.5707964f);
        EXPECT_EQ(table.m_Players[0].m_Species, 0);
        EXPECT_TRUE(table.m_Players[0].m_bAI);
        EXPECT_NE(log.find("  [Boarder] unrecognized player role\n"), std::string::npos) << log;
        EXPECT_NE(log.find("  [Klingon] unrecognized species\n"), std::string::npos) << log;
    }
    {
        // Player 15 is logged and changes nobody.
        const std::vector<PlayerLaunchParams> before = table.m_Players;
        PlayerOpt opt;
        const std::string log = ReadPlayerOpt(
            table, "player 15\nrole defender\napproach_angle 45\ntech SLD_Def\nspecies Varu", opt);
        // The position is still 15 - 1 = 14 on the entity, though the table has only 0 and 1. The
        // refusal comes when the options are applied, so role, angle, tech and species are all
        // given here to show that none of them lands on another player.
        EXPECT_EQ(opt.GetPlayerIndex(), 14);
        EXPECT_NE(log.find("invalid player number"), std::string::npos) << log;
        ASSERT_EQ(table.m_Players.size(), before.size());
        for (size_t i = 0; i < before.size(); ++i)
            EXPECT_TRUE(table.m_Players[i] == before[i]) << i;
    }
}

} // namespace

// The battle's commands on the wire (their pinned bytes, every class's round
// trip, cut and overlong bodies dropped), their issue on the issuing machine
// (display only), their execution on a real battle (fleet stance, waypoints
// and formations, all stop, the host's ship-owner check) and
// two processes running one battle from one command stream in lockstep.
#include "game/combat/session/CombatCommand.h"

#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/SyncMessages.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatSessionLinks.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/combat/session/Formation.h"

#include "BattleTestSupport.h"
#include "StringTableSuite.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace commandtest {

using battletest::FieldShip;
using battletest::LogCapture;
using battletest::MakeLaunch;
using battletest::ReadSums;
using battletest::WriteSums;

// Every simulated step lasts a thirtieth of a second, so the 3000 frames of the two-process battle
// cover 100 seconds of play.
constexpr float kFrame = 1.0f / 30.0f;

using battletest::RegisterCommandsOnce;

// Copies the written part of the stream into a vector, so that two messages can be compared whole
// with one equality check and a test can cut bytes off the end.
std::vector<uint8_t> BytesOf(BitStream& stream)
{
    return std::vector<uint8_t>(stream.GetData(), stream.GetData() + stream.GetSize());
}

// The bytes open with the message's type id in four bytes, then its body. The tests below count on
// that: a message of four bytes has no body.
std::vector<uint8_t> WireBytes(NetMessage& message)
{
    BitStream out;
    WriteNetMessage(out, message);
    return BytesOf(out);
}

// The result is null when the reader drops the message, as it does for a cut body or a list that
// is too long. Callers test for null instead of expecting an exception.
NetMessagePtr ReadBack(const std::vector<uint8_t>& bytes)
{
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    return ReadNetMessage(in);
}

// One command of every class with values other than its defaults; ship ids
// from the list given (repeated as needed).
std::vector<NetMessagePtr> EveryCommand(const std::vector<int32_t>& ships, int32_t player, int32_t round)
{
    std::vector<NetMessagePtr> all;
    // The list owns each command from here on, so the blocks below may allocate with new and never
    // delete. The order of the calls is the order in which the battle test plays the commands.
    auto add = [&](CombatCommand* command) { all.emplace_back(command); };
    add(new CombatCommandSetPlayerAI(player, round % 2 == 0));
    add(new CombatCommandNull());
    // Rounds 0 to 5 walk through stances 0 to 5. The ship order that follows uses round + 1, so it
    // runs 1, 2, 3, 4, 5, 0 and never repeats the fleet's stance of the same round.
    add(new CombatCommandFleetSetStance(player, round % 6));
    auto* stance = new CombatCommandShipSetStance();
    stance->m_Ships = ships;
    stance->m_Stance = (round + 1) % 6;
    add(stance);
    auto* waypoint = new CombatCommandShipSetWaypoint();
    // The x of each slot depends on both ship and round: three ships in round 1 go to 100, 200 and
    // 300, and in round 2 to 200, 300 and 400. A later round therefore moves the ships again.
    for (size_t i = 0; i < ships.size(); ++i)
        waypoint->m_Slots.push_back({ships[i], 100.0f * static_cast<float>(i + round), -50.0f});
    // A unit quaternion, since 0.36 + 0.64 = 1, and not the identity, so losing the facing would
    // change the bytes.
    waypoint->m_Facing = Quat{0.0f, 0.0f, 0.6f, 0.8f};
    // Two offsets whatever the number of ships; ships past the second slot get offset 0, 0 when
    // the command executes.
    waypoint->m_Offsets = {{10.0f, 0.0f}, {-10.0f, 5.0f}};
    waypoint->m_bFlag = round % 2 == 1;
    add(waypoint);
    auto* attack = new CombatCommandShipAttack();
    for (int32_t id : ships)
        attack->m_Attackers.push_back({id, WeaponBankMask{{3u, 1u, 0u}}});
    // The target is one past the last listed id, for example 43 for ships 17, 23 and 42. The empty
    // case needs its own value because back() on an empty vector is undefined.
    attack->m_TargetId = ships.empty() ? 0 : ships.back() + 1;
    attack->m_Offset = Vec3{1.0f, 2.0f, 3.0f};
    attack->m_Value = 0.5f;
    attack->m_TargetFlags = 3;
    add(attack);
    auto* stop = new CombatCommandShipAllStop();
    stop->m_Ships = ships;
    add(stop);
    auto* toggle = new CombatCommandShipToggleBank();
    toggle->m_Ships = ships;
    toggle->m_Banks = WeaponBankMask{{1u, 0u, 2u}};
    toggle->m_bOn = round % 2 == 0;
    add(toggle);
    auto* fire = new CombatCommandShipFireOnce();
    fire->m_Ships = ships;
    fire->m_Banks = WeaponBankMask{{2u, 2u, 2u}};
    add(fire);
    add(new CombatCommandFleetSetHoldFire(player, round % 2 == 1));
    auto* hold = new CombatCommandShipSetHoldFire();
    hold->m_Ships = ships;
    hold->m_Banks = WeaponBankMask::All();
    hold->m_bHold = round % 2 == 0;
    add(hold);
    auto* only = new CombatCommandShipSetOnlyMyTarget();
    only->m_Ships = ships;
    only->m_Banks = WeaponBankMask{{1u, 1u, 1u}};
    only->m_bOnly = true;
    add(only);
    auto* clear = new CombatCommandShipClearTargets();
    clear->m_Ships = ships;
    add(clear);
    auto* release = new CombatCommandShipReleaseGrapple();
    release->m_Ships = ships;
    add(release);
    auto* cloak = new CombatCommandCloak();
    cloak->m_Ships = ships;
    add(cloak);
    auto* decloak = new CombatCommandDecloak();
    decloak->m_Ships = ships;
    add(decloak);
    auto* intangOn = new CombatCommandIntangOn();
    intangOn->m_Ships = ships;
    add(intangOn);
    auto* intangOff = new CombatCommandIntangOff();
    intangOff->m_Ships = ships;
    add(intangOff);
    auto* roll = new CombatCommandShipManeuver();
    // Alternates between 1 in even rounds and 2 in odd ones.
    roll->m_Maneuver = 1 + round % 2;
    roll->m_Ships = ships;
    add(roll);
    auto* move = new CombatCommandMoveReserves();
    move->m_Player = player;
    // The anchor and reserve ids are fixed numbers, not taken from the ships list, so in a battle
    // they need not name ships of the given player.
    move->m_AnchorId = 4;
    move->m_ReserveIds = {7, 8, 9};
    add(move);
    add(new CombatCommandPickReserve(player, 5));
    add(new CombatCommandSetAEAutoFire(player, true));
    add(new CombatCommandFleetRally(player, Vec3(1500.0f + round, -250.0f, 30.0f), true));
    // The list holds 23 commands. A new command class needs an entry here and a change to the
    // count the round-trip test asserts; it also lengthens the battle stream by one command per
    // round.
    return all;
}

TEST(CombatCommandWire, AFleetStanceInItsNMCommandIsTwelveBytes)
{
    RegisterCommandsOnce();
    CombatCommandFleetSetStance stance(1, 2);
    NMCommand command;
    command.SetCommand(&stance);
    BitStream out;
    command.Save(out);
    // Three 32-bit integers, low byte first: type id 2, player 1, stance 2. These bytes are the
    // wire format, so reordering the fields or renumbering the class fails here even if a round
    // trip would still succeed.
    EXPECT_EQ(BytesOf(out), (std::vector<uint8_t>{2, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0}));

    BitStream in(out.GetData(), static_cast<int32_t>(out.GetSize()));
    NMCommand received;
    received.Load(in);
    auto* read = NetMessageAs<CombatCommandFleetSetStance>(received.GetCommand());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_Player, 1);
    EXPECT_EQ(read->m_Stance, 2);
}

TEST(CombatCommandWire, EveryClassHasItsWireIdAndRoundTripsTheBitStream)
{
    RegisterCommandsOnce();
    std::vector<NetMessagePtr> all = EveryCommand({17, 23, 42}, 1, 1);
    // Stops the test when a class is added to or dropped from the list without this count being
    // changed, so the loop cannot quietly cover less.
    ASSERT_EQ(all.size(), 23u);
    for (NetMessagePtr& command : all) {
        const int32_t id = command->GetType().m_TypeID;
        SCOPED_TRACE(command->GetType().m_pName);
        EXPECT_STREQ(GetWireMessageName(id), command->GetType().m_pName);
        EXPECT_TRUE(IsCombatCommandType(id));
        EXPECT_FALSE(IsPlaceholderMessage(id));
        const std::vector<uint8_t> bytes = WireBytes(*command);
        NetMessagePtr read = ReadBack(bytes);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetType().m_TypeID, id);
        // Writing the copy again and comparing bytes checks every field that is sent, without
        // needing an equality operator on each command class.
        EXPECT_EQ(WireBytes(*read), bytes);
        // Nothing of a command is left out of its bytes: a fresh one reads
        // differently (the null command has nothing to tell apart).
        if (id != CombatCommandNull::s_Type.m_TypeID) {
            NetMessagePtr fresh(NetMessageRegistry::Create(id));
            EXPECT_NE(WireBytes(*fresh), bytes);
        }
    }
    CombatCommandNull null;
    EXPECT_EQ(WireBytes(null).size(), 4u) << "the null command is its type id alone";
    CombatCommandMoveReserves empty;
    empty.m_Player = 2;
    // After type id 19 and player 2 come eight zero bytes, for the unset anchor and the count of
    // an empty list. An empty list still takes up its count on the wire.
    EXPECT_EQ(WireBytes(empty), (std::vector<uint8_t>{19, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(CombatCommandWire, ACutBodyAndAnOverlongListAreDropped)
{
    RegisterCommandsOnce();
    std::vector<NetMessagePtr> all = EveryCommand({17, 23, 42}, 1, 0);
    for (NetMessagePtr& command : all) {
        std::vector<uint8_t> bytes = WireBytes(*command);
        // A command of four bytes is only its type id, and with no body there is nothing to cut.
        if (bytes.size() <= 4)
            continue;
        SCOPED_TRACE(command->GetType().m_pName);
        // One missing byte is the smallest possible cut. The reader must drop the whole command
        // and not hand back one whose last field is half read.
        bytes.pop_back();
        // A fresh capture for each command, so the search below cannot be satisfied by the message
        // logged for an earlier one.
        LogCapture log(2);
        EXPECT_EQ(ReadBack(bytes), nullptr);
        EXPECT_NE(log.Text().find(std::string("ReadNetMessage: ") + command->GetType().m_pName +
                                  " is truncated, dropped.\n"),
                  std::string::npos);
    }
    CombatCommandShipAllStop stop;
    // One more than the longest list the reader takes. Writing does not refuse it; the limit is
    // applied when the bytes are read.
    stop.m_Ships.assign(257, 5);
    LogCapture log(2);
    EXPECT_EQ(ReadBack(WireBytes(stop)), nullptr);
    EXPECT_NE(log.Text().find("element count 257 is out of range"), std::string::npos) << log.Text();
    // Exactly 256 entries pass, so the limit is inclusive. All of them are id 5, which shows that
    // the reader does not object to repeated ids either.
    stop.m_Ships.resize(256);
    EXPECT_NE(ReadBack(WireBytes(stop)), nullptr);
}

// SetUp runs before each test of the fixture, so the registration it calls has to tolerate being
// repeated within one process.
class CombatCommandTest : public qvtest::StringTableSuite {
protected:
    void SetUp() override { RegisterCommandsOnce(); }
};

TEST_F(CombatCommandTest, FleetStanceBreakOffExecutesAsNormalAndPlayerIndexesOutsideDoNothing)
{
    GameCombatSim battle(MakeLaunch(), 0);
    ShipBase* ship = FieldShip(battle, 1, 0);
    // Stance 4 is break off, which a fleet cannot be ordered into: execution logs the refusal and
    // stores normal instead.
    CombatCommandFleetSetStance breakOff(1, 4);
    {
        LogCapture log(2);
        battle.ExecuteCommand(breakOff);
        EXPECT_NE(log.Text().find("Ignoring break off stance for Brisk, setting stance to normal.\n"),
                  std::string::npos);
    }
    EXPECT_EQ(battle.GetPlayer(1)->m_FleetStance, STANCE_NORMAL);
    CombatCommandFleetSetStance pursue(1, STANCE_PURSUE);
    battle.ExecuteCommand(pursue);
    // The fleet order reaches the ships the player already has in the battle, not just the
    // player's own record.
    EXPECT_EQ(ship->GetStance(), STANCE_PURSUE);

    // The two values just outside the valid range of 0 to count - 1. Both commands must return
    // without indexing the player list.
    for (int32_t player : {-1, battle.GetPlayerCount()}) {
        CombatCommandSetPlayerAI ai(player, true);
        battle.ExecuteCommand(ai);
        CombatCommandFleetSetStance stance(player, STANCE_RETREAT);
        battle.ExecuteCommand(stance);
    }
    // Looks at every player, so an index that was clamped or wrapped onto a real player would be
    // caught as well as one that was used directly.
    for (int32_t i = 0; i < battle.GetPlayerCount(); ++i) {
        EXPECT_FALSE(battle.GetPlayer(i)->IsAI());
        EXPECT_NE(battle.GetPlayer(i)->m_FleetStance, STANCE_RETREAT);
    }
    // The same command with a valid index does take effect, so the checks above do not pass merely
    // because it never does anything.
    CombatCommandSetPlayerAI ai(2, true);
    battle.ExecuteCommand(ai);
    EXPECT_TRUE(battle.GetPlayer(2)->IsAI());
}

TEST_F(CombatCommandTest, AWaypointFormsTheGroupLargestClassFirstEachShipKeepingItsOffset)
{
    GameCombatSim battle(MakeLaunch(), 0);
    // The last argument of FieldShip picks the size class: 0 destroyer, 1 cruiser, 2 dreadnought.
    // The ships are fielded out of size order so that the sorting shows.
    ShipBase* destroyer = FieldShip(battle, 0, 0);
    ShipBase* dreadnought = FieldShip(battle, 0, 2);
    ShipBase* cruiser = FieldShip(battle, 0, 1);
    ShipBase* gone = FieldShip(battle, 0, 1);
    // The id has to be read before the entity is destroyed; afterwards only the number may be
    // used, not the pointer.
    const int32_t goneId = static_cast<int32_t>(gone->GetID());
    battle.DestroyEntity(gone);

    CombatCommandShipSetWaypoint waypoint;
    for (ShipBase* ship : {destroyer, dreadnought, cruiser})
        waypoint.m_Slots.push_back({static_cast<int32_t>(ship->GetID()), 500.0f, 600.0f});
    waypoint.m_Slots.push_back({goneId, 1.0f, 1.0f});
    // Offsets pair with slots by position in the command, before any sorting. Destroyer,
    // dreadnought and cruiser sit in slots 0, 1 and 2, so they get 1, 2 and no offset. After
    // sorting the members read dreadnought 2, cruiser 0, destroyer 1.
    waypoint.m_Offsets = {{1.0f, 1.0f}, {2.0f, 2.0f}};
    battle.ExecuteCommand(waypoint);

    CombatPlayer& owner = *battle.GetPlayer(0);
    ASSERT_EQ(owner.m_Formations.size(), 1u);
    const std::vector<FormationMember>& members = owner.m_Formations[0]->m_Members;
    // Four slots give three members: the destroyed ship's id no longer resolves and is left out
    // without spoiling the order for the others.
    ASSERT_EQ(members.size(), 3u);
    EXPECT_EQ(members[0].m_pShip, dreadnought);
    EXPECT_EQ(members[1].m_pShip, cruiser);
    EXPECT_EQ(members[2].m_pShip, destroyer);
    EXPECT_EQ(members[0].m_SlotOffset[0], 2.0f);
    EXPECT_EQ(members[1].m_SlotOffset[0], 0.0f) << "beyond the offset list: 0, 0";
    EXPECT_EQ(members[2].m_SlotOffset[0], 1.0f);
    EXPECT_EQ(owner.m_Formations[0]->m_GroupNumber, -1);
    EXPECT_EQ(cruiser->m_Waypoint.Position.x, 500.0f);
    // An executed waypoint marks the ship as having a new order and takes it off its default
    // orders.
    EXPECT_TRUE(cruiser->GetShipFlags() & ShipBase::SHIPFLAG_NEW_ORDER);
    EXPECT_FALSE(cruiser->GetShipFlags() & ShipBase::SHIPFLAG_DEFAULT_ORDERS);

    // Without offsets the ships get their waypoints and no group.
    CombatCommandShipSetWaypoint plain;
    plain.m_Slots.push_back({static_cast<int32_t>(destroyer->GetID()), -5.0f, 5.0f});
    battle.ExecuteCommand(plain);
    EXPECT_EQ(destroyer->m_Waypoint.Position.x, -5.0f);
    // Still the one group from the first command, because a waypoint without offsets adds none.
    EXPECT_EQ(owner.m_Formations.size(), 1u);
}

TEST_F(CombatCommandTest, ShipOrdersSkipGoneIdsAndTheHostDropsOrdersForAnotherPlayersShips)
{
    GameCombatSim battle(MakeLaunch(), 0);
    ShipBase* gone = FieldShip(battle, 0, 0);
    ShipBase* mine = FieldShip(battle, 0, 1);
    ShipBase* theirs = FieldShip(battle, 2, 1);
    mine->SetBankCount(0, 4);
    const int32_t goneId = static_cast<int32_t>(gone->GetID());
    battle.DestroyEntity(gone);

    CombatCommandShipToggleBank toggle;
    toggle.m_Ships = {goneId, static_cast<int32_t>(mine->GetID())};
    // 0x5 sets bits 0 and 2 of the mask's first word.
    toggle.m_Banks = WeaponBankMask{{0x5u, 0u, 0u}};
    battle.ExecuteCommand(toggle); // the gone id is skipped; a ship without banks takes nothing

    CombatCommandShipAttack attack;
    attack.m_Attackers.push_back({static_cast<int32_t>(mine->GetID()), WeaponBankMask::All()});
    // Here the attacker exists and the target does not. Nothing is asserted afterwards; the check
    // is that execution copes with a target id that no longer resolves.
    attack.m_TargetId = goneId;
    attack.m_Offset = Vec3{7.0f, 8.0f, 0.0f};
    attack.m_TargetFlags = 3;
    battle.ExecuteCommand(attack); // how the banks take the order: WeaponBankTest

    CombatCommandShipAllStop stop;
    stop.m_Ships = {static_cast<int32_t>(mine->GetID())};
    EXPECT_TRUE(MayOrderShips(stop, battle, 0));
    // A single foreign ship is enough to refuse the whole command, even though the player's own
    // ship is still listed first.
    stop.m_Ships.push_back(static_cast<int32_t>(theirs->GetID()));
    LogCapture log(2);
    EXPECT_FALSE(MayOrderShips(stop, battle, 0));
    EXPECT_NE(log.Text().find("MayOrderShips: CombatCommandShipAllStop from player 0 names ship"),
              std::string::npos);
    CombatCommandFleetSetStance fleet(2, 1);
    // The command acts for player 2 while player 0 is asking, and it still passes, because this
    // check looks only at listed ships. Commands that name a player depend on the sender rule in
    // their type instead.
    EXPECT_TRUE(MayOrderShips(fleet, battle, 0)) << "player commands name no ships";
    EXPECT_EQ(fleet.GetActingPlayer(), 2) << "the player-owner rule checks the player";
    EXPECT_EQ(CombatCommandFleetSetStance::s_Type.m_Sender, SENDER_PLAYER_OWNER);
    EXPECT_EQ(CombatCommandSetPlayerAI::s_Type.m_Sender, SENDER_HOST);
}

TEST_F(CombatCommandTest, CloakAndIntangibilityCommandsSetTheOrdersTheShipsFollow)
{
    GameCombatSim battle(MakeLaunch(), 0);
    ShipBase* ship = FieldShip(battle, 0, 1);
    ShipBase* platform = FieldShip(battle, 0, 2);
    platform->m_bDefencePlatform = true;
    const std::vector<int32_t> ids = {static_cast<int32_t>(ship->GetID()),
                                      static_cast<int32_t>(platform->GetID())};
    // No Update runs in this test, so any later difference from this value comes from the commands
    // alone.
    const uint32_t plain = ship->SyncLogState();
    struct Step {
        CombatShipCommand* command;
        bool cloaked;
        bool intangible;
    };
    CombatCommandCloak cloak;
    CombatCommandIntangOn intangOn;
    CombatCommandDecloak decloak;
    CombatCommandIntangOff intangOff;
    // The steps build on one another: cloaking stays ordered while intangibility is added, then
    // each is withdrawn in turn. This shows that neither order disturbs the other, and the last
    // step must bring the logged state back to its starting value.
    for (const Step& step : {Step{&cloak, true, false}, Step{&intangOn, true, true},
                             Step{&decloak, false, true}, Step{&intangOff, false, false}}) {
        SCOPED_TRACE(step.command->GetType().m_pName);
        step.command->m_Ships = ids;
        battle.ExecuteCommand(*step.command);
        for (ShipBase* s : {ship, platform}) {
            EXPECT_EQ(s->m_DesiredCloakState, step.cloaked) << "every ShipBase, platforms too";
            EXPECT_EQ(s->m_DesiredIntangState, step.intangible);
            // The fades follow the orders on the ship's own update (ShipCloakTest).
            EXPECT_FALSE(s->IsCloaked());
            EXPECT_FALSE(s->IsIntangible());
        }
        EXPECT_EQ(ship->SyncLogState() != plain, step.cloaked || step.intangible) << "the orders are logged";
    }
}

// Records the stances the orders show on the HUD.
class StanceScreen : public ICombatScreen {
public:
    void ShowShipStance(int32_t stance) override { m_Shown.push_back(stance); }
    std::vector<int32_t> m_Shown;
};

// The battle asks this object for its screen and receives ownership of it. The raw pointer kept
// here is good only while the battle keeps that screen alive.
class StanceLinks : public ICombatSessionLinks {
public:
    std::unique_ptr<ICombatScreen> CreateCombatScreen(const std::string&) override
    {
        auto screen = std::make_unique<StanceScreen>();
        m_pScreen = screen.get();
        return screen;
    }
    StanceScreen* m_pScreen = nullptr;
};

TEST_F(CombatCommandTest, IssuingShowsStanceWaypointAndCloakOnTheShipsAndChangesNothingTheyFollow)
{
    StanceLinks links;
    // The links must be in place before the battle is constructed, because the screen is requested
    // during construction.
    SetCombatSessionLinks(&links);
    {
        GameCombatSim battle(MakeLaunch(), 0);
        ASSERT_NE(links.m_pScreen, nullptr);
        ShipBase* destroyer = FieldShip(battle, 0, 0);
        ShipBase* cruiser = FieldShip(battle, 0, 1);
        ShipBase* platform = FieldShip(battle, 0, 2);
        // This flag is what sets the platform apart from the two ships below; the issue step must
        // pass over it although it is listed in every shared id list.
        platform->m_bDefencePlatform = true;
        const std::vector<int32_t> ids = {static_cast<int32_t>(destroyer->GetID()),
                                          static_cast<int32_t>(cruiser->GetID()),
                                          static_cast<int32_t>(platform->GetID())};
        // Folds the logged state of all three into one number. The unsigned addition may wrap,
        // which does not matter for an equality test.
        auto followed = [&] {
            return destroyer->SyncLogState() + cruiser->SyncLogState() + platform->SyncLogState();
        };
        const uint32_t before = followed();
        CombatPlayer& owner = *battle.GetPlayer(0);

        CombatCommandShipSetStance stance;
        stance.m_Ships = ids;
        stance.m_Stance = STANCE_PURSUE;
        // Called directly, with no ExecuteCommand anywhere in this test, so whatever changes below
        // comes from the issue step alone.
        stance.OnIssued();
        EXPECT_EQ(destroyer->m_PendingStance, STANCE_PURSUE);
        EXPECT_EQ(cruiser->m_PendingStance, STANCE_PURSUE);
        EXPECT_EQ(platform->m_PendingStance, STANCE_NORMAL) << "stances are for Ships";
        // The HUD is told once for the whole command, not once for each of the three ids.
        EXPECT_EQ(links.m_pScreen->m_Shown, std::vector<int32_t>{STANCE_PURSUE});

        CombatCommandShipSetWaypoint waypoint;
        waypoint.m_Slots = {{ids[0], 100.0f, 200.0f}, {ids[1], 300.0f, 400.0f}, {ids[2], 1.0f, 1.0f}};
        waypoint.m_Offsets = {{5.0f, 0.0f}, {-5.0f, 0.0f}};
        waypoint.OnIssued();
        EXPECT_EQ(destroyer->m_PendingWaypoint.Position.x, 100.0f);
        EXPECT_EQ(cruiser->m_PendingWaypoint.Position.y, 400.0f);
        EXPECT_NE(platform->m_PendingWaypoint.Position.x, 1.0f);
        ASSERT_EQ(owner.m_LocalFormations.size(), 1u);
        const std::vector<FormationMember>& members = owner.m_LocalFormations[0]->m_Members;
        // The local group is built like the executed one, largest class first, but without the
        // platform: three slots give two members.
        ASSERT_EQ(members.size(), 2u);
        EXPECT_EQ(members[0].m_pShip, cruiser);
        EXPECT_EQ(members[1].m_pShip, destroyer);
        EXPECT_EQ(destroyer->GetLocalFormation(), owner.m_LocalFormations[0].get());
        EXPECT_TRUE(owner.m_Formations.empty()) << "the executed group waits for the command";

        CombatCommandCloak cloak;
        cloak.m_Ships = ids;
        cloak.OnIssued();
        CombatCommandIntangOn intangOn;
        intangOn.m_Ships = ids;
        intangOn.OnIssued();
        for (ShipBase* ship : {destroyer, cruiser}) {
            EXPECT_TRUE(ship->m_bPendingCloak);
            EXPECT_TRUE(ship->m_bPendingIntang);
        }
        EXPECT_FALSE(platform->m_bPendingCloak);
        EXPECT_FALSE(platform->m_bPendingIntang);
        CombatCommandDecloak decloak;
        // Each withdrawal names a different ship. The destroyer loses only its pending cloak and
        // the cruiser only its pending intangibility, so the flags are kept per ship and apart
        // from each other.
        decloak.m_Ships = {ids[0]};
        decloak.OnIssued();
        CombatCommandIntangOff intangOff;
        intangOff.m_Ships = {ids[1]};
        intangOff.OnIssued();
        EXPECT_FALSE(destroyer->m_bPendingCloak);
        EXPECT_TRUE(destroyer->m_bPendingIntang);
        EXPECT_TRUE(cruiser->m_bPendingCloak);
        EXPECT_FALSE(cruiser->m_bPendingIntang);

        EXPECT_EQ(followed(), before) << "the issue step is display only";
        EXPECT_EQ(destroyer->GetStance(), STANCE_NORMAL);
        EXPECT_FALSE(destroyer->m_DesiredCloakState);
    }
    // The links object is a local of this test, so the global pointer to it must be cleared before
    // it goes out of scope. The inner block has already destroyed the battle by then.
    SetCombatSessionLinks(nullptr);
}

TEST_F(CombatCommandTest, AllStopHoldsEveryListedBodyAndSetsTheStanceOfShipsOnly)
{
    GameCombatSim battle(MakeLaunch(), 0);
    ShipBase* ship = FieldShip(battle, 0, 0);
    ShipBase* platform = FieldShip(battle, 0, 2);
    platform->m_bDefencePlatform = true;
    // Both start from a stance other than normal; otherwise a reset to normal could not be told
    // from no change.
    for (ShipBase* s : {ship, platform})
        s->SetStance(STANCE_PURSUE);
    CombatCommandShipAllStop stop;
    stop.m_Ships = {static_cast<int32_t>(ship->GetID()), static_cast<int32_t>(platform->GetID())};
    battle.ExecuteCommand(stop);
    EXPECT_EQ(ship->GetStance(), STANCE_NORMAL);
    EXPECT_EQ(platform->GetStance(), STANCE_PURSUE) << "a stance is for Ships";
    // The stop itself goes through the navigation and applies to both bodies, whereas the stance
    // reset passes over the platform.
    EXPECT_TRUE(ship->m_nav.IsTrackAllStop());
    EXPECT_TRUE(platform->m_nav.IsTrackAllStop());
}

// One battle of twenty ships driven by a command stream of every class, each
// command through its bytes as the lockstep delivers it; the sync sums of
// every frame.
std::vector<uint32_t> RunCommandedBattle(const std::vector<uint8_t>& launchBytes, int32_t localPlayer)
{
    // Both processes parse the same launch bytes, so they start from equal parameters. A failure
    // here or in creating the battle returns an empty list, which the caller detects by its
    // length.
    BitStream in(static_cast<const void*>(launchBytes.data()), static_cast<int32_t>(launchBytes.size()));
    CombatLaunchParams launch;
    if (!launch.Read(in))
        return {};
    std::vector<uint32_t> sums;
    LogCapture quiet(0);
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, localPlayer);
    if (!battle)
        return {};
    std::vector<int32_t> ids[2];
    for (int i = 0; i < 20; ++i) {
        // Even ships belong to player 0 and odd ones to player 2, and ids is split by the same
        // parity: ids[0] holds ten ships of player 0, ids[1] ten of player 2.
        const int32_t player = i % 2 == 0 ? 0 : 2;
        ShipBase* ship = FieldShip(*battle, player, i % 3);
        ship->SetBankCount(0, 3);
        ship->SetPosition(Vec3{static_cast<float>(i * 100), 0.0f, 0.0f});
        ids[i % 2].push_back(static_cast<int32_t>(ship->GetID()));
        battle->AddLazyEntity(ship);
    }
    std::vector<std::vector<uint8_t>> stream;
    // Six rounds of 23 commands make 138, with the sides taking turns. Each process builds the
    // stream from the ids its own battle handed out, so the ids must also come out equal on both
    // sides.
    for (int32_t round = 0; round < 6; ++round) {
        const int32_t side = round % 2;
        std::vector<NetMessagePtr> all = EveryCommand(ids[side], side == 0 ? 0 : 2, round);
        for (NetMessagePtr& command : all)
            stream.push_back(WireBytes(*command));
    }
    size_t next = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        // One command every 20 frames: the first at frame 0, the last of 138 at frame 137 * 20 =
        // 2740. That leaves 260 frames, counting that one, for late effects to show up in the
        // sums. A longer stream needs more frames.
        if (frame % 20 == 0 && next < stream.size()) {
            NetMessagePtr command = ReadBack(stream[next++]);
            if (CombatCommand* combat = AsCombatCommand(command.get()))
                battle->ExecuteCommand(*combat);
        }
        battle->Update(kFrame, true);
        // Taken after the command and the update, so a command's effect is already in the sum of
        // the frame that executed it.
        sums.push_back(battle->SyncLogState());
    }
    return sums;
}

TEST_F(CombatCommandTest, TwoProcessesRunOneCommandedBattleWithEqualSyncSums)
{
    CombatLaunchParams launch = MakeLaunch("CombatMissions/Encounter/DeepSpace.combat");
    BitStream out;
    launch.Save(out);
    // Made before the fork, so the child inherits the very same bytes.
    const std::vector<uint8_t> bytes = BytesOf(out);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        // The child plays as local player 2 and the parent as player 0. Equal sums therefore also
        // require that the simulated state does not depend on who is local.
        const std::vector<uint32_t> sums = RunCommandedBattle(bytes, 2);
        const bool ok = WriteSums(fds[1], sums);
        close(fds[1]);
        // _exit leaves at once, without running the exit handlers or flushing the stdio buffers
        // copied from the parent, and without returning into the test runner a second time.
        _exit(ok ? 0 : 1);
    }
    // The parent has to give up its own write end; while that stays open, a read would never see
    // the end of the data if the child died early.
    close(fds[1]);
    std::vector<uint32_t> theirs;
    // Drain the pipe before waiting: a child blocked on a full pipe could not exit, and waitpid
    // would then never return.
    ASSERT_TRUE(ReadSums(fds[0], theirs));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<uint32_t> ours = RunCommandedBattle(bytes, 0);
    // Both lengths are checked first, because two empty lists from failed runs would pass the loop
    // below without comparing anything.
    ASSERT_EQ(ours.size(), 3000u);
    ASSERT_EQ(theirs.size(), 3000u);
    for (size_t frame = 0; frame < ours.size(); ++frame)
        ASSERT_EQ(ours[frame], theirs[frame]) << "frame " << frame;
    // The commands move the state: frames around one differ.
    EXPECT_NE(ours[40], ours[41]);
}

} // namespace commandtest

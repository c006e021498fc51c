// The result of a battle of the strategy game, collected from a stand-in
// battle over real strategy players, fleets and ships: section healths and
// weapon banks, ships missing, removed, retreated and captured, boarding craft
// away, participants and observers, figures, planet and encounter results;
// and what the end of a battle sends without a current encounter.
#include "game/app/BattleResultCollector.h"

#include "engine/core/RandomSource.h"
#include "game/app/Application.h"
#include "game/defs/GameEnums.h"
#include "game/strategy/client/StrategyNetworkClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatPlanetLinks.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"

#include "LoggedCall.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using qvtest::Logged;

namespace {

// A result that can be told apart only by its address or kind; saving and loading do nothing
// because the tests look at the object in memory.
class Note : public ISerializable {
public:
    explicit Note(int32_t value = 0) : m_Value(value) {}
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
    int32_t m_Value = 0;
};

// Travels through the entity list as an ISerializable and receives ship ids as an
// IPuppetMasterReport, so the collector has to get from the first interface to the second.
class PuppetReport : public Note, public IPuppetMasterReport {
public:
    // Keeps order and repeats, so a ship reported twice would show when the list is compared with
    // the held ships.
    void AddControlledShip(int32_t shipId) override { m_Ships.push_back(shipId); }
    std::vector<int32_t> m_Ships;
};

class FakePlanet : public ICombatPlanet {
public:
    // Gives 10, 11, 12, 13: four different values, so an entry copied to the wrong place would be
    // noticed.
    void GetState(int32_t (&out)[4]) const override
    {
        for (int32_t i = 0; i < 4; ++i)
            out[i] = 10 + i;
    }
    PlagueHitList GetPlagueHits() const override
    {
        PlagueHitList hits;
        // The second argument is the one the test finds again as the hit's m_Kind.
        hits.AddHit(1, 4);
        return hits;
    }
};

// Simulates nothing: a test fills the public members and the getters hand them out. The same
// battle can be collected more than once, except that encounter results are moved out by the first
// collection and have to be put in again.
class FakeBattle : public IBattleResultSource {
public:
    int32_t GetPlayerCount() const override { return static_cast<int32_t>(m_Players.size()); }
    bool GetPlayer(int32_t index, BattlePlayerState& out) const override
    {
        // An index past the end is an expected question here, asked when the encounter has more
        // participants than the battle has players. It gets false, and out stays as it was.
        if (index < 0 || index >= GetPlayerCount())
            return false;
        out = m_Players[static_cast<size_t>(index)];
        return true;
    }
    std::vector<int32_t> GetShipsPresent() const override { return m_ShipsPresent; }
    bool FindShip(const StarShip& ship, bool removed, BattleShipState& out) const override
    {
        // A ship is on the field, among those taken off it, or in neither map; one in neither
        // counts as destroyed in the result.
        const auto& ships = removed ? m_Removed : m_Present;
        const auto found = ships.find(ship.GetID());
        if (found == ships.end())
            return false;
        out = found->second;
        return true;
    }
    void GetTechnologyStatistics(CombatDescriptor& out) const override { out = m_Statistics; }
    float GetPlanetDamageTime() const override { return 12.5f; }
    int32_t GetPlanetDamageTotal() const override { return 300; }
    float GetElapsedTime() const override { return 90.0f; }
    std::vector<BoardingGroup> GetUndockedShuttles() const override { return m_Shuttles; }
    std::vector<BoardingGroup> GetPlanetAwayGroups() const override { return m_PlanetGroups; }
    float GetUndockedRecoveryChance() const override { return m_Chance; }
    // Hands out the battle's own source, not a copy, so each draw of the collector shows in its
    // checksum.
    RandomSource& GetRandom() override { return m_Random; }
    const ICombatPlanet* GetPlanet() const override { return m_pPlanet; }
    int32_t GetEncounterEntityCount() const override { return static_cast<int32_t>(m_Entities.size()); }
    // Gives the result away and leaves null in the list. The kind is written even when there is no
    // result. The index is not checked and must be below GetEncounterEntityCount.
    std::unique_ptr<ISerializable> TakeEncounterResult(int32_t index, int32_t& outKind) override
    {
        auto& entity = m_Entities[static_cast<size_t>(index)];
        outKind = entity.first;
        return std::move(entity.second);
    }
    bool HasNonPlayerSide() const override { return m_bNonPlayerSide; }
    // Fills the list whatever the answer is, so it is the returned flag that tells whether the ids
    // count.
    bool GetPuppetMasterShips(std::vector<int32_t>& out) const override
    {
        out = m_Held;
        return m_bPuppetMaster;
    }

    std::vector<BattlePlayerState> m_Players;
    std::vector<int32_t> m_ShipsPresent;
    // Keyed by the id of the strategy ship, as is m_Removed.
    std::map<uint32_t, BattleShipState> m_Present;
    std::map<uint32_t, BattleShipState> m_Removed;
    CombatDescriptor m_Statistics;
    std::vector<BoardingGroup> m_Shuttles;
    std::vector<BoardingGroup> m_PlanetGroups;
    float m_Chance = 50.0f;
    // The seed is repeated in the test of the recovery chance, which replays the expected draws
    // from it.
    RandomSource m_Random{77};
    const ICombatPlanet* m_pPlanet = nullptr;
    std::vector<std::pair<int32_t, std::unique_ptr<ISerializable>>> m_Entities;
    bool m_bNonPlayerSide = false;
    bool m_bPuppetMaster = false;
    std::vector<int32_t> m_Held;
};

// craftAway sets both craft flags together, so a bank made here either launches no craft or has
// its craft away; one whose craft are all docked has to be set up by hand.
BattleWeaponBank Bank(float current, float full, int32_t weaponClass = TURRET_STANDARD,
                      bool craftAway = false)
{
    BattleWeaponBank bank;
    bank.m_Current = current;
    bank.m_Full = full;
    bank.m_WeaponClass = weaponClass;
    bank.m_bLaunchesCraft = craftAway;
    bank.m_bCraftAway = craftAway;
    return bank;
}

// The two numbers are prisoner counts for species 0 and 1: Hold(10, 1, 0) has room for ten and
// holds one of species 0.
PrisonerHold Hold(int32_t capacity, int32_t species0, int32_t species1)
{
    PrisonerHold hold;
    hold.SetCapacity(capacity);
    hold.SetSpeciesCount(0, species0);
    hold.SetSpeciesCount(1, species1);
    return hold;
}

// Players A and B fight with three ships each; C looks on with none.
class BattleResult : public ::testing::Test {
protected:
    // Links players, fleets, ships and encounter, with participant, fleet and combat player
    // sharing one index. No ship is entered in the battle yet, so each one counts as destroyed
    // until a test calls Present or fills m_Removed.
    BattleResult()
    {
        const uint32_t playerIds[] = {0x100, 0x200, 0x300};
        for (int32_t p = 0; p < 3; ++p) {
            m_Players[p].m_id = playerIds[p];
            m_Fleets[p].m_pOwner = &m_Players[p];
            for (int32_t s = 0; s < (p < 2 ? 3 : 0); ++s) {
                auto ship = std::make_unique<StarShip>(nullptr, &m_Players[p]);
                // The ids follow the owner's: 0x101 to 0x103 for A and 0x201 to 0x203 for B.
                ship->m_id = playerIds[p] + 1 + static_cast<uint32_t>(s);
                m_Fleets[p].m_Ships.push_back(std::move(ship));
            }
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &m_Players[p];
            // C is the only passive participant, which makes C the candidate for the observers.
            participant.m_State = p == 2 ? TurnEncounter::kPassiveState : TurnEncounter::kFightingState;
            participant.m_Fleets.push_back(&m_Fleets[p]);
            m_Encounter.m_Participants.push_back(participant);
        }
        m_Battle.m_Players.resize(3);
    }

    // The index is not checked, and C has no ships, so only players 0 and 1 with indexes 0 to 2
    // may be asked for.
    StarShip& Ship(int32_t player, int32_t index)
    {
        return *m_Fleets[player].m_Ships[static_cast<size_t>(index)];
    }
    // The record keeps ship ids signed while the ship keeps them unsigned, hence the cast.
    int32_t Id(int32_t player, int32_t index) { return static_cast<int32_t>(Ship(player, index).GetID()); }
    // The ship takes part, at full health with one full bank unless told otherwise.
    BattleShipState& Present(int32_t player, int32_t index)
    {
        // Creates the entry or finds the existing one. The reference stays good while more ships
        // are added, because a std::map does not move its elements. A second call for the same
        // ship resets healths, banks and owner but leaves the other fields as set.
        BattleShipState& state = m_Battle.m_Present[Ship(player, index).GetID()];
        state.m_SectionHealth[0] = state.m_SectionHealth[1] = state.m_SectionHealth[2] = 50.0f;
        state.m_Banks = {Bank(4.0f, 4.0f)};
        state.m_OwnerPlayerId = static_cast<int32_t>(m_Players[player].GetID());
        return state;
    }
    const ShipDamageState* Damage(const CombatResultRecord& result, int32_t shipId)
    {
        for (const ShipDamageState& state : result.m_DamageStates)
            if (state.m_ShipId == shipId)
                return &state;
        return nullptr;
    }

    // Ships point to players and the encounter to both players and fleets. Members are destroyed
    // in reverse order, so what is pointed to goes last.
    StrategyPlayer m_Players[3];
    StarFleet m_Fleets[3];
    TurnEncounter m_Encounter;
    FakeBattle m_Battle;
};

} // namespace

TEST_F(BattleResult, EachShipIsDamagedDestroyedRemovedRetreatedOrCaptured)
{
    BattleShipState& hurt = Present(0, 0);
    // Below zero on purpose: it has to be stored as 0, which makes the total 0 + 10 + 20 = 30 and
    // not 25.
    hurt.m_SectionHealth[0] = -5.0f;
    hurt.m_SectionHealth[1] = 10.0f;
    hurt.m_SectionHealth[2] = 20.0f;
    hurt.m_Banks = {Bank(4.0f, 4.0f), Bank(2.0f, 2.0f)};
    // Ship A1 is not in the battle at all: destroyed.
    BattleShipState& removed = m_Battle.m_Removed[Ship(0, 2).GetID()];
    removed.m_bRemovedMark = true;
    // One bank short of its full count is enough to have both listed, the full one too. The
    // current counts are stored halved, 3 as 1.5 and 1 as 0.5, while the maximum stays at 4.
    removed.m_Banks = {Bank(3.0f, 4.0f), Bank(1.0f, 1.0f)};
    BattleShipState& fled = Present(1, 0);
    // This ship has retreated and is also marked as taken over by A; the retreat has to win.
    fled.m_bRetreated = true;
    fled.m_RetreatMode = 2;
    // Mode, node and group key get different values, so the checks on m_B, m_C and m_D show that
    // each went to its own place.
    fled.m_RetreatNodeId = 77;
    fled.m_RetreatGroupKey = 5;
    fled.m_ShipFlags = IBattleResultSource::kShipTakenOver;
    fled.m_OwnerPlayerId = static_cast<int32_t>(m_Players[0].GetID());
    // Only this ship meets both conditions for a capture without having retreated: the flag is set
    // and the owner is another player.
    BattleShipState& taken = Present(1, 1);
    taken.m_ShipFlags = IBattleResultSource::kShipTakenOver;
    taken.m_OwnerPlayerId = static_cast<int32_t>(m_Players[0].GetID());
    // Taken over, but its combat player still names its own owner.
    Present(1, 2).m_ShipFlags = IBattleResultSource::kShipTakenOver;

    const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, &m_Battle);

    const ShipDamageState* damage = Damage(result, Id(0, 0));
    ASSERT_NE(damage, nullptr);
    EXPECT_EQ(damage->m_Health.m_SectionHealth[0], 0.0f);
    EXPECT_EQ(damage->m_Health.m_SectionHealth[1], 10.0f);
    EXPECT_EQ(damage->m_Health.m_SectionHealth[2], 20.0f);
    EXPECT_EQ(damage->m_Health.GetTotal(), 30.0f);
    EXPECT_TRUE(damage->m_Mounts.empty()) << "every bank at its full count";

    EXPECT_EQ(result.m_IdList1, std::vector<int32_t>{Id(0, 1)}) << "destroyed";
    const ShipDamageState* removedDamage = Damage(result, Id(0, 2));
    ASSERT_NE(removedDamage, nullptr) << "found among the ships taken off the field";
    ASSERT_EQ(removedDamage->m_Mounts.size(), 2u);
    EXPECT_EQ(removedDamage->m_Mounts[0].m_Current, 1.5f) << "stored halved";
    EXPECT_EQ(removedDamage->m_Mounts[0].m_Maximum, 4.0f);
    EXPECT_EQ(removedDamage->m_Mounts[1].m_Current, 0.5f);
    EXPECT_EQ(result.m_IdList3, std::vector<int32_t>{Id(0, 2)}) << "removed";

    ASSERT_EQ(result.m_Quads.size(), 1u);
    EXPECT_EQ(result.m_Quads[0].m_A, Id(1, 0));
    EXPECT_EQ(result.m_Quads[0].m_B, 2);
    EXPECT_EQ(result.m_Quads[0].m_C, 77);
    EXPECT_EQ(result.m_Quads[0].m_D, 5);
    ASSERT_EQ(result.m_Pairs.size(), 1u) << "the retreated ship is not captured";
    EXPECT_EQ(result.m_Pairs[0].m_A, Id(1, 1));
    EXPECT_EQ(result.m_Pairs[0].m_B, static_cast<int32_t>(m_Players[0].GetID()));
    // Six ships less the destroyed one: removed, retreated and captured ships keep their damage
    // states.
    EXPECT_EQ(result.m_DamageStates.size(), 5u);
    EXPECT_TRUE(result.m_ShipPrisoners.empty());
}

TEST_F(BattleResult, BoardingCraftAwayComeBackByTheRecoveryChance)
{
    // A0 launched boarding pods, A1 assault shuttles, A2 missile riders; each
    // bank's craft are away. A0's pods carry two prisoners of species 1.
    BattleShipState& pods = Present(0, 0);
    // The full bank comes first, so the pods are at mount index 1 in the checks.
    pods.m_Banks = {Bank(4.0f, 4.0f), Bank(0.0f, 6.0f, TURRET_BOARDINGPOD, true)};
    pods.m_Prisoners = Hold(10, 1, 0);
    // The same prisoners as in the battle. When no pods come back nothing differs between the two
    // holds, and the result gets no prisoner entry.
    Ship(0, 0).m_PrisonerHold = Hold(10, 1, 0);
    Present(0, 1).m_Banks = {Bank(1.0f, 4.0f, TURRET_ASSAULTSHUTTLERIDER, true)};
    Present(0, 2).m_Banks = {Bank(1.0f, 4.0f, TURRET_MISSILERIDER, true)};
    // B0's prisoner shuttles are away with no group to come back.
    Present(1, 0).m_Banks = {Bank(2.0f, 2.0f, TURRET_PRISONERSHUTTLERIDER, true)};
    // These two prisoners join the one already aboard: the expected hold has 1 of species 0 and 2
    // of species 1.
    m_Battle.m_Shuttles = {{Id(0, 0), 5, Hold(10, 0, 2)}};
    // A1's group is found here, not among the shuttles, so both lists have to be searched. The
    // nine craft given for A2 must change nothing, because its bank holds missile riders.
    m_Battle.m_PlanetGroups = {{Id(0, 1), 3, PrisonerHold()}, {Id(0, 2), 9, PrisonerHold()}};

    struct Case {
        float chance;
        float pods;     // A0's pod bank, as stored
        float shuttles; // A1's shuttle bank
        bool prisoners; // A0's prisoners changed
    };
    // Craft that come back replace the bank's own count, and the sum is halved: 5 pods are stored
    // as 2.5, and 3 shuttles as 1.5, not (1 + 3) / 2 = 2. At chance 0 both are stored as 0. The
    // second pass also shows that the first left the battle's own prisoners alone.
    for (const Case& c : {Case{100.0f, 2.5f, 1.5f, true}, Case{0.0f, 0.0f, 0.0f, false}}) {
        SCOPED_TRACE(c.chance);
        m_Battle.m_Chance = c.chance;
        const uint32_t before = m_Battle.m_Random.StateChecksum();
        const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, &m_Battle);
        EXPECT_EQ(m_Battle.m_Random.StateChecksum(), before) << "0 and 100 percent draw nothing";

        ASSERT_EQ(Damage(result, Id(0, 0))->m_Mounts.size(), 2u);
        EXPECT_EQ(Damage(result, Id(0, 0))->m_Mounts[1].m_Current, c.pods);
        EXPECT_EQ(Damage(result, Id(0, 1))->m_Mounts[0].m_Current, c.shuttles);
        EXPECT_EQ(Damage(result, Id(0, 2))->m_Mounts[0].m_Current, 0.5f) << "riders are no boarding craft";
        // B0's bank is at its full count of 2 and would count as unchanged by that alone; craft
        // that are away and have no group make it a change to 0.
        ASSERT_EQ(Damage(result, Id(1, 0))->m_Mounts.size(), 1u) << "away and not brought back: changed";
        EXPECT_EQ(Damage(result, Id(1, 0))->m_Mounts[0].m_Current, 0.0f);
        ASSERT_EQ(result.m_ShipPrisoners.size(), c.prisoners ? 1u : 0u);
        if (c.prisoners) {
            EXPECT_EQ(result.m_ShipPrisoners[0].m_Key, Id(0, 0));
            EXPECT_EQ(result.m_ShipPrisoners[0].m_Prisoners.GetSpeciesCount(0), 1);
            EXPECT_EQ(result.m_ShipPrisoners[0].m_Prisoners.GetSpeciesCount(1), 2);
        }
    }

    // Between 0 and 100 each group found draws once from the battle's source.
    m_Battle.m_Chance = 50.0f;
    // Starts from the same seed as the battle's source, so the two run alike as long as they draw
    // equally often.
    RandomSource expected(77);
    m_Battle.m_Random = RandomSource(77);
    const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, &m_Battle);
    // The draws must come in the collector's order, A0's pods before A1's shuttles. Equal
    // checksums afterwards mean exactly two draws, so A2's ignored group and B0's missing one drew
    // nothing.
    const bool podsBack = RandomChanceU32(expected, 0.5f);
    const bool shuttlesBack = RandomChanceU32(expected, 0.5f);
    EXPECT_EQ(m_Battle.m_Random.StateChecksum(), expected.StateChecksum());
    EXPECT_EQ(Damage(result, Id(0, 0))->m_Mounts[1].m_Current, podsBack ? 2.5f : 0.0f);
    EXPECT_EQ(Damage(result, Id(0, 1))->m_Mounts[0].m_Current, shuttlesBack ? 1.5f : 0.0f);
}

TEST_F(BattleResult, ParticipantsObserversAndFiguresComeFromTheBattle)
{
    // Leaves one combat player fewer than the encounter has participants, so participant 2 has no
    // counterpart.
    m_Battle.m_Players.resize(2); // combat players 0 and 1 only
    m_Battle.m_Players[0].m_Result.m_ResearchBonus = 1.5f;
    m_Battle.m_Players[0].m_Result.m_ResearchBonusTurns = 3;
    m_Battle.m_Players[0].m_Result.m_SavingsBonus = 40;
    m_Battle.m_Players[0].m_Result.m_bMaintainedHoldFire = true;
    m_Battle.m_Players[0].m_Result.m_TacticalReports.resize(1);
    m_Battle.m_Players[0].m_Result.m_TacticalReports[0].m_SubjectId = 0x200;
    m_Battle.m_ShipsPresent = {Id(0, 0), Id(1, 0)};
    m_Battle.m_Statistics.m_Duration = 123.5f;
    // C looks on as participant 1; B, now participant 2, has no combat player.
    std::swap(m_Encounter.m_Participants[1], m_Encounter.m_Participants[2]);

    // Declared outside the lambda, which only serves to catch the log, so that the checks can use
    // it.
    CombatResultRecord result;
    const std::string log = Logged([&] { result = BattleResultCollector::Collect(&m_Encounter, &m_Battle); });

    // The entry of the participant without a combat player is kept, so the positions still match
    // those of the encounter.
    ASSERT_EQ(result.m_ParticipantStats.size(), 3u);
    EXPECT_EQ(result.m_ParticipantStats[0].m_ResearchBonus, 1.5f);
    EXPECT_EQ(result.m_ParticipantStats[0].m_ResearchBonusTurns, 3);
    EXPECT_EQ(result.m_ParticipantStats[0].m_SavingsBonus, 40);
    EXPECT_TRUE(result.m_ParticipantStats[0].m_bMaintainedHoldFire);
    ASSERT_EQ(result.m_ParticipantStats[0].m_TacticalReports.size(), 1u);
    EXPECT_EQ(result.m_ParticipantStats[0].m_TacticalReports[0].m_SubjectId, 0x200);
    // Without a combat player the result holds only its first report, about subject 0.
    ASSERT_EQ(result.m_ParticipantStats[2].m_TacticalReports.size(), 1u);
    EXPECT_EQ(result.m_ParticipantStats[2].m_TacticalReports[0].m_SubjectId, 0);
    EXPECT_NE(log.find("HandleEndCombat: Encounter player 2 exceeds combat player limit (2)."),
              std::string::npos)
        << log;
    // C is now participant 1 and is looked up as combat player 1, which exists and has its first
    // flag clear.
    EXPECT_EQ(result.m_Observers, std::vector<int32_t>{0x300});
    // Passed on as it stands. It has no say in who is destroyed: both ships named in it are among
    // the six counted below.
    EXPECT_EQ(result.m_IdList4, m_Battle.m_ShipsPresent);
    EXPECT_EQ(result.m_Descriptor.m_Duration, 123.5f);
    EXPECT_EQ(result.m_Figure1, 12.5f);
    EXPECT_EQ(result.m_Figure2, 300);
    EXPECT_EQ(result.m_Figure3, 90.0f);
    EXPECT_FALSE(result.m_bFlagC);
    EXPECT_FALSE(result.m_bHasPlanet);
    // A fleet ship the battle does not know counts as destroyed: here all of them.
    EXPECT_EQ(result.m_IdList1.size(), 6u);

    // An observer whose combat player has its first flag set is none.
    m_Battle.m_Players[1].m_bFirstFlag = true;
    EXPECT_TRUE(BattleResultCollector::Collect(&m_Encounter, &m_Battle).m_Observers.empty());
}

TEST_F(BattleResult, PlanetEncounterResultsAndThePuppetMastersShips)
{
    FakePlanet planet;
    m_Battle.m_pPlanet = &planet;
    auto puppet = std::make_unique<PuppetReport>();
    // Kept because ownership goes to the battle and from there to the result; the pointer is good
    // only as long as the result lives.
    PuppetReport* puppetReport = puppet.get();
    m_Battle.m_Entities.emplace_back(2, std::make_unique<Note>(1));
    m_Battle.m_Entities.emplace_back(5, nullptr); // an entity without a result
    m_Battle.m_Entities.emplace_back(IBattleResultSource::kPuppetMasterKind, std::move(puppet));
    m_Battle.m_bNonPlayerSide = true;
    m_Battle.m_bPuppetMaster = true;
    m_Battle.m_Held = {Id(0, 1), Id(1, 2)};

    const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, &m_Battle);
    EXPECT_TRUE(result.m_bHasPlanet);
    EXPECT_EQ(result.m_PlanetState[0], 10);
    EXPECT_EQ(result.m_PlanetState[3], 13);
    ASSERT_EQ(result.m_PlagueHits.GetHits().size(), 1u);
    EXPECT_EQ(result.m_PlagueHits.GetHits()[0].m_Kind, 4);
    // Three entities but two reports: the one without a result is left out, and the others keep
    // their order.
    ASSERT_EQ(result.m_Reports.size(), 2u);
    EXPECT_EQ(result.m_Reports[0].m_Kind, 2);
    EXPECT_EQ(result.m_Reports[1].m_Kind, IBattleResultSource::kPuppetMasterKind);
    // The same address shows that the report was moved into the result and not copied.
    EXPECT_EQ(result.m_Reports[1].m_pReport.get(), puppetReport);
    EXPECT_EQ(puppetReport->m_Ships, m_Battle.m_Held);
    EXPECT_EQ(m_Battle.m_Entities[0].second, nullptr) << "the entity's result was taken";

    // Without the non-player side nobody's ships are listed as held.
    m_Battle.m_Entities.clear();
    auto again = std::make_unique<PuppetReport>();
    PuppetReport* againReport = again.get();
    m_Battle.m_Entities.emplace_back(IBattleResultSource::kPuppetMasterKind, std::move(again));
    // The puppet master flag and the held ships stay set, so the missing side alone has to keep
    // the ids out. The report itself is still delivered.
    m_Battle.m_bNonPlayerSide = false;
    const CombatResultRecord withoutSide = BattleResultCollector::Collect(&m_Encounter, &m_Battle);
    ASSERT_EQ(withoutSide.m_Reports.size(), 1u);
    EXPECT_TRUE(againReport->m_Ships.empty());
}

TEST_F(BattleResult, WithoutABattleTheResultHoldsOnlyTheParticipantEntries)
{
    // A null battle is permitted; the three entries then come from the encounter alone.
    const CombatResultRecord result = BattleResultCollector::Collect(&m_Encounter, nullptr);
    EXPECT_EQ(result.m_ParticipantStats.size(), 3u);
    EXPECT_TRUE(result.m_DamageStates.empty());
    // Differs from a battle that knows none of the ships, where all six count as destroyed.
    EXPECT_TRUE(result.m_IdList1.empty()) << "no battle destroys nothing";
    EXPECT_TRUE(result.m_IdList4.empty());
    EXPECT_TRUE(result.m_Reports.empty());
    EXPECT_FALSE(result.m_bHasPlanet);
}

// Without a current encounter the end of a battle logs, sends nothing and
// leaves the network client as it was; the application without a strategy
// network client sends nothing either.
TEST_F(BattleResult, WithoutACurrentEncounterNothingIsSent)
{
    StrategyNetworkClient client;
    // Starts as true, so that the false checked below can only come from the call.
    bool sent = true;
    std::string log = Logged([&] { sent = BattleResultCollector::SendResult(client, &m_Battle); });
    EXPECT_FALSE(sent);
    EXPECT_NE(log.find("HandleEndCombat: no current encounter (-1)"), std::string::npos) << log;
    EXPECT_EQ(client.GetState(), StrategyNetworkClient::STATE_NOT_LOADED);
    // Still the value a new client has, the same -1 that the log line names.
    EXPECT_EQ(client.GetCurrentEncounter(), -1);

    // Constructed but not started up, which leaves it without a strategy network client.
    Application application;
    log = Logged([&] { sent = application.HandleEndCombat(); });
    EXPECT_FALSE(sent);
    EXPECT_NE(log.find("Application::HandleEndCombat: no strategy network client"), std::string::npos) << log;
}

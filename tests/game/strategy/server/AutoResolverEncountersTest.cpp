// The encounter monsters, hazards and meteors of the automatic resolution and
// each encounter kind's outcome record, through the real resolver over the
// shipped mission sections: the sides the resolution brings, what they do in
// the monster phases, the hazards' losses and the outcomes and bonuses.
#include "ShipActionWorld.h"

#include "LoggedCall.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRewardTunables.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/ModelTestSupport.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/AutoResolveSideCounts.h"
#include "game/strategy/server/AutoResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// A named namespace: the test sources are compiled in batches.
namespace resolvemonsters {

using servertest::ShipActionWorld;

constexpr int32_t kHunter = 0;  // a player's side, at its colony (system 1)
constexpr int32_t kMonster = 2; // the non-player player whose ships stand for encounters

// Overrides a global for one scope and puts the old value back in the destructor, so a test that
// leaves early through a fatal assertion restores it too. Two overrides of the same variable nest,
// because locals are destroyed in reverse order: in the meteor test the minimum goes to 10 and
// then 0, and comes back through 10 to its first value.
template <class T> class Tunable {
public:
    // m_Saved is copied in the initialiser list, before the body overwrites the variable. Both
    // arguments deduce T, so the value must have exactly the variable's type.
    Tunable(T& variable, T value) : m_Variable(variable), m_Saved(variable) { variable = value; }
    ~Tunable() { m_Variable = m_Saved; }

private:
    T& m_Variable;
    T m_Saved;
};

// The hive test compares this list directly with the id of the ship that died, which is why its
// length serves as the count of losses.
int32_t Destroyed(const CombatResultRecord& result)
{
    return static_cast<int32_t>(result.m_IdList1.size());
}

// Each test describes a fight with Encounter and then either calls Resolve for the complete run or
// takes a resolver from Prepared and drives single steps by hand. The encounter and the result are
// members because the resolver is given pointers to them: a new Encounter or Prepared call changes
// what an older resolver sees.
class MonsterResolveTest : public ::testing::Test {
protected:
    MonsterResolveTest() : m_World(3, 2)
    {
        // A fatal assertion cannot be used here, since it returns from the function and a
        // constructor does not allow that.
        EXPECT_NE(modeltest::ShippedDefinitions(), nullptr);
        // The meteors' kind table is read through the file system.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        // The outcomes test tells the monster's side from the hunter's by asking this player
        // IsNPC, so the flag has to be set before any side is built.
        StrategyPlayer& monsters = m_World.Player(kMonster);
        monsters.m_bNPC = true;
        monsters.m_Species = SPECIES_NPC;
    }

    // The fixture owns the weapon and hands out a raw pointer. That pointer stays good while
    // m_Weapons grows, because the vector moves only the unique_ptrs and not the weapons. Numbers
    // run 950, 951 and so on, so no two weapons of a test share one.
    Weapon* AddWeapon(std::unique_ptr<Payload> payload, int32_t weaponClass, float range)
    {
        auto weapon = std::make_unique<Weapon>();
        // The kind must be read before the next line moves the payload away and leaves the local
        // pointer null.
        weapon->m_PayloadKind = payload->GetKind();
        weapon->m_pPayload = std::move(payload);
        weapon->m_WeaponClass = weaponClass;
        weapon->m_Range = range;
        weapon->m_Number = 950 + static_cast<int32_t>(m_Weapons.size());
        m_Weapons.push_back(std::move(weapon));
        return m_Weapons.back().get();
    }
    // A sure laser bolt.
    Weapon* Bolt(float damage)
    {
        // Only the point-blank band is filled in; the other bands keep the payload's defaults.
        auto payload = std::make_unique<BoltPayload>();
        payload->m_Ranges.m_Bands[RangeTable::POINT_BLANK].m_Damage = damage;
        payload->m_Ranges.m_Bands[RangeTable::POINT_BLANK].m_Deviation = -2.0f;
        return AddWeapon(std::move(payload), 3, 3000.0f);
    }
    // A rider of the boarding class (0x400): a node missile rider.
    Weapon* BoardingRider()
    {
        Weapon* rider = AddWeapon(std::make_unique<RiderPayload>(), 11, 3000.0f);
        // AddWeapon has no parameter for the turret class, so it is set afterwards, before a
        // design can refer to the weapon.
        rider->m_TurretClass = TURRET_NODEMISSILERIDER;
        return rider;
    }
    // The design is made for player 0 whichever side flies it later. Weapons are borrowed, so they
    // should come from the fixture's own helpers. Each is entered with its position in the list: a
    // bolt and a pod become {0, 0, bolt} and {0, 1, pod}. Without a mission section slot 0 is
    // null, and the swarm case of the outcomes test depends on that.
    ShipDesign* Design(int32_t shipClass, TripleSum health, std::vector<const Weapon*> weapons = {},
                       const SectionDictionary::Section* mission = nullptr)
    {
        ShipDesign* design = m_World.MakeDesign(0, shipClass);
        design->m_MaxHealth = health;
        design->m_id = m_World.m_Server.NextObjectID();
        design->m_pSections[0] = mission;
        for (size_t i = 0; i < weapons.size(); ++i)
            design->m_Weapons.push_back({0, static_cast<int32_t>(i), weapons[i]});
        return design;
    }
    // Ships start undamaged because their health is copied from the design, so the design's
    // maximum has to be set first. Tests that need a crippled or leading ship change the returned
    // one afterwards, as the hive's health of 1 and the flagship's quota of 30 show.
    std::vector<StarShip*> Ships(StarFleet* fleet, ShipDesign* design, int32_t count,
                                 int32_t encounterKind = 0)
    {
        std::vector<StarShip*> ships;
        for (int32_t i = 0; i < count; ++i) {
            StarShip* ship = m_World.AddShip(fleet, design);
            ship->m_CommandQuota = 12;
            ship->m_Health = design->GetMaxHealth();
            ship->m_EncounterId = encounterKind;
            ships.push_back(ship);
        }
        return ships;
    }
    // Hunters of player 0 that nothing here knocks out.
    StarFleet* Hunters(int32_t count = 1, bool armed = true)
    {
        // Each call makes a new fleet, design and bolt, so fleets from separate calls share
        // nothing. The encounter's own location is set in Encounter, which is why these hunters
        // also serve in the deep-space tests.
        StarFleet* fleet = m_World.AddFleet(kHunter, 1);
        std::vector<const Weapon*> weapons;
        if (armed)
            weapons.push_back(Bolt(25.0f));
        Ships(fleet, Design(0, TripleSum(1e7f, 1e7f, 0), weapons), count);
        return fleet;
    }
    // Player 0's colony at system 1.
    void Colony(int32_t population = 300000000, int32_t resources = 1000)
    {
        // It may be called again in the middle of a test. Both figures are then overwritten, so
        // resources return to 1000 unless another value is given, and the meteor test's lower
        // bound counts on that.
        ServerSystem& system = m_World.System(1);
        system.SetOwner(&m_World.Player(kHunter));
        system.m_Population = population;
        system.m_Resources = resources;
    }
    // The order of the sides fixes the participant index used everywhere else: the first pair is
    // Stats(0) and Participants()[0]. A null fleet gives a player who takes part without ships.
    TurnEncounter& Encounter(std::vector<std::pair<int32_t, StarFleet*>> sides, uint32_t kinds,
                             int32_t system = 1)
    {
        // Starting from a fresh object drops the participants and the flag word of an earlier
        // call, so a test has to set m_FlagWord after calling this.
        m_Encounter = TurnEncounter();
        m_Encounter.m_ID = 41;
        m_Encounter.m_KindMask = kinds;
        // A negative system leaves the encounter without a location, which is how the tests place
        // a fight in deep space.
        if (system >= 0)
            m_Encounter.InitAtLocation(&m_World.System(system));
        for (const auto& [player, fleet] : sides) {
            TurnEncounter::Participant participant;
            participant.m_pPlayer = &m_World.Player(player);
            if (fleet)
                participant.m_Fleets.push_back(fleet);
            m_Encounter.m_Participants.push_back(participant);
        }
        return m_Encounter;
    }
    // The whole resolution, as the host's encounter phase runs it.
    void Resolve(uint32_t seed = 7)
    {
        // A new source for every call makes a seed give the same draws each time, whatever ran
        // before.
        RandomSource random(seed);
        // m_Result is not cleared here; the loops over seeds count on Run to start the record
        // anew, as the hive test expects exactly one lost id in every pass. A fatal failure leaves
        // only this function, and the calling test goes on.
        ASSERT_TRUE(AutoResolverHandle(random, m_Encounter, m_Decisions, m_Result).Run(3));
    }
    // A resolver with its sides, planet and self-made monster sides, ready
    // for the steps after the fight.
    std::unique_ptr<AutoResolver> Prepared(RandomSource& random)
    {
        // The order matters: the stats get one entry per encounter participant before any side is
        // built, and the planet comes before the monster sides because the machines join only
        // where it is owned. All three Add steps run for any encounter, and a kind whose bit is
        // unset adds nothing. Locusts, gas clouds, enemy pairs and lines are left to the test. The
        // random source is held by reference, so declare it before the resolver.
        m_Result = CombatResultRecord();
        auto resolver = std::make_unique<AutoResolver>(random, &m_Encounter, &m_Decisions, &m_Result);
        m_Result.m_ParticipantStats.resize(m_Encounter.m_Participants.size());
        resolver->BuildParticipants();
        resolver->BuildPlanet();
        resolver->AddVonNeumann();
        resolver->AddBerserker();
        resolver->AddPirates();
        return resolver;
    }
    // The index follows the order given to Encounter. Sides that the resolver makes itself have no
    // entry in a prepared record, and the index is not checked.
    const PlayerCombatResult& Stats(int32_t participant) const
    {
        return m_Result.m_ParticipantStats[static_cast<size_t>(participant)];
    }

    ShipActionWorld m_World;
    std::vector<std::unique_ptr<Weapon>> m_Weapons;
    TurnEncounter m_Encounter;
    // No test writes to this list; each resolver gets it as constructed.
    CombatParticipantList m_Decisions;
    CombatResultRecord m_Result;
};

// The machines come only for an owned planet. With one child in the line
// (the owner's ships are unarmed), one owner ship is harvested in each of the
// four monster phases; the mother's four command points are the target.
TEST_F(MonsterResolveTest, VonNeumannMachinesHarvestOneShipPerMonsterPhase)
{
    StarFleet* fleet = m_World.AddFleet(kHunter, 1);
    ShipDesign* design = Design(0, TripleSum(1e7f, 1e7f, 0));
    // At one command point per ship, the harvested figure and the number of ships lost can both be
    // compared with 4.
    design->m_BaseCommandPoints = 1;
    ASSERT_EQ(design->GetSupplyFactor(), 1);
    // Six ships leave two after four phases, so the harvest ends with the phases and not for lack
    // of ships.
    Ships(fleet, design, 6);
    Encounter({{kHunter, fleet}}, 1u << ENCOUNTER_VONNEUMANN);

    Resolve();
    EXPECT_EQ(FindEncounterResult(m_Result, ENCOUNTER_VONNEUMANN), nullptr) << "no owned planet, no machines";
    EXPECT_EQ(Destroyed(m_Result), 0);
    // The number of sides can be seen only on a resolver, hence this extra one. It is a temporary,
    // but it lives until the whole expectation has been evaluated.
    RandomSource random(1);
    EXPECT_EQ(Prepared(random)->Participants().size(), 1u) << "no side was added";

    // The encounter is not rebuilt: it already points at system 1, so the next run finds the new
    // owner there.
    Colony();
    Resolve();
    const EncounterResult* record = FindEncounterResult(m_Result, ENCOUNTER_VONNEUMANN);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Destroyed(m_Result), 4) << "phases 400, 300, 200 and 100";
    EXPECT_EQ(record->m_Harvested, 4);
    EXPECT_EQ(record->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED) << "four are short of the mother's target";
}

TEST_F(MonsterResolveTest, TwoToTenGasCloudsOfTheEncountersVariety)
{
    // The hunters are created once and fight in every seed's run. The location is deep space, so
    // no colony plays a part.
    Encounter({{kHunter, Hunters()}}, 1u << ENCOUNTER_GASCLOUD, -1);
    std::set<int32_t> counts;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Resolve(seed);
        // The hunter's own report gives the clouds it met, split by ship class: index 0 for
        // destroyers, 1 for cruisers and 2 for dreadnoughts.
        const TacticalReport* clouds = Stats(0).FindReport(0);
        ASSERT_NE(clouds, nullptr);
        EXPECT_GE(clouds->m_Ships[0], 2) << seed;
        EXPECT_LE(clouds->m_Ships[0], 10) << seed;
        EXPECT_EQ(clouds->m_Ships[1] + clouds->m_Ships[2], 0) << "below 60 all are _DEGasCloud";
        counts.insert(clouds->m_Ships[0]);
        EXPECT_EQ(FindEncounterResult(m_Result, ENCOUNTER_GASCLOUD), nullptr) << "no outcome record";
    }
    // Nine counts are possible, from 2 to 10. At least three different ones over twelve seeds show
    // that the number is drawn and not fixed.
    EXPECT_GT(counts.size(), 2u);

    // The runs above used the value of a fresh TurnEncounter, which lies below 60. 95 is past both
    // limits named in the messages, 60 and 90.
    m_Encounter.m_FlagWord = 95;
    int32_t larger = 0;
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Resolve(seed);
        const TacticalReport* clouds = Stats(0).FindReport(0);
        // The larger clouds are summed over six seeds, because a single run may still draw only
        // small ones.
        larger += clouds->m_Ships[1] + clouds->m_Ships[2];
    }
    EXPECT_GT(larger, 0) << "cruiser and dreadnought clouds from 90 on";
}

// A dead hive comes back as a silicoid mother with chance one half, and then
// pays no bonus; otherwise the swarm's enemies share the savings bonus.
TEST_F(MonsterResolveTest, ADeadHiveRisesAsAMotherHalfTheTime)
{
    const SectionDictionary::Section* hiveSection = modeltest::ShippedSection("_SwarmHive", SPECIES_NPC);
    const SectionDictionary::Section* mother = modeltest::ShippedSection("_SilicoidMother", SPECIES_NPC);
    ASSERT_NE(hiveSection, nullptr);
    ASSERT_NE(mother, nullptr);
    StarFleet* hive = m_World.AddFleet(kMonster, 1);
    StarShip* ship = Ships(hive, Design(2, TripleSum(5000, 0, 0), {}, hiveSection), 1, ENCOUNTER_SWARM)[0];
    // The design keeps its maximum of 5000 while the ship has 1 left, so the hunters' first hit
    // kills it. The value is set once for all sixteen runs, which works because a resolution does
    // not write its losses back to the StarShip.
    ship->m_Health = TripleSum(1, 0, 0);
    Encounter({{kHunter, Hunters(2)}, {kMonster, hive}}, 1u << ENCOUNTER_SWARM, -1);

    int32_t risen = 0;
    int32_t paid = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        Resolve(seed);
        // Comparing the whole list also proves that no hunter was lost and that the hive is listed
        // once.
        ASSERT_EQ(m_Result.m_IdList1, std::vector<int32_t>{static_cast<int32_t>(ship->GetID())}) << seed;
        const EncounterResult* record = FindEncounterResult(m_Result, ENCOUNTER_SWARM);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Stats(1).m_SavingsBonus, 0) << "never the swarm's own side";
        if (record->m_NotAHive == 1) {
            ++risen;
            EXPECT_EQ(record->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
            // A risen mother is recorded with her own section's full health, not with the 1 the
            // hive had left.
            EXPECT_FLOAT_EQ(record->m_Health.Get(0), mother->m_Health);
            EXPECT_EQ(Stats(0).m_SavingsBonus, 0);
        } else {
            ++paid;
            EXPECT_EQ(record->m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
            // The hunter is the swarm's only enemy, so it receives the whole bonus and the
            // undivided limits apply.
            EXPECT_GE(Stats(0).m_SavingsBonus, g_SwarmMinSavingsBonus);
            EXPECT_LE(Stats(0).m_SavingsBonus, g_SwarmMaxSavingsBonus);
        }
    }
    // With even odds, sixteen runs that all end alike would be a 1 in 32768 chance, and since the
    // seeds are fixed the result does not vary between test runs.
    EXPECT_GT(risen, 0);
    EXPECT_GT(paid, 0);
}

TEST_F(MonsterResolveTest, AMissingMissionSectionWarnsAndAddsNothing)
{
    // With no kind bit set Prepared adds no side, so the single hunter is the only ship before the
    // call.
    Encounter({{kHunter, Hunters()}}, 0);
    RandomSource random(3);
    std::unique_ptr<AutoResolver> resolver = Prepared(random);
    std::vector<ResolveShip*> added;
    const std::string log = qvtest::Logged([&] { resolver->AddMissionShips(0, "_NoSuchMission", 3, added); });
    EXPECT_NE(log.find("AutoResolve: Mission section info _NoSuchMission not found.\n"), std::string::npos)
        << log;
    // Neither the caller's list nor the side itself may grow when the section is unknown.
    EXPECT_TRUE(added.empty());
    EXPECT_EQ(resolver->Participants()[0].m_Ships.size(), 1u);

    // Every mission section the monsters use is in the shipped data.
    const std::string names[] = {"_VNeumannMom",
                                 "_VNeumannBaby",
                                 "_VNeumannBerserker",
                                 "_VNeumannPyramid",
                                 "_VNeumannDisc_Absorber",
                                 "_VNeumannDisc_Possessor",
                                 "_VNeumannDisc_Cloaker",
                                 "_VNeumannDisc_Disintegrator",
                                 "_VNeumannDisc_Emitter",
                                 "_VNeumannDisc_EMPulser",
                                 "_VNeumannDisc_Oppressor",
                                 "_VNeumannDisc_Screamer",
                                 "_VNeumannDisc_Shielder",
                                 "_VNeumannDisc_Tank",
                                 "_CRGasCloud",
                                 "_DNGasCloud",
                                 "_DEGasCloud",
                                 "_Locust",
                                 "_Drone",
                                 "_Swarmer",
                                 "_CRRipperMission",
                                 "_CRRipperCommand",
                                 "_CRRipperEngine",
                                 "_SilicoidMother"};
    // A non-fatal check lets one run report every absent section, not just the first.
    for (const std::string& name : names)
        EXPECT_NE(modeltest::ShippedSection(name.c_str(), SPECIES_NPC), nullptr) << name;
    const WeaponDictionary* weapons = modeltest::ShippedDefinitions()->GetWeaponDictionary();
    // The locusts' boarding shuttle, which the locust test looks for, is found under this name.
    EXPECT_NE(WeaponList::FindByName(weapons->GetWeapons(), "brd_shuttle"), nullptr);
}

// The berserker's side: its flagship, fourteen pyramids with their
// sterilizers and the ten discs, in order.
TEST_F(MonsterResolveTest, TheBerserkerBringsItsPyramidsAndDiscs)
{
    Colony();
    Encounter({{kHunter, Hunters()}}, 1u << ENCOUNTER_BERSERKER);
    RandomSource random(5);
    std::unique_ptr<AutoResolver> resolver = Prepared(random);
    ASSERT_EQ(resolver->Participants().size(), 2u);
    const ResolveParticipant& side = resolver->Participants()[1];
    // The resolver makes this side itself, so no player stands behind it. Its friend mask holds
    // just its own bit, which leaves every player an enemy.
    EXPECT_EQ(side.m_pPlayer, nullptr);
    EXPECT_EQ(side.m_OwnBit, 1u << 28);
    EXPECT_EQ(side.m_FriendMask, 1u << 28);
    // One flagship, 14 pyramids and 10 discs make 25: index 0, then 1 to 14, then 15 to 24. The
    // checks below rely on these positions.
    ASSERT_EQ(side.m_Ships.size(), 25u);
    EXPECT_EQ(side.m_Ships[0].m_Name, "_VNeumannBerserker");
    EXPECT_TRUE(side.m_Ships[0].m_Flags & ResolveShip::FLAG_BERSERKER);
    for (size_t i = 1; i <= 14; ++i) {
        const ResolveShip& pyramid = side.m_Ships[i];
        EXPECT_EQ(pyramid.m_Name, "_VNeumannPyramid");
        ASSERT_FALSE(pyramid.m_Weapons.empty());
        // The sterilizer is added behind whatever weapons the pyramid's section brings, so it is
        // the last group.
        const ResolveWeapon& sterilizer = pyramid.m_Weapons.back();
        EXPECT_EQ(sterilizer.m_ClassBits, 0x2010u);
        EXPECT_EQ(sterilizer.m_Count, 2);
        EXPECT_FLOAT_EQ(sterilizer.m_PopulationDamage, 2.0f * g_BerserkerSterilizerBeamDamagePopRate);
        EXPECT_EQ(sterilizer.m_Owner, 1);
    }
    EXPECT_EQ(side.m_Ships[15].m_Name, "_VNeumannDisc_Absorber");
    EXPECT_EQ(side.m_Ships[24].m_Name, "_VNeumannDisc_Tank");
}

// Locust nests bring 130 locusts each with tripled fire and a boarding
// shuttle; pirates are one record many times over, counted on a copy of the
// owner's line.
TEST_F(MonsterResolveTest, LocustSwarmsAndPirateRaidersTakeTheirNumbers)
{
    Colony();
    StarFleet* nests = m_World.AddFleet(kMonster, 1);
    Ships(nests, Design(2, TripleSum(9000, 9000, 9000)), 1, ENCOUNTER_LOCUST);
    Encounter({{kHunter, Hunters(5)}, {kMonster, nests}},
              (1u << ENCOUNTER_LOCUST) | (1u << ENCOUNTER_PIRATE));
    RandomSource random(6);
    std::unique_ptr<AutoResolver> resolver = Prepared(random);
    // Prepared does not add locusts. They join the nest's own side instead of forming a new one,
    // so that side holds 1 nest and 130 locusts.
    resolver->AddLocusts();
    ResolveParticipant& brood = resolver->Participants()[1];
    ASSERT_EQ(brood.m_Ships.size(), 131u);
    const ResolveShip& nest = brood.m_Ships[0];
    EXPECT_TRUE(nest.m_Flags & ResolveShip::FLAG_CENTRE);
    EXPECT_FALSE(nest.m_Flags & ResolveShip::FLAG_MAY_ATTACK_PLANET);
    std::vector<ResolveShip*> plain;
    // The plain locust supplies the section's own damage and count, so the tripling is checked
    // without fixed numbers that would change with the shipped data.
    resolver->AddMissionShips(1, "_Locust", 1, plain); // the same section, unchanged, for comparison
    ASSERT_EQ(plain.size(), 1u);
    ASSERT_EQ(plain[0]->m_Weapons.size(), 1u);
    // This reference is taken only after the plain locust was added, because growing the ship
    // vector may move its elements. The reference to the nest is not used past that point for the
    // same reason.
    const ResolveShip& locust = brood.m_Ships[1];
    EXPECT_EQ(locust.m_Name, "_Locust");
    ASSERT_EQ(locust.m_Weapons.size(), 2u);
    EXPECT_FLOAT_EQ(locust.m_Weapons[0].m_Damage, 3.0f * plain[0]->m_Weapons[0].m_Damage);
    EXPECT_EQ(locust.m_Weapons[0].m_Count, 3 * plain[0]->m_Weapons[0].m_Count);
    EXPECT_EQ(locust.m_Weapons[1].m_pDefinition->m_FilePath.find("brd_shuttle") != std::string::npos, true);

    // Five armed hunters: the pirates' count over the copy of their line.
    const auto pirates = std::find_if(
        resolver->Participants().begin(), resolver->Participants().end(),
        [](const ResolveParticipant& side) { return (side.m_Flags & ResolveParticipant::FLAG_PIRATE) != 0; });
    // The pirates are looked up by flag, so their place among the sides does not matter. The
    // assertion must precede the first use of the iterator.
    ASSERT_NE(pirates, resolver->Participants().end());
    EXPECT_EQ(static_cast<int32_t>(pirates->m_Ships.size()), PirateCount(0, 5));
    for (const ResolveShip& raider : pirates->m_Ships) {
        // The raiders are copies of one record, so even the id is the same for all of them.
        EXPECT_EQ(raider.m_Id, pirates->m_Ships[0].m_Id);
        EXPECT_EQ(raider.m_AimSection, pirates->m_Ships[0].m_AimSection);
    }
    // RebuildLine has not been called for this side, so any entry here would have been left behind
    // by the pirates' count.
    EXPECT_EQ(resolver->Participants()[0].m_Line.Size(), 0) << "the copy's line was not the side's";
}

// A line entry made of nothing but boarding craft is gone once they all left
// in the phase; a ship that also carries guns stays.
TEST_F(MonsterResolveTest, OnlyShipsOfNothingButBoardersAreSpent)
{
    StarFleet* boarders = m_World.AddFleet(kHunter, -1);
    Weapon* pod = BoardingRider();
    const StarShip* podShip = Ships(boarders, Design(0, TripleSum(500, 500, 0), {pod}), 1)[0];
    const StarShip* mixed = Ships(boarders, Design(0, TripleSum(500, 500, 0), {Bolt(5.0f), pod}), 1)[0];
    StarFleet* targets = m_World.AddFleet(1, -1);
    Ships(targets, Design(2, TripleSum(1e6f, 1e6f, 1e6f)), 1);
    // No kind and no system: just the two players' ships meet, with no monsters and no planet.
    Encounter({{kHunter, boarders}, {1, targets}}, 0, -1);
    RandomSource random(4);
    std::unique_ptr<AutoResolver> resolver = Prepared(random);
    resolver->BuildEnemyPairs();
    // The phase is made by hand, so the lines can be built without running the fight.
    ResolvePhase phase;
    phase.m_Range = 500.0f;
    phase.m_PlatformCount = 4;
    for (int32_t p = 0; p < 2; ++p)
        resolver->RebuildLine(phase, p);
    // The resolver keeps the order of the fleet, and the assertions confirm it before the ships
    // are addressed by index.
    std::vector<ResolveShip>& ships = resolver->Participants()[0].m_Ships;
    ASSERT_EQ(ships[0].m_pShip, podShip);
    ASSERT_EQ(ships[1].m_pShip, mixed);
    // Only boarding groups are marked as having fired. The pod ship has then used up all it
    // carries, while the mixed ship still has an unfired bolt.
    for (ResolveShip& ship : ships)
        for (ResolveWeapon& group : ship.m_Weapons)
            if (group.m_ClassBits & RWC_BOARDING)
                group.CountShot();
    resolver->RemoveSpentBoarders();
    EXPECT_TRUE(ships[0].IsOut());
    EXPECT_FALSE(ships[1].IsOut()) << "its guns still fight";
    // RemoveSpentBoarders shortens the line itself; no separate Compact is needed, unlike after a
    // gas cloud's strike.
    EXPECT_EQ(resolver->Participants()[0].m_Line.Size(), 1) << "the spent ship left the line";
}

// Crow's nests spare deployed ships, gravity traps do not; each ship costs
// one 32-bit draw of the source.
TEST_F(MonsterResolveTest, HazardsDrawOnceForEveryShipTheyMayTake)
{
    StarFleet* fleet = m_World.AddFleet(kHunter, -1);
    std::vector<StarShip*> ships = Ships(fleet, Design(0, TripleSum(50, 50, 0)), 40);
    for (size_t i = 0; i < 20; ++i)
        ships[i]->m_bDeployed = true;
    // Both kinds start with all 40 ships, because losses are marked on the resolver's own ships
    // and each pass prepares a new resolver.
    for (int32_t kind : {ENCOUNTER_CROWSNEST, ENCOUNTER_GRAVTRAP}) {
        SCOPED_TRACE(kind);
        Encounter({{kHunter, fleet}}, 1u << kind, -1);
        RandomSource random(9);
        std::unique_ptr<AutoResolver> resolver = Prepared(random);
        // This is a copy of the generator's state, taken after Prepared, which may draw numbers
        // itself, and before the losses are drawn.
        MersenneTwister expected = random.GetGenerator();
        resolver->HazardLosses(kind);
        const int32_t drawn = kind == ENCOUNTER_CROWSNEST ? 20 : 40;
        for (int32_t i = 0; i < drawn; ++i)
            expected.NextUInt32();
        // After equal numbers of draws both generators give the same next value. For the crow's
        // nest the copy is advanced 20 times and the 21st values are compared, so one draw too
        // many or too few shows up here.
        EXPECT_EQ(random.GetGenerator().NextUInt32(), expected.NextUInt32());
        int32_t deployedLost = 0;
        int32_t othersLost = 0;
        for (const ResolveShip& ship : resolver->Participants()[0].m_Ships)
            (ship.IsDeployed() ? deployedLost : othersLost) += ship.IsOut() ? 1 : 0;
        // No deployed ship may fall to a crow's nest, and at least one of the twenty must fall to
        // a gravity trap.
        EXPECT_EQ(deployedLost == 0, kind == ENCOUNTER_CROWSNEST);
        // About 19 of the 20 other ships should be lost, so 15 leaves room for chance.
        EXPECT_GE(othersLost, 15) << "one in twenty survives";
    }
}

// Three ships without missiles and no platforms face the least of 10
// meteors; the account goes to the log at verbosity 2 only.
TEST_F(MonsterResolveTest, MeteorsStrikeTheOwnedPlanet)
{
    // Three ships at 2 each would bring 6 meteors, which is below the minimum of 10, so the
    // minimum decides.
    Tunable perShip(g_BlasteroidsPerShip, 2);
    Tunable least(g_BlasteroidsMin, 10);
    Colony(500000000);
    Encounter({{kHunter, Hunters(3)}}, 1u << ENCOUNTER_METEOR);
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(2);
    std::string log = qvtest::Logged([&] { Resolve(); });
    // This line is reached even when Resolve fails, since its fatal assertion returns only from
    // Resolve itself.
    SetConsoleVerbosity(verbosity);
    EXPECT_NE(log.find("AutoResolve: Meteor encounter at System 1:\n"), std::string::npos) << log;
    // Nobody fought, so no line stood to shoot the meteors down.
    EXPECT_NE(log.find("AutoResolve:   Ships with no missiles: 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find("AutoResolve:   Defence platforms: 0\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" of 10 meteors.\n"), std::string::npos) << log;
    const EncounterResult* record = FindEncounterResult(m_Result, ENCOUNTER_METEOR);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED) << "some got through, the colony stands";
    ASSERT_TRUE(m_Result.m_bHasPlanet);
    // Word 0 of the planet state carries the bits of a float, so it needs a bit_cast; an ordinary
    // conversion would give a meaningless number. Word 3 is a plain integer, the resources.
    const float population = std::bit_cast<float>(m_Result.m_PlanetState[0]);
    EXPECT_LT(population, 500000000.0f);
    EXPECT_GT(population, 0.0f);
    EXPECT_GT(m_Result.m_PlanetState[3], 1000) << "every strike leaves resources";

    {
        modeltest::LogCapture quiet(1);
        Resolve();
        EXPECT_EQ((quiet.Out() + quiet.Err()).find("Meteor encounter"), std::string::npos);
    }

    // A small colony is wiped out; no meteors at all means none got through.
    Colony(1000000);
    Resolve();
    EXPECT_EQ(FindEncounterResult(m_Result, ENCOUNTER_METEOR)->m_Outcome, ENCOUNTER_OUTCOME_ENTITYVICTORY);
    EXPECT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[0]), 0.0f);
    // One hit and the colony's destruction each add their bonus to the 1000 resources set again by
    // Colony. It is a lower bound because more than one meteor may strike.
    EXPECT_GE(m_Result.m_PlanetState[3],
              1000 + g_BlasteroidsHitPlanetResBonus + g_BlasteroidsDestroyedPlanetResBonus);
    Tunable none(g_BlasteroidsMin, 0);
    // Both values have to be zero: with the minimum alone at zero, three ships at 2 each would
    // still bring 6 meteors.
    Tunable noneEach(g_BlasteroidsPerShip, 0);
    Resolve();
    EXPECT_EQ(FindEncounterResult(m_Result, ENCOUNTER_METEOR)->m_Outcome, ENCOUNTER_OUTCOME_ENTITYDEFEAT);
}

// A cloud swallows a ship of its own class (or a smaller one) and only stings
// a larger one, for a tenth of its health; every cloud burns 5e7 of the
// colony's people in each monster phase.
TEST_F(MonsterResolveTest, AGasCloudSwallowsItsOwnSizeAndStingsLargerShips)
{
    Colony(1000000000);
    StarFleet* fleet = m_World.AddFleet(kHunter, 1);
    Ships(fleet, Design(0, TripleSum(500, 500, 0)), 1);
    StarShip* flagship = Ships(fleet, Design(2, TripleSum(1000, 1000, 1000)), 1)[0];
    flagship->m_CommandQuota = 30; // leads the line from its centre
    Encounter({{kHunter, fleet}}, 1u << ENCOUNTER_GASCLOUD);
    RandomSource random(8);
    std::unique_ptr<AutoResolver> resolver = Prepared(random);
    // Prepared leaves the clouds out. Their number is drawn here, which is why the checks on the
    // colony multiply by the size of the side.
    resolver->AddGasClouds();
    resolver->BuildEnemyPairs();
    ResolvePhase phase;
    phase.m_Range = 400.0f;
    phase.m_Flags = ResolvePhase::FLAG_MONSTERS;
    phase.m_PlatformCount = 4;
    std::vector<ResolveParticipant>& sides = resolver->Participants();
    ASSERT_EQ(sides.size(), 2u);
    for (int32_t p = 0; p < 2; ++p)
        resolver->RebuildLine(phase, p);
    ResolveShip& small = sides[0].m_Ships[0];
    ResolveShip& large = sides[0].m_Ships[1];
    ASSERT_EQ(sides[0].m_Line.Size(), 2);

    // The second argument is the cloud's class, and 0 matches the small ship. The strike goes to
    // that ship although the flagship leads the line.
    EXPECT_TRUE(resolver->GasCloudStrike(1, 0));
    EXPECT_TRUE(small.IsOut());
    EXPECT_FLOAT_EQ(large.m_Damage.GetTotal(), 0.0f);
    // A destroyed ship keeps its place in the line until Compact, so this has to come before the
    // next strike can be expected to land on the large ship.
    sides[0].m_Line.Compact();
    EXPECT_TRUE(resolver->GasCloudStrike(1, 0));
    // A tenth of 1000 + 1000 + 1000 is 300, and the large ship had no damage before.
    EXPECT_FLOAT_EQ(large.m_Damage.GetTotal(), 300.0f);
    EXPECT_FALSE(large.IsOut());
    // A cloud of class 2 is the flagship's own size, so this time the ship is swallowed whatever
    // health it has left.
    EXPECT_TRUE(resolver->GasCloudStrike(1, 2));
    EXPECT_TRUE(large.IsOut());
    sides[0].m_Line.Compact();
    EXPECT_FALSE(resolver->GasCloudStrike(1, 0)) << "nothing left to strike";

    const auto clouds = static_cast<float>(sides[1].m_Ships.size());
    // The ship line is empty by now, yet the colony still burns. Four clouds, for example, would
    // add 2e8.
    resolver->GasCloudsStrike(phase);
    EXPECT_FLOAT_EQ(resolver->Planet()->m_PopulationDamage, clouds * 5e7f);
    // The damage is a running total, so an unchanged figure proves that the second call added
    // nothing.
    phase.m_Flags = 0;
    resolver->GasCloudsStrike(phase);
    EXPECT_FLOAT_EQ(resolver->Planet()->m_PopulationDamage, clouds * 5e7f) << "only in monster phases";
}

// Every kind's outcome record for a won, a lost and an undecided fight, and
// who is paid for the monster's defeat.
TEST_F(MonsterResolveTest, OutcomesOfEveryKindAndTheirBonuses)
{
    // The three outcome columns are seen from the monster: m_Lost applies when its ships are
    // destroyed, m_Won when the hunter's are.
    struct Case {
        int32_t m_Kind;
        bool m_bEncounterShip; // the monster is a strategy ship of the kind
        int32_t m_Lost;
        int32_t m_Won;
        int32_t m_Undecided;
    };
    // Two rows stand out: a system killer at a colony scores the same undecided as won, and
    // refuelling slavers give 0 however the fight ends.
    const Case cases[] = {
        {ENCOUNTER_VONNEUMANN, false, 1, 2, 0},  {ENCOUNTER_SWARM, true, 1, 0, 0},
        {ENCOUNTER_DERELICT, true, 1, 0, 0},     {ENCOUNTER_MONITOR, true, 1, 0, 0},
        {ENCOUNTER_PIRATE, false, 1, 2, 0},      {ENCOUNTER_SYSTEMKILLER, true, 1, 2, 2},
        {ENCOUNTER_PUPPETMASTER, true, 1, 0, 0}, {ENCOUNTER_SLAVERSREFUEL, true, 0, 0, 0},
        {ENCOUNTER_SWARMQUEEN, true, 1, 0, 0},   {ENCOUNTER_LOCUST, true, 1, 0, 0},
        {ENCOUNTER_BERSERKER, false, 1, 2, 0},   {ENCOUNTER_CROWDEFENDERS, true, 1, 2, 0},
    };
    enum Fight { LOST, WON, UNDECIDED };
    Colony(300000000, 1000);
    // Twelve kinds with three endings make 36 passes. Each creates its own fleets and resolver, so
    // nothing carries over from one to the next.
    for (const Case& c : cases)
        for (Fight fight : {LOST, WON, UNDECIDED}) {
            SCOPED_TRACE(std::string(EncounterKindName(c.m_Kind)) + (fight == LOST  ? " lost"
                                                                     : fight == WON ? " won"
                                                                                    : " undecided"));
            StarFleet* monsters = nullptr;
            if (c.m_bEncounterShip) {
                monsters = m_World.AddFleet(kMonster, 1);
                Ships(monsters, Design(1, TripleSum(800, 800, 800)), 1, c.m_Kind);
            }
            // A side the resolution makes has every player for an enemy: the
            // monster player takes part only with ships of its own.
            if (monsters)
                Encounter({{kHunter, Hunters()}, {kMonster, monsters}}, 1u << c.m_Kind);
            else
                Encounter({{kHunter, Hunters()}}, 1u << c.m_Kind);
            RandomSource random(12);
            std::unique_ptr<AutoResolver> resolver = Prepared(random);
            std::vector<ResolveParticipant>& sides = resolver->Participants();
            // No fight is run. The ending is set by destroying one side's ships, and an undecided
            // one leaves both alone, so the reports are tested apart from the combat.
            for (ResolveParticipant& side : sides) {
                // The null test must come first, because sides made by the resolver have no player
                // to ask.
                const bool monster = !side.m_pPlayer || side.m_pPlayer->IsNPC();
                if ((fight == LOST && monster) || (fight == WON && !monster))
                    for (ResolveShip& ship : side.m_Ships)
                        ship.Destroy();
            }
            // The locust reward is paid into the planet's resources, so the amount before the
            // reports is needed for comparison.
            const int32_t resourcesBefore = resolver->Planet()->m_Resources;
            // Every report step is called for every kind. The single record expected afterwards
            // shows that the steps for other kinds write nothing.
            resolver->ReportBerserker();
            resolver->ReportVonNeumann();
            resolver->ReportLocustNest();
            resolver->ReportSwarmQueen();
            resolver->ReportPirates();
            resolver->ReportCrowDefenders();
            for (int32_t kind : {0, 3, 4, 5, 7, 8, 9, 11, 12, 13})
                resolver->ReportEncounterKind(kind);

            ASSERT_EQ(m_Result.m_Reports.size(), 1u);
            const EncounterResult* record = FindEncounterResult(m_Result, c.m_Kind);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->m_Outcome, fight == LOST ? c.m_Lost : fight == WON ? c.m_Won : c.m_Undecided);

            // Only the monster's defeat pays, and only its enemies.
            const bool paid = fight == LOST;
            const PlayerCombatResult& hunter = Stats(0);
            // Only a monster brought as an encounter participant has a stats entry. For a side
            // made by the resolver, index 1 would lie past the end.
            if (monsters) {
                EXPECT_EQ(Stats(1).m_SavingsBonus, 0);
                EXPECT_EQ(Stats(1).m_ResearchBonus, 0.0f);
            }
            switch (c.m_Kind) {
            case ENCOUNTER_VONNEUMANN:
                EXPECT_FLOAT_EQ(hunter.m_ResearchBonus, paid ? g_VNeumannSalvageResearchBonus : 0.0f);
                EXPECT_EQ(hunter.m_ResearchBonusTurns, paid ? 1 : 0);
                // The machines reach their harvest target only when the hunter's ships are gone;
                // in the other two endings they must fall short of it.
                EXPECT_EQ(record->m_Harvested >= sides[1].m_HarvestTarget, fight == WON);
                break;
            case ENCOUNTER_DERELICT:
                EXPECT_FLOAT_EQ(hunter.m_ResearchBonus, paid ? g_DerelictDestroyedResearchBonus : 0.0f);
                break;
            case ENCOUNTER_SWARM:
                // These designs have no mission section, so the swarm ship does not count as a
                // hive and cannot rise as a mother. The bonus therefore depends on the ending
                // alone, and one seed is enough.
                EXPECT_EQ(record->m_NotAHive, 1);
                // When nothing is paid the bonus must lie below the minimum, so one comparison
                // covers all three endings.
                EXPECT_EQ(paid, hunter.m_SavingsBonus >= g_SwarmMinSavingsBonus);
                EXPECT_LE(hunter.m_SavingsBonus, g_SwarmMaxSavingsBonus);
                break;
            case ENCOUNTER_SWARMQUEEN:
                EXPECT_EQ(paid, hunter.m_SavingsBonus >= g_SwarmQueenMinSavingsBonus);
                EXPECT_LE(hunter.m_SavingsBonus, g_SwarmQueenMaxSavingsBonus);
                break;
            // Destroyed raiders remain in the side's ship list, so its size still gives the number
            // to pay for.
            case ENCOUNTER_PIRATE:
                EXPECT_EQ(hunter.m_SavingsBonus, paid ? static_cast<int32_t>(sides[1].m_Ships.size()) *
                                                            g_PirateSavingsBonusPerCruiser
                                                      : 0);
                break;
            case ENCOUNTER_LOCUST:
                EXPECT_EQ(resolver->Planet()->m_Resources - resourcesBefore,
                          paid ? g_LocustNestDeathResourceBonus : 0);
                break;
            // The remaining kinds pay the hunter neither savings nor research, even when the
            // monster is destroyed.
            default:
                EXPECT_EQ(hunter.m_SavingsBonus, 0);
                EXPECT_EQ(hunter.m_ResearchBonus, 0.0f);
                break;
            }
        }

    // A system killer that is still about in deep space has not won yet; the
    // kinds without an outcome record write none.
    StarFleet* killer = m_World.AddFleet(kMonster, -1);
    Ships(killer, Design(1, TripleSum(800, 800, 800)), 1, ENCOUNTER_SYSTEMKILLER);
    // Three kinds are set but one report is expected, so the crow's nest and the gravity trap must
    // stay silent.
    Encounter({{kHunter, Hunters()}, {kMonster, killer}},
              (1u << ENCOUNTER_SYSTEMKILLER) | (1u << ENCOUNTER_CROWSNEST) | (1u << ENCOUNTER_GRAVTRAP), -1);
    RandomSource random(2);
    std::unique_ptr<AutoResolver> resolver = Prepared(random);
    for (int32_t kind : {0, 3, 4, 5, 7, 8, 9, 11, 12, 13})
        resolver->ReportEncounterKind(kind);
    ASSERT_EQ(m_Result.m_Reports.size(), 1u);
    // The same undecided state scored as a win at the colony above; without a system it stays
    // unresolved.
    EXPECT_EQ(FindEncounterResult(m_Result, ENCOUNTER_SYSTEMKILLER)->m_Outcome, ENCOUNTER_OUTCOME_UNRESOLVED);
}

// The puppet master takes every third eligible ship; deployed ships are not eligible.
TEST_F(MonsterResolveTest, APuppetMasterTakesOnlyEligibleShips)
{
    StarFleet* fleet = m_World.AddFleet(kHunter, -1);
    std::vector<StarShip*> ships = Ships(fleet, Design(0, TripleSum(1e6f, 1e6f, 0)), 6);
    for (StarShip* ship : ships)
        ship->m_bDeployed = true;
    Encounter({{kHunter, fleet}}, 1u << ENCOUNTER_PUPPETMASTER, -1);
    // Both runs use the same encounter. The flags changed on the ships in between take effect
    // because each run builds its ships anew from the fleet.
    Resolve();
    EXPECT_TRUE(m_Result.m_Pairs.empty()) << "deployed ships cannot be possessed";
    for (StarShip* ship : ships)
        ship->m_bDeployed = false;
    Resolve();
    // Any six counts in a row contain two multiples of three: 0 to 5 has 0 and 3, and 1 to 6 has 3
    // and 6. The starting value therefore does not matter.
    EXPECT_EQ(m_Result.m_Pairs.size(), 2u) << "two of six, wherever the count stood";
}

} // namespace resolvemonsters

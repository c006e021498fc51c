// The automatic resolution of encounters nobody fights, through the real
// resolver over designs, weapons, ships and systems made in memory: the
// hand-computed battles, the battle lines, hits and knock-outs, the planet's
// fire and outcome, and the handle the host calls.
#include "ShipActionWorld.h"

#include "LoggedCall.h"
#include "engine/core/RandomSource.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/AutoResolveCombat.h"
#include "game/strategy/server/AutoResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <string>
#include <vector>

namespace {

using servertest::ShipActionWorld;

std::vector<int32_t> Ids(std::initializer_list<const StarShip*> ships)
{
    std::vector<int32_t> ids;
    for (const StarShip* ship : ships)
        ids.push_back(static_cast<int32_t>(ship->GetID()));
    return ids;
}

// Two or three players, their designs, weapons of the test's own making,
// and an encounter of their fleets.
class AutoResolverTest : public ::testing::Test {
protected:
    AutoResolverTest() : m_World(3, 2) {}

    // A bolt weapon of the laser class: damage per shot, sure to hit.
    Weapon* Bolt(float damage, float terraform = 0.0f)
    {
        auto payload = std::make_unique<BoltPayload>();
        payload->m_Ranges.m_Bands[RangeTable::POINT_BLANK].m_Damage = damage;
        payload->m_Ranges.m_Bands[RangeTable::POINT_BLANK].m_Deviation = -2.0f; // accuracy 1.0
        payload->m_DamageTerraforming = terraform;
        return AddWeapon(std::move(payload), 3 /*laser*/, 3000.0f);
    }
    Weapon* Missile(float damage, float health)
    {
        auto payload = std::make_unique<MissilePayload>();
        payload->m_Damage = damage;
        payload->m_Health = health;
        return AddWeapon(std::move(payload), WEAPONCLASS_MISSILE, 6000.0f);
    }
    Weapon* AddWeapon(std::unique_ptr<Payload> payload, int32_t weaponClass, float range)
    {
        auto weapon = std::make_unique<Weapon>();
        weapon->m_PayloadKind = payload->GetKind();
        weapon->m_pPayload = std::move(payload);
        weapon->m_WeaponClass = weaponClass;
        weapon->m_Range = range;
        weapon->m_Number = 900 + static_cast<int32_t>(m_Weapons.size());
        m_Weapons.push_back(std::move(weapon));
        return m_Weapons.back().get();
    }
    // A design of the class with the section health and a weapon per bank
    // (slot 0); a named point-defence section carries its banks.
    ShipDesign* Design(int32_t shipClass, TripleSum health, std::vector<const Weapon*> weapons = {},
                       bool pointDefence = false)
    {
        ShipDesign* design = m_World.MakeDesign(0, shipClass);
        design->m_MaxHealth = health;
        design->m_id = m_World.m_Server.NextObjectID();
        if (pointDefence) {
            m_Sections.push_back(std::make_unique<SectionDictionary::Section>());
            m_Sections.back()->m_Name = "DEPointDefence";
            design->m_pSections[0] = m_Sections.back().get();
        }
        for (size_t i = 0; i < weapons.size(); ++i)
            design->m_Weapons.push_back({0, static_cast<int32_t>(i), weapons[i]});
        return design;
    }
    // Ships of rank 12, as under a destroyer's command section.
    std::vector<StarShip*> Ships(StarFleet* fleet, ShipDesign* design, int32_t count)
    {
        std::vector<StarShip*> ships;
        for (int32_t i = 0; i < count; ++i) {
            StarShip* ship = m_World.AddShip(fleet, design);
            ship->m_CommandQuota = 12;
            ship->m_Health = design->GetMaxHealth();
            ships.push_back(ship);
        }
        return ships;
    }
    // A participant of each player with its fleet.
    TurnEncounter& Encounter(std::vector<std::pair<int32_t, StarFleet*>> sides, int32_t system = -1)
    {
        m_Encounter.m_ID = 31;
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
    bool Resolve(uint32_t seed = 7)
    {
        RandomSource random(seed);
        return AutoResolverHandle(random, m_Encounter, m_Decisions, m_Result).Run(9);
    }
    // A resolver made ready to fight by hand: sides, planet and lines.
    std::unique_ptr<AutoResolver> Prepared(RandomSource& random, ResolvePhase& phase)
    {
        auto resolver = std::make_unique<AutoResolver>(random, &m_Encounter, &m_Decisions, &m_Result);
        m_Result.m_ParticipantStats.resize(m_Encounter.m_Participants.size());
        resolver->BuildParticipants();
        resolver->BuildPlanet();
        resolver->BuildEnemyPairs();
        phase.m_Range = 500.0f;
        phase.m_PlatformCount = 4;
        for (int32_t p = 0; p < static_cast<int32_t>(resolver->Participants().size()); ++p)
            resolver->RebuildLine(phase, p);
        return resolver;
    }

    ShipActionWorld m_World;
    std::vector<std::unique_ptr<Weapon>> m_Weapons;
    std::vector<std::unique_ptr<SectionDictionary::Section>> m_Sections;
    TurnEncounter m_Encounter;
    CombatParticipantList m_Decisions;
    CombatResultRecord m_Result;
};

// Seven phases in deep space, one bolt of 25 per destroyer and phase: the
// three defenders need four hits each and fall in phases 4, 4 and 6.
TEST_F(AutoResolverTest, TwoBoltDestroyersDestroyThreeUnarmedOnes)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    const std::vector<StarShip*> a = Ships(attackers, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 2);
    const std::vector<StarShip*> d = Ships(defenders, Design(0, TripleSum(50, 50, 0)), 3);
    Encounter({{0, attackers}, {1, defenders}});

    ASSERT_TRUE(Resolve());

    EXPECT_EQ(m_Result.m_IdList1, Ids({d[0], d[1], d[2]})) << "destroyed";
    EXPECT_TRUE(m_Result.m_DamageStates.empty()) << "the attackers took nothing";
    EXPECT_TRUE(m_Result.m_IdList3.empty());
    EXPECT_EQ(m_Result.m_IdList4, Ids({a[0], a[1], d[0], d[1], d[2]})) << "engaged";
    EXPECT_FALSE(m_Result.m_bFlagB);
    EXPECT_FALSE(m_Result.m_bHasPlanet);
    EXPECT_TRUE(m_Result.m_Descriptor.m_bAutomatic);
    EXPECT_EQ(m_Result.m_Descriptor.m_CombatId, 31);
    EXPECT_EQ(m_Result.m_Descriptor.m_Turn, 9);
    ASSERT_EQ(m_Result.m_ParticipantStats.size(), 2u);
    EXPECT_EQ(m_Result.m_Descriptor.m_Players.size(), 2u);
}

// The ships' own command sections set their rank: a destroyer command
// section of quota 12 lets six destroyers of cost 2 into a line, so the
// second attacker stands beside the first and both engage.
TEST_F(AutoResolverTest, ADestroyerCommandSectionPutsBothAttackersInTheLine)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    const SectionDictionary::Section* command = modeltest::ShippedSection("DECommand");
    ASSERT_NE(command, nullptr);
    ASSERT_EQ(command->m_CommandQuota, 12);
    ShipDesign* armed = Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)});
    ShipDesign* unarmed = Design(0, TripleSum(50, 50, 0));
    armed->m_pSections[1] = command;
    unarmed->m_pSections[1] = command;
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    std::vector<StarShip*> a;
    std::vector<StarShip*> d;
    for (int32_t i = 0; i < 2; ++i)
        a.push_back(m_World.AddShip(attackers, armed));
    for (int32_t i = 0; i < 3; ++i)
        d.push_back(m_World.AddShip(defenders, unarmed));
    for (StarShip* ship : {a[0], a[1], d[0], d[1], d[2]}) {
        ship->m_Health = ship->m_pDesign->GetMaxHealth();
        EXPECT_EQ(ship->GetRank(), 12);
    }
    Encounter({{0, attackers}, {1, defenders}});

    ASSERT_TRUE(Resolve());

    EXPECT_EQ(m_Result.m_IdList4, Ids({a[0], a[1], d[0], d[1], d[2]})) << "engaged";
    EXPECT_EQ(m_Result.m_IdList1, Ids({d[0], d[1], d[2]})) << "destroyed";
}

// Fourteen bolts of 25 on an unarmed dreadnought of 3 x 200: the aim section
// takes 200, the first other section in index order the remaining 150; the
// unarmed ship is not spent by any phase.
TEST_F(AutoResolverTest, ADreadnoughtSurvivesWithItsDamageSplitByItsAimSection)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    Ships(attackers, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 2);
    const std::vector<StarShip*> d = Ships(defenders, Design(2, TripleSum(200, 200, 200)), 1);
    Encounter({{0, attackers}, {1, defenders}});

    std::vector<int32_t> aims;
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        ASSERT_TRUE(Resolve(seed));
        EXPECT_TRUE(m_Result.m_IdList1.empty());
        ASSERT_EQ(m_Result.m_DamageStates.size(), 1u);
        const ShipDamageState& state = m_Result.m_DamageStates[0];
        EXPECT_EQ(state.m_ShipId, static_cast<int32_t>(d[0]->GetID()));
        EXPECT_FLOAT_EQ(state.m_Health.GetTotal(), 250.0f);
        EXPECT_TRUE(state.m_Mounts.empty());
        int32_t aim = -1;
        for (int32_t s = 0; s < 3; ++s)
            if (state.m_Health.Get(s) == 0.0f)
                aim = s;
        ASSERT_GE(aim, 0);
        const int32_t spill = aim == 0 ? 1 : 0;
        EXPECT_FLOAT_EQ(state.m_Health.Get(spill), 50.0f) << "aim " << aim;
        EXPECT_FLOAT_EQ(state.m_Health.Get(3 - aim - spill), 200.0f) << "aim " << aim;
        aims.push_back(aim);
        // The battle's report carries the damage by design.
        ASSERT_EQ(m_Result.m_Descriptor.m_Players.size(), 2u);
        ASSERT_EQ(m_Result.m_Descriptor.m_Players[1].m_Designs.size(), 1u);
        EXPECT_EQ(m_Result.m_Descriptor.m_Players[1].m_Designs[0].m_DamageTaken, 350);
        ASSERT_EQ(m_Result.m_Descriptor.m_Players[0].m_Designs.size(), 1u);
        EXPECT_EQ(m_Result.m_Descriptor.m_Players[0].m_Designs[0].m_ShipDamage, 350);
    }
    std::sort(aims.begin(), aims.end());
    EXPECT_GT(std::unique(aims.begin(), aims.end()) - aims.begin(), 1) << "the aim is drawn";
}

// A side keeping the peace (level 4) against one that fights holds back one
// shot per group in the first phase and fires normally after: two of the
// fourteen bolts are held, and the dreadnought takes 300, not 350.
TEST_F(AutoResolverTest, ASideKeepingThePeaceHoldsBackItsFirstShots)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    Ships(attackers, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 2);
    Ships(defenders, Design(2, TripleSum(200, 200, 200)), 1);
    TurnEncounter& encounter = Encounter({{0, attackers}, {1, defenders}});
    m_Decisions.SetDecision(encounter, &m_World.Player(0), 4);
    ASSERT_TRUE(Resolve());
    EXPECT_FALSE(m_Result.m_bFlagB);
    ASSERT_EQ(m_Result.m_DamageStates.size(), 1u);
    EXPECT_FLOAT_EQ(m_Result.m_DamageStates[0].m_Health.GetTotal(), 300.0f);
}

// A node cannon (two shots) flings the ships of a species with traits out of
// the battle: they are listed as removed, not destroyed.
TEST_F(AutoResolverTest, ShipsFlungByANodeCannonAreRemovedNotDestroyed)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    Weapon* cannon = AddWeapon(std::make_unique<NodeCannonPayload>(), 26, 2500.0f);
    Ships(attackers, Design(1, TripleSum(500, 500, 500), {cannon}), 1);
    const std::vector<StarShip*> d = Ships(defenders, Design(0, TripleSum(50, 50, 0)), 3);
    Encounter({{0, attackers}, {1, defenders}});
    ASSERT_TRUE(Resolve());
    EXPECT_EQ(m_Result.m_IdList3.size(), 2u) << "the cannon's two shots";
    EXPECT_TRUE(m_Result.m_IdList1.empty());
    for (int32_t id : m_Result.m_IdList3)
        EXPECT_NE(std::find(m_Result.m_IdList4.begin(), m_Result.m_IdList4.end(), id),
                  m_Result.m_IdList4.end());
}

// Point defence of 2 x 30 takes 60 off a missile of hit points 100: the
// missile's 40 become 40 x 40 / 100 = 16; the second missile of the volley
// finds the defence spent and deals its full 40.
TEST_F(AutoResolverTest, AMissileThatLosesSixtyToPointDefenceDealsSixteen)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    Ships(attackers, Design(0, TripleSum(500, 500, 0), {Missile(40.0f, 100.0f)}), 1);
    Ships(defenders, Design(0, TripleSum(500, 500, 0), {Bolt(30.0f)}, true), 1);
    Encounter({{0, attackers}, {1, defenders}});
    RandomSource random(3);
    ResolvePhase phase;
    std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
    ResolveShip& shooter = resolver->Participants()[0].m_Ships[0];
    ResolveShip& target = resolver->Participants()[1].m_Ships[0];
    ASSERT_EQ(shooter.m_Weapons.size(), 1u);
    EXPECT_EQ(shooter.m_Weapons[0].m_Count, 2) << "a missile bank fires pairs";
    shooter.m_Weapons[0].m_Accuracy = 1.0f;
    ASSERT_EQ(target.m_Weapons.size(), 1u);
    EXPECT_EQ(target.m_Weapons[0].m_ClassBits, 0x14u) << "a point-defence bolt bank";
    EXPECT_EQ(target.m_Weapons[0].m_Count, 2);

    phase.m_ClassMask = 0x101; // missiles and mines
    phase.m_PointDefenceMask = 0x4;
    EXPECT_TRUE(resolver->Attack(phase, 0, -1, 1, -1));
    EXPECT_FLOAT_EQ(target.m_Damage.GetTotal(), 16.0f + 40.0f);
    EXPECT_EQ(target.m_Weapons[0].m_TotalShots, 2);
    EXPECT_EQ(shooter.m_Weapons[0].m_TotalShots, 2);

    // The point-defence bank never fires at ships.
    phase.m_ClassMask = 0x10;
    phase.m_PointDefenceMask = 0;
    EXPECT_FALSE(resolver->Attack(phase, 1, -1, 0, -1));
    EXPECT_FLOAT_EQ(shooter.m_Damage.GetTotal(), 0.0f);
}

TEST_F(AutoResolverTest, APlanetFiresOneVolleyPerHundredMillionAndBoltsSoftenIt)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    StarFleet* attackers = m_World.AddFleet(0, 1);
    StarFleet* defenders = m_World.AddFleet(1, 1);
    Ships(attackers, Design(0, TripleSum(5000, 5000, 0), {Bolt(10.0f)}), 1);
    m_World.System(1).SetOwner(&m_World.Player(1));
    Encounter({{0, attackers}, {1, defenders}}, 1);

    struct Case {
        int32_t m_Population;
        float m_Damage; // three hits of 150 for three volleys
    };
    for (const Case& c : {Case{350000000, 450.0f}, Case{150000000, 150.0f}, Case{20000000, 150.0f}}) {
        m_World.System(1).m_Population = c.m_Population;
        RandomSource random(5);
        ResolvePhase phase;
        std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
        ResolvePlanet* planet = resolver->Planet();
        ASSERT_NE(planet, nullptr);
        EXPECT_EQ(planet->m_Owner, 1);
        ASSERT_NE(planet->m_Weapon.m_pDefinition, nullptr) << "mis_planet";
        EXPECT_EQ(planet->m_Weapon.m_Count, 10);
        planet->m_Weapon.m_Accuracy = 1.0f;
        resolver->PlanetFire(phase);
        EXPECT_FLOAT_EQ(resolver->Participants()[0].m_Ships[0].m_Damage.GetTotal(), c.m_Damage)
            << c.m_Population;
    }

    // Ten bolt hits raise the damage factor to 1.15; a beam's hit does not.
    RandomSource random(5);
    ResolvePhase phase;
    std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
    const ResolveShip& shooter = resolver->Participants()[0].m_Ships[0];
    for (int32_t i = 0; i < 10; ++i)
        resolver->HitPlanet(shooter, shooter.m_Weapons[0]);
    EXPECT_NEAR(resolver->Planet()->m_DamageFactor, 1.15f, 1e-5f);
    auto beam = std::make_unique<BeamPayload>();
    ResolveWeapon beamGroup;
    ASSERT_TRUE(resolver->EvaluateWeapon(beamGroup, 0, AddWeapon(std::move(beam), 4, 3000.0f), nullptr, 1));
    resolver->HitPlanet(shooter, beamGroup);
    EXPECT_NEAR(resolver->Planet()->m_DamageFactor, 1.15f, 1e-5f);
}

// The planet leaves an enemy's deployed ships alone while they stand with
// others in the line.
TEST_F(AutoResolverTest, ThePlanetTargetsADeployedShipOnlyWhenItStandsAlone)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    StarFleet* attackers = m_World.AddFleet(0, 1);
    std::vector<StarShip*> deployed = Ships(attackers, Design(0, TripleSum(50, 50, 0)), 2);
    for (StarShip* ship : deployed)
        ship->m_bDeployed = true;
    m_World.System(1).SetOwner(&m_World.Player(1));
    m_World.System(1).m_Population = 100000000;
    Encounter({{0, attackers}, {1, nullptr}}, 1);
    RandomSource random(8);
    ResolvePhase phase;
    std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
    ResolveParticipant& side = resolver->Participants()[0];
    ASSERT_EQ(side.m_Line.Size(), 2);
    EXPECT_FALSE(resolver->PlanetCanTarget(&side.m_Ships[0]));
    side.m_Ships[1].Destroy();
    side.m_Line.Compact();
    EXPECT_TRUE(resolver->PlanetCanTarget(&side.m_Ships[0]));
}

// An attacker alone against an owner without ships bombards the planet in
// the 200 phase and, its enemies all out, six times at 100: seven hits of
// 1.0 environment damage, against the owner's ideal or with it.
TEST_F(AutoResolverTest, ThePlanetOutcomeFollowsTheSuitabilityRule)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    StarFleet* attackers = m_World.AddFleet(0, 1);
    Ships(attackers, Design(0, TripleSum(90000, 90000, 0), {Bolt(10.0f, 0.4f)}), 1);
    ServerSystem& system = m_World.System(1);
    system.SetOwner(&m_World.Player(1));
    system.m_Population = 100000000;
    m_World.Player(1).m_IdealSuitability = 10.0f;
    Encounter({{0, attackers}, {1, nullptr}}, 1);
    const float infrastructure = system.GetInfrastructure();

    for (const auto& [suitability, expected] : {std::pair(5.0f, -2.0f), std::pair(15.0f, 22.0f)}) {
        system.m_Suitability = suitability;
        ASSERT_TRUE(Resolve());
        ASSERT_TRUE(m_Result.m_bHasPlanet);
        EXPECT_FLOAT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[0]), 100000000.0f);
        EXPECT_FLOAT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[1]), infrastructure);
        EXPECT_NEAR(std::bit_cast<float>(m_Result.m_PlanetState[2]), expected, 1e-4f) << suitability;
        EXPECT_EQ(m_Result.m_PlanetState[3], system.m_Resources);
        EXPECT_FALSE(m_Result.m_Descriptor.m_bColonyDestroyed);
    }
}

// An assault shuttle lands on a planet whose owner has no ships: its side won,
// so the landing stands, and the shuttle's ship comes back with the captured
// people in its hold (added to the prisoners of another species it held).
TEST_F(AutoResolverTest, ShuttlesOfTheWinningSideBringTheirPrisonersBack)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    auto payload = std::make_unique<RiderPayload>();
    payload->m_StrafeDuration = 10.0f;
    payload->m_CapturePopulationRate = 70.0f;
    Weapon* shuttle = AddWeapon(std::move(payload), 11 /*rider*/, 3000.0f);
    shuttle->m_TurretClass = TURRET_ASSAULTSHUTTLERIDER;
    StarFleet* attackers = m_World.AddFleet(0, 1);
    const std::vector<StarShip*> a = Ships(attackers, Design(0, TripleSum(90000, 90000, 0), {shuttle}), 1);
    a[0]->m_PrisonerHold.SetCapacity(1000);
    a[0]->m_PrisonerHold.SetSpeciesCount(SPECIES_RORU, 100);
    ServerSystem& system = m_World.System(1);
    system.SetOwner(&m_World.Player(1));
    system.m_Population = 100000000;
    Encounter({{0, attackers}, {1, nullptr}}, 1);

    ASSERT_TRUE(Resolve());
    ASSERT_EQ(m_Result.m_ShipPrisoners.size(), 1u);
    const PrisonerRecord& prisoners = m_Result.m_ShipPrisoners[0];
    EXPECT_EQ(prisoners.m_Key, static_cast<int32_t>(a[0]->GetID()));
    EXPECT_EQ(prisoners.m_Prisoners.GetSpeciesCount(SPECIES_HUMAN), 700);
    EXPECT_EQ(prisoners.m_Prisoners.GetSpeciesCount(SPECIES_RORU), 100);
    EXPECT_EQ(a[0]->m_PrisonerHold.GetSpeciesCount(SPECIES_HUMAN), 0)
        << "the ship itself waits for the result";
    EXPECT_FLOAT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[0]), 100000000.0f - 700.0f);

    // A rebel owner loses nobody to capture; the landing brings no prisoners.
    m_World.Player(1).m_bRebelAI = true;
    ASSERT_TRUE(Resolve());
    EXPECT_TRUE(m_Result.m_ShipPrisoners.empty());
    EXPECT_FLOAT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[0]), 100000000.0f);
}

TEST_F(AutoResolverTest, PlayersHoldingTheirFireMakeAPeacefulEncounter)
{
    StarFleet* attackers = m_World.AddFleet(0, 1);
    StarFleet* defenders = m_World.AddFleet(1, 1);
    Ships(attackers, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 2);
    Ships(defenders, Design(0, TripleSum(50, 50, 0)), 2);
    m_World.System(1).SetOwner(&m_World.Player(1));
    m_World.System(1).m_Population = 300000000;
    TurnEncounter& encounter = Encounter({{0, attackers}, {1, defenders}}, 1);
    m_Decisions.SetDecision(encounter, &m_World.Player(0), 4);
    m_Decisions.SetDecision(encounter, &m_World.Player(1), 1);

    ASSERT_TRUE(Resolve());
    EXPECT_TRUE(m_Result.m_bFlagB);
    EXPECT_TRUE(m_Result.m_IdList1.empty());
    EXPECT_TRUE(m_Result.m_DamageStates.empty());
    ASSERT_TRUE(m_Result.m_bHasPlanet);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[0]), 300000000.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(m_Result.m_PlanetState[2]), m_World.System(1).m_Suitability);

    // Someone who fights ends the peace.
    m_Decisions.SetDecision(encounter, &m_World.Player(1), 5);
    ASSERT_TRUE(Resolve());
    EXPECT_FALSE(m_Result.m_bFlagB);
}

TEST_F(AutoResolverTest, ASideWithoutEnemiesFightsNobody)
{
    StarFleet* fleet = m_World.AddFleet(0, -1);
    Ships(fleet, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 2);
    Encounter({{0, fleet}});
    std::string log = qvtest::Logged([&] { ASSERT_TRUE(Resolve()); });
    EXPECT_NE(log.find("Simulating combat for only one player.\n"), std::string::npos) << log;
    EXPECT_TRUE(m_Result.m_IdList1.empty());
    EXPECT_TRUE(m_Result.m_IdList4.empty()) << "no line was formed";

    m_Encounter.m_KindMask = 1u << ENCOUNTER_METEOR;
    log = qvtest::Logged([&] { ASSERT_TRUE(Resolve()); });
    EXPECT_EQ(log.find("Simulating combat"), std::string::npos) << log;
}

TEST_F(AutoResolverTest, TheHandleRunsOnceAndEveryMissingPartLeavesTheResultAlone)
{
    StarFleet* fleet = m_World.AddFleet(0, -1);
    Ships(fleet, Design(0, TripleSum(50, 50, 0)), 1);
    Encounter({{0, fleet}});
    RandomSource random(1);
    AutoResolverHandle handle(random, m_Encounter, m_Decisions, m_Result);
    ASSERT_TRUE(handle.Run(2));
    EXPECT_FALSE(handle.Run(2));

    CombatResultRecord untouched;
    untouched.m_IdList1 = {5};
    AutoResolver(random, nullptr, &m_Decisions, &untouched).Run();
    AutoResolver(random, &m_Encounter, &m_Decisions, nullptr).Run();
    EXPECT_EQ(untouched.m_IdList1, std::vector<int32_t>{5});

    // The seed of the resolver's own generator is a draw of the source.
    RandomSource a(11);
    RandomSource b(11);
    EXPECT_EQ(AutoResolver(a, &m_Encounter, &m_Decisions, &m_Result).GetSeed(),
              b.GetGenerator().NextUInt32());
}

// Each side's combat result reports on every side: what it brought, the hits
// and damage exchanged, and the ships it lost.
TEST_F(AutoResolverTest, TheSidesReportTheirHitsAndLosses)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    Ships(attackers, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 2);
    Ships(defenders, Design(0, TripleSum(50, 50, 0)), 3);
    Encounter({{0, attackers}, {1, defenders}});
    ASSERT_TRUE(Resolve());

    const int32_t first = static_cast<int32_t>(m_World.Player(0).GetID());
    const int32_t second = static_cast<int32_t>(m_World.Player(1).GetID());
    ASSERT_EQ(m_Result.m_ParticipantStats.size(), 2u);
    const TacticalReport* aboutDefenders = m_Result.m_ParticipantStats[0].FindReport(second);
    const TacticalReport* aboutAttackers = m_Result.m_ParticipantStats[1].FindReport(first);
    const TacticalReport* aboutItself = m_Result.m_ParticipantStats[0].FindReport(first);
    ASSERT_NE(aboutDefenders, nullptr);
    ASSERT_NE(aboutAttackers, nullptr);
    ASSERT_NE(aboutItself, nullptr);
    EXPECT_EQ(aboutItself->m_AllianceLevel, 2);
    EXPECT_EQ(aboutDefenders->m_AllianceLevel, 0);
    EXPECT_EQ(aboutDefenders->m_Ships[0], 3);
    EXPECT_EQ(aboutDefenders->m_ShipsLost[0], 3);
    EXPECT_EQ(aboutDefenders->m_ToThem.m_FlaggedHits, 12);
    EXPECT_FLOAT_EQ(aboutDefenders->m_ToThem.m_Damage, 300.0f);
    EXPECT_EQ(aboutAttackers->m_Laser, 2) << "one per group";
    EXPECT_EQ(aboutAttackers->m_ShipsLost[0], 0);
    EXPECT_EQ(aboutAttackers->m_ByThem.m_FlaggedHits, 12);
    EXPECT_FLOAT_EQ(aboutAttackers->m_ByThem.m_Damage, 300.0f);
    EXPECT_TRUE(aboutAttackers->HasAttackFlag());
}

// A shield soaks hits while its absorbed damage is below its capacity; the
// largest float soaks nothing but still stops beams by technology.
TEST_F(AutoResolverTest, ShieldsAbsorbUpToTheirCapacityAndBlockByTechnology)
{
    StarFleet* attackers = m_World.AddFleet(0, -1);
    StarFleet* defenders = m_World.AddFleet(1, -1);
    Ships(attackers, Design(0, TripleSum(50, 50, 0), {Bolt(25.0f)}), 1);
    Ships(defenders, Design(2, TripleSum(500, 500, 500)), 1);
    Encounter({{0, attackers}, {1, defenders}});
    RandomSource random(4);
    ResolvePhase phase;
    std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
    const ResolveShip& shooter = resolver->Participants()[0].m_Ships[0];
    ResolveShip& target = resolver->Participants()[1].m_Ships[0];
    const ResolveWeapon& bolt = shooter.m_Weapons[0];

    target.m_ShieldCapacity = 30.0f;
    for (int32_t hit = 0; hit < 3; ++hit)
        resolver->ApplyHit(target, &shooter, 0, bolt, bolt.m_HitPoints);
    EXPECT_FLOAT_EQ(target.m_ShieldAbsorbed, 50.0f);
    EXPECT_FLOAT_EQ(target.m_Damage.GetTotal(), 25.0f);

    target.m_ShieldCapacity = FLT_MAX;
    target.m_TechHigh = 0x200;
    ResolveWeapon beam;
    ASSERT_TRUE(resolver->EvaluateWeapon(beam, 0, AddWeapon(std::make_unique<BeamPayload>(), 4, 3000.0f),
                                         nullptr, 1));
    beam.m_Damage = 40.0f;
    resolver->ApplyHit(target, &shooter, 0, beam, beam.m_HitPoints);
    EXPECT_FLOAT_EQ(target.m_Damage.GetTotal(), 25.0f) << "the beam is stopped";
    resolver->ApplyHit(target, &shooter, 0, bolt, bolt.m_HitPoints);
    EXPECT_FLOAT_EQ(target.m_Damage.GetTotal(), 50.0f) << "the bolt gets through";
    EXPECT_FLOAT_EQ(target.m_ShieldAbsorbed, 50.0f);
}

// --- Records -----------------------------------------------------------

TEST(ResolveShip, KnockOutsByClassAndPresentSections)
{
    struct Case {
        int32_t m_Class;
        TripleSum m_Health;
        float m_Damage[3];
        bool m_bOut;
    };
    const Case cases[] = {
        {1, TripleSum(10, 10, 10), {10, 10, 0}, true},  // cruiser: two of three
        {1, TripleSum(10, 10, 10), {10, 9, 0}, false},  //
        {2, TripleSum(10, 10, 10), {10, 10, 0}, false}, // dreadnought: all three
        {2, TripleSum(10, 10, 10), {10, 10, 10}, true}, //
        {0, TripleSum(10, 0, 0), {10, 0, 0}, true},     // one present section
        {0, TripleSum(10, 0, 0), {9.5f, 0, 0}, false},  //
    };
    for (const Case& c : cases) {
        ResolveShip ship;
        ship.m_Class = c.m_Class;
        ship.m_DesignHealth = ship.m_Health = c.m_Health;
        for (int32_t s = 0; s < 3; ++s)
            ship.m_Damage.Set(s, c.m_Damage[s]);
        EXPECT_EQ(ship.IsOut(), c.m_bOut) << "class " << c.m_Class << " damage " << c.m_Damage[0] << "/"
                                          << c.m_Damage[1] << "/" << c.m_Damage[2];
    }
    ResolveShip removed;
    removed.m_DesignHealth = removed.m_Health = TripleSum(10, 10, 10);
    removed.m_State |= ResolveShip::STATE_REMOVED;
    EXPECT_TRUE(removed.IsOut());
}

TEST(ResolveShip, DamageOnADestroyedAimSpillsInIndexOrder)
{
    ResolveShip ship;
    ship.m_Class = 2;
    ship.m_DesignHealth = ship.m_Health = TripleSum(10, 20, 30);
    ship.m_AimSection = 1;
    ship.TakeDamage(25.0f); // 20 on the aim, 5 on section 0
    EXPECT_EQ(ship.m_Damage.Get(1), 20.0f);
    EXPECT_EQ(ship.m_Damage.Get(0), 5.0f);
    ship.TakeDamage(50.0f); // aim full: 5 more on 0, 30 on 2, 15 lost
    EXPECT_EQ(ship.m_Damage.Get(0), 10.0f);
    EXPECT_EQ(ship.m_Damage.Get(2), 30.0f);
    EXPECT_TRUE(ship.IsOut());
}

TEST(ResolveLine, EntriesAlternateSidesAndCentreShipsStandInTheCentre)
{
    std::vector<ResolveShip> ships(5);
    ships[3].m_Flags |= ResolveShip::FLAG_CENTRE;
    ResolveLine line;
    for (ResolveShip& ship : ships)
        line.Add(&ship);
    EXPECT_EQ(line.At(-1, false), &ships[0]);
    EXPECT_EQ(line.At(1, false), &ships[1]);
    EXPECT_EQ(line.At(-2, false), &ships[2]);
    EXPECT_EQ(line.At(2, false), &ships[4]);
    EXPECT_EQ(line.At(0, true), &ships[3]);
    EXPECT_EQ(line.At(0, false), nullptr) << "flanks stand in front of the centre";
    EXPECT_EQ(line.Nearest(7, false), &ships[4]);
    EXPECT_EQ(line.Nearest(0, false), &ships[1]);
    EXPECT_EQ(line.m_BestRange, 12) << "ships without a strategy ship rank 12";
}

TEST_F(AutoResolverTest, DeploymentFillsTheLineUpToItsBestRangeValue)
{
    StarFleet* fleet = m_World.AddFleet(0, -1);
    StarFleet* enemy = m_World.AddFleet(1, -1);
    Ships(fleet, Design(0, TripleSum(50, 50, 0)), 7);
    std::vector<StarShip*> deployed = Ships(enemy, Design(1, TripleSum(50, 50, 50)), 3);
    for (StarShip* ship : deployed) {
        ship->m_bDeployed = true;
        ship->m_CommandQuota = 0;
    }
    Encounter({{0, fleet}, {1, enemy}});
    RandomSource random(2);
    ResolvePhase phase;
    std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
    const ResolveParticipant& side = resolver->Participants()[0];
    EXPECT_EQ(side.m_Line.Size(), 6) << "six destroyers of cost 2 for a range value of 12";
    EXPECT_EQ(side.m_Line.m_TotalCost, 12);
    EXPECT_EQ(side.m_Reserve.size(), 1u);
    EXPECT_EQ(resolver->Participants()[1].m_Line.Size(), 3) << "deployed ships cost nothing";

    // Too costly for the line: one ship goes in anyway.
    for (StarShip* ship : deployed)
        ship->m_bDeployed = false;
    resolver->RebuildLine(phase, 1);
    EXPECT_EQ(resolver->Participants()[1].m_Line.Size(), 1);
}

// Defence platforms enter a few at a time, their classes in rotation; a
// class with no platform left is passed over.
TEST_F(AutoResolverTest, PlatformsEnterTheLineByClassInRotation)
{
    struct Case {
        std::vector<int32_t> m_Classes; // of the platforms, in fleet order
        std::vector<int32_t> m_InLine;  // classes entering the line, in order
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2}, {0, 1, 2, 0}}, // twelve: four at once
        {{0, 0, 0, 2, 2, 2}, {0, 2}},                         // six: two, no cruiser
        {{1, 2}, {1}},                                        // two: one
    };
    for (const Case& c : cases) {
        m_Encounter = TurnEncounter();
        StarFleet* fleet = m_World.AddFleet(0, -1);
        StarFleet* enemy = m_World.AddFleet(1, -1);
        for (int32_t shipClass : c.m_Classes) {
            ShipDesign* design = m_World.MakeDesign(0x400, shipClass);
            design->m_MaxHealth = TripleSum(50, 50, 50);
            design->m_bDefencePlatform = true;
            Ships(fleet, design, 1);
        }
        Ships(enemy, Design(0, TripleSum(50, 50, 0)), 1);
        Encounter({{0, fleet}, {1, enemy}});
        RandomSource random(2);
        ResolvePhase phase;
        std::unique_ptr<AutoResolver> resolver = Prepared(random, phase);
        std::vector<int32_t> classes;
        // Entries alternate -1, +1, -2, ...: read them back in the order they came.
        const ResolveLine& built = resolver->Participants()[0].m_Line;
        for (int32_t n = 1; n <= std::max(built.NegativeSize(), built.PositiveSize()); ++n)
            for (int32_t position : {-n, n})
                if (const ResolveShip* entry = built.At(position, false))
                    classes.push_back(entry->m_Class);
        EXPECT_EQ(classes, c.m_InLine) << c.m_Classes.size() << " platforms";
    }
}

TEST_F(AutoResolverTest, WeaponEvaluationByPayload)
{
    RandomSource random(2);
    Encounter({{0, nullptr}});
    AutoResolver resolver(random, &m_Encounter, &m_Decisions, &m_Result);
    resolver.BuildParticipants();

    auto node = std::make_unique<NodeCannonPayload>();
    ResolveWeapon group;
    ASSERT_TRUE(resolver.EvaluateWeapon(group, 0, AddWeapon(std::move(node), 26, 2500.0f), nullptr, 3));
    EXPECT_EQ(group.m_Count, 1);
    EXPECT_EQ(group.m_Ammunition, 2);
    EXPECT_EQ(group.m_ClassBits, 0x1000u);
    EXPECT_EQ(group.m_Accuracy, 1.0f);

    // A grapple that needs no recharging never runs out.
    for (const auto& [recharge, ammunition] :
         {std::pair(0.0f, INT32_MAX), std::pair(-1.0f, INT32_MAX), std::pair(6.0f, 40)}) {
        Weapon* grapple = AddWeapon(std::make_unique<GrapplePayload>(), 25, 1000.0f);
        grapple->m_RechargeTime = recharge;
        ASSERT_TRUE(resolver.EvaluateWeapon(group, 0, grapple, nullptr, 1));
        EXPECT_EQ(group.m_Ammunition, ammunition) << recharge;
    }

    // Bolts lose 0.05 of accuracy per unit of their penalty; bursts multiply.
    Weapon* bolt = Bolt(10.0f);
    static_cast<BoltPayload*>(bolt->m_pPayload.get())->m_Ranges.m_Bands[0].m_Deviation = 2.0f;
    bolt->m_BurstVolleys = 3;
    ResolveBankData pointDefence;
    pointDefence.m_Second = 0.0f;
    ASSERT_TRUE(resolver.EvaluateWeapon(group, 0, bolt, &pointDefence, 2));
    EXPECT_NEAR(group.m_Accuracy, 0.8f, 1e-6f);
    EXPECT_FLOAT_EQ(group.m_Damage, 30.0f);
    EXPECT_EQ(group.m_ClassBits, 0x14u);

    EXPECT_FALSE(resolver.EvaluateWeapon(group, 0, bolt, nullptr, 0));
    EXPECT_FALSE(resolver.EvaluateWeapon(group, 0, nullptr, nullptr, 1));
}

} // namespace

namespace {

// Ships sharing a design, on both sides: every ship's record is what
// evaluating it alone gives, apart from its own id and aim draw, and a
// damaged bank stays the damaged ship's own.
TEST_F(AutoResolverTest, ShipsOfOneDesignAreEvaluatedAsEachOnItsOwn)
{
    StarFleet* first = m_World.AddFleet(0, -1);
    StarFleet* second = m_World.AddFleet(1, -1);
    ShipDesign* shared = Design(0, TripleSum(50, 50, 0), {Bolt(25.0f), Missile(30.0f, 10.0f)});
    const std::vector<StarShip*> a = Ships(first, shared, 3);
    a[1]->m_MountHealth = {{10.0f, 10.0f}, {0.0f, 10.0f}};
    Ships(second, shared, 2);
    Encounter({{0, first}, {1, second}});

    RandomSource random(11);
    AutoResolver resolver(random, &m_Encounter, &m_Decisions, &m_Result);
    m_Result.m_ParticipantStats.resize(m_Encounter.m_Participants.size());
    resolver.BuildParticipants();
    const std::vector<ResolveParticipant>& sides = resolver.Participants();
    ASSERT_EQ(sides.size(), 2u);
    ASSERT_EQ(sides[0].m_Ships.size(), 3u);
    ASSERT_EQ(sides[1].m_Ships.size(), 2u);

    std::vector<int32_t> ids;
    for (int32_t side = 0; side < 2; ++side) {
        for (const ResolveShip& built : sides[static_cast<size_t>(side)].m_Ships) {
            SCOPED_TRACE("side " + std::to_string(side) + ", record " + std::to_string(built.m_Id));
            ResolveShip alone;
            ASSERT_TRUE(resolver.EvaluateShip(alone, side, built.m_pShip));
            ids.push_back(built.m_Id);
            EXPECT_EQ(built.m_Owner, side);
            EXPECT_EQ(built.m_Class, alone.m_Class);
            EXPECT_EQ(built.m_Flags, alone.m_Flags);
            EXPECT_EQ(built.m_WeaponClassBits, alone.m_WeaponClassBits);
            EXPECT_EQ(built.m_Health.GetTotal(), alone.m_Health.GetTotal());
            EXPECT_EQ(built.m_ShieldCapacity, alone.m_ShieldCapacity);
            ASSERT_EQ(built.m_Weapons.size(), alone.m_Weapons.size());
            for (size_t w = 0; w < built.m_Weapons.size(); ++w) {
                EXPECT_EQ(built.m_Weapons[w].m_Owner, side);
                EXPECT_EQ(built.m_Weapons[w].m_Count, alone.m_Weapons[w].m_Count);
                EXPECT_EQ(built.m_Weapons[w].m_State, alone.m_Weapons[w].m_State);
                EXPECT_EQ(built.m_Weapons[w].m_BankIndex, alone.m_Weapons[w].m_BankIndex);
                EXPECT_EQ(built.m_Weapons[w].m_Damage, alone.m_Weapons[w].m_Damage);
            }
        }
    }
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << "each ship has an id of its own";
    ASSERT_EQ(sides[0].m_Ships[1].m_Weapons.size(), 2u);
    EXPECT_EQ(sides[0].m_Ships[1].m_Weapons[1].m_Count, 0) << "the damaged bank";
    EXPECT_NE(sides[0].m_Ships[2].m_Weapons[1].m_Count, 0) << "the next ship's bank";
}

} // namespace

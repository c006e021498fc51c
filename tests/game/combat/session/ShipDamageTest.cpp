// The ship damage model on real ships of the data: what a hit changes, how it
// is routed to sections, turrets and the shield, how a section's overflow
// spills, when a ship dies by its class, the players' reports of damage,
// counted hits and losses, and a ship crashing into the planet.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/SceneObject.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/SpeechEvents.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace shipdamagetest {

using battletest::LogCapture;
using battletest::MakeLaunchWithoutShips;

constexpr float kFrame = 1.0f / 30.0f;
constexpr uint32_t kCounted = 1u << 27;

// Player indices of the launch: 0 (id 11) and 1 (id 12) allied, 2 (id 13)
// hostile to both; 0 is the local player.
constexpr int32_t kOwner = 0;
constexpr int32_t kEnemy = 2;

// The ship's section list, to take sections away.
struct SectionsAccess : Ship {
    using ShipBase::m_Sections;
};
constexpr auto SectionsOf = &SectionsAccess::m_Sections;

ShipLaunchParams HumanShip(int32_t player, const char* mission, const char* command, const char* engine)
{
    ShipLaunchParams record;
    record.m_DesignName = "Hull";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* name : {mission, command, engine}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = std::string("Species/Human/sections/") + name + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

ShipLaunchParams Destroyer(int32_t player)
{
    return HumanShip(player, "DEScout", "DECommand", "DEFusion");
}
ShipLaunchParams Cruiser(int32_t player)
{
    return HumanShip(player, "CRArmor", "CRCommand", "CRFusion");
}
ShipLaunchParams Dreadnought(int32_t player)
{
    return HumanShip(player, "DNArmor", "DNCommand", "DNFusion");
}

class ShipDamageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
        m_pBattle = GameCombatSim::Create(MakeLaunchWithoutShips(), kOwner);
        ASSERT_NE(m_pBattle, nullptr);
    }
    void TearDown() override { m_pBattle.reset(); }

    Ship* Make(const ShipLaunchParams& record, const Vec3& at = Vec3(3000.0f, 3000.0f, 0.0f))
    {
        auto* ship = static_cast<Ship*>(m_pBattle->SpawnShip(record, at, Quat()));
        EXPECT_NE(ship, nullptr);
        if (ship)
            ship->ClearArriving();
        return ship;
    }

    // A hit on the part with that code.
    DamageInfo Hit(float amount, int32_t partCode, int32_t attacker = kEnemy, uint32_t flags = 0)
    {
        auto part = std::make_unique<SceneObject>();
        part->m_PartCode = partCode;
        DamageInfo info;
        info.attacker = attacker >= 0 ? m_pBattle->GetPlayer(attacker) : nullptr;
        info.amount = amount;
        info.hitPart = part.get();
        info.flags = flags;
        m_Parts.push_back(std::move(part));
        return info;
    }

    const TacticalReport& Report(int32_t owner, int32_t subject)
    {
        const TacticalReport* report =
            FindReport(m_pBattle->GetPlayer(owner)->m_Result, *m_pBattle->GetPlayer(subject));
        EXPECT_NE(report, nullptr);
        static const TacticalReport s_None;
        return report ? *report : s_None;
    }

    static float Health(const ShipBase& ship, int32_t section)
    {
        return ship.GetSection(section)->GetHealth();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
    std::vector<std::unique_ptr<SceneObject>> m_Parts;
};

std::unique_ptr<GameDefinitions> ShipDamageTest::s_pDefinitions;
bool ShipDamageTest::s_bLoaded = false;

TEST_F(ShipDamageTest, TinyHitsAndArrivingShipsChangeNothing)
{
    Ship* ship = Make(Destroyer(kOwner));
    ASSERT_EQ(ship->GetShipClass(), ShipBase::kClassDestroyer);
    const float before = Health(*ship, 0);

    ship->Damage(Hit(1e-8f, 0, kEnemy, kCounted | 0x40));
    EXPECT_EQ(Health(*ship, 0), before);
    EXPECT_EQ(Report(kOwner, kEnemy).m_ByThem.m_Damage, 0.0f) << "not even the reports";
    EXPECT_EQ(Report(kOwner, kEnemy).m_ByThem.m_FlaggedHits, 0);
    EXPECT_EQ(ship->m_ManeuverFactor, 1.0f);

    ship->SetArriving();
    ship->Damage(Hit(100.0f, 0, kEnemy, kCounted));
    EXPECT_EQ(Health(*ship, 0), before);
    EXPECT_EQ(Report(kEnemy, kOwner).m_ToThem.m_Damage, 0.0f);
}

TEST_F(ShipDamageTest, ReportsBookDamageBothWaysAndCountOnlyFlaggedHits)
{
    Ship* ship = Make(Destroyer(kOwner));
    ship->Damage(Hit(30.0f, 0, kEnemy, kCounted));
    ship->Damage(Hit(12.5f, 1, kEnemy, 0));
    // A part code the ship does not have routes nothing but is still booked.
    ship->Damage(Hit(7.5f, 50, kEnemy, kCounted));

    const TacticalReport& mine = Report(kOwner, kEnemy);
    EXPECT_FLOAT_EQ(mine.m_ByThem.m_Damage, 50.0f);
    EXPECT_EQ(mine.m_ByThem.m_FlaggedHits, 2);
    EXPECT_EQ(mine.m_ToThem.m_Damage, 0.0f);
    const TacticalReport& theirs = Report(kEnemy, kOwner);
    EXPECT_FLOAT_EQ(theirs.m_ToThem.m_Damage, 50.0f);
    EXPECT_EQ(theirs.m_ToThem.m_FlaggedHits, 2);
    EXPECT_EQ(theirs.m_ByThem.m_Damage, 0.0f);
    // Nobody else's reports move.
    EXPECT_EQ(Report(1, kEnemy).m_ByThem.m_Damage, 0.0f);

    // Without an attacker nothing is booked, but the ship is damaged.
    const float before = Health(*ship, 2);
    ship->Damage(Hit(5.0f, 2, -1, kCounted));
    EXPECT_FLOAT_EQ(Health(*ship, 2), before - 5.0f);
    EXPECT_FLOAT_EQ(Report(kOwner, kEnemy).m_ByThem.m_Damage, 50.0f);

    // A slowing hit starts the slow-down; the next deepens it without extending it.
    ship->Damage(Hit(1.0f, 2, kEnemy, 0x40));
    EXPECT_FLOAT_EQ(ship->m_ManeuverFactor, 0.9f);
    const float expiry = ship->m_ManeuverFactorExpiry;
    EXPECT_FLOAT_EQ(expiry, m_pBattle->GetTime() + 20.0f);
    ship->Damage(Hit(1.0f, 2, kEnemy, 0x40));
    EXPECT_FLOAT_EQ(ship->m_ManeuverFactor, 0.81f);
    EXPECT_EQ(ship->m_ManeuverFactorExpiry, expiry);
}

TEST_F(ShipDamageTest, OverflowSpillsEvenlyIntoJoinedSectionsAndTheHitSectionEndsAtZero)
{
    Ship* ship = Make(Destroyer(kOwner));
    const float mission = Health(*ship, 0);
    const float command = Health(*ship, 1);
    const float engine = Health(*ship, 2);

    // The mission section is joined to both others: -40 gives each 20.
    ship->Damage(Hit(mission + 40.0f, 0));
    EXPECT_EQ(Health(*ship, 0), 0.0f);
    EXPECT_FLOAT_EQ(Health(*ship, 1), command - 20.0f);
    EXPECT_FLOAT_EQ(Health(*ship, 2), engine - 20.0f);
    EXPECT_FLOAT_EQ(ship->GetHealth(), command + engine - 40.0f);
    EXPECT_FALSE(ship->IsKillQueued()) << "one dead section leaves a destroyer alive";
    m_pBattle->Update(kFrame, true);
    EXPECT_TRUE(ship->GetSection(0)->IsDestroyedModelShown()) << "the battle heard of the lost section";

    // The command section is joined to the mission section only: all of its
    // overflow goes there (already dead, it stays at exactly 0), and a
    // second dead section kills the destroyer.
    ship->Damage(Hit(command - 20.0f + 100.0f, 1));
    EXPECT_EQ(Health(*ship, 1), 0.0f);
    EXPECT_EQ(Health(*ship, 0), 0.0f);
    EXPECT_TRUE(ship->IsKillQueued());

    // A section joined to nothing keeps its overflow.
    Ship* lone = Make(Destroyer(kOwner));
    lone->m_SectionJoints.clear();
    lone->Damage(Hit(Health(*lone, 0) + 40.0f, 0));
    EXPECT_FLOAT_EQ(Health(*lone, 0), -40.0f);
    EXPECT_EQ(Health(*lone, 1), command);
    EXPECT_FALSE(lone->IsKillQueued());
}

TEST_F(ShipDamageTest, DeathByClass)
{
    // A cruiser with two dead sections dies at the next routed hit, even on
    // its healthy third section, and even when the part routes nothing.
    for (int32_t part : {2, 50}) {
        Ship* cruiser = Make(Cruiser(kOwner));
        ASSERT_EQ(cruiser->GetShipClass(), ShipBase::kClassCruiser);
        cruiser->GetSection(0)->SetHealth(0.0f);
        cruiser->GetSection(1)->SetHealth(0.0f);
        cruiser->Damage(Hit(1.0f, part));
        EXPECT_TRUE(cruiser->IsKillQueued()) << "part " << part;
    }

    // A dreadnought drains its sections in order whichever is hit, reports
    // no section death, and dies only when its whole health is gone.
    Ship* dread = Make(Dreadnought(kOwner));
    ASSERT_EQ(dread->GetShipClass(), ShipBase::kClassDreadnought);
    const float armour = Health(*dread, 0);
    const float command = Health(*dread, 1);
    const float engine = Health(*dread, 2);
    dread->Damage(Hit(armour + 100.0f, 2));
    EXPECT_EQ(Health(*dread, 0), 0.0f);
    EXPECT_FLOAT_EQ(Health(*dread, 1), command - 100.0f);
    EXPECT_EQ(Health(*dread, 2), engine);
    EXPECT_FALSE(dread->IsKillQueued());
    EXPECT_EQ(dread->DamageSection(1, command - 100.0f, nullptr, 0, 0), false) << "no section death reported";
    EXPECT_EQ(Health(*dread, 1), 0.0f);
    dread->Damage(Hit(engine, 0));
    EXPECT_TRUE(dread->IsKillQueued());

    // A hit without a part spreads evenly, or kills outright when it leaves
    // no more than 0.00001 of the health.
    Ship* spread = Make(Destroyer(kOwner));
    spread->Damage(DamageInfo{nullptr, nullptr, 0, 30.0f, nullptr, 0, 0});
    EXPECT_FLOAT_EQ(Health(*spread, 0), spread->GetSection(0)->GetDefinition()->m_Health - 10.0f);
    EXPECT_FLOAT_EQ(Health(*spread, 2), spread->GetSection(2)->GetDefinition()->m_Health - 10.0f);
    EXPECT_FALSE(spread->IsKillQueued());
    spread->Damage(DamageInfo{nullptr, nullptr, 0, spread->GetHealth(), nullptr, 0, 0});
    EXPECT_TRUE(spread->IsKillQueued());
}

TEST_F(ShipDamageTest, ADeployedGateTakesAThirdAndDiesWithItsFirstSection)
{
    Ship* gate = Make(Destroyer(kOwner));
    gate->m_bDeployedGate = true;
    const float first = Health(*gate, 0);
    gate->Damage(Hit(30.0f, 0));
    EXPECT_FLOAT_EQ(Health(*gate, 0), first - 10.0f);
    EXPECT_FALSE(gate->IsKillQueued());
    // The report books the whole amount.
    EXPECT_FLOAT_EQ(Report(kOwner, kEnemy).m_ByThem.m_Damage, 30.0f);

    gate->GetSection(0)->SetHealth(1.0f);
    gate->m_SectionJoints.clear();
    gate->Damage(Hit(6.0f, 0));
    EXPECT_TRUE(gate->IsKillQueued());
}

TEST_F(ShipDamageTest, OutOfRangePartsAreLoggedAndRouteNothing)
{
    Ship* ship = Make(Destroyer(kOwner));
    (ship->*SectionsOf).resize(2);
    const float first = Health(*ship, 0);
    const float second = Health(*ship, 1);
    std::string text;
    {
        LogCapture log(2);
        ship->Damage(Hit(10.0f, 100000 + 999));
        ship->Damage(Hit(10.0f, 200000)); // no shield: nothing
        ship->Damage(Hit(10.0f, 2));
        text = log.Text();
    }
    EXPECT_NE(text.find("ShipBase::Damage: gun index out of range (999)\n"), std::string::npos) << text;
    EXPECT_NE(text.find("ShipBase::Damage: section index out of range (2)\n"), std::string::npos) << text;
    EXPECT_EQ(Health(*ship, 0), first);
    EXPECT_EQ(Health(*ship, 1), second);
    EXPECT_FALSE(ship->IsKillQueued());
    EXPECT_FLOAT_EQ(Report(kOwner, kEnemy).m_ByThem.m_Damage, 30.0f) << "the bookkeeping still runs";
}

TEST_F(ShipDamageTest, TurretsTakeTheirHitsAndGoWhenDestroyed)
{
    Ship* ship = Make(Destroyer(kOwner));
    int32_t index = -1;
    for (size_t i = 0; i < ship->GetTurrets().size(); ++i) {
        if (ship->GetTurrets()[i]) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    ASSERT_GE(index, 0) << "the destroyer carries guns";
    Gun* gun = ship->GetTurrets()[static_cast<size_t>(index)];
    gun->SetTurretHealth(50.0f);
    const float sections = ship->GetTotalSectionHealth();
    std::string text;
    {
        LogCapture log(4);
        ship->Damage(Hit(20.0f, 100000 + index));
        text = log.Text();
    }
    EXPECT_NE(text.find("ShipBase: Turret damaged: 50.0 - 20.0 = 30.0\n"), std::string::npos) << text;
    EXPECT_FLOAT_EQ(gun->GetTurretHealth(), 30.0f);
    EXPECT_EQ(ship->GetTotalSectionHealth(), sections) << "a turret hit leaves the sections alone";

    const uint32_t seedBefore = m_pBattle->GetSeed();
    ship->Damage(Hit(30.0f, 100000 + index));
    EXPECT_EQ(ship->GetTurrets()[static_cast<size_t>(index)], nullptr);
    EXPECT_NE(m_pBattle->GetSeed(), seedBefore) << "the tumble draws from seed A";
    // A second hit on the gone turret does nothing.
    ship->Damage(Hit(30.0f, 100000 + index));
    EXPECT_EQ(ship->GetTotalSectionHealth(), sections);
}

TEST_F(ShipDamageTest, ModifiersOfAbsorberAndNanites)
{
    const CombatTechVariables& vars = CombatTechVars::GetVariables();
    const uint32_t energyHit = kCounted | (3u << 28);

    Ship* plain = Make(Destroyer(kOwner));
    ShipLaunchParams record = Destroyer(kOwner);
    for (ShipSectionEntry& entry : record.m_Sections)
        entry.m_CombatTechMask |= CombatTechVars::FindByName("SLD_ErgAb");
    Ship* absorber = Make(record);
    ASSERT_TRUE(CombatTechVars::HasEnergyAbsorber(absorber->m_AllCTFOptions.ctf));

    struct Case {
        Ship* ship;
        uint32_t flags;
        float factor;
    };
    const Case cases[] = {
        {plain, energyHit, 1.0f},
        {absorber, energyHit, 1.0f + vars.m_ErgAbDamMod},
        {absorber, energyHit | 0x80, 1.0f},      // cannot be absorbed
        {absorber, kCounted, 1.0f},              // no energy class
        {absorber, (3u << 28), 1.0f},            // not a counted hit
        {absorber, kCounted | (1u << 25), 1.0f}, // bio hit on an owner without nanites
    };
    for (const Case& c : cases) {
        float amount = 100.0f;
        c.ship->ApplyDamageModifiers(0, amount, c.flags);
        EXPECT_FLOAT_EQ(amount, 100.0f * c.factor) << std::hex << c.flags;
    }

    m_pBattle->GetPlayer(kOwner)->m_Options.m_TechMask.m_High |= 0x8000;
    float amount = 100.0f;
    plain->ApplyDamageModifiers(0, amount, 1u << 25);
    EXPECT_FLOAT_EQ(amount, 100.0f * (1.0f + vars.m_ConNanDamMod));
}

TEST_F(ShipDamageTest, ReadingsOfTheShip)
{
    ShipLaunchParams record = Destroyer(kOwner);
    record.m_Sections[0].m_CombatTechMask |= CombatTechVars::FindByName("IND_PlyAlloy");
    record.m_Sections[1].m_CombatTechMask |= CombatTechVars::FindByName("IND_PlyAlloy");
    record.m_Sections[1].m_CombatTechMask |= CombatTechVars::FindByName("IND_AdmAly");
    Ship* ship = Make(record);
    const CombatTechVariables& vars = CombatTechVars::GetVariables();
    const float expected =
        ship->GetSection(0)->GetDefinition()->m_Health * (1.0f + vars.m_PlyAlloyHealthMod) +
        ship->GetSection(1)->GetDefinition()->m_Health * (1.0f + vars.m_AdmAlyHealthMod) +
        ship->GetSection(2)->GetDefinition()->m_Health;
    EXPECT_FLOAT_EQ(ship->GetMaxHealth(), expected) << "the best armour of each section counts";

    EXPECT_TRUE(ship->HasWorkingEngine());
    ship->GetSection(2)->SetHealth(0.0f);
    EXPECT_FALSE(ship->HasWorkingEngine());
    (ship->*SectionsOf).resize(2);
    EXPECT_TRUE(ship->HasWorkingEngine()) << "with one or two sections the first one drives";
    (ship->*SectionsOf).clear();
    EXPECT_FALSE(ship->HasWorkingEngine());

    // The command rating: a dead section counts 12 unless it is a
    // dreadnought's; a rating above 12 takes the owner's command techs.
    Ship* cruiser = Make(Cruiser(kOwner));
    Ship* dread = Make(Dreadnought(kOwner));
    m_pBattle->GetPlayer(kOwner)->m_Options.m_TechMask.m_Low |=
        CombatTechVars::FindByName("CCC_CmbtAlg").m_Low;
    const int32_t bonus =
        CombatTechVars::GetCommandMod(m_pBattle->GetPlayer(kOwner)->m_Options.m_TechMask.m_Low);
    for (Ship* big : {cruiser, dread}) {
        const SectionDictionary::Section* original = big->GetSection(1)->GetDefinition();
        SectionDictionary::Section flagship;
        flagship.m_ShipClass = original->m_ShipClass;
        flagship.m_SectionType = original->m_SectionType;
        flagship.m_CommandQuota = 16;
        big->GetSection(1)->m_pDefinition = &flagship;
        big->UpdateCommandRating();
        EXPECT_EQ(big->GetCommandRating(), 16 + bonus);
        EXPECT_TRUE(big->IsCommandShip());
        big->GetSection(1)->SetHealth(0.0f);
        big->UpdateCommandRating();
        const bool keeps = big == dread;
        EXPECT_EQ(big->GetCommandRating(), keeps ? 16 + bonus : 12) << big->GetShipClass();
        big->GetSection(1)->m_pDefinition = original;
    }

    // Collision factors and hit effects by class.
    EXPECT_EQ(ship->GetMaxHitEffects(), SHIP_DE_MAX_DECALS);
    EXPECT_EQ(cruiser->GetMaxHitEffects(), SHIP_CR_MAX_DECALS);
    EXPECT_EQ(dread->GetMaxHitEffects(), SHIP_DN_MAX_DECALS);
    ship->m_ShipClass = ShipBase::kClassNone;
    EXPECT_EQ(ship->GetMaxHitEffects(), 0);
    // Against anything but a mine or a biomissile, the actors' own factor.
    const Actor* planet = m_pBattle->GetCombatPlanet();
    EXPECT_EQ(ship->GetCollisionDamageFactor(cruiser), planet->GetCollisionDamageFactor(cruiser));
}

TEST_F(ShipDamageTest, EveryPlayerCountsALossByClass)
{
    Ship* cruiser = Make(Cruiser(kEnemy));
    cruiser->GetSection(0)->SetHealth(0.0f);
    cruiser->GetSection(1)->SetHealth(0.0f);
    cruiser->Damage(Hit(1.0f, 2, kOwner, kCounted));
    ASSERT_TRUE(cruiser->IsKillQueued());
    m_pBattle->Update(kFrame, true); // the ship dies and goes
    for (int32_t player : {0, 1, 2})
        EXPECT_EQ(Report(player, kEnemy).m_ShipsLost[ShipBase::kClassCruiser], 1) << "player " << player;
    EXPECT_EQ(Report(kOwner, kEnemy).m_ShipsLost[ShipBase::kClassDestroyer], 0);
    EXPECT_EQ(Report(kOwner, 1).m_ShipsLost[ShipBase::kClassCruiser], 0);
    // The counted hit that killed it is in both reports.
    EXPECT_EQ(Report(kOwner, kEnemy).m_ToThem.m_FlaggedHits, 1);
    EXPECT_EQ(Report(kEnemy, kOwner).m_ByThem.m_FlaggedHits, 1);
}

TEST_F(ShipDamageTest, AShipInsideThePlanetCrashesIntoIt)
{
    Planet* planet = m_pBattle->GetCombatPlanet();
    ASSERT_NE(planet, nullptr);
    const Vec3 centre = planet->GetBoundingSphere().center;
    int32_t resources[4];
    planet->GetState(resources);
    const float population = planet->GetPopulation();
    const float infrastructure = planet->GetInfrastructure();

    // Not marked for it: nothing.
    Ship* spared = Make(Destroyer(kEnemy), centre);
    spared->m_bDeathByPlanetProximity = false;
    spared->CheckPlanetProximity();
    EXPECT_FALSE(spared->IsKillQueued());

    Ship* ship = Make(Destroyer(kEnemy), centre);
    ship->CheckPlanetProximity();
    EXPECT_TRUE(ship->IsKillQueued());
    EXPECT_FLOAT_EQ(planet->GetPopulation(), population - SHIP_PLANETCOL_DE_DAM_POP);
    EXPECT_FLOAT_EQ(planet->GetInfrastructure(), infrastructure - SHIP_PLANETCOL_DE_DAM_INFRA * 0.01f);
    int32_t after[4];
    planet->GetState(after);
    EXPECT_EQ(after[3], resources[3] + SHIP_PLANETCOL_DE_RES_BONUS);
    EXPECT_FLOAT_EQ(Report(kOwner, kEnemy).m_ByThem.m_PopulationDamage, SHIP_PLANETCOL_DE_DAM_POP);

    // Far from the planet nothing happens.
    Ship* far = Make(Destroyer(kEnemy));
    far->CheckPlanetProximity();
    EXPECT_FALSE(far->IsKillQueued());
}

// Speech for the local player's ships: the announcements played, by file.
class ShipDamageSpeechTest : public ShipDamageTest {
protected:
    void SetUp() override
    {
        ShipDamageTest::SetUp();
        SpeechEvents::Reset();
        SpeechEvents::SetClock([this] { return m_Now; });
        SpeechEvents::SetPlayer([this](const std::string& file) { m_Played.push_back(file); },
                                [] { return false; });
        SpeechEvents::SetSpeechEnabled(true);
        ASSERT_TRUE(SpeechEvents::Init("English"));
    }
    void TearDown() override
    {
        SpeechEvents::Shutdown();
        SpeechEvents::Reset();
        ShipDamageTest::TearDown();
    }
    // What played since the last call (queued announcements included).
    std::string Heard()
    {
        m_Now += 1000.0;
        SpeechEvents::Update();
        std::string heard;
        for (const std::string& file : m_Played)
            heard += file + ";";
        m_Played.clear();
        return heard;
    }

    double m_Now = 1000.0;
    std::vector<std::string> m_Played;
};

TEST_F(ShipDamageSpeechTest, HitsOnTheLocalPlayersShipsAreAnnouncedByTheirWeight)
{
    struct Case {
        int32_t owner;
        int32_t attacker;
        int32_t rating;
        float amount; // on a destroyer of 950: 100 is above a tenth of what is left, 20 above 1%
        const char* heard;
    };
    const Case cases[] = {
        {kOwner, kEnemy, 0, 100.0f, "SPEECH_TAC_ENEMY_HITS"},
        {kOwner, kEnemy, 0, 20.0f, ""},
        {kOwner, kEnemy, 16, 20.0f, "SPEECH_TAC_CNC_ATTACKED.wav"},
        {kOwner, kEnemy, 16, 250.0f, "SPEECH_TAC_CNC_ATTACKED_HEAVY"},
        {kOwner, kEnemy, 16, 5.0f, ""},   // below 1% of the health left
        {kOwner, 1, 16, 250.0f, ""},      // an ally's hit
        {kOwner, -1, 16, 250.0f, ""},     // nobody's hit
        {kEnemy, kOwner, 16, 250.0f, ""}, // not the local player's ship
    };
    for (const Case& c : cases) {
        Ship* ship = Make(Destroyer(c.owner));
        ship->m_CommandRating = c.rating;
        Heard();
        ship->Damage(Hit(c.amount, 0, c.attacker));
        const std::string heard = Heard();
        if (*c.heard)
            EXPECT_NE(heard.find(c.heard), std::string::npos) << heard << " for " << c.amount;
        else
            EXPECT_EQ(heard, "") << c.owner << " hit by " << c.attacker << " for " << c.amount;
    }

    // The local player's crewed ship announces its loss by class, a
    // command ship (the cruiser's command section rates 14) as such.
    struct Loss {
        ShipLaunchParams record;
        const char* heard;
    };
    const Loss losses[] = {{Destroyer(kOwner), "SPEECH_TAC_MY_DE_FRAGGED"},
                           {Cruiser(kOwner), "SPEECH_TAC_CNC_FRAGGED"}};
    for (const Loss& loss : losses) {
        Ship* ship = Make(loss.record);
        ASSERT_TRUE(ship->m_bHasCrew);
        ship->GetSection(1)->SetHealth(0.0f);
        ship->GetSection(2)->SetHealth(0.0f);
        ship->Damage(Hit(1.0f, 0, kEnemy));
        Heard();
        m_pBattle->Update(kFrame, true); // the ship dies and goes
        const std::string heard = Heard();
        EXPECT_NE(heard.find(loss.heard), std::string::npos) << heard;
    }
}

} // namespace shipdamagetest

// Force summaries: what a ship adds (class or platform counter, live weapons
// by weapon class and turret class, technologies), and the lists every player
// gets from the reserve queues, with relations and without observers.
#include "game/combat/session/CombatForceSummary.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;
using Counters = std::array<int32_t, CombatForceSummary::kCounterCount>;
using TechFlags = std::array<bool, CombatForceSummary::kTechFlagCount>;

ShipLaunchParams HumanShip(const char* section, int32_t player, int32_t shipId, CombatTechMask techs = {})
{
    ShipLaunchParams record;
    record.m_DesignName = section;
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    record.m_ShipId = shipId;
    ShipSectionEntry entry;
    entry.m_SectionPath = std::string("Species/Human/sections/") + section + ".shipsection";
    entry.m_CombatTechMask = techs;
    record.m_Sections.push_back(entry);
    return record;
}

Counters CountersOf(const CombatForceSummary& summary)
{
    Counters out;
    std::copy(std::begin(summary.m_Counters), std::end(summary.m_Counters), out.begin());
    return out;
}

TechFlags FlagsOf(const CombatForceSummary& summary)
{
    TechFlags out;
    std::copy(std::begin(summary.m_TechFlags), std::end(summary.m_TechFlags), out.begin());
    return out;
}

class CombatForceSummaryTest : public ::testing::Test {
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
        CombatLaunchParams launch = MakeLaunch();
        launch.m_Ships.clear();
        // Players 1 and 2 allied, 2 and 3 at non-aggression, 1 and 3 at war;
        // player 4 watches.
        launch.m_Relations = {2, 0, 1, 0, 0, 0};
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(launch, 0);
        ASSERT_NE(m_pBattle, nullptr);
        ASSERT_NE(m_pBattle->GetReserves(), nullptr);
    }

    // What one ship of the section adds to an empty summary.
    CombatForceSummary SummaryOf(const char* section, CombatTechMask techs = {})
    {
        CombatForceSummary summary;
        ShipBase* ship = nullptr;
        {
            LogCapture quiet(0);
            ship = Reserves::CreateReserveShip(*m_pBattle, HumanShip(section, 2, 90, techs));
        }
        EXPECT_NE(ship, nullptr) << section;
        if (ship)
            summary.AddShip(*ship);
        return summary;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> CombatForceSummaryTest::s_pDefinitions;
bool CombatForceSummaryTest::s_bLoaded = false;

TEST_F(CombatForceSummaryTest, AShipCountsByClassOrAsAPlatformWithItsLiveWeapons)
{
    // Counters 9-13: ballistic, laser, missile, mine, energy by weapon class;
    // 14 strike riders, 15 boarding craft by turret class.
    struct Case {
        const char* section;
        Counters expected;
    };
    const Case cases[] = {
        // A mine bank of two nuclear mines (ballistic), a laser bank of one.
        {"DEMinelayer", {1, 0, 0, 0, 0, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0, 0}},
        // Two strike riders and an assault shuttle (ballistic), two lasers.
        {"CRCarrier", {0, 1, 0, 0, 0, 0, 0, 0, 0, 3, 2, 0, 0, 2, 2, 1}},
        // Two lasers and a nuclear missile, counted as a platform.
        {"DEDefencePlatform", {0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 2, 1, 0, 2, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CountersOf(SummaryOf(c.section)), c.expected) << c.section;

    // A dreadnought lands in counter 2 whatever it carries.
    EXPECT_EQ(SummaryOf("DNArmor").m_Counters[2], 1);
}

TEST_F(CombatForceSummaryTest, OnlyLiveGunsCount)
{
    ShipBase* ship = nullptr;
    {
        LogCapture quiet(0);
        ship = Reserves::CreateReserveShip(*m_pBattle, HumanShip("CRCarrier", 2, 91));
    }
    ASSERT_TRUE(ship && ship->GetWeapons());
    // The laser bank lost a gun: one laser left.
    for (WeaponBank& bank : ship->GetWeapons()->GetBanks()) {
        if (bank.GetWeapon() && bank.GetWeapon()->m_TurretClass == TURRET_STANDARD)
            bank.m_LiveGuns = 1;
    }
    CombatForceSummary summary;
    summary.AddShip(*ship);
    EXPECT_EQ(summary.m_Counters[CombatForceSummary::kLaserCounter], 1);
    EXPECT_EQ(summary.m_Counters[CombatForceSummary::kEnergyCounter], 1);
    EXPECT_EQ(summary.m_Counters[CombatForceSummary::kRiderCounter], 2);
}

TEST_F(CombatForceSummaryTest, TechFlagsFromTheShipsOptions)
{
    // Flags: shields, deflector, cloak, intangibility, reflective armour.
    struct Case {
        uint32_t low;
        uint32_t high;
        TechFlags expected;
    };
    const Case cases[] = {
        {0x0, 0x0, {false, false, false, false, false}},
        {0x400, 0x0, {true, false, false, false, false}},  // a shield
        {0x0, 0x200, {true, false, false, false, false}},  // a shield of the high word
        {0x80, 0x0, {false, true, false, false, false}},   // a deflector
        {0x480, 0x0, {false, true, false, false, false}},  // a deflector beats the shield
        {0x2000, 0x0, {false, false, true, false, false}}, // cloak
        {0x4000, 0x0, {false, false, true, false, false}}, // improved cloak
        {0x8000, 0x0, {false, false, false, true, false}},
        {0x2, 0x0, {false, false, false, false, true}},
        {0x1, 0x100, {false, false, false, false, true}}, // other high bits give nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlagsOf(SummaryOf("DEScout", CombatTechMask{c.low, c.high})), c.expected)
            << std::hex << c.low << " " << c.high;
    }

    // Flags add up over the ships and stay set.
    CombatForceSummary summary;
    for (const CombatTechMask& techs :
         {CombatTechMask{0x80, 0}, CombatTechMask{0x400, 0}, CombatTechMask{0, 0}}) {
        ShipBase* ship = nullptr;
        {
            LogCapture quiet(0);
            ship = Reserves::CreateReserveShip(*m_pBattle, HumanShip("DEScout", 2, 92, techs));
        }
        ASSERT_NE(ship, nullptr);
        summary.AddShip(*ship);
    }
    const TechFlags expected = {true, true, false, false, false};
    EXPECT_EQ(FlagsOf(summary), expected);
}

TEST_F(CombatForceSummaryTest, EveryPlayerGetsTheFightingPlayersSummariesWithTheirRelations)
{
    Reserves& reserves = *m_pBattle->GetReserves();
    {
        LogCapture quiet(0);
        reserves.AddReserveFromParams(HumanShip("DEScout", 0, 1));
        reserves.AddReserveFromParams(HumanShip("DEScout", 0, 2));
        reserves.AddReserveFromParams(HumanShip("DEDefencePlatform", 0, 3));
        reserves.AddReserveFromParams(HumanShip("CRCarrier", 2, 4));
        reserves.AddReserveFromParams(HumanShip("DNArmor", 3, 5)); // the observer's ship
    }
    BuildForceSummaries(*m_pBattle, reserves);
    // Built again, the lists are replaced, not added to.
    BuildForceSummaries(*m_pBattle, reserves);

    struct Expected {
        int32_t index;
        int32_t playerId;
        int32_t ships[6];
    };
    const Expected observed[3] = {
        {0, 11, {2, 0, 0, 1, 0, 0}},
        {1, 12, {0, 0, 0, 0, 0, 0}},
        {2, 13, {0, 1, 0, 0, 0, 0}},
    };
    // relation[p][k]: 2 for itself, else the pair's; player 4 left out.
    const int32_t relation[4][3] = {{2, 2, 0}, {2, 2, 1}, {0, 1, 2}, {0, 0, 0}};
    for (int32_t p = 0; p < 4; ++p) {
        const std::vector<CombatForceSummary>& list = m_pBattle->GetPlayer(p)->m_ForceSummaries;
        ASSERT_EQ(list.size(), 3u) << "player " << p;
        for (int32_t k = 0; k < 3; ++k) {
            const CombatForceSummary& summary = list[static_cast<size_t>(k)];
            EXPECT_EQ(summary.m_PlayerIndex, observed[k].index);
            EXPECT_EQ(summary.m_PlayerId, observed[k].playerId);
            EXPECT_EQ(summary.m_Relation, relation[p][k]) << p << " sees " << k;
            for (int32_t c = 0; c < 6; ++c)
                EXPECT_EQ(summary.m_Counters[c], observed[k].ships[c])
                    << p << " sees " << k << " counter " << c;
            EXPECT_EQ(summary.m_ByThem.m_Damage, 0.0f);
            EXPECT_FALSE(summary.m_ByThem.m_bBetrayal || summary.m_ToThem.m_bBetrayal);
        }
    }
    // The carrier's weapons are its owner's in every copy.
    EXPECT_EQ(m_pBattle->GetPlayer(0)->m_ForceSummaries[2].m_Counters[CombatForceSummary::kBoardingCounter],
              1);
    EXPECT_EQ(m_pBattle->GetPlayer(3)->m_ForceSummaries[2].m_Counters[CombatForceSummary::kBoardingCounter],
              1);
}

} // namespace

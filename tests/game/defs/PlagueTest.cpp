/*
 * Drives real plague objects against a fake player and a fake star system whose answers the tests
 * set through plain fields. A plague is created for the system, seeded by Infect or a setter,
 * moved on by AdvanceTurn, then judged by its getters, its out values and the captured console
 * text. The fixture raises the console verbosity so that the expected log lines appear, and lends
 * the system a seeded random source. Where a draw decides the result, a second source with the
 * same seed predicts it. The save tests also need an ID map, because systems and players are
 * stored as network IDs.
 */
#include "game/defs/PlagueHost.h"
#include "game/defs/PlagueState.h"
#include "game/defs/PlagueTypes.h"

#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/NetworkObject.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Being a NetworkObject lets the player be inserted in an ID map, and the ID it reports is the one
// it holds as that object. The index picks its bit in a plague's cause flags.
struct FakePlayer : NetworkObject, PlaguePlayer {
    explicit FakePlayer(int32_t index, bool rebel = false) : index(index), rebel(rebel) {}
    int32_t GetPlayerIndex() const override { return index; }
    uint32_t GetPlayerNetworkID() const override { return GetID(); }
    bool IsRebelAI() const override { return rebel; }
    int32_t index;
    bool rebel;
};

// Plagues read the system through this interface as they run, so a test can change a field between
// two calls and the next call sees it. The pointers are borrowed: whatever they point to must live
// as long as it is in use here.
struct FakeSystem : NetworkObject, PlagueSystem {
    const char* GetSystemName() const override { return "Tessaly"; }
    uint32_t GetSystemNetworkID() const override { return GetID(); }
    int32_t GetPopulation() const override { return population; }
    float GetInfrastructure() const override { return infrastructure; }
    PlaguePlayer* GetOwnerPlayer() const override { return owner; }
    RandomSource* GetPlagueRandomSource() const override { return random; }
    NetworkIDMap* GetPlagueIDMap() const override { return map; }

    int32_t population = 1000000;
    float infrastructure = 0.5f;
    PlaguePlayer* owner = nullptr;
    RandomSource* random = nullptr;
    NetworkIDMap* map = nullptr;
};

// Debug lines are shown at verbosity 2 and above.
class PlagueTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Verbosity is shared by the whole process, so the old value is taken before the change
        // and put back in TearDown. Otherwise later tests would run with the raised level.
        m_SavedVerbosity = GetConsoleVerbosity();
        qvtest::CaptureFd quiet(1);
        SetConsoleVerbosity(2);
        system.random = &random;
    }
    void TearDown() override
    {
        qvtest::CaptureFd quiet(1);
        SetConsoleVerbosity(m_SavedVerbosity);
    }

    RandomSource random{1234};
    FakeSystem system;
    unsigned m_SavedVerbosity = 1;
};

TEST_F(PlagueTest, NamesAndTechs)
{
    struct Row {
        int32_t kind;
        const char* name;
        const char* weapon;
        const char* vaccine;
    };
    const Row rows[] = {
        {0, "Plague", "BIO_Plg", "BIO_PlgVac"},        {1, "RetroPlague", "BIO_RtPlg", "BIO_RtPlgVac"},
        {2, "BeastPlague", "BIO_Bst", "BIO_BstVac"},   {3, "AssimPlague", "BIO_AsPlg", "BIO_AsPlgVac"},
        {4, "NanoPlague", "BIO_NanVir", "BIO_ConNan"}, {5, "VaruPlague", "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_STREQ(PlagueTypeName(row.kind), row.name);
        EXPECT_STREQ(PlagueWeaponTech(row.kind), row.weapon);
        EXPECT_STREQ(PlagueVaccineTech(row.kind), row.vaccine);
        // Kind 5 has an empty weapon name, and looking up an empty name must give -1, not 5.
        EXPECT_EQ(PlagueTypeFromTech(row.weapon), row.kind < 5 ? row.kind : -1);
    }
    // The lookup ignores case but wants the whole name: BIO_PlgVac begins with a weapon's name and
    // still isn't one.
    EXPECT_EQ(PlagueTypeFromTech("bio_rtplg"), 1);
    EXPECT_EQ(PlagueTypeFromTech("BIO_PlgVac"), -1);
    EXPECT_EQ(PlagueTypeFromTech(nullptr), -1);
    EXPECT_STREQ(PlagueVaccineTech(-1), "BIO_UniAnti");
    EXPECT_STREQ(GetUniversalAntidoteTech(), "BIO_UniAnti");

    qvtest::CaptureFd err(2);
    EXPECT_STREQ(PlagueTypeName(7), "");
    EXPECT_STREQ(PlagueTypeUIName(-2), "");
    std::string log = err.Text();
    EXPECT_NE(log.find("PlagueToString does not recognize plague type 7.\n"), std::string::npos);
    EXPECT_NE(log.find("PlagueToStringUI does not recognize plague type -2.\n"), std::string::npos);
}

TEST(PlagueTypes, VaccineMasks)
{
    struct Row {
        const char* tech;
        bool vaccine;
        uint32_t mask;
    };
    // Each vaccine sets the bit of the kind it works on, so BIO_AsPlgVac for kind 3 gives 1 << 3 =
    // 0x8. The universal antidote's 0xF covers kinds 0 to 3 and leaves out the nano plague's 0x10.
    const Row rows[] = {
        {"BIO_PlgVac", true, 0x1},  {"BIO_AsPlgVac", true, 0x8}, {"BIO_ConNan", true, 0x10},
        {"BIO_UniAnti", true, 0xF}, {"BIO_Plg", false, 0},       {"", false, 0},
    };
    for (const Row& row : rows) {
        // A nonzero start shows that the mask is written on failure too, as 0, so callers don't
        // keep an old value.
        uint32_t mask = 0xDEAD;
        EXPECT_EQ(IsVaccineTech(row.tech, &mask), row.vaccine) << row.tech;
        EXPECT_EQ(mask, row.mask) << row.tech;
    }
}

TEST(PlagueTypes, PresetsAndTheNeutralSet)
{
    PlagueParams p;
    EXPECT_TRUE(p.Preset(PLAGUE_ASSIMILATION));
    EXPECT_FLOAT_EQ(p.m_GrowthRate, 1.0f);
    EXPECT_FLOAT_EQ(p.m_InfectedDeathRate, 0.5f);
    EXPECT_FLOAT_EQ(p.m_UninfectedDeathRate, 0.25f);
    EXPECT_FLOAT_EQ(p.m_ContainmentChance, 0.15f);
    EXPECT_TRUE(p.m_bFlagB);
    EXPECT_FLOAT_EQ(p.m_DragFactor, 0.01f);

    // The same object is used again on purpose: a kind without a preset returns false but still
    // resets the fields, so the containment chance goes from 0.15 to 1 and nothing of the
    // assimilation set remains.
    EXPECT_FALSE(p.Preset(PLAGUE_VARU));
    EXPECT_FLOAT_EQ(p.m_SpreadChance, 0.0f);
    EXPECT_FLOAT_EQ(p.m_InfectedDeathRate, 1.0f);
    EXPECT_FLOAT_EQ(p.m_ContainmentChance, 1.0f);
    EXPECT_FALSE(p.m_bHaltsGrowth);

    // Kinds outside 0 to 5 give a null pointer, so callers with an unchecked kind must test the
    // result. Creation itself accepts a null system.
    EXPECT_EQ(CreateSystemPlague(nullptr, 6), nullptr);
    EXPECT_EQ(CreateSystemPlague(nullptr, -1), nullptr);
    EXPECT_NE(dynamic_cast<VaruSystemPlague*>(CreateSystemPlague(nullptr, 5).get()), nullptr);
    auto nano = CreateSystemPlague(nullptr, 4);
    ASSERT_NE(nano, nullptr);
    EXPECT_EQ(nano->GetType(), 4);
    EXPECT_EQ(nano->GetInfected(), 0);
}

TEST_F(PlagueTest, InfectSharesThePopulationAndRestartsContainment)
{
    FakePlayer player(2);
    auto plague = CreateSystemPlague(&system, PLAGUE_BASIC);
    qvtest::CaptureFd out(1);
    // A strength of 1 infects a tenth of the population: 1,000,000 * 0.1 = 100,000.
    plague->Infect(1.0f, &player);
    EXPECT_EQ(plague->GetInfected(), 100000);
    plague->AdvanceTurn(nullptr, nullptr, nullptr);
    EXPECT_EQ(plague->GetContainmentCounter(), 1);
    // The counter stands at 1 after the turn, and a new infection takes it back to 0, which lowers
    // the odds of containment again.
    plague->Infect(1.0f, &player);
    EXPECT_EQ(plague->GetContainmentCounter(), 0);
    std::string log = out.Text();
    EXPECT_NE(log.find("PLAGUE: Tessaly infected with Plague.  Total infected: 100000 (100000 new).\n"),
              std::string::npos);
    EXPECT_NE(log.find("PLAGUE: Tessaly reinfected with Plague."), std::string::npos);

    // The share is capped at the whole population.
    auto beast = CreateSystemPlague(&system, PLAGUE_BEAST);
    // A strength of 20 would come to 2,000,000 infected, twice the population.
    beast->Infect(20.0f, &player);
    EXPECT_EQ(beast->GetInfected(), 1000000);
}

TEST_F(PlagueTest, SeveralInfectingPlayersClearTheCause)
{
    FakePlayer first(1), second(3);
    auto plague = CreateSystemPlague(&system, PLAGUE_RETRO);
    qvtest::CaptureFd out(1);
    plague->Infect(0.1f, &first);
    plague->Infect(0.1f, &first);
    EXPECT_EQ(plague->GetCausedBy(), &first);
    EXPECT_EQ(out.Text().find("Multiple players"), std::string::npos);
    plague->Infect(0.1f, &second);
    // The first player returning doesn't win the cause back: once two players are involved it
    // stays null, and the message is logged a second time.
    plague->Infect(0.1f, &first);
    EXPECT_EQ(plague->GetCausedBy(), nullptr);
    // The flags still remember everyone after the cause is cleared: players 1 and 3 give 0x2 | 0x8
    // = 0xA.
    EXPECT_EQ(plague->GetCausedByFlags(), 0xAu);
    std::string log = out.Text();
    const std::string line =
        "PLAGUE: Multiple players infecting Tessaly with RetroPlague.  Clearing player info.\n";
    size_t at = log.find(line);
    ASSERT_NE(at, std::string::npos);
    EXPECT_NE(log.find(line, at + 1), std::string::npos) << "once per such infection";
}

TEST_F(PlagueTest, TurnDeathsGrowthAndDrag)
{
    struct Row {
        int32_t kind;
        int32_t deaths;
        int32_t infectedAfter;
        float drag;
    };
    // The assimilation row follows from its preset: 1000 infected at rates 0.5 and 0.25 give 500 +
    // 250 = 750 deaths, and the 500 surviving infected plus growth of 1000 * 1.0 make 1500. The
    // retro row shows that the new count is cut to a whole number, not rounded.
    const Row rows[] = {
        {PLAGUE_BASIC, 1000, 250, 0.0f},
        {PLAGUE_RETRO, 1000, 649, 0.0f}, // 0.65f is just below 0.65
        {PLAGUE_ASSIMILATION, 750, 1500, 1000 * 0.01f * 1e-7f},
        {PLAGUE_NANO, 1000, 250, 1000 * 0.03f * 1e-7f},
    };
    for (const Row& row : rows) {
        auto plague = CreateSystemPlague(&system, row.kind);
        plague->SetInfected(1000);
        // Impossible start values for deaths and drag, so a turn that left them unwritten would
        // fail the checks.
        int32_t deaths = -1;
        float drag = -1.0f;
        bool ended = true;
        qvtest::CaptureFd out(1);
        plague->AdvanceTurn(&deaths, &drag, &ended);
        std::string log = out.Text();
        // Standard output is given back before the checks, because GoogleTest prints its failure
        // messages there.
        out.Restore();
        EXPECT_EQ(deaths, row.deaths) << row.kind;
        EXPECT_EQ(plague->GetInfected(), row.infectedAfter) << row.kind;
        EXPECT_NEAR(drag, row.drag, 1e-9) << row.kind;
        EXPECT_EQ(plague->GetTurns(), 1);
        if (row.kind == PLAGUE_BASIC) {
            EXPECT_NE(
                log.find(std::string("     Deaths:               ") + "      1000 (1000 inf, 0 uninf)\n"),
                std::string::npos)
                << log;
        }
    }
}

TEST_F(PlagueTest, NanoPlagueSparesAnOrdinaryOwner)
{
    FakePlayer ordinary(0), rebel(1, true);
    struct Row {
        PlaguePlayer* owner;
        int32_t deaths;
    };
    // Only an owner who isn't a rebel AI is spared the deaths. A system with no owner suffers them
    // like a rebel's.
    const Row rows[] = {{&ordinary, 0}, {nullptr, 1000}, {&rebel, 1000}};
    qvtest::CaptureFd out(1);
    for (const Row& row : rows) {
        system.owner = row.owner;
        auto plague = CreateSystemPlague(&system, PLAGUE_NANO);
        plague->SetInfected(1000);
        int32_t deaths = -1;
        plague->AdvanceTurn(&deaths, nullptr, nullptr);
        EXPECT_EQ(deaths, row.deaths);
        EXPECT_EQ(plague->GetInfected(), 250) << "the infection runs its course either way";
    }
}

// Turn n after an infection is contained when a 0-100 roll is below n times the
// containment chance in percent (34 for 0.35, so 102 by the third turn).
TEST_F(PlagueTest, ContainmentRollGrowsWithTheTurns)
{
    qvtest::CaptureFd out(1);
    bool sawContained = false, sawRunning = false;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        RandomSource source(seed);
        // Both sources start from one seed, so the mirror's first draw equals the containment roll
        // as long as that roll is the first draw a turn makes. Another draw placed before it in
        // AdvanceTurn would break this test.
        RandomSource mirror(seed);
        system.random = &source;
        auto plague = CreateSystemPlague(&system, PLAGUE_BASIC);
        plague->SetInfected(10);
        bool ended = false;
        plague->AdvanceTurn(nullptr, nullptr, &ended);
        uint32_t roll = mirror.GetGenerator().NextUpTo(100);
        EXPECT_EQ(ended, roll < 34) << "seed " << seed << " roll " << roll;
        (ended ? sawContained : sawRunning) = true;
        // Reporting the end doesn't stop the plague object, so it can be advanced further. The
        // limits go 34, 68, 102, and since a roll is at most 100, the third turn is contained
        // whatever the seed.
        plague->AdvanceTurn(nullptr, nullptr, nullptr);
        plague->AdvanceTurn(nullptr, nullptr, &ended);
        EXPECT_TRUE(ended);
    }
    EXPECT_TRUE(sawContained && sawRunning);
    // The source the system points to was local to the loop and is gone, so the pointer goes back
    // to the fixture's own.
    system.random = &random;
    EXPECT_NE(out.Text().find("(rolled "), std::string::npos);
}

TEST_F(PlagueTest, TakeOverAndClamp)
{
    system.population = 1000;
    auto assim = CreateSystemPlague(&system, PLAGUE_ASSIMILATION);
    // The limit lies above 940 and at or below 950 of 1000. A basic plague doesn't take over even
    // with everyone infected.
    assim->SetInfected(950);
    EXPECT_TRUE(assim->IsTakenOver());
    assim->SetInfected(940);
    EXPECT_FALSE(assim->IsTakenOver());
    auto basic = CreateSystemPlague(&system, PLAGUE_BASIC);
    basic->SetInfected(1000);
    EXPECT_FALSE(basic->IsTakenOver());
    // SetInfected stores a count above the population as given. ClampToPopulation is the separate
    // step that cuts it down.
    basic->SetInfected(5000);
    basic->ClampToPopulation();
    EXPECT_EQ(basic->GetInfected(), 1000);
    // The 940 infected still outnumber a population of zero, yet an empty system must not count as
    // taken over.
    system.population = 0;
    EXPECT_FALSE(assim->IsTakenOver());
}

TEST_F(PlagueTest, VaruDoublesUntilDrained)
{
    FakePlayer player(4);
    VaruSystemPlague varu(&system);
    EXPECT_TRUE(varu.HaltsGrowth());
    EXPECT_FLOAT_EQ(varu.GetSpreadChance(), 0.0f);
    varu.Infect(2.0f, &player);
    // 1,000,000 * 0.1 * 2 = 200,000, the same share per unit of strength as for other plagues.
    EXPECT_DOUBLE_EQ(varu.GetVaruCount(), 200000.0);

    int32_t deaths = 0;
    float drag = 0.0f;
    bool ended = true;
    varu.AdvanceTurn(&deaths, &drag, &ended);
    EXPECT_FALSE(ended);
    EXPECT_EQ(deaths, 800000);
    EXPECT_FLOAT_EQ(drag, 0.01f);
    EXPECT_DOUBLE_EQ(varu.GetVaruCount(), 400000.0);
    EXPECT_FLOAT_EQ(varu.GetDrain(), 0.2f);

    // A new landing stops the drain; the count then doubles up to the population.
    varu.Infect(2.0f, &player);
    varu.AdvanceTurn(&deaths, &drag, &ended);
    // 400,000 plus the newly landed 200,000 doubles to 1,200,000, which the population caps at
    // 1,000,000.
    EXPECT_DOUBLE_EQ(varu.GetVaruCount(), 1000000.0);

    // The Varu take the system over once they number a twentieth of the people.
    varu.SetVaruCount(49999.0);
    EXPECT_FALSE(varu.IsTakenOver());
    // A twentieth of 1,000,000 is 50,000, and reaching it exactly is enough.
    varu.SetVaruCount(50000.0);
    EXPECT_TRUE(varu.IsTakenOver());

    // Under a drain the loss is drawn between drain - 0.1 and drain + 0.1.
    RandomSource mirror(1234);
    varu.SetVaruCount(1000.0);
    varu.SetDrain(0.5f);
    // A new source is needed because earlier turns may have drawn from the fixture's. The loss
    // comes before the doubling, so 1000 Varu end between 800 (factor 0.6) and 1200 (factor 0.4).
    RandomSource fresh(1234);
    system.random = &fresh;
    varu.AdvanceTurn(&deaths, &drag, &ended);
    float factor = mirror.FloatInRange(0.4f, 0.6f);
    EXPECT_DOUBLE_EQ(varu.GetVaruCount(), std::min((1000.0 - 1000.0 * factor) * 2.0, 1000000.0));
    // The draw now lies between 1.1 and 1.3, more than the whole count, so no Varu remain, the
    // plague ends and nobody dies that turn.
    varu.SetDrain(1.2f);
    varu.AdvanceTurn(&deaths, &drag, &ended);
    EXPECT_TRUE(ended);
    EXPECT_EQ(deaths, 0);
    system.random = &random;
}

TEST_F(PlagueTest, SavedFormRoundTripsAndResolvesIds)
{
    qvtest::ScopedTempDir dir;
    FakePlayer first(1), second(2);
    NetworkIDMap map;
    ASSERT_TRUE(map.Init(2, 1, 0));
    // The order of insertion matters: the system gets ID 17 and the first player 33, the numbers
    // expected in the saved text and the checksum below.
    map.Insert(&system, map.NextLocalID());
    map.Insert(&first, map.NextLocalID());
    map.Insert(&second, map.NextLocalID());
    system.map = &map;

    qvtest::CaptureFd out(1);
    auto plague = CreateSystemPlague(&system, PLAGUE_BEAST);
    plague->Infect(0.5f, &first);
    plague->AdvanceTurn(nullptr, nullptr, nullptr);
    VaruSystemPlague varu(&system);
    varu.Infect(0.25f, &second);
    varu.SetDrain(0.4f);
    {
        TextFileStream stream;
        ASSERT_TRUE(stream.OpenWrite("plague.txt"));
        stream.WriteObject("P", plague.get());
        stream.WriteObject("V", &varu);
        ASSERT_TRUE(stream.Close());
    }
    std::string text = qvtest::ReadFile("plague.txt");
    EXPECT_NE(text.find("PlgSys 17\n"), std::string::npos);
    EXPECT_NE(text.find("PlgCBy 33\n"), std::string::npos);

    // Capture starts before the load, so that a warning about any label the current form no longer
    // writes would be caught.
    qvtest::CaptureFd err(2);
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    auto loaded = CreateSystemPlague(&system, PLAGUE_BEAST);
    VaruSystemPlague loadedVaru(&system);
    ASSERT_TRUE(in.ReadObject("P", loaded.get()));
    ASSERT_TRUE(in.ReadObject("V", &loadedVaru));
    EXPECT_EQ(err.Text(), "") << "no missing-label warnings for the older fields";
    EXPECT_EQ(loaded->GetCausedBy(), &first);
    EXPECT_EQ(loaded->GetCausedByFlags(), 0x2u);
    EXPECT_EQ(loaded->GetInfected(), plague->GetInfected());
    EXPECT_EQ(loaded->GetTurns(), 1);
    EXPECT_EQ(loaded->GetContainmentCounter(), 1);
    EXPECT_EQ(loaded->ComputeChecksum(), plague->ComputeChecksum());
    // The sum is 54, with the two network IDs as its largest parts, so the checksum depends on the
    // IDs the map gave out.
    EXPECT_EQ(plague->ComputeChecksum(), 2u + 0x2u + 17u + 33u);
    EXPECT_EQ(loadedVaru.GetCausedBy(), &second);
    // 1,000,000 * 0.1 * 0.25 = 25,000, saved without a turn in between, so neither doubling nor
    // drain has touched it.
    EXPECT_DOUBLE_EQ(loadedVaru.GetVaruCount(), 25000.0);
    EXPECT_FLOAT_EQ(loadedVaru.GetDrain(), 0.4f);
    // The map is local while the system belongs to the fixture and outlives it, so the pointer is
    // cleared.
    system.map = nullptr;
}

// Older games carry extra fields between the current ones; damaged ones may hold
// ids of objects that are gone and impossible counts.
TEST_F(PlagueTest, LoadSkipsOlderFieldsAndSurvivesBadValues)
{
    qvtest::ScopedTempDir dir;
    NetworkIDMap map;
    ASSERT_TRUE(map.Init(2, 1, 0));
    map.Insert(&system, map.NextLocalID());
    system.map = &map;
    {
        TextFileStream stream;
        ASSERT_TRUE(stream.OpenWrite("old.txt"));
        stream.WriteInt("PlgSys", 17);
        // No object in the map has this ID, so the cause can't be resolved on load.
        stream.WriteInt("PlgCBy", 999);
        stream.WriteInt("PlgCByF", 4);
        for (const char* label : {"PlgIO", "PlgIR", "PlgDR", "PlgHR", "PlgCO"})
            stream.WriteFloat(label, 0.5f);
        stream.WriteInt("PlgCM", 3);
        stream.WriteBool("PlgNoOut", true);
        stream.WriteBool("PlgNoPop", false);
        stream.WriteFloat("PlgInfra", 2.0f);
        stream.WriteInt("PlgTurns", 8);
        stream.WriteInt("PlgInf", -40);
        double bad = -5.0;
        // A second record follows directly in the same stream. The first Load must stop right
        // before it, or the Varu plague would start reading in the wrong place.
        stream.WriteInt("PlgSys", 17);
        stream.WriteInt("PlgCBy", 0);
        stream.WriteInt("PlgCByF", 0);
        stream.WriteBytes("PlgNZ", &bad, sizeof(bad));
        stream.WriteFloat("PlgZdr", 0.2f);
        ASSERT_TRUE(stream.Close());
    }
    std::string text = qvtest::ReadFile("old.txt");
    TextFileStream in;
    ASSERT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
    qvtest::CaptureFd err(2);
    SystemPlague plague(&system, PLAGUE_BASIC);
    plague.Load(in);
    VaruSystemPlague varu(&system);
    varu.Load(in);
    std::string log = err.Text();
    // The 3 and the 8 stand on either side of older fields, so reading both correctly shows that
    // those fields were passed over without losing the place.
    EXPECT_EQ(plague.GetContainmentCounter(), 3);
    EXPECT_EQ(plague.GetTurns(), 8);
    EXPECT_EQ(plague.GetInfected(), 0);
    EXPECT_EQ(plague.GetCausedBy(), nullptr);
    // Losing the causing player clears only the pointer. The flags are plain bits that need no
    // lookup, so the saved 4 survives.
    EXPECT_EQ(plague.GetCausedByFlags(), 4u);
    EXPECT_NE(log.find("SystemPlague: saved causing player 999 not found on Tessaly.\n"), std::string::npos);
    EXPECT_NE(log.find("SystemPlague: saved infected count -40"), std::string::npos);
    EXPECT_DOUBLE_EQ(varu.GetVaruCount(), 0.0);
    EXPECT_NE(log.find("VaruSystemPlague: saved Varu count on Tessaly is invalid"), std::string::npos);
    system.map = nullptr;
}

} // namespace

// The AI's ship roles and its rule store: role names and fallback chains,
// the affinity files (bad rows, the wildcard, the message order, the store
// replaced on each load), the rule lookup's limit, and the shipped files.
#include "game/ai/AIShipRole.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShippedDefinitions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts occurrences, not lines: two hits on one line count as 2. The search resumes one character
// after each hit, so overlapping hits count too.
int RoleCountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST(AIShipRoles, NamesParseInAnyCaseAndKeepTheirOddOrder)
{
    struct Case {
        const char* m_Text;
        int32_t m_Role; // -1: no role
    };
    // Apart from letter case the match is exact: "las cm" with a space for the underscore and
    // "las_cm " with a trailing space are both refused, as is the empty name.
    const Case cases[] = {
        {"LAS_CM", 9},     {"las_cm", 9},   {"bal_cm", 10}, {"missile_cm", 11},
        {"cnc_aid", 22},   {"bal_aid", 23}, {"Default", 1}, {"any", 0},
        {"freighter", 30}, {"", -1},        {"las cm", -1}, {"las_cm ", -1},
    };
    for (const Case& c : cases) {
        // 77 is no expected role, so it shows whether the parser wrote its output. "LAS_CM" must
        // return true and set 9, while "las cm" must return false and leave 77 in place.
        int32_t role = 77;
        EXPECT_EQ(AIShipRoleFromName(c.m_Text, role), c.m_Role >= 0) << c.m_Text;
        EXPECT_EQ(role, c.m_Role >= 0 ? c.m_Role : 77) << c.m_Text;
    }
    int32_t role = 77;
    EXPECT_FALSE(AIShipRoleFromName(nullptr, role));
    // Name and number must convert back to the same role over the whole range, which also proves
    // that no two roles share a name. The ASSERT stops the loop at a failed parse, before a
    // leftover value is compared.
    for (int32_t r = 0; r < AISHIPROLE_COUNT; ++r) {
        ASSERT_TRUE(AIShipRoleFromName(AIShipRoleName(r), role));
        EXPECT_EQ(role, r);
    }
    // Numbers outside the role range give an empty string, not a null pointer: EXPECT_STREQ tells
    // the two apart.
    EXPECT_STREQ(AIShipRoleName(31), "");
    EXPECT_STREQ(AIShipRoleName(-1), "");
}

TEST(AIShipRoles, FallbackChainsEndAtARoleWithoutEntryOrWithItself)
{
    // The chain starts with the role itself, followed by its fallbacks in order. Only the returned
    // count of entries is copied, since the rest of the buffer is uninitialised.
    auto chain = [](int32_t role) {
        int32_t out[8];
        const int32_t count = AIShipRoleChain(role, out, 8);
        return std::vector<int32_t>(out, out + count);
    };
    EXPECT_EQ(chain(AISHIPROLE_LAS_CM), (std::vector<int32_t>{9, 8, 1}));
    EXPECT_EQ(chain(AISHIPROLE_MINELAYER), (std::vector<int32_t>{13, 8, 1}));
    // Not every chain reaches role 1: this one stops at 2, and the freighter and cloaking roles
    // have no fallback at all, so their chains hold just themselves.
    EXPECT_EQ(chain(AISHIPROLE_COLONIZE_CHEAP), (std::vector<int32_t>{3, 2}));
    EXPECT_EQ(chain(AISHIPROLE_FREIGHTER), (std::vector<int32_t>{30}));
    EXPECT_EQ(chain(AISHIPROLE_CLOAKING_AID), (std::vector<int32_t>{27}));
    EXPECT_EQ(chain(AISHIPROLE_SHIELD_CM), (std::vector<int32_t>{28, 1}));
    // Without a fallback the call returns false and leaves the output alone, hence the -1 that
    // must survive.
    int32_t fallback = -1;
    EXPECT_FALSE(AIShipRoleFallbackOf(AISHIPROLE_FREIGHTER, fallback));
    EXPECT_EQ(fallback, -1);
}

// Fixture for loading small affinity files laid over the shipped data. Console verbosity and the
// file system mounts are global state, so whatever a test changes there has to be put back for the
// tests that follow.
class AIAffinities : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
        m_Verbosity = GetConsoleVerbosity();
        SetConsoleVerbosity(1);
    }
    void TearDown() override
    {
        SetConsoleVerbosity(m_Verbosity);
        // Mounts only the shipped data again. This happens while m_Dir still exists, as members
        // are destroyed after TearDown; a mount left behind would carry this test's files into
        // later ones.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
    // Mounts the tests' folder before the shipped data.
    void Write(const std::string& name, const std::string& text)
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before the
        // remount. Writing the same name again replaces the old content, and files written earlier
        // stay in the folder.
        std::ofstream(m_Dir.Path() / name) << text;
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
    }
    static const SectionDictionary::Section* Section(const char* name, int32_t species)
    {
        return modeltest::ShippedDefinitions()->GetSectionDictionary()->FindSectionByName(name, species);
    }

    qvtest::ScopedTempDir m_Dir;
    // TearDown also runs when SetUp stops at its assertion, and then restores this default because
    // the real level was not read yet.
    unsigned m_Verbosity = 2;
};

TEST_F(AIAffinities, RowsBecomeRulesPerSpeciesInFileOrderWithEveryMessageInItsPlace)
{
    Write("sections.csv", "# section, species, role\n"
                          "DEArmor,Any,Default\n"
                          "DEHammerhead,ANY,cnc_aid\n"
                          "DEScout,Klingon,scout\n"
                          "DEScout,Human,spying\n"
                          "DETanker,_NPC,tanker\n"
                          "DETorpedo,roru,default\n"
                          "DEArmor,Roru,default\n");
    Write("weapons.csv", "lazer,default\nlaser,spying\nGauss,bal_cm\n");
    qvtest::CaptureFd err(2);
    std::unique_ptr<AIRulesDB> store = LoadAIAffinities("sections.csv", "weapons.csv");
    const std::string log = err.Text();
    err.Restore();
    ASSERT_NE(store, nullptr);

    // Messages: the section file, the weapon file, then species by species.
    const size_t badSpecies = log.find("sections.csv line 4: Bad species 'Klingon'");
    const size_t badPurpose = log.find("sections.csv line 5: Bad purpose 'spying'");
    const size_t parser = log.find("  [lazer] unrecognized WeaponFamilyID");
    const size_t badFamily = log.find("weapons.csv line 1: Bad family 'lazer'");
    const size_t badWeaponPurpose = log.find("weapons.csv line 2: Bad purpose 'spying'");
    const size_t human = log.find("ToAISectionRule: Human ship section not found: DEHammerhead");
    const size_t varu = log.find("ToAISectionRule: Varu ship section not found: DEHammerhead");
    ASSERT_NE(badSpecies, std::string::npos) << log;
    ASSERT_NE(human, std::string::npos) << log;
    ASSERT_NE(varu, std::string::npos) << log;
    // npos is the largest size_t, so a missing message fails the chain as well: each position must
    // lie below that of the Human message, which was found.
    EXPECT_LT(badSpecies, badPurpose);
    EXPECT_LT(badPurpose, parser);
    EXPECT_LT(parser, badFamily);
    EXPECT_LT(badFamily, badWeaponPurpose);
    EXPECT_LT(badWeaponPurpose, human);
    EXPECT_LT(human, varu);
    // The ANY row is tried once for each playable species. The other Roru rows find their
    // sections, so all four messages come from the hammerhead.
    EXPECT_EQ(RoleCountLines(log, "ToAISectionRule:"), 4) << "every species but Roru lacks the hammerhead";

    // Roru: the wildcard row, its hammerhead, then its own rows in file order.
    const AIRuleSet* roru = store->GetRuleSet(SPECIES_RORU);
    ASSERT_NE(roru, nullptr);
    ASSERT_EQ(roru->m_SectionRules.size(), 4u);
    EXPECT_EQ(roru->m_SectionRules[0].m_pSection, Section("DEArmor", SPECIES_RORU));
    EXPECT_EQ(roru->m_SectionRules[0].m_Role, AISHIPROLE_DEFAULT);
    EXPECT_EQ(roru->m_SectionRules[1].m_Role, AISHIPROLE_CNC_AID);
    EXPECT_EQ(roru->m_SectionRules[2].m_pSection, Section("DETorpedo", SPECIES_RORU));
    EXPECT_EQ(roru->m_SectionRules[3].m_pSection, roru->m_SectionRules[0].m_pSection) << "duplicates stay";
    const AIRuleSet* humans = store->GetRuleSet(SPECIES_HUMAN);
    ASSERT_NE(humans, nullptr);
    // Only the wildcard armor is left for Human: the hammerhead was not found, and the "spying"
    // row fell with its unknown role.
    ASSERT_EQ(humans->m_SectionRules.size(), 1u);
    EXPECT_EQ(humans->m_SectionRules[0].m_pSection, Section("DEArmor", SPECIES_HUMAN));
    // _NPC is a species, but no rule set is built for it.
    EXPECT_EQ(store->GetRuleSet(SPECIES_NPC), nullptr);
    EXPECT_EQ(store->SelectRules_T(SPECIES_NPC, AISHIPROLE_TANKER, nullptr, 50), 0);
    // The one good weapon row is kept for every playable species.
    for (int32_t species : AIRulesDB::kPlayableSpecies) {
        ASSERT_EQ(store->GetRuleSet(species)->m_WeaponRules.size(), 1u);
        EXPECT_EQ(store->GetRuleSet(species)->m_WeaponRules[0].m_Family, WEAPONFAMILY_GAUSS);
        EXPECT_EQ(store->GetRuleSet(species)->m_WeaponRules[0].m_Role, AISHIPROLE_BAL_CM);
    }
}

TEST_F(AIAffinities, SelectionStopsAtCapacityWithOneMaxoutLine)
{
    std::string rows;
    // 51 armor rows and one DEScout row make 52 scout rules, two more than the 50 slots asked for
    // below; the miner row matches a different role.
    for (int i = 0; i < 51; ++i)
        rows += "DEArmor,Human,scout\n";
    rows += "DEScout,Human,scout\nDEScout,Human,miner\n";
    Write("sections.csv", rows);
    Write("weapons.csv", "");
    std::unique_ptr<AIRulesDB> store = LoadAIAffinities("sections.csv", "weapons.csv");
    const AISectionRule* out[50] = {};
    qvtest::CaptureFd err(2);
    EXPECT_EQ(store->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_SCOUT, out, 50), 50);
    std::string log = err.Text();
    err.Restore();
    EXPECT_EQ(RoleCountLines(log, "AIRulesDB::SelectRules_T: maxout"), 1) << log;
    // The last slot still holds the armor: rules are taken in file order, so the 51st armor and
    // the DEScout are the two left out.
    EXPECT_EQ(out[49]->m_pSection, Section("DEArmor", SPECIES_HUMAN));
    // Counting only, and below the limit no message.
    qvtest::CaptureFd quiet(2);
    EXPECT_EQ(store->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_MINER, nullptr, 50), 1);
    // With a limit of 60 all 52 matches are counted, so the 50 above came from the limit and not
    // from the load.
    EXPECT_EQ(store->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_SCOUT, nullptr, 60), 52);
    EXPECT_EQ(store->SelectRules_T(SPECIES_VARU, AISHIPROLE_SCOUT, out, 50), 0);
    EXPECT_EQ(store->SelectRules_T(9, AISHIPROLE_SCOUT, out, 50), 0);
    EXPECT_EQ(quiet.Text().find("maxout"), std::string::npos);
}

TEST_F(AIAffinities, EachLoadReplacesTheRunnersStore)
{
    StrategyAIRunner runner;
    ASSERT_TRUE(runner.LoadAgentScript());
    ASSERT_NE(runner.GetRulesDB(), nullptr);
    // The baseline for the checks below: shipped colonize rules exist at first, so a later 0 means
    // that they were replaced.
    EXPECT_GT(runner.GetRulesDB()->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_COLONIZE, nullptr, 50), 0);

    Write("sections.csv", "DEArmor,any,default\n");
    Write("weapons.csv", "");
    runner.LoadAffinities("sections.csv", "weapons.csv");
    // The store is fetched from the runner anew for each check, because a pointer kept across a
    // load could refer to the replaced one. Exactly 1 shows that the new row was not added to the
    // shipped ones.
    EXPECT_EQ(runner.GetRulesDB()->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_DEFAULT, nullptr, 50), 1);
    EXPECT_EQ(runner.GetRulesDB()->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_COLONIZE, nullptr, 50), 0);
    Write("sections.csv", "DEScout,any,scout\n");
    runner.LoadAffinities("sections.csv", "weapons.csv");
    EXPECT_EQ(runner.GetRulesDB()->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_DEFAULT, nullptr, 50), 0);
    EXPECT_EQ(runner.GetRulesDB()->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_SCOUT, nullptr, 50), 1);

    // Missing files: an empty store that answers 0, never a crash.
    qvtest::CaptureFd err(2);
    runner.LoadAffinities("none.csv", "none2.csv");
    const std::string log = err.Text();
    err.Restore();
    EXPECT_NE(log.find("[none.csv] Failed to read CSV file."), std::string::npos) << log;
    EXPECT_NE(log.find("[none2.csv] Failed to read CSV file."), std::string::npos);
    // The scout rule of the previous load is gone too: a failed read does not keep the old rules.
    EXPECT_EQ(runner.GetRulesDB()->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_SCOUT, nullptr, 50), 0);
}

TEST_F(AIAffinities, TheShippedFilesLoadSilentlyAndCoverEveryRoleTheAIAsksFor)
{
    qvtest::CaptureFd err(2);
    std::unique_ptr<AIRulesDB> store = LoadAIAffinities();
    const std::string log = err.Text();
    err.Restore();
    EXPECT_EQ(log, "") << "no shipped row logs a message";
    // The node bore role is left out because Human has no section for it; it is checked separately
    // below.
    const int32_t roles[] = {
        AISHIPROLE_DEFAULT,   AISHIPROLE_COLONIZE,      AISHIPROLE_COLONIZE_CHEAP, AISHIPROLE_GATE,
        AISHIPROLE_TANKER,    AISHIPROLE_REFINERY,      AISHIPROLE_MINER,          AISHIPROLE_SCOUT,
        AISHIPROLE_DAMAGE_CM, AISHIPROLE_ORBIT_DEF,     AISHIPROLE_CNC_AID,        AISHIPROLE_REPAIR_AID,
        AISHIPROLE_FREIGHTER, AISHIPROLE_PLANET_ATTACK, AISHIPROLE_CLOAKING_AID,
    };
    for (int32_t species : AIRulesDB::kPlayableSpecies) {
        for (int32_t role : roles)
            EXPECT_GT(store->SelectRules_T(species, role, nullptr, 50), 0) << species << " " << role;
        // Each rule must point to its own species' section, even where a wildcard row produced it.
        for (const AISectionRule& rule : store->GetRuleSet(species)->m_SectionRules)
            EXPECT_EQ(rule.m_pSection->m_Species, species);
    }
    EXPECT_GT(store->SelectRules_T(SPECIES_VARU, AISHIPROLE_NODEBORE, nullptr, 50), 0);
    EXPECT_EQ(store->SelectRules_T(SPECIES_HUMAN, AISHIPROLE_NODEBORE, nullptr, 50), 0);
    EXPECT_FALSE(store->GetRuleSet(SPECIES_HUMAN)->m_WeaponRules.empty());
}

} // namespace

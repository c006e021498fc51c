// The AI's data files: the diplomacy event ids, the stock tables and the
// weapon replacements, read from the shipped data and from small files of
// the tests' own mounted before it.
#include "BrokenInputs.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "game/ai/AIDiplomacyEvents.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIRulesDB.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AIStockNames.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/GameEnums.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/ShippedDefinitions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

// Counts the places where part occurs in text, not the lines that hold it. Two hits on one line
// count as two, so the callers rely on each log message holding the searched phrase once.
int DataCountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    // The search resumes one character after the last hit, so overlapping hits count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Fixture that can put small files in front of the shipped data. Files and console verbosity are
// process-wide state, so SetUp saves the verbosity, and TearDown restores it and mounts the
// shipped folder alone again, whether or not the test called Write.
class AIDataFiles : public ::testing::Test {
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
        // The remount comes before m_Dir is destroyed with the fixture, so the mounted set no
        // longer names the temporary folder by then.
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }
    // Mounts the tests' folder before the shipped data.
    void Write(const std::string& name, const std::string& text)
    {
        // The stream is a temporary: it is flushed and closed at the end of this statement, before
        // the file system is mounted again. Files of earlier calls stay in the folder, so a test
        // can build up several tables.
        std::ofstream(m_Dir.Path() / name) << text;
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
    }
    // Looks the weapon up in the shipped dictionary. The tests compare the returned pointer itself
    // with the entries the runner holds, not just the names.
    const Weapon* FindWeapon(const char* name) const
    {
        return WeaponList::FindByName(modeltest::ShippedDefinitions()->GetWeaponDictionary()->GetWeapons(),
                                      name);
    }

    qvtest::ScopedTempDir m_Dir;
    // Used by TearDown as it stands if SetUp stops at its assertion before the real value is
    // saved.
    unsigned m_Verbosity = 2;
};

TEST_F(AIDataFiles, DiplomacyEventNamesMatchExactlyInBothDirections)
{
    for (int32_t id = 0; id < kAIDiplomacyEventCount; ++id) {
        int32_t back = -1;
        // An assertion, because the id read back means nothing once the lookup has failed.
        ASSERT_TRUE(AIDiplomacyEventFromName(AIDiplomacyEventName(id), back)) << id;
        EXPECT_EQ(back, id);
    }
    EXPECT_STREQ(AIDiplomacyEventName(0), "AIDIP_ALLIANCE_REQUEST");
    EXPECT_STREQ(AIDiplomacyEventName(49), "AIDIP_MIGHT_NOT_BE_HARASSING_SYSTEM");
    // An id just past either end gives an empty string, not a null pointer.
    EXPECT_STREQ(AIDiplomacyEventName(50), "");
    EXPECT_STREQ(AIDiplomacyEventName(-1), "");
    // 77 is no event id. It must survive every failed lookup below, which shows that a failure
    // leaves the output alone. The empty name has to fail too, although it is what ids outside the
    // table give.
    int32_t id = 77;
    for (const char* bad :
         {"AIDIP_Alliance_Request", "aidip_alliance_request", "", "AIDIP_ALLIANCE_REQUEST "})
        EXPECT_FALSE(AIDiplomacyEventFromName(bad, id)) << bad;
    EXPECT_FALSE(AIDiplomacyEventFromName(nullptr, id));
    EXPECT_EQ(id, 77);
}

TEST_F(AIDataFiles, BadRowsOfTheStockTablesAreLoggedAndSkipped)
{
    Write("players.csv", "# species, name\nHuman,Ada\nKlingon,Worf\nvaru,\n");
    // Species and event ids follow different rules: the second row differs from the first only in
    // the case of its event id and is refused for it. The first and third rows are kept.
    Write("messages.csv", "Human,AIDIP_ALLIANCE_REQUEST,Join us\n"
                          "Human,AIDIP_Alliance_Request,Join us too\n"
                          "_NPC,AIDIP_DO_NOT_UNDERSTAND,Static\n"
                          "Nobody,AIDIP_SURRENDER,We yield\n");
    Write("designs.csv", "Roru,Grond\nRoru,\nRezid,Thorn\nRoru,Brakka\n");
    AIStockNames names;
    qvtest::CaptureFd err(2);
    names.Load("players.csv", "messages.csv", "designs.csv");
    // The text is copied out before the capture ends, so the checks below work on the output of
    // this one load.
    const std::string log = err.Text();
    err.Restore();

    ASSERT_EQ(names.GetPlayerNames().size(), 2u) << "an empty player name is accepted";
    EXPECT_EQ(names.GetPlayerNames()[1].m_Species, SPECIES_VARU);
    EXPECT_EQ(names.GetPlayerNames()[1].m_Name, "");
    EXPECT_NE(log.find("players.csv line 3: Bad species 'Klingon'"), std::string::npos) << log;

    ASSERT_EQ(names.GetDiplomacyMessages().size(), 2u);
    EXPECT_EQ(names.GetDiplomacyMessages()[1].m_Species, SPECIES_NPC) << "_NPC is a species";
    EXPECT_EQ(names.GetDiplomacyMessages()[1].m_EventId, 31);
    EXPECT_NE(log.find("messages.csv line 2: Bad diplomatic event id 'AIDIP_Alliance_Request'"),
              std::string::npos);
    EXPECT_NE(log.find("messages.csv line 4: Bad species 'Nobody'"), std::string::npos);

    std::vector<std::string> roru;
    names.ListDesignNames(SPECIES_RORU, roru);
    // An empty design name is refused, unlike an empty player name. Thorn belongs to another
    // species, which leaves two names in file order.
    EXPECT_EQ(roru, (std::vector<std::string>{"Grond", "Brakka"}));
    EXPECT_NE(log.find("designs.csv line 2: Bad name''"), std::string::npos) << log;
    std::vector<std::string> texts;
    names.ListDiplomacyTexts(SPECIES_HUMAN, 0, texts);
    // Event 0 is the alliance request. The row with the wrong case would have added a second text
    // here.
    EXPECT_EQ(texts, std::vector<std::string>{"Join us"});

    // A missing file leaves its table empty.
    qvtest::CaptureFd quiet(2);
    names.Load("none.csv", "messages.csv", "none.csv");
    EXPECT_NE(quiet.Text().find("[none.csv] Failed to read CSV file."), std::string::npos);
    EXPECT_TRUE(names.GetPlayerNames().empty());
    EXPECT_TRUE(names.GetDesignNames().empty());
    // Still 2 and not 4: loading again into the same object replaces the rows of the first load.
    EXPECT_EQ(names.GetDiplomacyMessages().size(), 2u);
}

TEST_F(AIDataFiles, ARowOfTwoUnknownWeaponsLogsTwoLinesAndAddsNothing)
{
    // Rows 1 and 4 are usable. Row 2 fails on both names and row 3 on its second, so three
    // messages are expected, and one bad name is enough to drop a row.
    Write("replace.csv", "las_uv,las_red\nblaster,phaser\nlas_xray,nothing\nLAS_XRAY,Las_Uv\n");
    StrategyAIRunner runner;
    qvtest::CaptureFd err(2);
    runner.LoadWeaponReplacements("replace.csv");
    const std::string log = err.Text();
    err.Restore();
    EXPECT_NE(log.find("replace.csv line 2: Bad weapon 'blaster'"), std::string::npos) << log;
    EXPECT_NE(log.find("replace.csv line 2: Bad weapon 'phaser'"), std::string::npos);
    EXPECT_NE(log.find("replace.csv line 3: Bad weapon 'nothing'"), std::string::npos);
    EXPECT_EQ(DataCountLines(log, "Bad weapon"), 3);
    ASSERT_EQ(runner.GetWeaponReplacements().size(), 2u) << "names match without regard to case";
    EXPECT_EQ(runner.GetWeaponReplacements()[0].first, FindWeapon("las_uv"));
    EXPECT_EQ(runner.GetWeaponReplacements()[1].second, FindWeapon("las_uv"));
}

TEST_F(AIDataFiles, AWeaponHasAtMostTheCallersNumberOfReplacementsWithOneWarning)
{
    std::string rows;
    // 101 rows name las_red in the second column: 51 offer las_xray and 50 offer las_uv, beginning
    // with las_xray. The second column is the weapon asked about, the first its replacement.
    for (int i = 0; i < 101; ++i)
        rows += i % 2 ? "las_uv,las_red\n" : "las_xray,las_red\n";
    rows += "can_plasma,can_fusion\n";
    Write("many.csv", rows);
    StrategyAIRunner runner;
    runner.LoadWeaponReplacements("many.csv");
    struct Case {
        const char* m_Weapon;
        int32_t m_Max;
        size_t m_Expected;
        bool m_bWarns;
    };
    // With 101 matches, a limit of 100 cuts the list and warns, while a limit of 101 is filled
    // exactly and stays silent. las_xray appears only as a replacement, so asking about it gives
    // nothing.
    for (const Case& c : {Case{"las_red", 100, 100, true}, Case{"las_red", 101, 101, false},
                          Case{"can_fusion", 100, 1, false}, Case{"las_xray", 100, 0, false}}) {
        SCOPED_TRACE(c.m_Weapon);
        std::vector<const Weapon*> out;
        qvtest::CaptureFd err(2);
        runner.GetWeaponReplacement(FindWeapon(c.m_Weapon), c.m_Max, out);
        const std::string log = err.Text();
        err.Restore();
        EXPECT_EQ(out.size(), c.m_Expected);
        EXPECT_EQ(DataCountLines(log, "StrategyAIContext::GetWeaponReplacement: maxReplacements (" +
                                      std::to_string(c.m_Max) + ")"),
                  c.m_bWarns ? 1 : 0)
            << log;
        // Only the las_red cases have a second entry to look at.
        if (c.m_Expected > 1) {
            EXPECT_EQ(out[0], FindWeapon("las_xray")) << "file order";
            EXPECT_EQ(out[1], FindWeapon("las_uv"));
        }
    }
}

TEST_F(AIDataFiles, TheShippedTablesLoadWithoutAWarning)
{
    qvtest::CaptureFd err(2);
    StrategyAIRunner* runner = StrategyAIRunner::Create();
    const std::string log = err.Text();
    err.Restore();
    // The log goes into the failure text, since without a runner it is the only hint at what went
    // wrong.
    ASSERT_NE(runner, nullptr) << log;
    EXPECT_EQ(log, "");
    const AIStockNames* names = runner->GetStockNames();
    ASSERT_NE(names, nullptr);
    for (int32_t species : {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU, SPECIES_VARU}) {
        SCOPED_TRACE(SpeciesName(species));
        std::vector<std::string> designs;
        names->ListDesignNames(species, designs);
        EXPECT_GE(designs.size(), 40u);
        std::vector<std::string> players;
        names->ListPlayerNames(species, players);
        EXPECT_FALSE(players.empty());
    }
    EXPECT_GE(runner->GetWeaponReplacements().size(), 10u);
    // The agent script has been run by Create, so its functions already exist in the script state.
    EXPECT_TRUE(runner->GetScriptState().HasFunction("ai_doFleetMaintenance"));
    EXPECT_TRUE(runner->GetScriptState().HasFunction("ai_doResearch"));
    EXPECT_TRUE(runner->GetScriptState().HasFunction("ai_doColonyMaintenance"));
    // The runner is handed back through Release, not deleted.
    runner->Release();
}

// The replies about a system or a player pass its name as the one argument;
// every other message goes out as it stands, so a "%s" there would show.
bool DiplomacyEventTakesAName(int32_t id)
{
    // These are plain ids, so the list has to follow whenever events are renumbered. Ids 38 and
    // 40, for example, take no name.
    return (id >= 13 && id <= 37) || id == 39 || id == 43 || id == 47;
}

TEST_F(AIDataFiles, EveryPlayableSpeciesHasATextForEveryDiplomacyEventWithItsPlaceholder)
{
    AIStockNames names;
    qvtest::CaptureFd err(2);
    names.Load();
    const std::string log = err.Text();
    err.Restore();
    EXPECT_EQ(log, "");
    for (int32_t species : kPlayableSpecies) {
        for (int32_t id = 0; id < kAIDiplomacyEventCount; ++id) {
            SCOPED_TRACE(std::string(SpeciesName(species)) + " " + AIDiplomacyEventName(id));
            std::vector<std::string> texts;
            names.ListDiplomacyTexts(species, id, texts);
            EXPECT_FALSE(texts.empty());
            const int wanted = DiplomacyEventTakesAName(id) ? 1 : 0;
            for (const std::string& text : texts) {
                // The two counts work together: "50% of %s" has one "%s" but two "%" signs, so it
                // passes this check and fails the next.
                EXPECT_EQ(DataCountLines(text, "%s"), wanted) << text;
                EXPECT_EQ(DataCountLines(text, "%"), wanted) << "no other format sign: " << text;
                EXPECT_GT(text.size(), 10u) << text;
            }
        }
    }
}

TEST_F(AIDataFiles, WithoutTheAgentScriptNoRunnerIsMade)
{
    qvtest::CaptureFd err(2);
    // Three ways to fail: a path with no file, a script that does not parse because its parameter
    // list is never closed, and one that parses but raises an error when run. Each must give null
    // and log one message.
    EXPECT_EQ(StrategyAIRunner::Create("Data/Strategy/AI/lua/no_such_agent.lua"), nullptr);
    Write("broken.lua", "function ai_doResearch(\n");
    EXPECT_EQ(StrategyAIRunner::Create("broken.lua"), nullptr);
    Write("raises.lua", "error('no agent today')\n");
    EXPECT_EQ(StrategyAIRunner::Create("raises.lua"), nullptr);
    const std::string log = err.Text();
    err.Restore();
    EXPECT_EQ(DataCountLines(log, "StrategyAIRunner: the AI agent script"), 3) << log;
}

// The broken files of broken_ai_data/ as every AI data file the runner reads:
// each row that cannot be used is logged with the file's name and skipped, and
// what is kept names real sections, roles and weapons.
TEST_F(AIDataFiles, BrokenFilesAreLoggedAndKeepOnlyUsableRows)
{
    for (const auto& [name, bytes] : qvtest::ReadCorpus("game/ai/broken_ai_data")) {
        SCOPED_TRACE(name);
        // The same file then goes to every loader, so a row that suits one table is still a bad
        // row for the others.
        Write(name, bytes);
        // A new runner for each file, so nothing kept from the file before can pass for a result
        // of this one.
        StrategyAIRunner runner;
        qvtest::CaptureFd err(2);
        runner.LoadAffinities(name.c_str(), name.c_str());
        runner.LoadWeaponReplacements(name.c_str());
        AIStockNames names;
        names.Load(name.c_str(), name.c_str(), name.c_str());
        const std::string log = err.Text();
        err.Restore();
        // Every broken file must be mentioned at least once. The failure text is cut to 2000
        // characters because such a file can log a great deal.
        EXPECT_NE(log.find(name), std::string::npos) << log.substr(0, 2000);

        const AIRulesDB* rules = runner.GetRulesDB();
        ASSERT_NE(rules, nullptr);
        for (int32_t species : AIRulesDB::kPlayableSpecies) {
            const AIRuleSet* set = rules->GetRuleSet(species);
            // Each playable species has a rule set even when the file gave it no rules.
            ASSERT_NE(set, nullptr);
            for (const AISectionRule& rule : set->m_SectionRules) {
                EXPECT_NE(rule.m_pSection, nullptr);
                EXPECT_TRUE(rule.m_Role >= 0 && rule.m_Role < AISHIPROLE_COUNT);
            }
            const AISectionRule* out[8];
            // The last argument is the size of the buffer, and the returned count must not exceed
            // it.
            EXPECT_LE(rules->SelectRules_T(species, AISHIPROLE_DEFAULT, out, 8), 8);
        }
        for (const StrategyAIRunner::WeaponPair& pair : runner.GetWeaponReplacements())
            EXPECT_TRUE(pair.first && pair.second);
    }
}

} // namespace

// The AI's saved state over a real game: the Varu AI's memory written by its
// agent, read by the agent of a fresh AI for the same client and handed over
// as the saved-game reader does (UseCustomData), in text and compressed form.
#include "AIDesignTestRig.h"
#include "TestSupport.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/GZFileStream.h"
#include "game/ai/AIInbox.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AITask.h"
#include "game/ai/StrategyAIAgent.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/AICustomData.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/SaveGameFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A fresh AI of the Varu client, released with the holder.
struct FreshAI {
    AIPlayerContext* m_pContext = nullptr;
    ~FreshAI() { SafeRelease(m_pContext); }
    AIPlayerContext* operator->() const { return m_pContext; }
};

// The text without the lines whose first word is one of the labels; only
// the first `limit` such lines go when limit is not 0.
std::string WithoutLines(const std::string& text, const std::vector<std::string>& labels, int limit = 0)
{
    std::istringstream in(text);
    std::string out, line;
    int dropped = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (std::find(labels.begin(), labels.end(), first) != labels.end() &&
            (limit == 0 || dropped < limit)) {
            ++dropped;
            continue;
        }
        out += line + "\n";
    }
    return out;
}

// The text with the value of the n-th line labelled `label` replaced.
std::string WithValue(const std::string& text, const std::string& label, int n, const std::string& value)
{
    std::istringstream in(text);
    std::string out, line;
    int seen = 0;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == label && seen++ == n)
            line = line.substr(0, line.find(label) + label.size()) + " " + value;
        out += line + "\n";
    }
    return out;
}

class AISavedState : public aitest::AIDesignRig {
protected:
    void SetUp() override
    {
        AIDesignRig::SetUp();
        if (HasFatalFailure())
            return;
        m_pDir = std::make_unique<qvtest::ScopedTempDir>();
        m_HumanId = m_Clients[0]->GetPlayerId();
        m_SystemId = Varu().GetStarSystem(0)->GetID();
    }
    void TearDown() override
    {
        m_pDir.reset();
        AIDesignRig::TearDown();
    }

    void Fresh(FreshAI& out) { ASSERT_TRUE(m_pRunner->CreateContext(&Varu(), false, &out.m_pContext)); }

    // Something of every kind the saved state carries.
    void Fill(AIPlayerContext& ai)
    {
        ai.SetAttrib("mood", "wary");
        ai.SetNonAggressionLatch(m_HumanId);
        ai.EditConqueredSystems().push_back({5, m_SystemId, m_HumanId});
        ai.EditAttitudes() = {{m_HumanId, 812.5f}};
        ai.EditResearchThemes() = {99, 98};
        ai.SetFirstColoniseTurn(3);
        ai.UpdateEncounterStreak(m_SystemId, 6);
        ai.SetHolyWarTarget(m_HumanId);
        ai.EditRelationChanges()[m_HumanId] = 4;
        ai.EditAidRecords().push_back({3, m_HumanId, {1, 500}});
        ai.EditAllyRequestTurns().push_back({m_HumanId, 2});
        ai.SetLastIdleDesignRetirement(9);
        m_AssignedName = ai.GetDesignName({7, 8});
        AICombatRecord battle;
        battle.m_Turn = 4;
        battle.m_bMarked = true;
        battle.m_SystemId = m_SystemId;
        battle.m_Report.m_SystemId = static_cast<int32_t>(m_SystemId);
        battle.m_Report.m_Turn = 4;
        battle.m_Report.m_Duration = 12.5f;
        TacticalReport enemy;
        enemy.m_SubjectId = static_cast<int32_t>(m_HumanId);
        enemy.m_Ships[1] = 2;
        enemy.m_Laser = 3;
        battle.m_Enemies.push_back(enemy);
        ai.GetEventMedium().EditCombatRecords().push_back(battle);
        // A request, a proposal and a notice waiting for the AI's next turn.
        std::unique_ptr<CommMessage> request = CreateCommMessage(11);
        request->m_CommId = 0x70;
        request->m_Sender = 0;
        AIInbox& inbox = ai.GetEventMedium().EditInbox();
        inbox.AddMessage(request.get(), m_HumanId, 3);
        AllianceInvitation pact;
        pact.m_Id = 41;
        pact.m_JoinCase = AllianceInvitation::ALJOIN_NONE;
        pact.m_Kind = AllianceInvitation::ALINVITE_NONAGGRESSION;
        pact.m_Inviter.m_PlayerId = static_cast<int32_t>(m_HumanId);
        pact.m_Invitee.m_Responses.push_back({static_cast<int32_t>(ai.GetOwnPlayer()->GetID()), 1, false});
        inbox.AddProposal(pact, 3);
        inbox.AddNotice(m_HumanId, 5, 4);
    }

    std::string WriteText(AIPlayerContext& ai)
    {
        TextFileStream out;
        EXPECT_TRUE(out.OpenWrite("ai.txt"));
        StrategyAIAgent agent(&ai);
        agent.Save(out);
        EXPECT_TRUE(out.Close());
        return qvtest::ReadFile("ai.txt");
    }

    // Reads as the saved-game reader does: the agent reads, the context is
    // handed the agent when the stream has not failed. True when it had a state.
    bool ReadText(AIPlayerContext& ai, const std::string& text)
    {
        TextFileStream in;
        EXPECT_TRUE(in.OpenReadBuffer(text.data(), text.size()));
        auto agent = std::make_unique<StrategyAIAgent>(&ai);
        agent->Load(in);
        const bool whole = agent->HasState();
        EXPECT_EQ(whole, !in.HasFailed());
        if (!in.HasFailed())
            ai.UseCustomData(std::move(agent));
        return whole;
    }

    // The AI's state as the end-of-turn save writes it into memory (a child
    // object of the content); forms receives how many kept forms it wrote by
    // reference.
    std::vector<uint8_t> WriteMemory(AIPlayerContext& ai, size_t& forms)
    {
        GZFileStream out;
        out.StartMemory();
        StrategyAIAgent agent(&ai);
        EXPECT_TRUE(out.WriteObject("CD", &agent));
        GZFileStream::Content content;
        EXPECT_TRUE(out.TakeContent(content));
        forms = content.m_Forms.size();
        std::vector<uint8_t> bytes;
        content.Flatten(bytes);
        return bytes;
    }

    std::unique_ptr<qvtest::ScopedTempDir> m_pDir;
    uint32_t m_HumanId = 0;
    uint32_t m_SystemId = 0;
    std::string m_AssignedName;
};

TEST_F(AISavedState, WrittenReadAndWrittenAgainGivesTheSameBytesInTextAndCompressedForm)
{
    Fill(*AI());
    ASSERT_FALSE(m_AssignedName.empty());
    const std::string text = WriteText(*AI());
    for (const char* key :
         {"AIAttr", "AIDNG", "AIHolyWar", "NCmbR", "CRPlSv2", "NTecS", "apr", "AIRelCh", "AIInbx"})
        EXPECT_NE(text.find(key), std::string::npos) << key;

    FreshAI fromText;
    Fresh(fromText);
    ASSERT_TRUE(ReadText(*fromText.m_pContext, text));
    EXPECT_EQ(WriteText(*fromText.m_pContext), text);
    EXPECT_EQ(fromText->GetAttrib("mood"), "wary");
    EXPECT_EQ(fromText->GetNonAggressionLatch(), std::vector<uint32_t>{m_HumanId});
    EXPECT_EQ(fromText->GetResearchThemes(), (std::vector<int32_t>{99, 98}));
    EXPECT_EQ(fromText->GetHolyWarTarget(), m_HumanId);
    ASSERT_EQ(fromText->GetEventMedium().GetCombatRecordCount(), 1);
    const AICombatRecord& battle = fromText->GetEventMedium().GetCombatRecords()[0];
    EXPECT_EQ(battle.m_SystemId, m_SystemId);
    EXPECT_FLOAT_EQ(battle.m_Report.m_Duration, 12.5f);
    ASSERT_EQ(battle.m_Enemies.size(), 1u);
    EXPECT_EQ(battle.m_Enemies[0].m_Laser, 3);
    EXPECT_EQ(fromText->GetRelationChanges().at(m_HumanId), 4);
    // What waited for the next turn still waits, answerable.
    const std::vector<AIInboxEntry>& waiting = fromText->GetEventMedium().GetInbox().GetEntries();
    ASSERT_EQ(waiting.size(), 3u);
    ASSERT_NE(waiting[0].m_pMessage, nullptr);
    EXPECT_EQ(waiting[0].m_pMessage->GetKind(), 11);
    EXPECT_EQ(waiting[0].m_pMessage->GetId(), 0x70);
    EXPECT_EQ(waiting[0].m_SenderId, m_HumanId);
    EXPECT_EQ(waiting[1].m_Invitation.m_Id, 41u);
    ASSERT_EQ(waiting[1].m_Invitation.m_Invitee.m_Responses.size(), 1u);
    EXPECT_EQ(waiting[2].m_NoticeKind, 5);
    EXPECT_EQ(waiting[2].m_Turn, 4);

    // The compressed form reads to the same state.
    {
        GZFileStream out;
        ASSERT_TRUE(out.SetFile("ai.gz", "wb"));
        StrategyAIAgent agent(AI());
        agent.Save(out);
        ASSERT_TRUE(out.SetFile(nullptr, nullptr));
    }
    FreshAI fromGz;
    Fresh(fromGz);
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("ai.gz", "rb"));
    auto agent = std::make_unique<StrategyAIAgent>(fromGz.m_pContext);
    agent->Load(in);
    ASSERT_FALSE(in.HasFailed());
    fromGz->UseCustomData(std::move(agent));
    EXPECT_EQ(WriteText(*fromGz.m_pContext), text);
}

// The host saves every turn: the battle records an AI keeps are written once
// and their bytes copied by later saves. Every save still writes what a walk
// of the records writes, after a record's flag changed in place and after an
// edit of the records, and the game loads from it as before.
TEST_F(AISavedState, EverySaveWritesTheBattleRecordsAsAWalkWould)
{
    Fill(*AI());
    AICombatRecord second;
    second.m_Turn = 6;
    second.m_SystemId = m_SystemId;
    second.m_Report.m_CombatId = 77;
    second.m_Report.m_Players.resize(2);
    second.m_Report.m_Players[1].m_PlayerId = static_cast<int32_t>(m_HumanId);
    second.m_Report.m_Players[1].m_Designs.resize(1);
    second.m_Report.m_Players[1].m_Designs[0].m_Name = "Lance";
    AI()->GetEventMedium().EditCombatRecords().push_back(second);
    const std::vector<AICombatRecord>& records = AI()->GetEventMedium().GetCombatRecords();
    ASSERT_EQ(records.size(), 2u);

    size_t forms = 9;
    const std::vector<uint8_t> first = WriteMemory(*AI(), forms);
    EXPECT_EQ(forms, 0u);
    EXPECT_TRUE(records[0].m_SavedForm.HasBytes());
    EXPECT_TRUE(records[1].m_SavedForm.HasBytes());
    EXPECT_EQ(WriteMemory(*AI(), forms), first);
    EXPECT_EQ(forms, 2u);

    // The flag flipped in place: that record is walked again, the other copied.
    const_cast<AICombatRecord&>(records[1]).m_bMarked = true;
    const std::vector<uint8_t> flipped = WriteMemory(*AI(), forms);
    EXPECT_EQ(forms, 1u);
    EXPECT_NE(flipped, first);
    // An edit drops every kept form: the next save walks all the records.
    AI()->GetEventMedium().EditCombatRecords();
    EXPECT_FALSE(records[0].m_SavedForm.HasBytes());
    EXPECT_EQ(WriteMemory(*AI(), forms), flipped);
    EXPECT_EQ(forms, 0u);
    // A copy of a record starts without its form.
    EXPECT_TRUE(records[0].m_SavedForm.HasBytes());
    const AICombatRecord copy = records[0];
    EXPECT_FALSE(copy.m_SavedForm.HasBytes());

    // The file the worker makes of the content loads the records as they were.
    GZFileStream::Content content;
    {
        GZFileStream out;
        out.StartMemory();
        StrategyAIAgent agent(AI());
        agent.Save(out);
        ASSERT_TRUE(out.TakeContent(content));
    }
    EXPECT_EQ(content.m_Forms.size(), 2u);
    ASSERT_TRUE(GZFileStream::WriteContentFile("ai.gz", content, 3));
    FreshAI loaded;
    Fresh(loaded);
    GZFileStream in;
    ASSERT_TRUE(in.SetFile("ai.gz", "rb"));
    auto agent = std::make_unique<StrategyAIAgent>(loaded.m_pContext);
    agent->Load(in);
    ASSERT_FALSE(in.HasFailed());
    loaded->UseCustomData(std::move(agent));
    const std::vector<AICombatRecord>& read = loaded->GetEventMedium().GetCombatRecords();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_TRUE(read[1].m_bMarked);
    EXPECT_EQ(read[1].m_Report.m_CombatId, 77);
    ASSERT_EQ(read[1].m_Report.m_Players.size(), 2u);
    ASSERT_EQ(read[1].m_Report.m_Players[1].m_Designs.size(), 1u);
    EXPECT_EQ(read[1].m_Report.m_Players[1].m_Designs[0].m_Name, "Lance");
    EXPECT_EQ(WriteText(*loaded.m_pContext), WriteText(*AI()));
}

// What the AI works with from turn to turn comes back from the save: its
// tasks (their classes, serials and fields, in order), the ships, builds and
// plans they hold, its goals, alarms and notes, and its client's random
// source, which goes on with the draws the saved game would have made.
TEST_F(AISavedState, TasksPlansGoalsAndTheRandomSourceComeBack)
{
    AIPlayerContext& ai = *AI();
    Fill(ai);
    const uint32_t other = Varu().GetStarSystem(1)->GetID();
    ai.AddTask(std::make_unique<AITExplore>(m_SystemId, other));
    auto* invade = static_cast<AITInvade*>(ai.AddTask(std::make_unique<AITInvade>(m_SystemId, other)));
    invade->m_PlanetAttackRole = 19;
    invade->m_StartTurn = 7;
    invade->m_GiveUp = 1;
    static_cast<AITColonizeAt*>(ai.AddTask(std::make_unique<AITColonizeAt>(other)))->m_TurnStamp = 5;
    auto roll = std::make_unique<AITSteamroll>();
    roll->m_Nodes = std::vector<uint32_t>{other, 0};
    ai.AddTask(std::move(roll), true);
    ai.AddTask(std::make_unique<AITRespondDefendSystem>(other, std::vector<uint32_t>{41, 42}));
    ai.EditTaskFleets().push_back({2, 41});
    ai.EditShipIdleTurns()[77] = 3;
    ai.EditReservedBuilds().push_back({m_SystemId, 12, 1, 2});
    AIBuildPlan plan;
    plan.m_TaskSerial = 3;
    plan.m_SiteId = m_SystemId;
    plan.m_Points = 40;
    plan.m_MinRange = 2.5f;
    ai.EditDeferredPlans().push_back(plan);
    ai.SetSystemGoalFactor(Varu().GetStarSystem(1), 2.5f);
    ai.SetPanicSystem(other);
    ai.EditEventNotes().push_back({6, other, 9});
    RandomSource& random = Varu().GetClientRandom();
    random.GetGenerator().NextUInt32();
    const std::string text = WriteText(ai);
    for (const char* key : {"AIWork", "AIRnd"})
        EXPECT_NE(text.find(key), std::string::npos) << key;
    const MersenneTwister saved = random.GetGenerator();

    FreshAI restored;
    Fresh(restored);
    random.GetGenerator().Seed(1234);
    ASSERT_TRUE(ReadText(*restored.m_pContext, text));
    MersenneTwister expected = saved;
    EXPECT_EQ(random.GetGenerator().NextUInt32(), expected.NextUInt32()) << "the client's source goes on";
    random.GetGenerator() = saved;
    EXPECT_EQ(WriteText(*restored.m_pContext), text);

    const auto& tasks = restored->GetTasks();
    ASSERT_EQ(tasks.size(), 5u);
    const std::vector<int32_t> types = {AITASK_STEAMROLL, AITASK_EXPLORE, AITASK_INVADE, AITASK_COLONIZE_AT,
                                        AITASK_RESPOND_DEFEND_SYSTEM};
    for (size_t i = 0; i < tasks.size(); ++i) {
        EXPECT_EQ(tasks[i]->GetType(), types[i]) << i;
        EXPECT_EQ(tasks[i]->GetSerial(), ai.GetTasks()[i]->GetSerial()) << i;
        EXPECT_EQ(tasks[i]->GetContext(), restored.m_pContext) << i;
    }
    const auto* loadedInvade = dynamic_cast<const AITInvade*>(tasks[2].get());
    ASSERT_NE(loadedInvade, nullptr);
    EXPECT_EQ(loadedInvade->m_Source, m_SystemId);
    EXPECT_EQ(loadedInvade->m_Target, other);
    EXPECT_EQ(loadedInvade->m_PlanetAttackRole, 19);
    EXPECT_EQ(loadedInvade->m_StartTurn, 7);
    EXPECT_EQ(loadedInvade->m_GiveUp, 1);
    EXPECT_EQ(dynamic_cast<const AITColonizeAt*>(tasks[3].get())->m_TurnStamp, 5);
    EXPECT_EQ(dynamic_cast<const AITSteamroll*>(tasks[0].get())->m_Nodes, (std::vector<uint32_t>{other, 0}));
    EXPECT_EQ(dynamic_cast<const AITRespondTask*>(tasks[4].get())->m_Fleets, (std::vector<uint32_t>{41, 42}));
    // A task made after the load takes the next serial, as it would have.
    EXPECT_EQ(restored->AddTask(std::make_unique<AITExplore>(m_SystemId, other))->GetSerial(),
              ai.AddTask(std::make_unique<AITExplore>(m_SystemId, other))->GetSerial());
    EXPECT_EQ(restored->GetTaskFleets(), ai.GetTaskFleets());
    EXPECT_EQ(restored->GetShipIdleTurns(), ai.GetShipIdleTurns());
    EXPECT_EQ(restored->GetReservedBuilds(), ai.GetReservedBuilds());
    ASSERT_EQ(restored->EditDeferredPlans().size(), 1u);
    EXPECT_FLOAT_EQ(restored->EditDeferredPlans()[0].m_MinRange, 2.5f);
    EXPECT_EQ(restored->EditDeferredPlans()[0].m_Points, 40);
    EXPECT_EQ(restored->GetSystemGoalFactors(), ai.GetSystemGoalFactors());
    EXPECT_TRUE(restored->IsPanicSystem(other));
    ASSERT_EQ(restored->EditEventNotes().size(), 1u);
    EXPECT_EQ(restored->EditEventNotes()[0].m_Value, 9);

    // A state written before these keys existed reads as before: no tasks,
    // and the client's source as it is.
    FreshAI older;
    Fresh(older);
    random.GetGenerator().Seed(99);
    MersenneTwister untouched = random.GetGenerator();
    ASSERT_TRUE(ReadText(*older.m_pContext, text.substr(0, text.find("AIWork"))));
    EXPECT_TRUE(older->GetTasks().empty());
    EXPECT_EQ(older->GetAttrib("mood"), "wary");
    EXPECT_EQ(random.GetGenerator().NextUInt32(), untouched.NextUInt32());
}

TEST_F(AISavedState, AssignedDesignNamesNeverComeOutAgainUntilTheListRunsEmpty)
{
    Fill(*AI());
    FreshAI restored;
    Fresh(restored);
    ASSERT_TRUE(ReadText(*restored.m_pContext, WriteText(*AI())));
    AIDesignNameGen& names = restored->EditDesignNameGen();
    const auto& available = names.GetAvailableNames();
    EXPECT_EQ(std::count(available.begin(), available.end(), m_AssignedName), 0);
    EXPECT_EQ(names.GetUsedNames(), std::vector<std::string>{m_AssignedName});
    EXPECT_EQ(restored->GetDesignName({7, 8}), m_AssignedName) << "the design keeps its name";
    const size_t left = available.size();
    ASSERT_GT(left, 1u);
    for (size_t n = 0; n < left; ++n)
        EXPECT_NE(restored->GetDesignName({100 + static_cast<int32_t>(n), 1}), m_AssignedName) << n;
}

TEST_F(AISavedState, OlderStatesReadWhatTheyHold)
{
    Fill(*AI());
    const std::string text = WriteText(*AI());
    {
        SCOPED_TRACE("without themes: chosen anew");
        FreshAI restored;
        Fresh(restored);
        restored->EditResearchThemes() = {42};
        ASSERT_TRUE(ReadText(*restored.m_pContext, WithoutLines(text, {"NTecS", "TecS"})));
        for (int32_t theme : restored->GetResearchThemes())
            EXPECT_TRUE(theme != 99 && theme != 98 && theme != 42) << theme;
        EXPECT_EQ(restored->GetAttrib("mood"), "wary") << "the rest is read";
    }
    {
        SCOPED_TRACE("a theme without its value reads 6");
        FreshAI restored;
        Fresh(restored);
        ASSERT_TRUE(ReadText(*restored.m_pContext, WithoutLines(text, {"TecS"}, 1)));
        EXPECT_EQ(restored->GetResearchThemes(), (std::vector<int32_t>{98, 6}));
    }
    {
        SCOPED_TRACE("systems that no longer exist: one line each");
        FreshAI restored;
        Fresh(restored);
        const std::string gone = WithValue(WithValue(text, "AISysID", 0, "999999"), "AISysID", 1, "999998");
        SetConsoleVerbosity(1);
        qvtest::CaptureFd err(2);
        ASSERT_TRUE(ReadText(*restored.m_pContext, gone));
        const std::string log = err.Text();
        err.Restore();
        EXPECT_EQ(aitest::CountLines(
                      log, "StrategyAIAgent: ReadFromStream: AISystem for network id 999999 not found."),
                  1)
            << log;
        EXPECT_EQ(aitest::CountLines(log, "not found"), 2) << log;
        EXPECT_EQ(restored->GetAttitudes().size(), 1u) << "the rest is read";
        EXPECT_EQ(restored->GetFirstColoniseTurn(), 3);
    }
}

TEST_F(AISavedState, ACountOutOfRangeOrACutStateLeavesTheAIAsItStarted)
{
    Fill(*AI());
    const std::string text = WriteText(*AI());
    struct Case {
        const char* m_What;
        std::string m_Text;
    };
    const Case cases[] = {
        {"2,000,000 combat records", WithValue(text, "NCmbR", 0, "2000000")},
        {"a negative system count", WithValue(text, "AINumSys", 0, "-1")},
        {"too many conquered systems", WithValue(text, "NumCL", 0, "5000")},
        {"too many attitudes", WithValue(text, "NPrv", 0, "100000")},
        {"too many themes", WithValue(text, "NTecS", 0, "2000000")},
        {"too many design names", WithValue(text, "dnnc", 0, "2000000")},
        {"a cut state", text.substr(0, text.find("NCmbR") + 40)},
    };
    SetConsoleVerbosity(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        FreshAI restored;
        Fresh(restored);
        const std::string before = WriteText(*restored.m_pContext);
        EXPECT_FALSE(ReadText(*restored.m_pContext, c.m_Text));
        EXPECT_EQ(WriteText(*restored.m_pContext), before);
    }
}

// The sync-log state of a restored AI sums as the original's; a latched
// player adds its id.
TEST_F(AISavedState, ARestoredAILogsTheSameSyncState)
{
    Fill(*AI());
    FreshAI restored;
    Fresh(restored);
    ASSERT_TRUE(ReadText(*restored.m_pContext, WriteText(*AI())));
    const uint32_t sum = AI()->SyncLogState();
    EXPECT_EQ(restored->SyncLogState(), sum);
    restored->SetNonAggressionLatch(777);
    EXPECT_EQ(restored->SyncLogState(), sum + 777u);
}

// A saved game of the running server with the AI's entry, text and
// compressed, read back as the application resumes an AI: the entry found by
// the player's key, the state handed to a fresh AI.
TEST_F(AISavedState, ASavedGameGivesTheAIItsStateBackInTextAndCompressedForm)
{
    Fill(*AI());
    const std::string expected = WriteText(*AI());
    const std::string key = AIAgentDataName(Varu().GetPlayerId());
    EXPECT_EQ(key.find("Player."), 0u);
    std::filesystem::create_directories("SavedGames");
    for (const bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "compressed" : "text");
        const char* path = compressed ? "SavedGames/ai.sav" : "SavedGames/ai.txt";
        ASSERT_TRUE(SaveGame::Write(m_pServer.get(), path, compressed, {{key, AI()->GetCustomData()}}));

        FreshAI restored;
        Fresh(restored);
        AICustomDataRequest request;
        request.m_Key = key;
        restored->CreateCustomData(request);
        ASSERT_NE(request.m_pData, nullptr);
        std::unique_ptr<IDataStream> stream;
        bool isCompressed = false;
        ASSERT_TRUE(SaveGameFile::OpenForRead(path, stream, isCompressed));
        EXPECT_EQ(isCompressed, compressed);
        EXPECT_TRUE(ReadAICustomData(*stream, request));
        ASSERT_FALSE(stream->HasFailed());
        SaveGameFile::Close(stream, isCompressed);
        restored->UseCustomData(std::move(request.m_pData));
        EXPECT_EQ(WriteText(*restored.m_pContext), expected);
    }
}

} // namespace

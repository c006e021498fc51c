// A computer player's AI over a real game: a strategy server with a Human
// and a Varu player, one strategy client per player fed by the server's
// events, and the AI runner giving the Varu client its AI. The tests post
// the client's turn events (the end-of-turn synchronisation, the turn
// start) as the host's machine does and follow what the AI does.
#include "game/ai/AIPlayerContext.h"
#include "AIRunnerRig.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/MersenneTwister.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIDiplomacy.h"
#include "game/ai/AIEventMedium.h"
#include "game/ai/AIRebelQueries.h"
#include "game/ai/StrategyAIAgent.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/script/ScriptApi.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/AICustomData.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/model/TurnMessages.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

// Each search resumes one character past the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa". Counting "\n" counts finished lines, and a last line without a line break
// is left out.
int CountLines(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The log without the ship designer's warnings: the AI's tasks ask for ships
// from the first turn, and a player without weapons cannot arm them.
std::string WithoutDesignWarnings(const std::string& text)
{
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        // The line keeps its line break, so the text returned can still be counted line by line. A
        // last line without one runs to the end of the text, which also ends the loop.
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        // With a start position of 0, rfind can match only at the front, so this asks whether the
        // line begins with the phrase. A line that merely contains it further on is kept.
        if (line.rfind("Warning: While AI for", 0) != 0 && line.rfind("Did not find any weapon", 0) != 0)
            out += line;
        at = end;
    }
    return out;
}

// Fixture that opens a fresh game for each test. Varu() is the client whose AI is tested and
// m_Clients[0] is the Human player's client. No AI exists until the test calls CreateAI, so a test
// can change the player first.
class AIGame : public aitest::AIRunnerRig {
protected:
    void SetUp() override
    {
        AIRunnerRig::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function. Without this check
        // the game would be started on a rig that is half built.
        if (HasFatalFailure())
            return;
        StartGame();
    }
    void TearDown() override { AIRunnerRig::TearDown(); }

    // Can be called again inside a test to begin the game anew. The server gets the same
    // constructor argument every time, which the rebel name test needs to compare two games.
    // References to the old clients, their players or their AI must not be used afterwards.
    void StartGame()
    {
        // The old clients go before the server they joined is replaced.
        m_Clients.clear();
        m_pServer = std::make_unique<StrategyServer>(3);
        ASSERT_TRUE(m_pServer->InitGame(clienttest::HumanAndVaruSetup(2), nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        // Watches what the Varu client sends. An end-turn message is the outside sign that the AI
        // finished its turn, and the orders inside it show what the AI decided.
        Varu().SetSendCallback([this](NetMessage& message) {
            if (const SNMEndTurn* end = dynamic_cast<const SNMEndTurn*>(&message)) {
                ++m_EndTurns;
                m_LastResearchRate = end->m_pOrders ? end->m_pOrders->m_ResearchRate : -1.0f;
            }
        });
    }

    // One turn as the host's machine plays it for the AI: the end-of-turn
    // synchronisation of the turn before, then the turn's start.
    void PlayTurn(int32_t turn)
    {
        // The turn number is set first, because the AI stamps what it records with the current
        // turn. Of the two events, the first brings the AI's preparation and the second makes it
        // play and send its end of turn.
        Varu().SetCurrentTurn(turn);
        const ValueEventRecord none;
        AI()->OnClientEvent(SEAITurn, &none);
        Varu().HandleEvent(SETurnStart, &none);
    }

    // End-turn messages sent by the Varu client. StartGame does not reset it, so tests compare it
    // with an earlier value or set it to 0 themselves.
    int32_t m_EndTurns = 0;
    // Research rate in the last end-turn message; -1 means no such message yet, or one that
    // carried no orders.
    float m_LastResearchRate = -1.0f;
};

TEST_F(AIGame, TheRunnerGivesTheClientAnAIThatKnowsItsPlayerAndGame)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    ASSERT_NE(AI(), nullptr);
    EXPECT_EQ(AI()->GetClient(), &Varu());
    EXPECT_EQ(AI()->GetOwnPlayer(), Varu().GetLocalPlayer());
    EXPECT_EQ(AI()->GetRunner(), m_pRunner);
    EXPECT_EQ(ScriptClientStack::GetDepth(), 1) << "Init pops what it pushed";
    // Records of every system and player of the client's view.
    AIEventMedium& medium = AI()->GetEventMedium();
    for (int32_t s = 0; s < Varu().GetSystemCount(); ++s)
        ASSERT_NE(medium.FindRecord(Varu().GetStarSystem(s)->GetID()), nullptr);
    EXPECT_NE(medium.FindPlayerRecord(Varu().GetPlayerId()), nullptr);
    // The same id has just found a record through FindRecord. The player lookup must still give
    // null, since that record belongs to a system and not to a player.
    EXPECT_EQ(medium.FindPlayerRecord(Varu().GetStarSystem(0)->GetID()), nullptr);
    // A Varu player's design names are its species' stock names, in file order.
    std::vector<std::string> stock;
    m_pRunner->GetStockNames()->ListDesignNames(SPECIES_VARU, stock);
    EXPECT_EQ(AI()->GetDesignNameGen().GetAvailableNames(), stock);
    EXPECT_GE(stock.size(), 40u);

    // No client, no context; a null out is refused.
    AIPlayerContext* out = reinterpret_cast<AIPlayerContext*>(1);
    // The out pointer starts as a non-null dummy that is never followed, so the null check below
    // proves that a refused call writes null and does not just leave the variable alone.
    EXPECT_FALSE(m_pRunner->CreateContext(nullptr, false, &out));
    EXPECT_EQ(out, nullptr);
    EXPECT_FALSE(m_pRunner->CreateContext(&Varu(), false, nullptr));

    // The companion holds the context; the client lets go of the AI cleanly.
    StrategyAIAgent* agent = nullptr;
    EXPECT_FALSE(AI()->CreateCompanion(nullptr));
    ASSERT_TRUE(AI()->CreateCompanion(&agent));
    EXPECT_EQ(agent->GetContext(), AI());
    EXPECT_TRUE(AI()->DestroyCompanion(agent));
    EXPECT_FALSE(AI()->DestroyCompanion(nullptr));
    EXPECT_NE(AI()->GetCustomData(), nullptr);
    // The count is read just before the release, so the difference of one is the reference held by
    // the context alone. AI() is not used after this point, because its context is gone.
    const int32_t before = m_pRunner->GetRefCount();
    Varu().ReleaseAttachments();
    EXPECT_EQ(m_pRunner->GetRefCount(), before - 1) << "the context released its runner";
}

TEST_F(AIGame, ARebelAIsFortyDesignNamesComeFromTheClientsRandomSource)
{
    // Restarts the whole game on each call, so both lists are drawn from a random source in the
    // same starting state. The rebel flag has to be set before CreateAI, which is where the names
    // are made.
    auto rebelNames = [this] {
        StartGame();
        Varu().GetLocalPlayer()->m_bRebelAI = true;
        EXPECT_TRUE(Varu().CreateAI(false));
        // If no AI was made, the empty list fails the size check below in place of a null access.
        return AI() ? AI()->GetDesignNameGen().GetAvailableNames() : std::vector<std::string>();
    };
    const std::vector<std::string> first = rebelNames();
    ASSERT_EQ(first.size(), 40u);
    const std::regex shape("[A-Z]{3}-[0-9]{4}");
    for (const std::string& name : first)
        EXPECT_TRUE(std::regex_match(name, shape)) << name;
    EXPECT_NE(first[0], first[1]);
    // This call replaces the game once more, so all the checks below look at the second game.
    EXPECT_EQ(rebelNames(), first) << "one seed, the same names";
    // The launch's own rebels come after the people; Varu (player 1) is one now.
    uint32_t launchRebels = 0;
    // Collects bit i for the player at index i. If players 2 and 3 were rebels the value would be
    // 4 | 8 = 12, and with the Varu player's bit 2 the expected mask would be 14.
    for (int32_t i = 2; i < Varu().GetPlayerCount(); ++i)
        if (Varu().GetPlayerAt(i)->IsRebelAI())
            launchRebels |= 1u << i;
    EXPECT_EQ(RebelPlayerMask(&Varu()), 2u | launchRebels);
    EXPECT_EQ(RebelPlayerMask(nullptr), 0u);
    EXPECT_FALSE(AnyRebelPlayerActive(nullptr));
    EXPECT_TRUE(AnyRebelPlayerActive(&Varu()));
    // The players keep their rebel flag and are only marked eliminated, so the last check shows
    // that an eliminated rebel no longer counts as active.
    for (int32_t i = 0; i < Varu().GetPlayerCount(); ++i)
        if (Varu().GetPlayerAt(i)->IsRebelAI())
            Varu().GetPlayerAt(i)->m_bEliminated = true;
    EXPECT_FALSE(AnyRebelPlayerActive(&Varu()));
}

TEST_F(AIGame, EveryTurnTheAIPreparesProcessesAndEndsItsTurn)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    std::vector<int32_t> trace;
    AI()->SetEventTrace(&trace);
    for (int32_t turn = 1; turn <= 3; ++turn)
        PlayTurn(turn);
    // AI event 10 (a system whose view was stamped this turn) aside.
    std::erase(trace, AIEVENT_SYSTEM_STAMPED);
    // Each turn gives AI events 1, 2 and 3 once and in that order. The stamped-system events are
    // taken out first because their number depends on the galaxy and not on the turn sequence.
    EXPECT_EQ(trace, (std::vector<int32_t>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
    EXPECT_EQ(m_EndTurns, 3);
    EXPECT_FLOAT_EQ(m_LastResearchRate, AIPlayerContext::kResearchWeight);
    EXPECT_EQ(AI()->GetActiveTurnCount(), 3);
    EXPECT_EQ(AI()->GetFirstTurn(), 1);
    EXPECT_GE(AI()->GetFavouriteWeaponFamily(), 0);
    EXPECT_LE(AI()->GetFavouriteWeaponFamily(), 9);
    // On turn 1 the AI took up an attitude to the other player.
    ASSERT_EQ(AI()->GetAttitudes().size(), 1u);
    EXPECT_EQ(AI()->GetAttitudes()[0].first, m_Clients[0]->GetPlayerId());
    EXPECT_EQ(ScriptClientStack::GetDepth(), 1);

    // A client event 6 on turn 7 reaches the handler as AI event 12 in turn
    // 8's Prepare Turn, before AI event 1.
    PlayTurn(7);
    trace.clear();
    OwnerChangedEventRecord lost;
    lost.m_SystemID = Varu().GetStarSystem(0)->GetID();
    lost.m_OldOwnerID = Varu().GetPlayerId();
    lost.m_NewOwnerID = m_Clients[0]->GetPlayerId();
    AI()->OnClientEvent(SEOwnerChanged, &lost);
    // An empty trace right after the post shows that the event is queued and not handled on the
    // spot.
    EXPECT_TRUE(trace.empty());
    PlayTurn(8);
    EXPECT_EQ(trace, (std::vector<int32_t>{12, 1, 2, 3}));
    ASSERT_EQ(AI()->GetConqueredSystems().size(), 1u);
    // The entry carries turn 8, when the queued event was handled, not turn 7, when it was posted.
    EXPECT_EQ(AI()->GetConqueredSystems()[0].m_Turn, 8);
    EXPECT_EQ(AI()->GetConqueredSystems()[0].m_ConquerorId, m_Clients[0]->GetPlayerId());
    EXPECT_TRUE(AI()->GetEventMedium().GetDeferredEvents().empty());
}

TEST_F(AIGame, OnlyTheNewestThirtyConqueredSystemsStayAndALossWithoutConquerorAddsNone)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    OwnerChangedEventRecord lost;
    lost.m_SystemID = Varu().GetStarSystem(0)->GetID();
    lost.m_OldOwnerID = Varu().GetPlayerId();
    lost.m_NewOwnerID = 0;
    AI()->OnClientEvent(SEOwnerChanged, &lost);
    lost.m_OldOwnerID = m_Clients[0]->GetPlayerId();
    lost.m_NewOwnerID = Varu().GetPlayerId();
    // Two losses are now queued, and neither may leave an entry: the first has new owner 0 and no
    // battle to blame, the second was never the AI's own system. Both are handled in the next turn
    // played.
    AI()->OnClientEvent(SEOwnerChanged, &lost);
    PlayTurn(2);
    EXPECT_TRUE(AI()->GetConqueredSystems().empty()) << "no conqueror, and another player's loss";

    lost.m_OldOwnerID = Varu().GetPlayerId();
    lost.m_NewOwnerID = m_Clients[0]->GetPlayerId();
    // Turns 3 to 33 make 31 losses, one a turn. The list holds 1 entry after turn 3 and 30 after
    // turn 32; turn 33 adds one and drops the entry of turn 3, so the front is then turn 4. The
    // same system is lost each time, so repeats are not merged.
    for (int32_t turn = 3; turn <= 33; ++turn) {
        AI()->OnClientEvent(SEOwnerChanged, &lost);
        PlayTurn(turn);
        ASSERT_EQ(AI()->GetConqueredSystems().size(), static_cast<size_t>(std::min(turn - 2, 30)));
    }
    EXPECT_EQ(AI()->GetConqueredSystems().front().m_Turn, 4) << "the 31st pushed out the oldest";
    EXPECT_EQ(AI()->GetConqueredSystems().back().m_Turn, 33);
}

TEST_F(AIGame, ALossWithoutConquerorGoesToTheHostileSideOfTheNewestBattleThere)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    const uint32_t own = Varu().GetPlayerId();
    const uint32_t human = m_Clients[0]->GetPlayerId();
    const StarSystem* lostAt = Varu().GetStarSystem(0);
    const StarSystem* elsewhere = Varu().GetStarSystem(1);
    // Builds a battle record at a system with the given sides, kept in the given order. The system
    // id is written both to the record and to the report inside it, so the two agree.
    auto battle = [](const StarSystem* at, std::vector<uint32_t> sides) {
        AICombatRecord record;
        record.m_SystemId = at->GetID();
        record.m_Report.m_SystemId = static_cast<int32_t>(at->GetID());
        for (uint32_t id : sides) {
            CombatPlayerStatus side;
            side.m_PlayerId = static_cast<int32_t>(id);
            record.m_Report.m_Players.push_back(side);
        }
        return record;
    };
    StrategyPlayer* local = Varu().GetLocalPlayer();
    const uint32_t humanBit = Varu().FindPlayer(human)->GetPlayerBit();
    struct Case {
        const char* m_What;
        std::vector<AICombatRecord> m_Records;
        bool m_bPact;
        uint32_t m_Expected;
    };
    // Records are listed oldest first. In the second case the newest battle at the lost system has
    // only the AI's own side, so the answer is 0: the search neither falls back to the older
    // battle with the human player nor takes the later one fought elsewhere.
    const Case cases[] = {
        {"the own side and unknown ids are passed over", {battle(lostAt, {own, 999u, human})}, false, human},
        {"only the newest battle at the system counts",
         {battle(lostAt, {human}), battle(lostAt, {own}), battle(elsewhere, {human})},
         false,
         0},
        {"a pact partner is no conqueror", {battle(lostAt, {human})}, true, 0},
        {"no battle there, no conqueror", {battle(elsewhere, {human})}, false, 0},
    };
    for (const Case& c : cases) {
        // Records and pact mask are both overwritten on every pass, so no case sees what the one
        // before it left behind.
        AI()->GetEventMedium().EditCombatRecords() = c.m_Records;
        local->m_Team.m_NonAggressionMask = c.m_bPact ? humanBit : 0u;
        EXPECT_EQ(AIConquerorFromCombat(*AI(), lostAt->GetID()), c.m_Expected) << c.m_What;
    }

    // Through the turn: the colony wiped out in a battle with the human
    // player is the human player's conquest.
    local->m_Team.m_NonAggressionMask = 0;
    AI()->GetEventMedium().EditCombatRecords() = {battle(lostAt, {own, human})};
    OwnerChangedEventRecord lost;
    lost.m_SystemID = lostAt->GetID();
    lost.m_OldOwnerID = own;
    // New owner 0 is what sends the handler to the combat records; a loss that names its new owner
    // needs no such search.
    lost.m_NewOwnerID = 0;
    AI()->OnClientEvent(SEOwnerChanged, &lost);
    PlayTurn(2);
    ASSERT_EQ(AI()->GetConqueredSystems().size(), 1u);
    EXPECT_EQ(AI()->GetConqueredSystems()[0].m_Turn, 2);
    EXPECT_EQ(AI()->GetConqueredSystems()[0].m_SystemId, lostAt->GetID());
    EXPECT_EQ(AI()->GetConqueredSystems()[0].m_ConquerorId, human);
}

TEST_F(AIGame, EncounterStreaksRunOverConsecutiveTurnsAndLapseAfterAGap)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    // An entry holds the system id, the first turn and the last turn of the streak. Turn 7 follows
    // last turn 6 directly, so the streak grows to 5..7.
    AI()->EditEncounterStreaks().push_back({77, 5, 6});
    AI()->UpdateEncounterStreak(77, 7);
    ASSERT_EQ(AI()->GetEncounterStreaks().size(), 1u);
    EXPECT_EQ(AI()->GetEncounterStreaks()[0].m_FirstTurn, 5);
    EXPECT_EQ(AI()->GetEncounterStreaks()[0].m_LastTurn, 7);
    AI()->EditEncounterStreaks()[0] = {77, 5, 6};
    // Turn 7 had no encounter, so the streak 5..6 is over and a new one starts as 8..8 in the same
    // entry.
    AI()->UpdateEncounterStreak(77, 8);
    EXPECT_EQ(AI()->GetEncounterStreaks()[0].m_FirstTurn, 8);
    EXPECT_EQ(AI()->GetEncounterStreaks()[0].m_LastTurn, 8);
    AI()->UpdateEncounterStreak(78, 8);
    ASSERT_EQ(AI()->GetEncounterStreaks().size(), 2u);
    EXPECT_EQ(AI()->GetEncounterStreaks()[1].m_FirstTurn, 8);

    // The turn's close drops streaks more than one turn old.
    AI()->EditEncounterStreaks().push_back({79, 1, 7});
    // At the close of turn 9 a last turn of 8 is one turn old and stays, while 7 is two turns old
    // and goes. So systems 77 and 78 remain, and both lapse on turn 10 because no encounter renews
    // them.
    PlayTurn(9);
    ASSERT_EQ(AI()->GetEncounterStreaks().size(), 2u);
    EXPECT_EQ(AI()->GetEncounterStreaks()[1].m_SystemId, 78u);
    PlayTurn(10);
    EXPECT_TRUE(AI()->GetEncounterStreaks().empty());
}

// The generator's words and position: equal states draw equal numbers.
std::vector<uint32_t> GeneratorState(const MersenneTwister& generator)
{
    // The position is needed beside the words: the generator refills its words in blocks, so a
    // single draw may change only how many are left.
    std::vector<uint32_t> words(generator.GetState(), generator.GetState() + MersenneTwister::kStateWords);
    words.push_back(generator.GetRemaining());
    return words;
}

TEST_F(AIGame, EncounterAnswersDrawOnlyFromTheAIsOwnClient)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    // A Human AI tosses a coin for each encounter it has no reason to refuse.
    AI()->GetOwnPlayer()->m_Species = SPECIES_HUMAN;
    StarSystem* free = nullptr;
    for (int32_t i = 0; i < Varu().GetSystemCount() && !free; ++i)
        if (!Varu().GetStarSystem(i)->GetOwner())
            free = Varu().GetStarSystem(i);
    ASSERT_NE(free, nullptr);
    TurnEncounter encounter;
    encounter.m_pSystem = free;

    // The host asks with its person's client on the script stack.
    StrategyClient& person = *m_Clients[0];
    // With another player's client on top, an answer that drew from the current script client
    // would change the person's generator and put the machines' games out of step.
    PushScriptClient(&person);
    const std::vector<uint32_t> personBefore = GeneratorState(person.GetClientRandom().GetGenerator());
    const std::vector<uint32_t> aiBefore = GeneratorState(Varu().GetClientRandom().GetGenerator());
    int declined = 0;
    for (int i = 0; i < 1000; ++i) {
        // Clearing the streaks keeps the earlier answers from influencing the next one, so all
        // 1000 are asked under equal conditions.
        AI()->EditEncounterStreaks().clear();
        declined += AI()->ChooseEncounter(encounter) == AIPlayerContext::kEncounterDecline;
    }
    EXPECT_EQ(ScriptClientStack::Current(), &person) << "the AI pops what it pushed";
    PopScriptClient();

    EXPECT_EQ(GeneratorState(person.GetClientRandom().GetGenerator()), personBefore);
    // The AI's own generator must have moved, or the unchanged state of the person's generator
    // would prove nothing.
    EXPECT_NE(GeneratorState(Varu().GetClientRandom().GetGenerator()), aiBefore);
    // Accepted at nine in ten.
    EXPECT_GT(declined, 50);
    EXPECT_LT(declined, 160);
}

TEST_F(AIGame, ATakeoverAIIsIdleForThreeTurnsButEndsEachOfThem)
{
    ASSERT_TRUE(Varu().CreateAI(true));
    // Taken over mid-turn: the turn start comes before any Prepare Turn.
    Varu().SetCurrentTurn(19);
    const ValueEventRecord none;
    Varu().HandleEvent(SETurnStart, &none);
    EXPECT_EQ(AI()->GetActiveTurnCount(), 0);
    EXPECT_EQ(m_EndTurns, 1);
    // Starting again from 0 lets the count be checked as turn - 19: 1 after turn 20, 3 after turn
    // 22.
    m_EndTurns = 0;
    for (int32_t turn = 20; turn <= 22; ++turn) {
        PlayTurn(turn);
        EXPECT_TRUE(AI()->IsWaitingAfterTakeover()) << turn;
        EXPECT_EQ(AI()->GetActiveTurnCount(), 0) << turn;
        EXPECT_EQ(m_EndTurns, turn - 19);
    }
    // The idle period counts from the first Prepare Turn on turn 20, not from the takeover on turn
    // 19. Turns 20, 21 and 22 are idle and 23 is the first active one.
    EXPECT_EQ(AI()->GetFirstTurn(), 20);
    EXPECT_NE(m_LastResearchRate, AIPlayerContext::kResearchWeight) << "no orders while idle";
    PlayTurn(23);
    EXPECT_FALSE(AI()->IsWaitingAfterTakeover());
    EXPECT_EQ(AI()->GetActiveTurnCount(), 1);
    EXPECT_EQ(m_EndTurns, 4);
    EXPECT_FLOAT_EQ(m_LastResearchRate, AIPlayerContext::kResearchWeight);
}

TEST_F(AIGame, AHookThatRaisesLoopsOrOverAllocatesLogsOneLineAndTheTurnStillEnds)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    struct Case {
        const char* m_What;
        const char* m_Script;
    };
    // The second script never returns by itself and the third doubles an 8-character string on
    // every pass, reaching 1 GiB after 27, while the table keeps each string alive. Both end only
    // because the runner stops them.
    const Case cases[] = {
        {"raises", "function ai_doResearch() error('research failed') end"},
        {"loops", "function ai_doResearch() while true do end end"},
        {"over-allocates", "function ai_doResearch() local t = {} local s = 'xxxxxxxx' "
                           "for i = 1, 100000000 do s = s .. s t[i] = s end end"},
    };
    SetConsoleVerbosity(1);
    int32_t turn = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_What);
        // Defining the function again replaces the hook of the case before. The same script state
        // serves all cases, so each one also shows that the last failure left it usable.
        ASSERT_TRUE(m_pRunner->RunScriptText(c.m_Script));
        const int32_t ended = m_EndTurns;
        qvtest::CaptureFd err(2);
        PlayTurn(turn++);
        const std::string log = WithoutDesignWarnings(err.Text());
        err.Restore();
        // One line break in all and one "ScriptState:" together mean that the single line logged
        // is the script error itself.
        EXPECT_EQ(CountLines(log, "\n"), 1) << log;
        EXPECT_EQ(CountLines(log, "ScriptState:"), 1) << log;
        EXPECT_EQ(m_EndTurns, ended + 1) << "the turn ended";
        EXPECT_FLOAT_EQ(m_LastResearchRate, AIPlayerContext::kResearchWeight) << "the AI's own order stands";
    }
    // The state works on: a sound hook runs again.
    ASSERT_TRUE(
        m_pRunner->RunScriptText("function ai_doResearch() research_ran = (research_ran or 0) + 1 end"));
    qvtest::CaptureFd err(2);
    PlayTurn(turn);
    EXPECT_EQ(WithoutDesignWarnings(err.Text()), "");
    err.Restore();
    // A failed assert in the script would make RunScriptText return false. The value 1 also shows
    // that the hook runs exactly once in a turn.
    EXPECT_TRUE(m_pRunner->RunScriptText("assert(research_ran == 1)"));
}

TEST_F(AIGame, FleetRecordsComeAndGoWithTheirFleetsAfterTheOutermostDispatch)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    AIEventMedium& medium = AI()->GetEventMedium();
    StrategyPlayer* own = Varu().GetLocalPlayer();
    StarFleet* fleet = Varu().CreateFleet(Varu().NextObjectID(), own, Vec3(), nullptr);
    ASSERT_NE(fleet, nullptr);
    // The id is copied now because the fleet pointer must not be used once DeleteFleet has run.
    const uint32_t fleetId = fleet->GetID();
    AIRecord* record = medium.FindRecord(fleetId);
    ASSERT_NE(record, nullptr) << "the client's new-fleet event made it";
    EXPECT_EQ(record->GetKind(), AIRecord::KIND_FLEET);
    const size_t count = medium.GetRecordCount();

    std::vector<int32_t> trace;
    AI()->SetEventTrace(&trace);
    Varu().DeleteFleet(fleet, true, 0);
    EXPECT_EQ(trace, std::vector<int32_t>{AIEVENT_RECORD_REMOVED});
    EXPECT_EQ(medium.FindRecord(fleetId), nullptr);
    EXPECT_EQ(medium.GetRecordCount(), count - 1);
    // No record is left waiting for removal and no dispatch is still open, so the record was
    // really freed when the outermost dispatch ended and not just hidden from lookups.
    EXPECT_EQ(medium.GetDoomedCount(), 0u);
    EXPECT_EQ(medium.GetDepth(), 0);
}

} // namespace

namespace {

// The systems of the orders' output rates orders.
std::vector<uint32_t> RatedSystems(const PlayerOrders& orders)
{
    std::vector<uint32_t> ids;
    for (const auto& order : orders.m_SystemRates)
        ids.push_back(static_cast<uint32_t>(order.m_SystemId));
    return ids;
}

// The policy step puts every colony on ship building for a policy other than
// 0; colony maintenance then orders every colony's shares whatever the policy.
TEST_F(AIGame, EveryColonyGetsItsSharesOrderedWhateverThePolicy)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    // Filled in the client's system order. The comparison below is exact, so the orders must name
    // the same colonies in that order, each once and with no others.
    std::vector<uint32_t> own;
    for (int32_t s = 0; s < Varu().GetSystemCount(); ++s)
        if (Varu().GetStarSystem(s)->GetOwner() == Varu().GetLocalPlayer())
            own.push_back(Varu().GetStarSystem(s)->GetID());
    ASSERT_FALSE(own.empty());
    for (const int32_t policy : {0, 1}) {
        SCOPED_TRACE(policy);
        Varu().GetLocalPlayer()->m_Policy = policy;
        std::vector<uint32_t> rated;
        // Takes the place of the fixture's callback, so m_EndTurns stands still in this test. It
        // holds a reference to this pass's list and is therefore set again on every pass.
        Varu().SetSendCallback([&rated](NetMessage& message) {
            if (const SNMEndTurn* end = dynamic_cast<const SNMEndTurn*>(&message))
                rated = RatedSystems(*end->m_pOrders);
        });
        PlayTurn(policy + 2);
        EXPECT_EQ(rated, own);
    }
    // Read after the last pass, so these rates are the result of policy 1: everything to ship
    // building and nothing to trade.
    const StarSystem* home = Varu().LookupObject<StarSystem>(own[0]);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_ShipConstruction, 1.0f);
    EXPECT_FLOAT_EQ(home->m_OutputRates.m_Trade, 0.0f);
}

// The scenarios' listeners join the AI of the client on top of the script
// client stack, each once.
TEST_F(AIGame, AScenarioListenerJoinsTheAIOfThePushedClientOnce)
{
    ASSERT_TRUE(Varu().CreateAI(false));
    AIContextListener listener;
    AddAIContextListener(&listener);
    EXPECT_EQ(AI()->GetContextListenerCount(), 0u) << "no client pushed";
    PushScriptClient(&Varu());
    AddAIContextListener(&listener);
    AddAIContextListener(&listener);
    AddAIContextListener(nullptr);
    PopScriptClient();
    EXPECT_EQ(AI()->GetContextListenerCount(), 1u);
    // Only the Varu client was given an AI in this test. With the Human client on top the listener
    // must not end up at the Varu player's AI instead.
    PushScriptClient(m_Clients[0].get());
    AddAIContextListener(&listener);
    PopScriptClient();
    EXPECT_EQ(AI()->GetContextListenerCount(), 1u);
}

} // namespace

namespace {

TEST_F(AIGame, TheLatchTakesEachOtherPlayerOnceAndASpeciesWithoutStockNamesHasNoDesignNames)
{
    // The species has to change before CreateAI, since the design names are loaded when the AI is
    // made.
    Varu().GetLocalPlayer()->m_Species = SPECIES_NPC;
    ASSERT_TRUE(Varu().CreateAI(false));
    EXPECT_TRUE(AI()->GetDesignNameGen().GetAvailableNames().empty());

    const uint32_t own = Varu().GetPlayerId();
    const uint32_t other = m_Clients[0]->GetPlayerId();
    AI()->SetNonAggressionLatch(own);
    EXPECT_TRUE(AI()->GetNonAggressionLatch().empty()) << "never the AI's own player";
    AI()->SetNonAggressionLatch(other);
    AI()->SetNonAggressionLatch(other);
    EXPECT_EQ(AI()->GetNonAggressionLatch(), std::vector<uint32_t>{other});
    // Clearing a player who is not in the latch leaves the others in place.
    AI()->ClearNonAggressionLatch(own);
    EXPECT_EQ(AI()->GetNonAggressionLatch(), std::vector<uint32_t>{other});
    AI()->ClearNonAggressionLatch(other);
    EXPECT_TRUE(AI()->GetNonAggressionLatch().empty());

    // The script's attributes and object lookups.
    EXPECT_EQ(AI()->GetAttrib("mood"), "");
    AI()->SetAttrib("mood", "wary");
    EXPECT_EQ(AI()->GetAttrib("mood"), "wary");
    // The lookup returns the client's own object, not a copy, and an id that no object has gives
    // null.
    EXPECT_EQ(AI()->FindObject(Varu().GetStarSystem(0)->GetID()), Varu().GetStarSystem(0));
    EXPECT_EQ(AI()->FindObject(0xFFFFFFF0u), nullptr);
    EXPECT_FALSE(AI()->HaveWeapon("no_such_weapon"));
    EXPECT_FALSE(AI()->HaveWeapon(nullptr));
}

} // namespace

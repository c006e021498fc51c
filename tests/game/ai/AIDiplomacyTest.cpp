// A computer player's diplomacy over a real game: a strategy server with a
// Human, a Varu, a Rezid and a Roru player, one strategy client per player,
// and the AI runner giving the computer players their AI. The AIs speak the
// tests' own stock texts ("V5", "V32 %s": a species letter and the id); what the clients send
// is caught from their send callbacks.
#include "game/ai/AIDiplomacy.h"
#include "AIRunnerRig.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/net/NetMessage.h"
#include "game/ai/AIAttitude.h"
#include "game/ai/AIDiplomacyEvents.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIStockNames.h"
#include "game/ai/StrategyAIRunner.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/ClientHost.h"
#include "game/strategy/client/ServedClients.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/CommMessage.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/PayloadRecords.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/ScriptClientStack.h"
#include "game/strategy/model/StrategyEvents.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/Alliances.h"
#include "game/strategy/server/StrategyServer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// --- Without a game ---

TEST(AIStockText, TheArgumentGoesInOnceAndEveryOtherCharacterStays)
{
    // Each row is a format, its argument and the whole expected result, so a stray change to any
    // other character shows up too. The last row has a null argument, which counts as empty text.
    struct Case {
        const char* m_Format;
        const char* m_Argument;
        const char* m_Expected;
    };
    const Case cases[] = {
        {"Welcome, %s.", "Vela", "Welcome, Vela."},
        {"%s and %s", "A", "A and %s"},                               // the first placeholder only
        {"100% sure about %s %d %n", "B", "100% sure about B %d %n"}, // no printf directives
        {"No name here", "C", "No name here"},
        {"%s", nullptr, ""},
    };
    // The format goes into the failure text because a table loop would not otherwise tell which
    // row failed.
    for (const Case& c : cases)
        EXPECT_EQ(AIFormatStockText(c.m_Format, c.m_Argument), c.m_Expected) << c.m_Format;
    // The result is cut at 1023 characters. Here the 2000 x's use up that room before the
    // placeholder is reached, so the argument does not appear at all.
    const std::string longText = AIFormatStockText(std::string(2000, 'x') + "%s", "y");
    EXPECT_EQ(longText.size(), 1023u);
}

// The arguments are relation, species and turn. With relation 0 on turn 1 the species picks the
// value (800, 250, 400). A relation other than 0, or a later turn, makes the relation pick it: 0
// gives 0, 2 gives 2000 and 3 gives -1, whatever the species.
TEST(AIDiplomacyTables, TheBaseAttitudeBySpeciesOnTurnOneAndByRelationLater)
{
    EXPECT_EQ(AIAttitudeBase(0, SPECIES_RORU, 1), 800.0f);
    EXPECT_EQ(AIAttitudeBase(0, SPECIES_VARU, 1), 250.0f);
    EXPECT_EQ(AIAttitudeBase(0, SPECIES_NPC, 1), 400.0f);
    EXPECT_EQ(AIAttitudeBase(1, SPECIES_RORU, 1), 1000.0f) << "a treaty on turn 1 goes by relation";
    EXPECT_EQ(AIAttitudeBase(0, SPECIES_HUMAN, 2), 0.0f);
    EXPECT_EQ(AIAttitudeBase(2, SPECIES_HUMAN, 9), 2000.0f);
    EXPECT_EQ(AIAttitudeBase(3, SPECIES_HUMAN, 9), -1.0f);
    // The first species is the one that judges and the second the one judged. The order matters,
    // since the table need not be symmetrical.
    EXPECT_DOUBLE_EQ(AISpeciesAffinity(SPECIES_RORU, SPECIES_RORU), 1.8);
    EXPECT_DOUBLE_EQ(AISpeciesAffinity(SPECIES_VARU, SPECIES_RORU), 0.1);
    EXPECT_DOUBLE_EQ(AISpeciesAffinity(SPECIES_NPC, SPECIES_VARU), 1.0);
    // The constants are compared as doubles, so the expected value has to be written 2.0 / 3.0; an
    // integer 2 / 3 would be 0.
    EXPECT_DOUBLE_EQ(AIAttitudeConstantsFor(SPECIES_REZID).m_C2, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ(AIAttitudeConstantsFor(SPECIES_NPC).m_C8, 50.0);
}

// Covers the three parts of the survival rule without a game: the chance of giving up, the test
// for a collapse, and the turn on which the colonies run out.
TEST(AISurvival, ChanceCollapseGateAndProjection)
{
    struct ChanceCase {
        int32_t m_TurnsLeft;
        float m_Chance;
    };
    // The chance is one over the turns left, for 30 turns at most: 30 gives 1/30, 31 gives 0. It
    // is held at 0.5 from 2 turns down to 0, which also keeps 0 from being a divisor. A negative
    // count gives 0.
    for (const ChanceCase& c : {ChanceCase{30, 1.0f / 30.0f}, ChanceCase{31, 0.0f}, ChanceCase{0, 0.5f},
                                ChanceCase{1, 0.5f}, ChanceCase{2, 0.5f}, ChanceCase{-3, 0.0f}})
        EXPECT_FLOAT_EQ(AISurrenderChance(c.m_TurnsLeft), c.m_Chance) << c.m_TurnsLeft;
    // The gate wants two things at once: the earlier count at least twice the present one, and
    // enough colonies lost. 10 to 4 passes both, 10 to 6 fails the first, and 4 to 2 meets the
    // ratio exactly but has too small a loss.
    EXPECT_TRUE(AICollapseGate(10, 4));
    EXPECT_FALSE(AICollapseGate(10, 6)) << "10 is less than twice 6";
    EXPECT_FALSE(AICollapseGate(4, 2)) << "only 2 lost";

    // Both histories cover turns 1 to 60. The falling one holds 100 - turn colonies, so it stands
    // at 40 on turn 60, the same count passed as the present one below, and would reach 0 on turn
    // 100.
    std::vector<AIColonyHistoryEntry> constant;
    std::vector<AIColonyHistoryEntry> falling;
    for (int32_t turn = 1; turn <= 60; ++turn) {
        constant.push_back({turn, 12});
        falling.push_back({turn, 100 - turn});
    }
    int32_t death = -1;
    EXPECT_FALSE(AIEstimateDeathTurn(constant, 60, 12, death)) << "a level line never ends";
    // Asserted, since the death turn is read next and means something only when the estimate
    // succeeds. The weighted sum is 30 + 71.4 = 101.4, and a part of a turn counts as a whole one,
    // hence 102.
    ASSERT_TRUE(AIEstimateDeathTurn(falling, 60, 40, death));
    // The long line's averages stand for their last turn, two turns late:
    // it ends on turn 102, the short line on 100; 0.3 x 100 + 0.7 x 102.
    EXPECT_EQ(death, 102) << "one colony a turn from 40 on turn 60";
}

// --- Over a game ---

// A factor the tests set per player, on top of the built-in ones.
class ScaleFactor : public AIFactorFunctor {
public:
    // A player without an entry scores 1.0, which leaves the product of the factors as it was.
    double Score(const AIPlayerContext&, const StrategyPlayer& player) const override
    {
        auto found = m_Scale.find(player.GetID());
        return found == m_Scale.end() ? 1.0 : found->second;
    }
    // Keyed by player id, not by seat. The one map serves all the AIs of the fixture, so a scale
    // set for a player changes how each of them regards that player.
    std::map<uint32_t, double> m_Scale;
};

// One caught message in a common shape; what m_To and m_Value hold depends on m_Kind. For a chat
// they are the receiver and the channel, for an invite the invitee and the kind of treaty, for a
// reply the invitation's id and the answer. An attitude report puts its number of records in
// m_Value.
struct Sent {
    std::string m_Kind;
    int32_t m_To = 0;
    std::string m_Text;
    int32_t m_Value = 0;
};

// Runs a four-player game in one process and records what the three AIs send. SetUp builds the
// server, the clients and the AIs, and puts a send callback on each AI's client. A test then
// shapes one client's own view of the players, calls an AI step directly and reads m_Sent. Treaty
// messages are also queued in m_ToHost, which stands still until a test plays it. Any step that
// draws random numbers needs the client on the script stack first.
class AIDiplomacyGame : public aitest::AIRunnerRig {
protected:
    // Seat indices, used for both m_Clients and GetPlayerAt. They are neither player ids nor
    // species constants; Id() turns a seat into an id.
    enum : int32_t { HUMAN = 0, VARU = 1, REZID = 2, RORU = 3 };

    // The base part comes first because the texts go into its runner. A failed ASSERT in the base
    // returns from the base function only, so the failure has to be asked for here before going
    // on.
    void SetUp() override
    {
        AIRunnerRig::SetUp();
        if (HasFatalFailure())
            return;
        WriteTexts();
        m_pServer = std::make_unique<StrategyServer>(3);
        GameSetupParams setup = clienttest::HumanAndVaruSetup(2);
        // Appended after the Human and the Varu in this order, which gives the Rezid seat 2 and
        // the Roru seat 3. The seat enum depends on it.
        for (int32_t species : {SPECIES_REZID, SPECIES_RORU}) {
            PlayerSetupRecord entry;
            entry.m_Name = std::string("Player ") + SpeciesName(species);
            entry.m_Species = species;
            setup.m_PlayerSetups.push_back(entry);
        }
        ASSERT_TRUE(m_pServer->InitGame(setup, nullptr));
        clienttest::JoinClients(*m_pServer, m_Clients);
        // The Human's client gets neither an AI nor a callback, so nothing is recorded for seat 0
        // and Context(HUMAN) must not be used.
        for (int32_t i : {VARU, REZID, RORU}) {
            ASSERT_TRUE(m_Clients[static_cast<size_t>(i)]->CreateAI(false));
            Catch(i);
            // Every client sees the three computer players as such, and has met everyone.
            for (int32_t p = 0; p < Client(i).GetPlayerCount(); ++p) {
                StrategyPlayer* player = Client(i).GetPlayerAt(p);
                player->m_bComputerControlled = p != HUMAN;
                Client(i).GetLocalPlayer()->MarkDiscovered(player);
            }
            Client(i).SetOrdersClosed(false);
            // The context keeps the pointer rather than a copy: tests change m_Scale later and
            // expect the AI to see it.
            Context(i).AddExtraFactor(&m_Scale);
        }
    }
    // The base is torn down first, then the file system goes back to the data directory alone, so
    // that later tests do not look for files in this fixture's temporary directory.
    void TearDown() override
    {
        AIRunnerRig::TearDown();
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
    }

    // "V5 %s" for the Varu's event 5, and so on for every species and id.
    void WriteTexts()
    {
        std::ofstream out(m_Dir.Path() / "messages.csv");
        // The treaty texts (0-12) take no argument.
        const std::pair<const char*, const char*> species[] = {
            {"Human", "H"}, {"Varu", "V"}, {"Rezid", "Z"}, {"Roru", "O"}};
        // Writes 4 x 50 rows of species, event name and text. The letter shows which species spoke
        // and the number which event, so a test can check both with one string such as "Z9".
        for (const auto& [name, letter] : species)
            for (int32_t id = 0; id < 50; ++id)
                out << name << "," << AIDiplomacyEventName(id) << "," << letter << id
                    << (id > 12 ? " %s" : "") << "\n";
        // Closed before the load below, since rows still in the stream's buffer would be missing
        // from the file.
        out.close();
        FileSystem::Shutdown();
        FileSystem::Initialise({m_Dir.Path().string(), qvtest::DataDir().string()});
        m_pRunner->EditStockNames()->LoadDiplomacyMessages("messages.csv");
    }

    // Records each message the client sends, then queues treaty invites and replies for the host.
    // The queued calls copy the fields they need, because the message is only borrowed for the
    // length of the callback. m_pAlliances is looked up when a queued call runs, not when it is
    // queued, so it may still be null here.
    void Catch(int32_t index)
    {
        Client(index).SetSendCallback([this, index](NetMessage& message) {
            Sent sent;
            if (const auto* chat = dynamic_cast<const SNMChat*>(&message)) {
                sent = {"chat", chat->m_ReceiverId, chat->m_Text, chat->m_Channel};
            } else if (const auto* invite = dynamic_cast<const SNMAllianceInvite*>(&message)) {
                sent = {"invite", invite->m_InviteeId, "", invite->m_Kind};
            } else if (const auto* reply = dynamic_cast<const SNMAllianceReply*>(&message)) {
                sent = {"reply", reply->m_InvitationId, "", reply->m_Answer};
            } else if (const auto* leave = dynamic_cast<const SNMLeaveNonAggression*>(&message)) {
                sent = {"break", leave->m_OtherId, "", 0};
            } else if (const auto* values = dynamic_cast<const SNMAIRelationValues*>(&message)) {
                sent = {"attitudes", 0, "", static_cast<int32_t>(values->m_Values.size())};
                m_LastReport = values->m_Values;
            } else if (const auto* comm = dynamic_cast<const SNMCommMessage*>(&message)) {
                // The carrier may hold no message; its recipient class is then recorded as -1.
                sent = {"comm", comm->GetMessage() ? comm->GetMessage()->m_RecipientClass : -1, "",
                        comm->GetKind()};
            } else {
                // Messages of other types are kept under their type name, so the list shows
                // everything sent and a test can prove silence by comparing its size.
                sent = {message.GetType().m_pName, 0, "", 0};
            }
            // Kept in the order of sending. Tests use front() and back() to tell which message
            // came first or last.
            m_Sent[index].push_back(sent);
            // The host hears the treaty messages later, as over the network.
            if (const auto* invite = dynamic_cast<const SNMAllianceInvite*>(&message))
                m_ToHost.push_back([this, a = invite->m_InviterId, b = invite->m_InviteeId,
                                    k = invite->m_Kind] { m_pAlliances->OnInvite(a, b, k); });
            else if (const auto* reply = dynamic_cast<const SNMAllianceReply*>(&message))
                m_ToHost.push_back([this, p = reply->m_ResponderId, i = reply->m_InvitationId,
                                    a = reply->m_Answer,
                                    c = reply->m_bConfirmed] { m_pAlliances->OnInviteResponse(p, i, a, c); });
        });
    }

    StrategyClient& Client(int32_t index) { return *m_Clients[static_cast<size_t>(index)]; }
    AIPlayerContext& Context(int32_t index)
    {
        // The cast holds because SetUp called CreateAI for this seat.
        return *static_cast<AIPlayerContext*>(Client(index).GetAIContext());
    }
    // A player as the client of the index sees it.
    StrategyPlayer& Player(int32_t client, int32_t index) { return *Client(client).GetPlayerAt(index); }
    // Read from the Varu's client, though the id is used with the other clients as well: a player
    // has one id throughout the game, while the player objects differ from client to client.
    uint32_t Id(int32_t index) { return Client(VARU).GetPlayerAt(index)->GetID(); }

    // The effective attitude of the AI toward the player becomes the value
    // (an attitude entry of 1000 and the test factor making up the rest).
    void SetEffective(int32_t ai, int32_t player, double value)
    {
        AIPlayerContext& context = Context(ai);
        StrategyPlayer& other = Player(ai, player);
        // The old scale must go before the product is measured, or a second call for the same
        // player would work it into the new one.
        m_Scale.m_Scale.erase(other.GetID());
        const double product = AIAttitudeFactorProduct(context, other);
        // A product of 0 could not be scaled to any value and would be a divisor below. That
        // happens when two active players are left.
        ASSERT_GT(product, 0.0);
        if (float* entry = context.FindAttitude(other.GetID()))
            *entry = 1000.0f;
        else
            context.EditAttitudes().emplace_back(other.GetID(), 1000.0f);
        // With a product of 0.75 and a wanted value of 500 the scale is 500 / 750 = 0.667, and
        // 1000 x 0.75 x 0.667 gives 500 again. The scale fits the factors of this moment, so turns
        // and treaties have to be set before it.
        m_Scale.m_Scale[other.GetID()] = value / (1000.0 * product);
        ASSERT_NEAR(AIEffectiveAttitude(context, other), value, 1e-6);
    }
    // Sets the pact bit on both sides, in the player copies of all three AI clients. The server's
    // players stay untouched, and so do the treaties already in the masks.
    void Pact(int32_t a, int32_t b)
    {
        for (int32_t c : {VARU, REZID, RORU}) {
            Player(c, a).m_Team.m_NonAggressionMask |= Player(c, b).GetPlayerBit();
            Player(c, b).m_Team.m_NonAggressionMask |= Player(c, a).GetPlayerBit();
        }
    }
    std::vector<Sent> Chats(int32_t index)
    {
        std::vector<Sent> out;
        for (const Sent& sent : m_Sent[index])
            if (sent.m_Kind == "chat")
                out.push_back(sent);
        return out;
    }
    bool SentKind(int32_t index, const std::string& kind)
    {
        for (const Sent& sent : m_Sent[index])
            if (sent.m_Kind == kind)
                return true;
        return false;
    }

    qvtest::ScopedTempDir m_Dir;
    ScaleFactor m_Scale;
    // Keyed by seat index, unlike m_Scale, which goes by player id.
    std::map<int32_t, std::vector<Sent>> m_Sent;
    // One record list for all clients: a later report from any AI replaces it.
    std::vector<IntTripleFloatPairRecord> m_LastReport;
    // Null unless a test creates it. It has to exist before the first call in m_ToHost is run.
    std::unique_ptr<Alliances> m_pAlliances;
    // Treaty calls waiting for the host, oldest first.
    std::vector<std::function<void()>> m_ToHost;
};

// The client of the index on the script client stack (the AI's random source).
class OnStack {
public:
    // The pop takes no argument and removes the top entry, so these objects have to be nested like
    // scopes. Being tied to the scope, the pop also happens when an ASSERT leaves the test early.
    explicit OnStack(StrategyClient& client) { PushScriptClient(&client); }
    ~OnStack() { PopScriptClient(); }
};

// Calls the terms and factors by their index in the two tables, so moving an entry in either table
// breaks these checks.
TEST_F(AIDiplomacyGame, TermsAndFactorsOfAQuietTurn)
{
    AIPlayerContext& ai = Context(VARU);
    StrategyPlayer& own = *ai.GetOwnPlayer();
    StrategyPlayer& human = Player(VARU, HUMAN);
    StrategyPlayer& roru = Player(VARU, RORU);
    OnStack stack(Client(VARU));
    const AIAttitudeConstants& varu = AIAttitudeConstantsFor(SPECIES_VARU);

    // No combat this turn: the combat terms are 0; a treaty partner gets c5a.
    Pact(VARU, RORU);
    // These terms are read for a pact partner and for a stranger alike, to show that the treaty by
    // itself does not raise them.
    for (int32_t term : {0, 4, 6, 7, 8, 12, 13}) {
        EXPECT_EQ(AIAttitudeTerms[term]->Score(ai, roru), 0.0) << term;
        EXPECT_EQ(AIAttitudeTerms[term]->Score(ai, human), 0.0) << term;
    }
    EXPECT_EQ(AIAttitudeTerms[5]->Score(ai, roru), varu.m_C5a);
    EXPECT_EQ(AIAttitudeTerms[5]->Score(ai, human), 0.0) << "no treaty";
    EXPECT_EQ(AIAttitudeFactors[4]->Score(ai, roru), 1.0) << "no betrayals: a power of 0";
    EXPECT_EQ(AIAttitudeFactors[3]->Score(ai, human), 0.75);
    // The same 0.1 that the affinity table gives for a Varu judging a Roru.
    EXPECT_EQ(AIAttitudeFactors[0]->Score(ai, roru), 0.1);

    // Research gifts need a research budget; money gifts count against income.
    AIPlayerContext::AidRecord aid;
    aid.m_Turn = Client(VARU).GetCurrentTurn();
    aid.m_PlayerId = human.GetID();
    // Word 0 of 1 makes this a research gift and word 1 is its size. With a research rate of 0 the
    // budget is 0 as well, so the term has to return 0 before it divides.
    aid.m_Words[0] = 1;
    aid.m_Words[1] = 1000000;
    ai.EditAidRecords().push_back(aid);
    own.m_ResearchRate = 0.0f;
    EXPECT_EQ(AIAttitudeTerms[10]->Score(ai, human), 0.0) << "a research budget of 0 divides nothing";

    // A rebel AI: +50000 for a rebel, -50000 for anyone else; the clamp gives 2000 and 0.
    own.m_bRebelAI = true;
    Player(VARU, REZID).m_bRebelAI = true;
    EXPECT_EQ(AIAttitudeTerms[9]->Score(ai, Player(VARU, REZID)), 50000.0);
    EXPECT_EQ(AIAttitudeTerms[9]->Score(ai, roru), -50000.0);
    // The update adds the terms to the stored attitude and then clamps it. 50000 is far more than
    // the other terms could undo, so the result is the end of the range whatever they add. It also
    // leaves an entry for the player, which the reads below depend on.
    AIUpdateAttitude(ai, Player(VARU, REZID));
    AIUpdateAttitude(ai, roru);
    EXPECT_EQ(*ai.FindAttitude(Player(VARU, REZID).GetID()), 2000.0f);
    EXPECT_EQ(*ai.FindAttitude(roru.GetID()), 0.0f);
}

// Builds one combat record by hand and reads the rules from it, then marks the same record and
// reads them again.
TEST_F(AIDiplomacyGame, CombatRecordsOfTheTurnDriveTheBattleRules)
{
    AIPlayerContext& ai = Context(VARU);
    StrategyPlayer& roru = Player(VARU, RORU);
    StrategyPlayer& human = Player(VARU, HUMAN);
    const AIAttitudeConstants& varu = AIAttitudeConstantsFor(SPECIES_VARU);
    Pact(VARU, RORU);

    // Varu and Roru against the human: two destroyers and a cruiser of Roru's, one lost.
    AICombatRecord record;
    // Stamped with the current turn, as these rules look at the battles of this turn only.
    record.m_Turn = Client(VARU).GetCurrentTurn();
    record.m_SystemId = Client(VARU).GetStarSystem(0)->GetID();
    // The order fixes the indices used below: 0 is the AI itself, 1 the Roru and 2 the human.
    for (const StrategyPlayer* player : {ai.GetOwnPlayer(), &roru, &human}) {
        CombatPlayerStatus status;
        status.m_PlayerId = static_cast<int32_t>(player->GetID());
        record.m_Report.m_Players.push_back(status);
    }
    // Ship slot 0 holds destroyers, worth 1 point each, and slot 1 cruisers, worth 4. The Roru's
    // fleet is 2 x 1 + 1 x 4 = 6 points.
    record.m_Report.m_Players[1].m_Ships[0] = 2;
    record.m_Report.m_Players[1].m_Ships[1] = 1;
    record.m_Report.m_Players[1].m_ShipsLost[0] = 1;
    // The AI's own loss, one cruiser of 4 points, is what term 13 holds against the human. The
    // Roru's lost destroyer above counts 1 in terms 6 and 12.
    record.m_Report.m_Players[0].m_ShipsLost[1] = 1;
    ai.GetEventMedium().EditCombatRecords().push_back(record);

    EXPECT_DOUBLE_EQ(AIAttitudeTerms[0]->Score(ai, roru), varu.m_C0 * 6) << "points 2 x 1 + 1 x 4";
    EXPECT_DOUBLE_EQ(AIAttitudeTerms[6]->Score(ai, roru), varu.m_C6 * 1) << "lost beside the AI";
    EXPECT_DOUBLE_EQ(AIAttitudeTerms[12]->Score(ai, roru), varu.m_C12 * 1);
    EXPECT_DOUBLE_EQ(AIAttitudeTerms[4]->Score(ai, human), -varu.m_C4) << "a stranger in the battle";
    EXPECT_DOUBLE_EQ(AIAttitudeTerms[13]->Score(ai, human), -varu.m_C13 * 4) << "our cruiser";
    EXPECT_EQ(AIAttitudeTerms[5]->Score(ai, roru), 0.0) << "the partner fought unmarked";
    EXPECT_EQ(AIAttitudeFactors[11]->Score(ai, roru), 1.5) << "a battle the AI fought too";
    // The Rezid is not in the record, so its factor stays neutral.
    EXPECT_EQ(AIAttitudeFactors[11]->Score(ai, Player(VARU, REZID)), 1.0);

    // Marked only: the quiet partner gets c5a x c5b and the battle rules stop.
    ai.GetEventMedium().EditCombatRecords().back().m_bMarked = true;
    EXPECT_DOUBLE_EQ(AIAttitudeTerms[5]->Score(ai, roru), varu.m_C5a * varu.m_C5b);
    EXPECT_EQ(AIAttitudeTerms[0]->Score(ai, roru), 0.0);
    EXPECT_EQ(AIAttitudeFactors[11]->Score(ai, roru), 1.0);
}

// With two of the four eliminated, only the Varu and the human remain, and a factor of 0 wipes out
// the whole product. No attitude entry, however high, can make up for that.
TEST_F(AIDiplomacyGame, TwoActivePlayersMakeEveryAttitudeZero)
{
    AIPlayerContext& ai = Context(VARU);
    EXPECT_EQ(AIAttitudeFactors[10]->Score(ai, Player(VARU, RORU)), 1.0) << "four active players";
    Player(VARU, REZID).m_bEliminated = true;
    Player(VARU, RORU).m_bEliminated = true;
    EXPECT_EQ(AIAttitudeFactors[10]->Score(ai, Player(VARU, HUMAN)), 0.0);
    EXPECT_EQ(AIEffectiveAttitude(ai, Player(VARU, HUMAN)), 0.0);
    // The share test passes while no computer player owns a system.
    for (int32_t i = 0; i < Client(VARU).GetSystemCount(); ++i)
        if (StarSystem* system = Client(VARU).GetStarSystem(i))
            if (system->GetOwner() && system->GetOwner()->GetControlKind() == 2)
                system->m_pOwner = nullptr;
    EXPECT_TRUE(AIShareTestPasses(ai));
}

TEST_F(AIDiplomacyGame, DesiredRelationBands)
{
    OnStack stack(Client(VARU));
    for (int i = 0; i < 20; ++i) {
        // The result is random in general, so the fixed cases are drawn 20 times: a small chance
        // would probably show up in one of them.
        EXPECT_EQ(AIDesiredRelation(1, 0.0), 0) << "certain";
        EXPECT_EQ(AIDesiredRelation(1, 500.0), 1) << "a chance of 0 leaves the relation";
        EXPECT_EQ(AIDesiredRelation(1, 2500.0), 1) << "outside the bands";
    }
    int alliances = 0;
    for (int i = 0; i < 2000; ++i)
        alliances += AIDesiredRelation(1, 1750.0) == 2 ? 1 : 0;
    // 1750 gives an alliance about half the time: 1000 are expected in 2000 draws, with a spread
    // of about 22. A margin of 100 is over four times that, so chance alone hardly ever fails the
    // test.
    EXPECT_GT(alliances, 900);
    EXPECT_LT(alliances, 1100);
}

TEST_F(AIDiplomacyGame, ThePrepareTurnStepBreaksAPactItNoLongerWantsAndReportsAttitudes)
{
    Pact(VARU, RORU);
    // The turn and the pact are set before the attitudes, because SetEffective works its scale out
    // from the factors as they stand.
    Client(VARU).SetCurrentTurn(5);
    // 0 is certain to end the pact and 500 has no chance of changing a relation, so the random
    // step has one possible outcome here.
    SetEffective(VARU, RORU, 0.0);
    SetEffective(VARU, HUMAN, 500.0);
    SetEffective(VARU, REZID, 500.0);
    {
        OnStack stack(Client(VARU));
        AIDiplomacyStep(Context(VARU));
    }
    const std::vector<Sent> chats = Chats(VARU);
    // Exactly one chat: the two players at 500 are told nothing.
    ASSERT_EQ(chats.size(), 1u);
    EXPECT_EQ(chats[0].m_Text, "V7");
    bool broke = false;
    for (const Sent& sent : m_Sent[VARU])
        broke = broke || (sent.m_Kind == "break" && sent.m_To == static_cast<int32_t>(Id(RORU)));
    EXPECT_TRUE(broke);
    // The step notes the change on the turn it makes it, so the count starts at 0.
    EXPECT_EQ(AITurnsSinceRelationChange(Context(VARU), Player(VARU, RORU)), 0);
    EXPECT_FALSE(SentKind(VARU, "invite")) << "500 leaves the other relations";
    // The report: one record per other player, the AI's id first.
    ASSERT_EQ(m_LastReport.size(), 3u);
    EXPECT_EQ(m_LastReport[0].m_A, static_cast<int32_t>(Id(VARU)));
    EXPECT_EQ(m_LastReport[0].m_B, static_cast<int32_t>(Id(HUMAN)));
    EXPECT_EQ(m_LastReport[0].m_C, 5);
}

// Answers are read as a chat followed by a reply, in that order. A reply's value is 0 for accepted
// and 1 for refused.
TEST_F(AIDiplomacyGame, ProposalsAreAnsweredByTheWholeTeamAndTheLatch)
{
    AIPlayerContext& ai = Context(VARU);
    OnStack stack(Client(VARU));
    // An alliance with Roru, whose team holds the disliked Rezid: refused with message 2.
    SetEffective(VARU, RORU, 2000.0);
    SetEffective(VARU, REZID, 100.0);
    // The arguments are the proposer, the bits of the others on its team, the invitation's id and
    // the treaty, 2 for an alliance and 1 for a pact. The Roru stands at 2000, so the refusal
    // comes from the Rezid's 100 alone. The id 41 has to come back in the reply.
    AIAnswerProposal(ai, &Player(VARU, RORU), Player(VARU, REZID).GetPlayerBit(), 41, 2);
    ASSERT_FALSE(m_Sent[VARU].empty());
    EXPECT_EQ(Chats(VARU).back().m_Text, "V2");
    EXPECT_EQ(m_Sent[VARU].back().m_Kind, "reply");
    EXPECT_EQ(m_Sent[VARU].back().m_To, 41);
    EXPECT_EQ(m_Sent[VARU].back().m_Value, 1) << "refused";

    // A latched player's pact is accepted at once and leaves the latch.
    SetEffective(VARU, HUMAN, 0.0);
    // With an attitude of 0 the human would not get a pact on its merits, so the acceptance below
    // can only come from the latch.
    ai.SetNonAggressionLatch(Id(HUMAN));
    AIAnswerProposal(ai, &Player(VARU, HUMAN), 0, 42, 1);
    EXPECT_EQ(Chats(VARU).back().m_Text, "V1");
    EXPECT_EQ(m_Sent[VARU].back().m_Value, 0) << "accepted";
    EXPECT_TRUE(ai.GetNonAggressionLatch().empty());
}

// The event carries the giver's id in word 0, the kind of gift in word 1 and the amount in word 2.
TEST_F(AIDiplomacyGame, AidIsAcknowledgedAndKeptFiveTurns)
{
    AIPlayerContext& ai = Context(VARU);
    OnStack stack(Client(VARU));
    AIEvent aid;
    aid.m_Kind = AIEVENT_AID_RECEIVED;
    aid.m_Words[0] = static_cast<int32_t>(Id(HUMAN));
    aid.m_Words[1] = 0;
    aid.m_Words[2] = 5000;
    Client(VARU).SetCurrentTurn(3);
    AIAcknowledgeAid(ai, aid);
    Client(VARU).SetCurrentTurn(8);
    AIAcknowledgeAid(ai, aid);
    // A record 5 turns old is still kept. On turn 10 the one from turn 3 is 7 turns old and goes,
    // while turn 8 stays and the new one joins it: 2 again.
    EXPECT_EQ(ai.GetAidRecords().size(), 2u) << "turn 3 is 5 turns back";
    Client(VARU).SetCurrentTurn(10);
    AIAcknowledgeAid(ai, aid);
    ASSERT_EQ(ai.GetAidRecords().size(), 2u);
    EXPECT_EQ(ai.GetAidRecords().front().m_Turn, 8);
    // One thank-you for each gift, including those whose records have been dropped since.
    EXPECT_EQ(Chats(VARU).size(), 3u);
    EXPECT_EQ(Chats(VARU).back().m_Text, "V12");
    EXPECT_EQ(Chats(VARU).back().m_To, static_cast<int32_t>(Id(HUMAN)));
    aid.m_Words[0] = 999999; // nobody the client knows
    AIAcknowledgeAid(ai, aid);
    // A giver that cannot be found leaves no record.
    EXPECT_EQ(ai.GetAidRecords().size(), 2u);
}

// Both players change their relation on turn 10. On turn 22 that is 12 turns ago, too recent for
// the human; on turn 30 it is exactly 20 and the trust is back.
TEST_F(AIDiplomacyGame, HumansAreTrustedTwentyTurnsAfterAChange)
{
    AIPlayerContext& ai = Context(VARU);
    Client(VARU).SetCurrentTurn(10);
    AIRecordRelationChange(ai, 0, 1, Player(VARU, HUMAN));
    AIRecordRelationChange(ai, 0, 1, Player(VARU, RORU));
    Client(VARU).SetCurrentTurn(22);
    EXPECT_FALSE(AICanTrust(ai, Player(VARU, HUMAN)));
    EXPECT_FALSE(AICanProposeRelation(ai, 1, Player(VARU, HUMAN)));
    // The same change on the same turn does not hold back a computer player, so the waiting time
    // applies to humans.
    EXPECT_TRUE(AICanProposeRelation(ai, 1, Player(VARU, RORU))) << "a computer player";
    Client(VARU).SetCurrentTurn(30);
    EXPECT_TRUE(AICanTrust(ai, Player(VARU, HUMAN)));
    // Tried with the Roru, which was acceptable above, so that the switch is the only reason left
    // for a refusal.
    Client(VARU).m_bEnAl = false;
    EXPECT_FALSE(AICanProposeRelation(ai, 0, Player(VARU, RORU))) << "the diplomacy switch is off";
}

TEST_F(AIDiplomacyGame, ARezidDeclaresHolyWarOnTheHumanThatTookItsLargeSystems)
{
    AIPlayerContext& rezid = Context(REZID);
    std::vector<uint32_t> large;
    // Takes the first four systems, indices 0 to 3. The small one below is index 5, so setting its
    // size does not spoil one of these.
    for (int32_t i = 0; i < Client(REZID).GetSystemCount() && large.size() < 4; ++i) {
        StarSystem* system = Client(REZID).GetStarSystem(i);
        system->m_Size = 6;
        large.push_back(system->GetID());
    }
    StarSystem* small = Client(REZID).GetStarSystem(5);
    small->m_Size = 4;
    const uint32_t human = Player(REZID, HUMAN).GetID();
    OnStack stack(Client(REZID));

    // Two size-6 systems: probability 0.6; small ones and computer conquerors never count.
    int declared = 0;
    for (int run = 0; run < 500; ++run) {
        // The target is cleared for each run; one left over from the run before would be counted
        // as a new declaration.
        rezid.SetHolyWarTarget(0);
        // Each entry is a turn, a system's id and the id of the player that took it. The third is
        // the human's but too small, the fourth is large but taken by a computer player, so two of
        // the four count.
        rezid.EditConqueredSystems() = {{1, large[0], human},
                                        {1, large[1], human},
                                        {1, small->GetID(), human},
                                        {1, large[2], Player(REZID, RORU).GetID()}};
        AIHolyWarStep(rezid);
        declared += rezid.GetHolyWarTarget() == human ? 1 : 0;
    }
    // 500 runs at 0.6 give about 300 declarations with a spread of about 11, so the limits of 250
    // and 350 leave ample room for chance.
    EXPECT_GT(declared, 250);
    EXPECT_LT(declared, 350);

    // Four: certain. The target hears message 9, the other computer players are latched.
    rezid.SetHolyWarTarget(0);
    rezid.EditConqueredSystems().clear();
    for (uint32_t system : large)
        rezid.EditConqueredSystems().push_back({1, system, human});
    // Emptied so that the first chat found below belongs to this declaration and not to one of the
    // 500 runs.
    m_Sent[REZID].clear();
    AIHolyWarStep(rezid);
    EXPECT_EQ(rezid.GetHolyWarTarget(), human);
    ASSERT_FALSE(Chats(REZID).empty());
    EXPECT_EQ(Chats(REZID).front().m_Text, "Z9");
    const std::vector<uint32_t> latch = rezid.GetNonAggressionLatch();
    // In seat order and without the target or the Rezid itself. The list is compared whole, so the
    // declarations of the earlier runs must not have left duplicates in it.
    EXPECT_EQ(latch, (std::vector<uint32_t>{Id(VARU), Id(RORU)}));
    // These hold after some 300 earlier declarations by the same player, so repeated holy wars do
    // not pile the changes up.
    EXPECT_FLOAT_EQ(rezid.GetOwnPlayer()->m_PerformanceModifiers[0], 1.2f);
    EXPECT_FLOAT_EQ(rezid.GetOwnPlayer()->m_ResearchMultiplier, 0.8f);

    // Other species never wage it.
    Context(VARU).EditConqueredSystems() = rezid.GetConqueredSystems();
    AIHolyWarStep(Context(VARU));
    // The Varu has the same four conquests that made the Rezid's choice certain, so its species is
    // what stops it.
    EXPECT_EQ(Context(VARU).GetHolyWarTarget(), 0u);
}

// A scenario's focus makes any AI take the player that took most of its
// systems as its enemy, without a toss; a suppressed AI picks none at all.
TEST_F(AIDiplomacyGame, AFocusedAIPicksItsMostFrequentConquerorAndASuppressedOneNobody)
{
    AIPlayerContext& varu = Context(VARU);
    const uint32_t human = Player(VARU, HUMAN).GetID();
    const uint32_t roru = Player(VARU, RORU).GetID();
    const uint32_t a = Client(VARU).GetStarSystem(0)->GetID(), b = Client(VARU).GetStarSystem(1)->GetID(),
                   c = Client(VARU).GetStarSystem(2)->GetID();
    OnStack stack(Client(VARU));
    // The Roru comes first in the list but has one system to the human's two, so taking the first
    // entry would fail the test.
    varu.EditConqueredSystems() = {{1, a, roru}, {1, b, human}, {2, c, human}};
    varu.SetFocusedEnemy(true);
    // A single call is enough: a focused AI makes its choice without drawing a chance.
    AIHolyWarStep(varu);
    EXPECT_EQ(varu.GetHolyWarTarget(), human);

    // Suppressed: no choice, focused or not.
    AIPlayerContext& rezid = Context(REZID);
    rezid.EditConqueredSystems() = varu.GetConqueredSystems();
    // Tried on a Rezid, a species that can declare a holy war without a focus, so the suppression
    // has to stop both ways of choosing.
    rezid.SetEnemyChoiceSuppressed(true);
    for (bool focused : {false, true}) {
        rezid.SetFocusedEnemy(focused);
        AIHolyWarStep(rezid);
        EXPECT_EQ(rezid.GetHolyWarTarget(), 0u) << focused;
    }
}

// Without colonies the answer is certain, so no draws have to be counted. Policy and control kind
// are then shown to stop it even in that state.
TEST_F(AIDiplomacyGame, TheSurvivalOutlookGivesUpWithoutColonies)
{
    AIPlayerContext& ai = Context(VARU);
    StrategyPlayer& own = *ai.GetOwnPlayer();
    OnStack stack(Client(VARU));
    EXPECT_FALSE(AIReportSurvivalOutlook(ai)) << "two colonies on turn 1";
    for (int32_t i = 0; i < Client(VARU).GetSystemCount(); ++i)
        if (Client(VARU).GetStarSystem(i)->GetOwner() == &own)
            Client(VARU).GetStarSystem(i)->m_pOwner = nullptr;
    EXPECT_TRUE(AIReportSurvivalOutlook(ai));
    own.m_Policy = 1;
    EXPECT_FALSE(AIReportSurvivalOutlook(ai)) << "policy 1";
    // Moved off policy 1 first, so that the control kind alone explains the last refusal.
    own.m_Policy = 2;
    own.m_bRebelAI = true;
    EXPECT_FALSE(AIReportSurvivalOutlook(ai)) << "control kind 0";
}

// A player surrenders to a partner it has met: an ally or a pact partner is
// never at war with it, so the war mask would leave nobody to surrender to.
TEST_F(AIDiplomacyGame, SurrenderCandidatesAreTheTreatyPartnersStillInTheGame)
{
    AIPlayerContext& ai = Context(VARU);
    StrategyPlayer& own = *ai.GetOwnPlayer();
    own.m_Team.m_AllianceMask |= Player(VARU, RORU).GetPlayerBit();
    own.m_Team.m_NonAggressionMask |= Player(VARU, REZID).GetPlayerBit();
    std::vector<StrategyPlayer*> candidates;
    AISurrenderCandidates(ai, candidates);
    // The candidates come in seat order, the Rezid before the Roru, although the alliance was set
    // first.
    EXPECT_EQ(candidates, (std::vector<StrategyPlayer*>{&Player(VARU, REZID), &Player(VARU, RORU)}))
        << "of another species, both treaty partners";

    Player(VARU, RORU).m_bEliminated = true;
    // The same vector is passed again and must be refilled, not added to, or the two old
    // candidates would still be in it.
    AISurrenderCandidates(ai, candidates);
    EXPECT_EQ(candidates, std::vector<StrategyPlayer*>{&Player(VARU, REZID)}) << "the eliminated ally is out";

    // Leaves the AI knowing itself only. The pact with the Rezid still stands, so it is the
    // discovery that removes the last candidate.
    own.m_DiscoveredMask = own.GetPlayerBit();
    AISurrenderCandidates(ai, candidates);
    EXPECT_TRUE(candidates.empty()) << "nobody met";
}

// The machine's server as the client's host: the statistics history.
class StatsHost : public IClientHost {
public:
    explicit StatsHost(StrategyServer& server) : m_Server(server) {}
    // A const method can hand out a changeable server because the member is a reference, and
    // constness does not reach through it.
    StrategyServer* GetMachineServer() const override { return &m_Server; }
    StrategyServer& m_Server;
};

// The survival rule with a real history behind it: the projection reads the server's statistics
// through the client's host, so the host is set before anything is estimated.
TEST_F(AIDiplomacyGame, TheProjectionStartsOnTurnFifty)
{
    StatsHost host(*m_pServer);
    Client(VARU).SetHost(&host);
    // One colony fewer each turn: 2 left on turn 50, the last gone 4 turns later.
    for (int32_t turn = 1; turn <= 50; ++turn) {
        PlayerStats stats;
        stats.m_Turn = static_cast<uint16_t>(turn);
        // 51 colonies on turn 1, 2 on turn 50 and none on turn 52.
        stats.m_Colonies = static_cast<uint16_t>(52 - turn);
        m_pServer->GetStatsHistory().Add(Client(VARU).GetLocalPlayerIndex(), turn, &stats);
    }
    AIPlayerContext& ai = Context(VARU);
    OnStack stack(Client(VARU));
    int32_t death = 0;
    Client(VARU).SetCurrentTurn(50);
    ASSERT_TRUE(AIEstimateDeathTurn(ai, death));
    // As in the test without a game, the short line ends on turn 52 and the long one two turns
    // later: 0.3 x 52 + 0.7 x 54 = 53.4, counted as turn 54.
    EXPECT_EQ(death, 54);
    // Puts the client on the given turn and counts how many of 400 draws give up.
    auto surrenders = [&](int32_t turn) {
        Client(VARU).SetCurrentTurn(turn);
        int count = 0;
        for (int i = 0; i < 400; ++i)
            count += AIReportSurvivalOutlook(ai) ? 1 : 0;
        return count;
    };
    EXPECT_EQ(surrenders(49), 0) << "no projection before turn 50";
    const int atFifty = surrenders(50);
    // 4 turns are left, so about 100 of 400 draws succeed, with a spread of about 9. The limits of
    // 60 and 140 lie more than four times that away.
    EXPECT_GT(atFifty, 60) << "a chance of 1/4";
    EXPECT_LT(atFifty, 140);
    // The host is a local object, so the client has to let go of it before the test ends.
    Client(VARU).SetHost(nullptr);
}

TEST_F(AIDiplomacyGame, MoneyRequestsDependOnAttitudeAndSavings)
{
    AIPlayerContext& ai = Context(VARU);
    StrategyPlayer& own = *ai.GetOwnPlayer();
    const int32_t human = static_cast<int32_t>(Id(HUMAN));
    // Sends the AI one request from the human. The sender is given as a seat index and the target
    // player as an id. Class 2 addresses the AI alone and class 0 everybody.
    auto request = [&](int32_t kind, uint8_t recipientClass) {
        std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
        message->m_Sender = static_cast<uint8_t>(Player(VARU, HUMAN).GetPlayerIndex());
        message->m_RecipientClass = recipientClass;
        message->m_TargetPlayer = Id(RORU);
        OnStack stack(Client(VARU));
        AIReplyToMessage(ai, *message);
    };
    SetEffective(VARU, HUMAN, 1500.0);
    // One below the 1000000 that the second request shows to be enough, so the pair pins the limit
    // down. The attitude is the same both times.
    own.SetSavings(999999);
    request(11, 2);
    EXPECT_EQ(Chats(VARU).back().m_Text, "V33 Player Human");
    // A refusal must not leave a gift among the orders.
    EXPECT_TRUE(Client(VARU).GetOrders().m_GiveSavings.empty());
    own.SetSavings(1000000);
    request(11, 2);
    EXPECT_EQ(Chats(VARU).back().m_Text, "V32 Player Human");
    EXPECT_EQ(Chats(VARU).back().m_To, human);
    ASSERT_EQ(Client(VARU).GetOrders().m_GiveSavings.size(), 1u);
    EXPECT_EQ(Client(VARU).GetOrders().m_GiveSavings.front().m_Amount, 500000);
    // A computer player's regard is left alone; a human-run AI's drops.
    EXPECT_EQ(*ai.FindAttitude(Id(HUMAN)), 1000.0f);
    // The entry is still the 1000 that SetEffective stored. Now that the AI's player counts as
    // human-run, one more request costs 50.
    own.m_bComputerControlled = false;
    request(11, 2);
    EXPECT_EQ(*ai.FindAttitude(Id(HUMAN)), 950.0f);

    // A broadcast sever-alliance request gets no answer; one to the AI alone does.
    const size_t before = m_Sent[VARU].size();
    request(10, 0);
    // Compares all messages and not just chats, so any kind of answer to the broadcast would be
    // noticed.
    EXPECT_EQ(m_Sent[VARU].size(), before);
    request(10, 2);
    // The text names the player the request is about, not the one that sent it.
    EXPECT_EQ(Chats(VARU).back().m_Text, "V39 Player Roru");
    // An attack request on an unowned system is not understood.
    std::unique_ptr<CommMessage> attack = CreateCommMessage(7);
    attack->m_Sender = static_cast<uint8_t>(Player(VARU, HUMAN).GetPlayerIndex());
    StarSystem* free = nullptr;
    // Stops at the first system without an owner. The assertion below covers a map that has none.
    for (int32_t i = 0; i < Client(VARU).GetSystemCount() && !free; ++i)
        if (!Client(VARU).GetStarSystem(i)->GetOwner())
            free = Client(VARU).GetStarSystem(i);
    ASSERT_NE(free, nullptr);
    attack->m_TargetSystem = free->GetID();
    {
        OnStack stack(Client(VARU));
        AIReplyToMessage(ai, *attack);
    }
    EXPECT_EQ(Chats(VARU).back().m_Text, "V31 " + free->m_Name);
}

// Two AIs through the real negotiator: the Varu's latch proposes a pact on
// its Prepare Turn, the Roru's AI hears the proposal as a client event and
// answers it when its own next turn starts, and the host concludes the pact.
TEST_F(AIDiplomacyGame, TwoAIsMakeAPactThroughTheNegotiator)
{
    // Stands in for the network from host to client: the negotiator names a player id, and the
    // message reaches that player's client as an event. Messages of other types are dropped.
    m_pAlliances = std::make_unique<Alliances>(*m_pServer, [this](uint32_t playerId, NetMessage& message) {
        for (auto& client : m_Clients) {
            if (client->GetPlayerId() != playerId)
                continue;
            const AllianceNoticeEventRecord record(&message);
            if (dynamic_cast<const SNMAllianceNotify*>(&message))
                client->HandleEvent(SEAllianceNotify, &record);
            else if (dynamic_cast<const SNMAllianceInviteProgress*>(&message))
                client->HandleEvent(SEAllianceInviteProgress, &record);
        }
    });
    // Each AI is latched on the other. The Varu's latch makes it propose and the Roru's makes it
    // accept, so neither needs a lucky draw.
    Context(VARU).SetNonAggressionLatch(Id(RORU));
    Context(RORU).SetNonAggressionLatch(Id(VARU));
    Client(VARU).GetLocalPlayer()->m_Policy = 0; // the latch only
    const ValueEventRecord none;
    // Plays the queued calls, including those added while it runs. The limit of 20 keeps two sides
    // that go on answering each other from looping without end.
    auto deliver = [this] {
        for (int n = 0; n < 20 && !m_ToHost.empty(); ++n) {
            // Copied out and removed before the call, since the call may add to m_ToHost and move
            // its storage.
            const std::function<void()> next = m_ToHost.front();
            m_ToHost.erase(m_ToHost.begin());
            next();
        }
    };
    Context(VARU).OnClientEvent(SEAITurn, &none);
    deliver();
    EXPECT_FALSE(SentKind(RORU, "reply")) << "a proposal waits for the next turn";
    EXPECT_EQ(Context(RORU).GetEventMedium().GetInbox().GetCount(), 1u);
    // The proposal sits in the Roru's inbox until its turn starts, so the turn number is moved on
    // before the event is raised.
    Client(RORU).SetCurrentTurn(Client(RORU).GetCurrentTurn() + 1);
    Context(RORU).OnClientEvent(SETurnStart, &none);
    // The second delivery carries the Roru's reply to the host; without it the pact would not be
    // concluded.
    deliver();

    EXPECT_TRUE(SentKind(VARU, "invite"));
    ASSERT_FALSE(Chats(VARU).empty());
    EXPECT_EQ(Chats(VARU).front().m_Text, "V5");
    EXPECT_TRUE(SentKind(RORU, "reply")) << "the Roru answered the proposal";
    ASSERT_FALSE(Chats(RORU).empty());
    EXPECT_EQ(Chats(RORU).front().m_Text, "O1");
    EXPECT_TRUE(Context(RORU).GetNonAggressionLatch().empty());
    const AllianceState* varu = m_pAlliances->GetState(Id(VARU));
    ASSERT_NE(varu, nullptr);
    // Read from the negotiator's own state, which shows that the host concluded the pact and not
    // just that messages went back and forth.
    EXPECT_NE(varu->m_NonAggressionMask & Player(VARU, RORU).GetPlayerBit(), 0u) << "the pact stands";
}

// The AI's first Prepare Turn comes after the server's first turn: its
// attitude list starts from the species' opening values, not from 0, and a
// Roru that likes its neighbours offers them pacts within a few turns.
TEST_F(AIDiplomacyGame, TheFirstPrepareTurnStartsFromTheOpeningAttitudesAndOffersPacts)
{
    AIPlayerContext& ai = Context(RORU);
    // Emptied so that the step itself has to supply the opening values. On turn 2 the table gives
    // 0 for a player without a treaty, so entries near 800 show that the turn 1 values were used.
    ai.EditAttitudes().clear();
    Client(RORU).SetCurrentTurn(2);
    {
        OnStack stack(Client(RORU));
        AIDiplomacyStep(ai);
    }
    for (int32_t other : {HUMAN, VARU, REZID}) {
        const float* entry = ai.FindAttitude(Player(RORU, other).GetID());
        ASSERT_NE(entry, nullptr) << other;
        // The opening 800, moved at most by this turn's terms.
        EXPECT_GT(*entry, 600.0f) << other;
    }
    // The AI holds no attitude toward itself.
    EXPECT_EQ(ai.FindAttitude(Client(RORU).GetLocalPlayer()->GetID()), nullptr);

    bool offered = false;
    // Offers depend on chance, so the AI gets up to 37 turns to make one, and the loop ends at the
    // first. An invite with value 1 is a pact.
    for (int32_t turn = 3; turn < 40 && !offered; ++turn) {
        Client(RORU).SetCurrentTurn(turn);
        OnStack stack(Client(RORU));
        AIDiplomacyStep(ai);
        for (const Sent& sent : m_Sent[RORU])
            offered = offered || (sent.m_Kind == "invite" && sent.m_Value == 1);
    }
    EXPECT_TRUE(offered) << "a pact was offered";
}

// Players that have met and have no treaty are at war, and only they may be
// attacked or surrendered to; a pact ends the war, and nobody is at war with
// a player it has never met or with an eliminated one.
TEST_F(AIDiplomacyGame, TheServerKeepsWhoIsAtWarWithWhom)
{
    // These are the server's own players, not the clients' copies the other tests work on.
    StrategyPlayer* human = m_pServer->GetPlayerAt(HUMAN);
    StrategyPlayer* varu = m_pServer->GetPlayerAt(VARU);
    StrategyPlayer* rezid = m_pServer->GetPlayerAt(REZID);
    StrategyPlayer* roru = m_pServer->GetPlayerAt(RORU);
    for (StrategyPlayer* player : {human, varu, rezid, roru})
        player->m_DiscoveredMask = player->GetPlayerBit();
    // Marked on the Varu's side only, to show that one side having met the other puts both at war.
    // The pact below is set on both sides.
    varu->MarkDiscovered(roru);
    human->MarkDiscovered(rezid);
    rezid->MarkDiscovered(roru);
    rezid->m_Team.m_NonAggressionMask |= roru->GetPlayerBit();
    roru->m_Team.m_NonAggressionMask |= rezid->GetPlayerBit();
    // The war masks are worked out here from the discoveries, treaties and eliminations. A change
    // to any of them does not show in IsAtWarWith until this has run again.
    m_pServer->CheckDefeats();

    EXPECT_TRUE(varu->IsAtWarWith(roru));
    EXPECT_TRUE(roru->IsAtWarWith(varu)) << "met from one side is enough";
    EXPECT_TRUE(roru->CanAttack(varu));
    EXPECT_TRUE(rezid->IsAtWarWith(human));
    EXPECT_FALSE(rezid->IsAtWarWith(roru)) << "a pact";
    EXPECT_FALSE(rezid->CanAttack(roru));
    EXPECT_FALSE(varu->IsAtWarWith(human)) << "never met";
    // A player knows itself and has no treaty with itself, so it has to be left out explicitly.
    EXPECT_FALSE(varu->IsAtWarWith(varu));

    roru->m_bEliminated = true;
    m_pServer->CheckDefeats();
    EXPECT_FALSE(varu->IsAtWarWith(roru));
    // The eliminated player's own mask is emptied too, not just its bit in the masks of the
    // others.
    EXPECT_EQ(roru->m_WarMask, 0u);
}

} // namespace

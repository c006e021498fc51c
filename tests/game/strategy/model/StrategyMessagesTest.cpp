/*
 * Checks the strategy messages at three levels: the shared registry and its fixed wire order, the
 * bytes each body writes and reads, and the values the messages compute for their users. The
 * registry tests first run the one-time registration, then send filled messages out through the
 * wire layer and back in. Other tests save and load bodies directly through a BitStream, so they
 * see sizes and cut input without the wire layer's handling. The last two tests cover the game's
 * time limits, both as saved state and as the lines shown when a limit changes. The registry and
 * the string table are shared by the whole process, so tests prepare the one they need before
 * using it.
 */
#include "game/strategy/model/StrategyMessages.h"

#include "ModelTestSupport.h"

#include "engine/core/StringTable.h"
#include "engine/core/TextFileStream.h"
#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/WireFuzz.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/DiplomacyMessages.h"
#include "game/strategy/model/GameTimerState.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/SlotMessages.h"
#include "game/strategy/model/TurnControlMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include "engine/core/FileSystem.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The game's start-up order: the strategy family offers its classes, then the
// whole wire order registers. Once per process.
void RegisterGameMessages()
{
    // A function-local static runs its initialiser on the first call only, so each registry test
    // can call this without caring which test ran before. A failed offer is reported in whichever
    // test happens to call first.
    static const bool s_Done = [] {
        EXPECT_TRUE(OfferStrategyMessages());
        RegisterAllMessages();
        return true;
    }();
    (void)s_Done;
}

// Gives the body alone, without the type that WriteNetMessage adds. The tests compare messages
// through these bytes, so a field that Save leaves out cannot be noticed here. The length is
// passed explicitly because bodies contain zero bytes, which would otherwise end the string early.
std::string SaveBytes(NetMessage& message)
{
    BitStream stream;
    message.Save(stream);
    return std::string(reinterpret_cast<const char*>(stream.GetData()),
                       static_cast<size_t>(stream.GetSize()));
}

// Takes the serialisable base rather than NetMessage so that plain records such as TurnPhaseInfo
// can be measured too. The result is in bytes.
int32_t BodySize(ISerializable& record)
{
    BitStream stream;
    record.Save(stream);
    return stream.GetSize();
}

// A message of each class built so far, with values other than its defaults.
std::vector<std::function<std::unique_ptr<NetMessage>()>> FilledMessages()
{
    // std::function needs a copyable callable, and a lambda that captured the unique_ptr itself
    // could not be copied. The shared holder also keeps the record alive as long as its factory
    // exists, which matters because an SNMCommMessage made from a raw pointer only borrows the
    // record.
    auto comm = std::make_shared<std::unique_ptr<CommMessage>>(CreateCommMessage(2));
    (*comm)->m_CommId = 0x31;
    (*comm)->m_Sender = 1;
    (*comm)->m_RecipientMask = 0x6;
    (*comm)->m_TargetPlayer = 0x52;
    // Factories rather than finished messages let each caller make its own fresh set. A class
    // added here also raises the count expected by the registry round trip, and any class with a
    // body needs at least one value that differs from its default.
    return {
        [] {
            auto m = std::make_unique<SNMSlotSetForcedSpecies>();
            m->m_ForcedSpecies = 3;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMSlotSetState>();
            m->m_Slot = 2;
            m->m_Occupant = 7;
            m->m_State = 4;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMSlotRemoveClient>();
            m->m_ClientId = 9;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMSlotMoveClient>();
            m->m_ClientId = 9;
            m->m_From = 1;
            m->m_To = 3;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMSlotReqPW>();
            m->m_TimeLimit = 180.0f;
            m->m_Attempts = 3;
            return m;
        },
        [] { return std::make_unique<SNMSlotCancelPWReq>(); },
        [] { return std::make_unique<SNMSlotPWAccepted>(); },
        [] {
            auto m = std::make_unique<SNMSlotPWRejected>();
            m->m_AttemptsLeft = 2;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMJoinReply>();
            m->m_Result = SNMJoinReply::kRefused;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMSetPlayerStatus>();
            m->m_PlayerId = 0x41;
            m->m_Status = 3;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMMakePlayerAI>();
            m->m_PlayerId = 0x41;
            m->m_bComputerControl = false;
            return m;
        },
        [comm] { return std::make_unique<SNMCommMessage>(comm->get()); },
        [] {
            auto m = std::make_unique<SNMRemoveCommMessage>();
            m->m_PlayerId = 0x41;
            m->m_CommId = 0x51;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMCombatTimeRemaining>();
            m->m_Encounter = 2;
            m->m_TimeLeft = 61.5f;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMDoEncounterQuery>();
            m->m_PlayerId = 0x41;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMKillAI>();
            m->m_PlayerId = 0x41;
            return m;
        },
        [] { return std::make_unique<SNMResumePlaying>(); },
        [] { return std::make_unique<SNMResumePlayingReceived>(); },
        [] {
            auto m = std::make_unique<SNMAllianceInvite>();
            m->m_InviterId = 0x41;
            m->m_InviteeId = 0x51;
            m->m_Kind = 2;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMAllianceReply>();
            m->m_ResponderId = 0x51;
            m->m_InvitationId = 4;
            m->m_Answer = 2;
            m->m_bConfirmed = true;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMAllianceNotify>();
            m->m_RecipientId = 0x41;
            m->m_Kind = 5;
            m->m_OtherId = 0x51;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMLeaveAlliance>();
            m->m_PlayerId = 0x41;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMLeaveNonAggression>();
            m->m_PlayerId = 0x41;
            m->m_OtherId = 0x51;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMCancelAllianceInvite>();
            m->m_InviterId = 0x41;
            m->m_InviteeId = 0x51;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMUpdateAlliances>();
            m->m_PlayerId = 0x41;
            m->m_Entry.m_AllianceId = 3;
            m->m_Entry.m_AllianceWord = 0x12;
            m->m_Entry.m_NonAggressionMask = 0x8;
            return m;
        },
        [] { return std::make_unique<SNMRequestRandomEncounter>(); },
        [] {
            auto m = std::make_unique<SNMSetAIPolicy>();
            m->m_PlayerId = 0x41;
            m->m_Policy = 1;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMSetTimers>();
            m->m_Timers.m_StrategyTurnLimit = 300.0f;
            m->m_Timers.m_QueryExtraTime = 5.0f;
            return m;
        },
        [] {
            auto m = std::make_unique<SNMTurnInfo>();
            // Choosing the strategy phase makes the body carry its time and two counts as well; a
            // default TurnPhaseInfo would write the phase alone and leave those fields untested.
            m->m_Info.SetStrategyPhase(95.0f, 2, 5);
            return m;
        },
    };
}

// Sends each filled message through WriteNetMessage and ReadNetMessage, so the reader has to find
// the class from the stream alone. Equality is then judged by type object and by saved bytes.
TEST(StrategyMessages, EachMessageReadsBackAsItsOwnClassThroughTheRegistry)
{
    RegisterGameMessages();
    const NetMessageRegistry& registry = NetMessageRegistry::Global();
    int32_t built = 0;
    for (const auto& make : FilledMessages()) {
        std::unique_ptr<NetMessage> message = make();
        const NetMessageType& type = message->GetType();
        // Ties the class's own id and name to the wire order: the name listed at that id has to be
        // the name the class gives itself.
        EXPECT_STREQ(GetWireMessageName(type.m_TypeID), type.m_pName) << "its place in the wire order";
        // Compares addresses, so the registry must hold the class's own static type object and not
        // a copy. The check on the message read back relies on the same identity.
        EXPECT_EQ(registry.FindType(type.m_TypeID), &type);
        EXPECT_FALSE(IsPlaceholderMessage(type.m_TypeID)) << type.m_pName;

        BitStream out;
        ASSERT_TRUE(WriteNetMessage(out, *message));
        BitStream in(out.GetData(), out.GetSize());
        NetMessagePtr read = ReadNetMessage(in);
        // This has to stop the test, because the next checks dereference the message.
        ASSERT_NE(read, nullptr) << type.m_pName;
        EXPECT_EQ(&read->GetType(), &type) << type.m_pName;
        EXPECT_EQ(SaveBytes(*read), SaveBytes(*message)) << type.m_pName;
        // Leftover bytes would mean that Load consumed less than Save wrote, even if the fields
        // that were read look right.
        EXPECT_EQ(in.GetRemaining(), 0) << type.m_pName;
        // Messages without a body have nothing that could differ from a default, so they skip this
        // check. For the others one changed field is enough to pass; it does not prove that every
        // field was filled. The object from CreateMessage is wrapped so that it is freed at the
        // end of the statement.
        if (!SaveBytes(*message).empty()) {
            EXPECT_NE(SaveBytes(*message), SaveBytes(*NetMessagePtr(registry.CreateMessage(type.m_TypeID))))
                << type.m_pName << " was filled with its defaults";
        }
        ++built;
    }
    // Must equal the number of factories in FilledMessages, so dropping one from the list does not
    // pass unnoticed.
    EXPECT_EQ(built, 29);
    // The ids are written as plain numbers because they travel on the wire: if a class moved, the
    // two ends would disagree about what a number stands for.
    EXPECT_EQ(SNMTurnInfo::s_Type.m_TypeID, 86);
    EXPECT_EQ(SNMSlotSetForcedSpecies::s_Type.m_TypeID, 31);
    EXPECT_EQ(SNMCommMessage::s_Type.m_TypeID, 57);
    EXPECT_EQ(SNMSetTimers::s_Type.m_TypeID, 85);
    EXPECT_EQ(NMLoad::s_Type.m_TypeID, 88);
    EXPECT_STREQ(registry.FindType(71)->m_pName, "SNMTransferProgress");
}

// The game's registry: the whole wire order and nothing else. Combat commands
// and battle messages keep their places until their classes exist.
TEST(StrategyMessages, TheRegistryHoldsTheWholeWireOrder)
{
    RegisterGameMessages();
    const NetMessageRegistry& registry = NetMessageRegistry::Global();
    EXPECT_EQ(registry.GetCount(), kWireMessageCount);
    EXPECT_EQ(kWireMessageCount, 105);
    // Ids run from 0 to 104, so 105 is the first one past the end, and looking it up gives null.
    EXPECT_EQ(registry.FindType(105), nullptr);
    for (int32_t id = 0; id < kWireMessageCount; ++id) {
        const NetMessageType* type = registry.FindType(id);
        // Stops at the first gap, since the lines below read through the pointer.
        ASSERT_NE(type, nullptr) << id;
        EXPECT_EQ(type->m_TypeID, id);
        EXPECT_STREQ(type->m_pName, GetWireMessageName(id));
        // Every strategy message is built; the combat families are not yet.
        EXPECT_EQ(IsPlaceholderMessage(id), id < 30 || id == 104) << type->m_pName;
    }
    // The loop above compares the registry with the wire name table, and both would shift together
    // if a name were inserted. These literal ids catch such a shift.
    EXPECT_EQ(SNMSlotInit::s_Type.m_TypeID, 30);
    EXPECT_EQ(SNMRefreshSlots::s_Type.m_TypeID, 43);
    EXPECT_EQ(SNMJoin::s_Type.m_TypeID, 44);
    EXPECT_EQ(SNMEndTurn::s_Type.m_TypeID, 68);
    EXPECT_EQ(SNMTransferProgress::s_Type.m_TypeID, 71);
    EXPECT_EQ(SNMGenericEvent::s_Type.m_TypeID, 87);
    EXPECT_STREQ(registry.FindType(0)->m_pName, "CombatCommandSetPlayerAI");
    EXPECT_STREQ(registry.FindType(29)->m_pName, "CNMClientNotResponding");
    // A placeholder has a type entry, so FindType succeeds for it, but asking for an object gives
    // null. Callers of CreateMessage have to allow for that.
    EXPECT_EQ(registry.CreateMessage(22), nullptr) << "a placeholder is never created";
}

// A strategy message whose body ends early is broken: the wire layer drops it
// with a log line instead of handing on defaults.
TEST(StrategyMessages, AShortBodyIsDroppedNotDefaulted)
{
    RegisterGameMessages();
    SNMSlotSetData data;
    data.m_Slot = 2;
    data.m_Name = "Vess";
    BitStream out;
    ASSERT_TRUE(WriteNetMessage(out, data));
    // Only the last two bytes are missing, so the reader still recognises the class and can name
    // it in the log. The loss shows up inside the body.
    BitStream cut(out.GetData(), out.GetSize() - 2);
    // The capture has to exist before the read, or the log line would be gone by the time it is
    // looked for.
    modeltest::LogCapture log;
    EXPECT_EQ(ReadNetMessage(cut), nullptr);
    EXPECT_NE(log.Err().find("ReadNetMessage: SNMSlotSetData is truncated, dropped.\n"), std::string::npos)
        << log.Err();
}

// Also fixes the range: percentages outside 0 to 100 come back clamped, so -3 is read as 0 and 120
// as 100. Five slots take 4 + 5 * 4 = 24 bytes.
TEST(StrategyMessages, TransferProgressIsOneBytePerSlot)
{
    SNMTransferProgress progress;
    progress.m_Percent = {0, 55, 100, -3, 120};
    BitStream out;
    progress.Save(out);
    EXPECT_EQ(out.GetSize(), 4 + 5 * 4) << "the count, then each byte as the stream's integer";
    BitStream in(out.GetData(), out.GetSize());
    SNMTransferProgress read;
    read.Load(in);
    // GetPercent answers 0 for a slot past the list, so a list that came back too short could pass
    // for real zeros. The size is therefore checked first.
    ASSERT_EQ(read.m_Percent.size(), 5u);
    const int32_t expected[] = {0, 55, 100, 0, 100};
    for (int32_t slot = 0; slot < 5; ++slot)
        EXPECT_EQ(read.GetPercent(slot), expected[slot]) << slot;
    EXPECT_EQ(read.GetPercent(5), 0) << "past the list";
    EXPECT_EQ(read.GetPercent(-1), 0);
}

// Empty bodies write nothing; the records keep their defaults from a cut body.
TEST(StrategyMessages, DefaultsAndShortBodies)
{
    SNMSlotReqPW request;
    EXPECT_EQ(request.m_TimeLimit, FLT_MAX);
    // This is the largest int32_t, so together with the FLT_MAX above, a request whose limits were
    // not filled in restricts nothing in practice.
    EXPECT_EQ(request.m_Attempts, 2147483647);
    SNMSlotCancelPWReq cancel;
    EXPECT_EQ(BodySize(cancel), 0);
    SNMResumePlaying resume;
    EXPECT_EQ(BodySize(resume), 0);
    SNMAllianceReply reply;
    EXPECT_EQ(reply.m_Answer, 1);
    // Three four-byte integers (responder, invitation, answer) and one byte for the confirmed
    // flag: 3 * 4 + 1 = 13.
    EXPECT_EQ(BodySize(reply), 13);
    SNMUpdateAlliances update;
    EXPECT_EQ(update.m_Entry.m_AllianceId, -1);
    // The player id and the three values of the entry, four bytes each.
    EXPECT_EQ(BodySize(update), 16);
    SNMSetAIPolicy policy;
    EXPECT_EQ(policy.m_Policy, 2);

    SNMSlotSetState state;
    state.m_Slot = 4;
    state.m_Occupant = 5;
    state.m_State = 3;
    BitStream out;
    state.Save(out);
    // Four bytes hold exactly the first integer, the slot. This depends on the slot being written
    // first; another order in Save would change which field survives.
    BitStream cut(out.GetData(), 4);
    SNMSlotSetState read;
    {
        // The capture lives in its own block so that it holds back output only while the cut body
        // is loaded.
        modeltest::LogCapture quiet;
        read.Load(cut);
    }
    EXPECT_EQ(read.m_Slot, 4);
    EXPECT_EQ(read.m_Occupant, -1) << "a field past the end keeps its default";
    EXPECT_EQ(read.m_State, -1);
    // Load leaves a half-filled object behind, so the stream's failure flag is what tells a caller
    // that the values are incomplete.
    EXPECT_TRUE(cut.HasFailed());

    // A reply whose result was never set must not look like an acceptance, so the default has to
    // be something other than 0.
    EXPECT_TRUE(SNMJoinReply().m_Result != 0) << "only an accepted join reads 0";
    SNMJoinReply accepted;
    accepted.m_Result = SNMJoinReply::kAccepted;
    EXPECT_TRUE(accepted.IsAccepted());
}

// The phase decides which fields follow it. Strategy adds a time and two counts (4 + 12 = 16
// bytes), combat adds a time and three counts (4 + 16 = 20), and query adds nothing.
TEST(StrategyMessages, TurnPhaseInfoWritesThePhaseFields)
{
    TurnPhaseInfo info;
    EXPECT_EQ(info.m_StrategyTime, FLT_MAX);
    EXPECT_EQ(BodySize(info), 4);
    info.m_Phase = TurnPhaseInfo::PHASE_QUERY;
    EXPECT_EQ(BodySize(info), 4);
    info.SetStrategyPhase(12.0f, 1, 3);
    EXPECT_EQ(BodySize(info), 16);
    info.SetCombatPhase({}, 240.0f, 2, 3);
    EXPECT_EQ(BodySize(info), 20);
    // A phase that the record does not know writes its number and nothing more, so a reader is not
    // left with fields it cannot place.
    info.m_Phase = 9;
    EXPECT_EQ(BodySize(info), 4);

    SNMTurnInfo message;
    // One client is in the first of its two battles with 30 seconds left. That leaves one full
    // battle after it, so the estimate is 100 + 30 = 130, and one client counts as being in
    // battle.
    message.m_Info.SetCombatPhase({{2, true, 30.0f}}, 100.0f, 2, 4);
    BitStream out;
    message.Save(out);
    EXPECT_EQ(out.GetSize(), 20);
    SNMTurnInfo read;
    BitStream in(out.GetData(), out.GetSize());
    read.Load(in);
    EXPECT_EQ(read.m_Info.m_Phase, 3);
    EXPECT_FLOAT_EQ(read.m_Info.m_CombatTime, 130.0f);
    EXPECT_EQ(read.m_Info.m_BattlesLeft, 2);
    EXPECT_EQ(read.m_Info.m_BattlesTotal, 4);
    EXPECT_EQ(read.m_Info.m_ClientsInBattle, 1);
    EXPECT_EQ(read.m_Info.m_StrategyTime, FLT_MAX) << "phase 1's fields are not carried";
}

// A client in battle needs its remaining battles after the current one at the full limit, plus the
// time left in the current one. A waiting client needs all of its battles at the full limit. The
// estimate is the largest of these, and 0 when there are no clients.
TEST(StrategyMessages, CombatEstimateTakesTheClientThatFinishesLast)
{
    // In the case with several clients, the three need 80, 2 * 60 = 120 and 10 seconds, so 120 is
    // expected; a sum would give 210. In the case without a limit, multiplying FLT_MAX by 3 would
    // overflow to infinity, which the exact comparison rejects.
    struct Case {
        std::vector<ClientBattleLoad> clients;
        float limit;
        float expected;
    } cases[] = {
        {{}, 240.0f, 0.0f},
        // Fighting its first of three: two more full battles plus the time left.
        {{{3, true, 50.0f}}, 100.0f, 250.0f},
        // Waiting for two battles: both in full.
        {{{2, false, 0.0f}}, 100.0f, 200.0f},
        // The largest client counts.
        {{{1, true, 80.0f}, {2, false, 0.0f}, {1, true, 10.0f}}, 60.0f, 120.0f},
        // A stale report of time left below zero adds nothing.
        {{{1, true, -5.0f}}, 60.0f, 0.0f},
        // Battles without a time limit: no limit, not infinity.
        {{{3, false, 0.0f}}, FLT_MAX, FLT_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TurnPhaseInfo::EstimateCombatTime(c.clients, c.limit), c.expected)
            << c.clients.size() << " clients, limit " << c.limit;
}

// Covers the two kinds of ownership: a message built from a pointer leaves the record with the
// sender, while a message that was loaded owns the record it created.
TEST(StrategyMessages, CommMessageOwnsWhatItLoaded)
{
    SNMCommMessage none;
    EXPECT_EQ(none.GetKind(), 28);
    EXPECT_EQ(BodySize(none), 4) << "kind 28 carries no record";

    std::unique_ptr<CommMessage> comm = CreateCommMessage(7);
    comm->m_CommId = 0x23;
    comm->m_Sender = 3;
    comm->m_RecipientMask = 0x5;
    comm->m_Expiry = 12;
    comm->m_TargetSystem = 0x91;
    // The message refers to the record without taking it over, so comm has to outlive sent.
    SNMCommMessage sent(comm.get());
    EXPECT_EQ(sent.GetMessage(), comm.get()) << "the sender's record stays the sender's";
    BitStream out;
    sent.Save(out);
    EXPECT_EQ(out.GetSize(), 4 + 7 * 4) << "the kind, then the record";

    SNMCommMessage read;
    BitStream in(out.GetData(), out.GetSize());
    read.Load(in);
    // Kinds can load without a record, so the pointer is checked before it is used.
    ASSERT_NE(read.GetMessage(), nullptr);
    EXPECT_EQ(read.GetKind(), 7);
    EXPECT_EQ(read.GetMessage()->GetId(), 0x23);
    EXPECT_EQ(read.GetMessage()->m_TargetSystem, 0x91u);
    EXPECT_EQ(SaveBytes(read), SaveBytes(sent));

    // A second load replaces the record it held; the sanitizers see a leak or
    // a double delete if ownership slips.
    BitStream again(out.GetData(), out.GetSize());
    read.Load(again);
    ASSERT_NE(read.GetMessage(), nullptr);
    // These bytes hold only the kind that has no record. Loading them has to release the earlier
    // record and leave null, not keep the old one.
    const std::string noneBytes = SaveBytes(none);
    BitStream empty(noneBytes.data(), static_cast<int32_t>(noneBytes.size()));
    read.Load(empty);
    EXPECT_EQ(read.GetMessage(), nullptr);

    // An unknown kind leaves no record and reads no further.
    BitStream unknown;
    // Two integers make eight bytes. The first is read as the kind and rejected; the 99 stands in
    // for a record that must stay unread, which is why four bytes remain at the end.
    unknown.WriteInt(nullptr, 26);
    unknown.WriteInt(nullptr, 99);
    BitStream unknownIn(unknown.GetData(), unknown.GetSize());
    {
        modeltest::LogCapture quiet;
        read.Load(unknownIn);
    }
    EXPECT_EQ(read.GetMessage(), nullptr);
    EXPECT_EQ(unknownIn.GetRemaining(), 4);
}

TEST(StrategyMessages, CombatTimeLeftIsNeverNegativeAndOnlyForTheCurrentEncounter)
{
    SNMCombatTimeRemaining message;
    message.m_Encounter = 2;
    // The limit comes first, then the time already used: 240 - 250 would be -10 and is stored as
    // 0, while 240 - 40 gives 200.
    message.SetTimeLeft(240.0f, 250.0f);
    EXPECT_EQ(message.m_TimeLeft, 0.0f);
    message.SetTimeLeft(240.0f, 40.0f);
    EXPECT_EQ(message.m_TimeLeft, 200.0f);

    float stored = 17.0f;
    // The return value tells whether the report was meant for the given encounter. On false the
    // caller's stored time is left as it was.
    EXPECT_FALSE(message.Apply(3, stored));
    EXPECT_EQ(stored, 17.0f) << "another encounter's report changes nothing";
    EXPECT_TRUE(message.Apply(2, stored));
    EXPECT_EQ(stored, 200.0f);
    // Setting the field directly goes around the clamp in SetTimeLeft, as a value loaded from the
    // wire could. Apply therefore has to clamp for itself.
    message.m_TimeLeft = -3.0f;
    EXPECT_TRUE(message.Apply(2, stored));
    EXPECT_EQ(stored, 0.0f);
}

// Fixes who may send each class. A changed rule would alter which messages are accepted from whom,
// so a change to a class's rule has to be repeated in this table.
TEST(StrategyMessages, SenderRulesOfTheFamily)
{
    struct Case {
        const NetMessageType* type;
        MessageSender sender;
    } cases[] = {
        {&SNMSlotSetForcedSpecies::s_Type, SENDER_HOST_CLIENT},
        {&SNMSlotSetState::s_Type, SENDER_SLOT_OWNER},
        {&SNMSlotSetData::s_Type, SENDER_SLOT_OWNER},
        {&SNMSlotSetPW::s_Type, SENDER_SLOT_OWNER},
        {&SNMSlotRemoveClient::s_Type, SENDER_HOST},
        {&SNMSlotMoveClient::s_Type, SENDER_SLOT_OWNER},
        {&SNMSlotReqPW::s_Type, SENDER_HOST},
        {&SNMJoinReply::s_Type, SENDER_HOST},
        {&SNMTurnInfo::s_Type, SENDER_HOST},
        {&SNMCommMessage::s_Type, SENDER_ANY_CLIENT},
        {&SNMRemoveCommMessage::s_Type, SENDER_PLAYER_OWNER},
        {&SNMAllianceInvite::s_Type, SENDER_PLAYER_OWNER},
        {&SNMAllianceReply::s_Type, SENDER_PLAYER_OWNER},
        {&SNMAllianceNotify::s_Type, SENDER_HOST},
        {&SNMLeaveAlliance::s_Type, SENDER_PLAYER_OWNER},
        {&SNMLeaveNonAggression::s_Type, SENDER_PLAYER_OWNER},
        {&SNMCancelAllianceInvite::s_Type, SENDER_PLAYER_OWNER},
        {&SNMUpdateAlliances::s_Type, SENDER_HOST},
        {&SNMSetPlayerStatus::s_Type, SENDER_HOST},
        {&SNMMakePlayerAI::s_Type, SENDER_HOST},
        {&SNMSetAIPolicy::s_Type, SENDER_PLAYER_OWNER},
        {&SNMSetTimers::s_Type, SENDER_HOST_CLIENT},
        {&SNMResumePlayingReceived::s_Type, SENDER_ANY_CLIENT},
        {&SNMRequestRandomEncounter::s_Type, SENDER_HOST},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.type->m_Sender, c.sender) << c.type->m_pName;

    // Owner-rule messages name the player they act for.
    SNMAllianceReply reply;
    // The acting player sits under a different field name in different classes, so each class has
    // to return the right one itself.
    reply.m_ResponderId = 0x51;
    EXPECT_EQ(reply.GetActingPlayer(), 0x51);
    SNMSetAIPolicy policy;
    policy.m_PlayerId = 0x41;
    EXPECT_EQ(policy.GetActingPlayer(), 0x41);
    SNMLeaveNonAggression leave;
    // This message holds two player ids. The one that counts is the player who leaves, not the
    // other party.
    leave.m_PlayerId = 0x61;
    leave.m_OtherId = 0x41;
    EXPECT_EQ(leave.GetActingPlayer(), 0x61);
}

// Arbitrary bytes as the body of every registered class: what reads whole
// must write what it read.
TEST(StrategyMessages, BodiesReadFromArbitraryBytesSaveWhatTheyRead)
{
    // Registration has to come first, because the bytes are tried against the classes that are
    // registered.
    RegisterGameMessages();
    // Fixed seeds: an empty body, a single byte that is too short for an integer, and twelve bytes
    // that form three small integers.
    std::vector<std::vector<uint8_t>> corpus = {{}, {0x01}, {0x03, 0, 0, 0, 0x41, 0, 0, 0, 9, 0, 0, 0}};
    for (const auto& make : FilledMessages()) {
        std::unique_ptr<NetMessage> message = make();
        std::string body = SaveBytes(*message);
        corpus.emplace_back(body.begin(), body.end());
        // Half of a valid body gives a believable start with an abrupt end. The 13 bytes of
        // SNMAllianceReply become 6, which stops in the middle of the second integer.
        corpus.emplace_back(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(body.size() / 2));
    }
    // Broken bodies are expected to log, so the output is held back for the whole run. The input's
    // size in the failure message is what identifies the entry.
    modeltest::LogCapture quiet;
    for (const auto& input : corpus)
        EXPECT_TRUE(FuzzBitStreamInput(input.data(), input.size())) << input.size() << " bytes";
}

// The limits are written inside a TMRS child, but a file that has them directly at the top level
// must load to the same values. All stream kinds are tried, since each has its own reading and
// writing.
TEST(GameTimerState, ChildAndFlatFormsGiveTheSameLimits)
{
    qvtest::ScopedTempDir dir;
    GameTimerState saved;
    saved.m_Timers.m_StrategyTurnLimit = 300.0f;
    saved.m_Timers.m_CombatLimit = 120.0f;
    saved.m_Timers.m_QueryLimit = 45.0f;
    saved.m_Timers.m_QueryExtraTime = 7.0f;
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        GameTimerState read;
        modeltest::RoundTrip(kind, saved, read);
        EXPECT_EQ(read.m_Timers.m_StrategyTurnLimit, 300.0f) << modeltest::StreamName(kind);
        EXPECT_EQ(read.m_Timers.m_CombatLimit, 120.0f);
        EXPECT_EQ(read.m_Timers.m_QueryLimit, 45.0f);
        EXPECT_EQ(read.m_Timers.m_QueryExtraTime, 7.0f);
    }
    EXPECT_NE(modeltest::SaveText(saved).find("TMRS"), std::string::npos);

    GameTimerState flat;
    // The same four values as above, without the child around them, so both forms can be held to
    // the same numbers.
    modeltest::LoadText(flat, "TXT\nSTL 300\nCTL 120\nQTL 45\nQTLE 7\n");
    EXPECT_EQ(flat.m_Timers.m_StrategyTurnLimit, 300.0f);
    EXPECT_EQ(flat.m_Timers.m_CombatLimit, 120.0f);
    EXPECT_EQ(flat.m_Timers.m_QueryLimit, 45.0f);
    EXPECT_EQ(flat.m_Timers.m_QueryExtraTime, 7.0f);

    GameTimerState older;
    modeltest::LogCapture log(4);
    // A file without QTL and QTLE is valid. Those two limits keep the defaults of a new
    // GameTimers, and the test asks that class for them so that it still holds if a default
    // changes.
    modeltest::LoadText(older, "TXT\nSTL 90\nCTL 60\n");
    EXPECT_EQ(older.m_Timers.m_StrategyTurnLimit, 90.0f);
    EXPECT_EQ(older.m_Timers.m_CombatLimit, 60.0f);
    EXPECT_EQ(older.m_Timers.m_QueryLimit, GameTimers().m_QueryLimit);
    EXPECT_EQ(older.m_Timers.m_QueryExtraTime, GameTimers().m_QueryExtraTime);
    // Absent labels are normal in this form, so the loader has to test for them quietly and not
    // report them on either output.
    EXPECT_EQ(log.Err().find("missing label"), std::string::npos) << log.Err();
    EXPECT_EQ(log.Out().find("missing label"), std::string::npos) << log.Out();
}

// A change in the turn, battle or query limit adds one line each, in that order, and a closing
// notice follows if there was any line at all. With nothing to show the list is empty, without
// even the notice.
TEST(GameTimerState, ChangedLimitsBecomeSystemLines)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    // The labels resolve to text through this table. Once it is loaded the strings stay available,
    // so the file system can be shut down before the checks.
    ASSERT_TRUE(StringTable::LoadStrings("Locale/English/Strings.csv"));
    FileSystem::Shutdown();

    GameTimers before;
    before.m_StrategyTurnLimit = 300.0f;
    GameTimers after = before;
    EXPECT_TRUE(DescribeTimerChange(before, after).empty());
    after.m_QueryExtraTime = 99.0f;
    EXPECT_TRUE(DescribeTimerChange(before, after).empty()) << "the extra query time alone shows nothing";

    after.m_StrategyTurnLimit = GameTimers::kNoLimit;
    // Fractions of a second are cut off, not rounded: 90.9 becomes 90 seconds and is shown as
    // 1:30.
    after.m_CombatLimit = 90.9f;
    after.m_QueryLimit = 30.0f;
    std::vector<TimerChangeLine> lines = DescribeTimerChange(before, after);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_STREQ(lines[0].m_Label, "SYSTEMMSG_TURNTIME_CHANGED_UNLIMITED");
    EXPECT_STREQ(lines[1].m_Label, "SYSTEMMSG_COMBATTIME_CHANGED");
    EXPECT_EQ(lines[1].m_Text, "The host set the battle time limit to 1:30 (minutes:seconds).");
    EXPECT_STREQ(lines[2].m_Label, "SYSTEMMSG_QUERYTIME_CHANGED");
    EXPECT_STREQ(lines[3].m_Label, "SYSTEMMSG_TIMECHANGE_NOTIFY");
    for (const TimerChangeLine& line : lines)
        EXPECT_FALSE(line.m_Text.empty()) << line.m_Label;

    // The same change in reverse. The turn limit returns to 300 seconds, shown as 5:00, and the
    // query limit returns to its default, which is unlimited and so takes the label without a
    // time.
    lines = DescribeTimerChange(after, before);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_STREQ(lines[0].m_Label, "SYSTEMMSG_TURNTIME_CHANGED");
    EXPECT_EQ(lines[0].m_Text, "The host set the strategy turn limit to 5:00 (minutes:seconds).");
    EXPECT_STREQ(lines[2].m_Label, "SYSTEMMSG_QUERYTIME_CHANGED_UNLIMITED");

    // Whole seconds as minutes and seconds.
    const std::pair<float, const char*> limits[] = {
        {125.7f, "2:05"}, {59.9f, "0:59"}, {0.0f, "0:00"}, {3600.0f, "60:00"}};
    for (const auto& [limit, shown] : limits) {
        // Starts again from the old limits each time, so the turn limit is the only difference and
        // the result is its line plus the notice.
        after = before;
        after.m_StrategyTurnLimit = limit;
        lines = DescribeTimerChange(before, after);
        // The cases cover padded seconds (125.7 gives 2:05), minutes that run on past an hour
        // (3600 gives 60:00) and a limit of 0, which is shown as 0:00 and not as unlimited.
        ASSERT_EQ(lines.size(), 2u) << limit;
        EXPECT_EQ(lines[0].m_Text,
                  std::string("The host set the strategy turn limit to ") + shown + " (minutes:seconds).");
    }

    EXPECT_STREQ(PlayerAIPolicyName(0), "Maintain");
    EXPECT_STREQ(PlayerAIPolicyName(1), "Defend");
    EXPECT_STREQ(PlayerAIPolicyName(2), "Expand");
    // A policy number past the last name gives an empty string and not null, so the result can be
    // printed without a check.
    EXPECT_STREQ(PlayerAIPolicyName(3), "");
    StringTable::ClearLoadedFlags();
}

} // namespace

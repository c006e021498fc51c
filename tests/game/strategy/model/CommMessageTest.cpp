/*
 * Exercises the messages players send each other: creation by kind, saving and loading in lists,
 * recipient masks, and the texts shown for choices and messages. Messages are made by
 * CreateCommMessage, which picks the class from the kind, and the lists rely on the same kind
 * number to rebuild them on load. Recipients are held as a mask with one bit per player index. The
 * later tests use a small game whose players and system are found through a network id map, and
 * the communication masks there have to be rebuilt after a change before they are asked.
 */
#include "game/strategy/model/CommMessage.h"

#include "ModelTestSupport.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/StringTable.h"
#include "engine/net/NetworkIDMap.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/DifficultyFactors.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(CommMessage, NewMessagesOfEachKind)
{
    // Values on either side of the valid range give null, so a caller has to check the result
    // before using it.
    for (int32_t kind : {-1, 26, 27, 28, 255})
        EXPECT_EQ(CreateCommMessage(kind), nullptr) << kind;
    for (int32_t kind = 0; kind < CommMessage::kKindCount; ++kind) {
        std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
        ASSERT_NE(message, nullptr) << kind;
        EXPECT_EQ(message->GetKind(), kind);
        // A new message belongs to nobody yet: no id, no real sender and no recipients. These are
        // filled in before it is sent.
        EXPECT_EQ(message->GetId(), -1);
        EXPECT_EQ(message->m_Expiry, 0xFFFF);
        EXPECT_EQ(message->GetSender(), 255);
        EXPECT_EQ(message->GetRecipientMask(), 0u);
    }
    EXPECT_EQ(CreateCommMessage(0)->GetTargetType(), CommMessage::TARGET_SYSTEM);
    EXPECT_EQ(CreateCommMessage(2)->GetTargetType(), CommMessage::TARGET_PLAYER);
    EXPECT_EQ(CreateCommMessage(5)->GetTargetType(), CommMessage::TARGET_NONE);
}

TEST(CommMessage, ListsReadBackWhatTheyWrote)
{
    qvtest::ScopedTempDir dir;
    CommMessageList list;
    for (int32_t kind : {0, 2, 19}) {
        std::unique_ptr<CommMessage> message = CreateCommMessage(kind);
        // The kinds 0, 2 and 19 get the ids 19, 51 and 323. The addition binds before the shift,
        // and the shift before the or: (2 + 1) << 4 | 3 = 51.
        message->m_CommId = (kind + 1) << 4 | 3;
        message->m_Sender = 3;
        message->m_RecipientMask = 0x12;
        message->m_SentTurn = 8;
        message->m_Expiry = 20;
        message->m_RecipientClass = 2;
        // Both targets are set on each message whatever its kind, so the read-back shows which one
        // that kind really saves.
        message->m_TargetSystem = 0x71;
        message->m_TargetPlayer = 0x82;
        ASSERT_TRUE(list.AddCopy(*message));
    }
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        CommMessageList read;
        modeltest::RoundTrip(kind, list, read);
        // Has to stop on a wrong count, because the loop below dereferences the result of GetAt,
        // which is null past the end.
        ASSERT_EQ(read.GetCount(), 3) << modeltest::StreamName(kind);
        for (int32_t i = 0; i < 3; ++i) {
            const CommMessage* a = list.GetAt(i);
            const CommMessage* b = read.GetAt(i);
            EXPECT_EQ(b->GetKind(), a->GetKind());
            EXPECT_EQ(b->GetId(), a->GetId());
            EXPECT_EQ(b->m_SentTurn, 8);
            EXPECT_EQ(b->m_Expiry, 20);
            EXPECT_EQ(b->m_RecipientClass, 2);
            EXPECT_EQ(b->m_RecipientMask, 0x12);
        }
        EXPECT_EQ(read.GetAt(0)->m_TargetSystem, 0x71u) << "a system target";
        EXPECT_EQ(read.GetAt(1)->m_TargetPlayer, 0x82u) << "a player target";
        EXPECT_EQ(read.GetAt(2)->m_TargetSystem, 0u) << "no target is saved for kind 19";
    }
    // 3 << 4 | 3 is 51, the id given to kind 2, which stands second in the list.
    EXPECT_EQ(list.IndexOfId(3 << 4 | 3), 1);
    EXPECT_EQ(list.IndexOfId(999), 3) << "an unknown id gives the count";
    // An index past the end removes nothing. The next call takes out kind 2, so kind 19 moves from
    // index 2 to index 1.
    list.RemoveAt(7);
    list.RemoveAt(1);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1)->GetKind(), 19);
    EXPECT_EQ(list.GetAt(2), nullptr);
}

TEST(CommMessage, ListsSkipUnknownKindsAndOlderFields)
{
    CommMessageList list;
    modeltest::LogCapture log(4);
    // No message class exists for kind 99, so its whole block has to be skipped for the next entry
    // to be read correctly. Two entries are announced and one is kept. The second also lacks some
    // fields, which fall back to their defaults without an error.
    modeltest::LoadText(list,
                        "TXT\nnmsg 2\nmsgt 99\nmsg\n\tBEGIN\n\t\tcid 5\n\tEND\n"
                        "msgt 18\nmsg\n\tBEGIN\n\t\tcid 35\n\t\tsnd 3\n\t\trcp 1\n\t\texp 65535\n\tEND\n");
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetKind(), 18);
    EXPECT_EQ(list.GetAt(0)->GetId(), 35);
    EXPECT_EQ(list.GetAt(0)->m_SentTurn, 0) << "absent: its default";
    EXPECT_EQ(log.Err().find("missing label"), std::string::npos) << log.Err();

    CommMessageList empty;
    // A stream without even the count loads as an empty list.
    modeltest::LoadText(empty, "TXT\n");
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_EQ(log.Err().find("missing label"), std::string::npos) << log.Err();

    CommMessageList huge;
    BitStream out;
    // Writes a count of about a billion with no messages behind it. Load has to reject the number
    // and mark the stream as failed, not try to make room for it.
    out.WriteInt(nullptr, 1 << 30);
    BitStream in(out.GetData(), out.GetSize());
    huge.Load(in);
    EXPECT_TRUE(in.HasFailed()) << "a count no game can hold";
    EXPECT_EQ(huge.GetCount(), 0);
}

TEST(CommMessage, SharedNotesKeepTheirTextAndOlderStatsChildrenAreSkipped)
{
    CommMessageList list;
    auto notes = CreateCommMessage(23);
    // Confirms the class behind kind 23, which the static_casts on this message depend on.
    ASSERT_NE(dynamic_cast<SystemNotesMessage*>(notes.get()), nullptr);
    notes->m_Sender = 1;
    notes->m_RecipientMask = 1;
    notes->m_TargetSystem = 0x44;
    // The line break checks that text streams keep a note of several lines in one piece.
    static_cast<SystemNotesMessage&>(*notes).m_Notes = "Rich moons.\nWatch the gate.";
    ASSERT_TRUE(list.AddCopy(*notes));
    for (modeltest::StreamKind kind : modeltest::kAllStreams) {
        CommMessageList read;
        modeltest::RoundTrip(kind, list, read);
        ASSERT_EQ(read.GetCount(), 1) << modeltest::StreamName(kind);
        const auto* back = dynamic_cast<const SystemNotesMessage*>(read.GetAt(0));
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->m_Notes, "Rich moons.\nWatch the gate.");
        EXPECT_EQ(back->m_TargetSystem, 0x44u);
    }
    // Cloning through the base class has to keep the derived part, or the notes would be lost.
    EXPECT_EQ(static_cast<SystemNotesMessage&>(*notes->Clone()).m_Notes, "Rich moons.\nWatch the gate.");

    modeltest::LogCapture log(4);
    CommMessageList stats;
    // The ssts child holds a block of its own. It is passed over whole, while the fields before
    // it, such as sys 77, are still read.
    modeltest::LoadText(stats,
                        "TXT\nnmsg 1\nmsgt 4\nmsg\n\tBEGIN\n\t\tcid 20\n\t\tsnd 4\n\t\trcp 2\n"
                        "\t\texp 65535\n\t\tsys 77\n\t\tssts\n\t\tBEGIN\n\t\t\tlvl 3\n\t\tEND\n\tEND\n");
    ASSERT_EQ(stats.GetCount(), 1);
    EXPECT_NE(dynamic_cast<const SystemStatsMessage*>(stats.GetAt(0)), nullptr);
    EXPECT_EQ(stats.GetAt(0)->m_TargetSystem, 77u);
    EXPECT_EQ(log.Err(), "") << "the older stats child reports nothing";
}

TEST(CommMessage, RecipientSettersLeaveTheSenderAndOtherSidesOut)
{
    StrategyPlayer local, other, npc;
    local.m_PlayerIndex = 0;
    other.m_PlayerIndex = 1;
    npc.m_PlayerIndex = 2;
    npc.m_bNPC = true;
    auto message = CreateCommMessage(19);
    // Addressing oneself leaves the mask empty; it is not treated as an error.
    message->SetRecipientPlayer(&local, &local);
    EXPECT_EQ(message->GetRecipientMask(), 0u) << "oneself";
    message->SetRecipientPlayer(&local, &npc);
    EXPECT_EQ(message->GetRecipientMask(), 0u) << "another side";
    message->SetRecipientPlayer(&local, &other);
    // Bit 1 stands for the player with index 1, hence 2.
    EXPECT_EQ(message->GetRecipientMask(), 2u);
    EXPECT_EQ(message->m_RecipientClass, 2);

    AllianceState none;
    // The mask still holds 2 from the call above, so a 0 here shows that the setter replaces the
    // recipients and does not add to them.
    message->SetRecipientsAlliance(&none, &local);
    EXPECT_EQ(message->GetRecipientMask(), 0u) << "no alliance: nobody";
    AllianceState allied;
    allied.m_AllianceId = 3;
    // Bits 0, 1 and 16 are set. Cutting to the low 16 bits leaves 3, and taking out the local
    // player's bit 0 leaves 2.
    allied.m_AllianceMask = 0x10003;
    message->SetRecipientsAlliance(&allied, &local);
    EXPECT_EQ(message->GetRecipientMask(), 2u) << "the low 16 bits without one's own";
    EXPECT_EQ(message->m_RecipientClass, 1);

    // Written straight to the fields, since the setters would never leave the sender in the mask.
    // Both players' bits are set, yet the sender still does not count as addressed.
    message->m_Sender = 0;
    message->m_RecipientMask = 3;
    EXPECT_TRUE(message->IsFrom(&local));
    EXPECT_FALSE(message->IsAddressedTo(&local)) << "the sender is never its own recipient";
    EXPECT_TRUE(message->IsAddressedTo(&other));
    EXPECT_FALSE(message->IsAddressedTo(nullptr));
}

} // namespace

namespace {

// A game of three players and one system, looked up by network id.
class ChoiceGame : public IStrategySim {
public:
    ChoiceGame()
    {
        // The map is set up before the first insert. The players get the ids 0x100 to 0x102 and
        // the system gets 0x200, which the tests below use as plain numbers.
        m_Ids.Init(NetworkIDMap::kMaxNodes, 0, 1);
        for (int32_t i = 0; i < 3; ++i) {
            m_Players[i].m_PlayerIndex = i;
            m_Players[i].m_Name = "Player " + std::to_string(i);
            m_Ids.Insert(&m_Players[i], 0x100 + uint32_t(i));
        }
        m_System.m_Name = "Aldo";
        m_Ids.Insert(&m_System, 0x200);
    }
    // Takes the objects out of the map while both sides still exist; the members themselves are
    // destroyed only after this body has run.
    ~ChoiceGame() override
    {
        for (auto& player : m_Players)
            m_Ids.Remove(&player);
        m_Ids.Remove(&m_System);
    }
    int32_t GetCurrentTurn() const override { return 3; }
    const DifficultyFactors& GetDifficultyFactors() const override { return m_Difficulty; }
    float GetResearchMultiplier() const override { return 1.0f; }
    const INodeGraph* GetNodeGraph() const override { return nullptr; }
    int32_t GetPlayerCount() const override { return 3; }
    StrategyPlayer* GetPlayerAt(int32_t index) const override
    {
        return index >= 0 && index < 3 ? const_cast<StrategyPlayer*>(&m_Players[index]) : nullptr;
    }
    NetworkIDMap* GetNetworkIDMap() const override { return &m_Ids; }

    StrategyPlayer m_Players[3];
    StarSystem m_System;
    DifficultyFactors m_Difficulty;
    // Mutable because the const getter hands out a pointer through which the map can be changed.
    mutable NetworkIDMap m_Ids;
};

TEST(CommMessage, ChoiceTextsAndMessageTextsNameWhatTheyPointAt)
{
    // Mounts the shipped data in place of whatever was there, because the string table is read
    // through the file system and the texts below come from it.
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    ASSERT_TRUE(StringTable::Load("Locale/English/Strings.csv"));
    ChoiceGame game;
    std::string text;
    EXPECT_TRUE(GetChoiceText(text, game, {"", CommChoice::TYPE_RECIPIENTS, 2, 0x101}));
    EXPECT_EQ(text, "Player 1");
    EXPECT_FALSE(GetChoiceText(text, game, {"", CommChoice::TYPE_RECIPIENTS, 2, 0x999}))
        << "gone from the map";
    // A system choice carries its id in the first number, while the recipient choice above carries
    // the player's id in the second.
    EXPECT_TRUE(GetChoiceText(text, game, {"", CommChoice::TYPE_SYSTEM, 0x200, 0}));
    EXPECT_EQ(text, "Aldo");
    EXPECT_TRUE(GetChoiceText(text, game, {"", CommChoice::TYPE_EXPIRY, 5, 0}));
    EXPECT_NE(text.find('5'), std::string::npos) << "n turns";
    // Kind 40 lies past the last kind, so there is no name to show.
    EXPECT_FALSE(GetChoiceText(text, game, {"", CommChoice::TYPE_KIND, 40, 0}));
    for (int32_t kind = 0; kind < CommMessage::kKindCount; ++kind)
        EXPECT_TRUE(GetChoiceText(text, game, {"", CommChoice::TYPE_KIND, kind, 0}))
            << CommMessageKindName(kind);
    // A row break only shapes the layout and has no text.
    EXPECT_FALSE(GetChoiceText(text, game, {"", CommChoice::TYPE_ROW_BREAK, 0, 0}));

    // COMMREQ_ATTACK_AT on Aldo by turn 12, then with no time limit.
    auto attack = CreateCommMessage(7);
    attack->m_Sender = 0;
    attack->m_TargetSystem = 0x200;
    attack->m_Expiry = 12;
    ASSERT_TRUE(attack->GetText(text, game, nullptr));
    EXPECT_NE(text.find("Aldo"), std::string::npos);
    EXPECT_NE(text.find("  "), std::string::npos) << "two spaces before the suffix";
    EXPECT_NE(text.find("12"), std::string::npos);
    attack->m_Expiry = CommMessage::kNeverExpires;
    ASSERT_TRUE(attack->GetText(text, game, &game.m_Players[1]));
    // The same string is passed in again, so this also shows that GetText replaces the earlier
    // text, which held the two spaces.
    EXPECT_EQ(text.find("  "), std::string::npos) << "no suffix";
}

TEST(CommMessage, PlayersTalkToThoseTheyMetWhoseTongueTheyKnow)
{
    ChoiceGame game;
    StrategyPlayer* a = game.GetPlayerAt(0);
    StrategyPlayer* b = game.GetPlayerAt(1);
    StrategyPlayer* c = game.GetPlayerAt(2);
    // All three share a species, so language does not stand between them and the results turn on
    // meeting, side and elimination.
    a->m_Species = 0;
    b->m_Species = 0;
    c->m_Species = 0;
    c->m_bNPC = true;
    RebuildCommunicationMasks(game);
    EXPECT_FALSE(a->CanCommunicateWith(b)) << "never met";
    // Only one direction is marked between the first two players. The third has met the first as
    // well, so its refusal below comes from being an NPC and not from never having met.
    a->MarkDiscovered(b);
    c->MarkDiscovered(a);
    RebuildCommunicationMasks(game);
    EXPECT_TRUE(a->CanCommunicateWith(b));
    EXPECT_TRUE(b->CanCommunicateWith(a)) << "met in either direction";
    EXPECT_FALSE(a->CanCommunicateWith(c)) << "another side";
    EXPECT_FALSE(a->CanCommunicateWith(nullptr));
    b->m_bEliminated = true;
    // The answers come from masks worked out here, so they are rebuilt after each change of state
    // before being checked again.
    RebuildCommunicationMasks(game);
    EXPECT_FALSE(a->CanCommunicateWith(b));
}

} // namespace

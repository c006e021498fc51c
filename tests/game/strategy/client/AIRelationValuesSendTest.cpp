// A computer player's relation records leave through its client's send
// callback and, received by another machine's client, tell that player how
// the computer player regards it.
#include "ClientWorld.h"

#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/PayloadRecords.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using clienttest::ClientWorld;
using clienttest::PlayerId;
using clienttest::Relation;

TEST(AIRelationValuesSend, TheRecordsGoOutAsOneMessageOnlyWithACallback)
{
    const std::vector<IntTripleFloatPairRecord> records = {Relation(PlayerId(1), PlayerId(0), 3, 0.4f, 0.9f),
                                                           Relation(PlayerId(1), PlayerId(2), 3, 0.5f, 0.1f)};
    ClientWorld silent(3, 1, false);
    silent.m_Client.SendAIRelationValues(records); // no callback: nothing leaves, nothing breaks

    ClientWorld computer(3, 1, false);
    std::vector<std::vector<IntTripleFloatPairRecord>> sent;
    computer.m_Client.SetSendCallback([&sent](NetMessage& message) {
        if (auto* values = dynamic_cast<SNMAIRelationValues*>(&message))
            sent.push_back(values->m_Values);
    });
    computer.m_Client.SendAIRelationValues(records);
    computer.m_Client.SendAIRelationValues({});
    // More than a message carries would be refused by every receiver.
    computer.m_Client.SendAIRelationValues(std::vector<IntTripleFloatPairRecord>(
        static_cast<size_t>(SNMAIRelationValues::kMaxValues) + 1, records[0]));
    ASSERT_EQ(sent.size(), 2u);
    ASSERT_EQ(sent[0].size(), 2u);
    EXPECT_EQ(sent[0][1].m_B, static_cast<int32_t>(PlayerId(2)));
    EXPECT_FLOAT_EQ(sent[0][0].m_E, 0.9f);
    EXPECT_TRUE(sent[1].empty());

    // Player 0's machine keeps the record that judges player 0.
    ClientWorld person(3, 1);
    SNMAIRelationValues received;
    received.m_Values = sent[0];
    person.m_Client.ReceiveAIRelationValues(received);
    ASSERT_EQ(person.m_Client.GetAIRelationValues().size(), 1u);
    const AIRelationValue& kept = person.m_Client.GetAIRelationValues().begin()->second;
    EXPECT_EQ(kept.m_AIPlayerId, PlayerId(1));
    EXPECT_FLOAT_EQ(kept.m_StartValue, 0.4f);
}

} // namespace

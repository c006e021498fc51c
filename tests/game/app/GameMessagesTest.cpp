#include "game/app/GameMessages.h"

#include "engine/net/MessageRegistration.h"
#include "engine/net/NetMessage.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include <gtest/gtest.h>

namespace {

// The game's one registration gives the strategy family its ids behind the
// battle families' places, which placeholders hold until those classes exist.
TEST(GameMessages, StrategyMessagesTakeTheirIdsBehindTheBattleFamilies)
{
    RegisterGameMessages();
    // A second call changes nothing.
    RegisterGameMessages();
    EXPECT_EQ(SNMSlotInit::s_Type.m_TypeID, 30);
    EXPECT_EQ(SNMJoin::s_Type.m_TypeID, 44);
    EXPECT_EQ(SNMEndTurn::s_Type.m_TypeID, 68);
    EXPECT_EQ(SNMGenericEvent::s_Type.m_TypeID, 87);
    for (int32_t id = 0; id < 30; ++id)
        EXPECT_TRUE(IsPlaceholderMessage(id)) << id;
    for (int32_t id = 30; id < 88; ++id)
        EXPECT_FALSE(IsPlaceholderMessage(id)) << GetWireMessageName(id);
}

} // namespace

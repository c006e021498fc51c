#include "game/app/GameMessages.h"

#include "engine/net/MessageRegistration.h"
#include "engine/net/NetMessage.h"
#include "game/combat/session/CombatNetworkMessages.h"
#include "game/combat/session/CombatPlayerCommands.h"
#include "game/combat/session/CombatShipCommands.h"
#include "game/strategy/model/ChatEventMessages.h"
#include "game/strategy/model/JoinMessages.h"
#include "game/strategy/model/SlotDataMessages.h"
#include "game/strategy/model/TurnMessages.h"

#include <gtest/gtest.h>

namespace {

// The game's one registration gives the battle's commands the first ids and
// the strategy family its ids behind the battle's network messages, whose
// places placeholders hold until those classes exist.
TEST(GameMessages, StrategyMessagesTakeTheirIdsBehindTheBattleFamilies)
{
    RegisterGameMessages();
    // A second call changes nothing.
    RegisterGameMessages();
    EXPECT_EQ(SNMSlotInit::s_Type.m_TypeID, 30);
    EXPECT_EQ(SNMJoin::s_Type.m_TypeID, 44);
    EXPECT_EQ(SNMEndTurn::s_Type.m_TypeID, 68);
    EXPECT_EQ(SNMGenericEvent::s_Type.m_TypeID, 87);
    EXPECT_EQ(CombatCommandSetPlayerAI::s_Type.m_TypeID, 0);
    EXPECT_EQ(CombatCommandFleetSetStance::s_Type.m_TypeID, 2);
    EXPECT_EQ(CombatCommandShipManeuver::s_Type.m_TypeID, 18);
    EXPECT_EQ(CombatCommandSetAEAutoFire::s_Type.m_TypeID, 21);
    EXPECT_EQ(CNMUpdate::s_Type.m_TypeID, 22);
    EXPECT_EQ(CNMClientNotResponding::s_Type.m_TypeID, 29);
    EXPECT_EQ(CombatCommandFleetRally::s_Type.m_TypeID, 104);
    for (int32_t id = 0; id < 88; ++id)
        EXPECT_FALSE(IsPlaceholderMessage(id)) << GetWireMessageName(id);
}

} // namespace

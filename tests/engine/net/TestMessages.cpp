/*
 * Defines the test messages' types and who may send each.
 */
#include "LockstepTestSupport.h"

namespace nettest {
DEFINE_NET_MESSAGE_TYPE(TestNote, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TestCommand, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(TestOwnedCommand, SENDER_PLAYER_OWNER)
} // namespace nettest

#include "LockstepTestSupport.h"

namespace nettest {
DEFINE_NET_MESSAGE_TYPE(TestNote)
DEFINE_NET_MESSAGE_TYPE(TestCommand)
} // namespace nettest

/*
 * Fills a buffer from getrandom, looping until every byte is there.
 */
#include "platform/system/SystemRandom.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>

namespace platform {

bool ReadSystemRandom(void* buffer, size_t size)
{
    auto* bytes = static_cast<uint8_t*>(buffer);
    size_t filled = 0;
    while (filled < size) {
        // May deliver fewer bytes than asked or be interrupted by a signal; both simply go round
        // again.
        const ssize_t got = getrandom(bytes + filled, size - filled, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    return true;
}

} // namespace platform

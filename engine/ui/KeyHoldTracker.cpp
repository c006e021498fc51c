/*
 * Keeps two bit sets indexed by engine key code, one for the watched keys and one for the held
 * ones, which OnKey updates from key events.
 */
#include "engine/ui/KeyHoldTracker.h"

namespace {
bool InRange(int32_t key)
{
    return key >= 0 && key < KEY_CODE_COUNT;
}
} // namespace

void KeyHoldTracker::SetWatchedKeys(const int32_t* codes, int32_t count)
{
    m_Watched.reset();
    if (!codes)
        return;
    for (int32_t i = 0; i < count; ++i)
        if (InRange(codes[i]))
            m_Watched.set(size_t(codes[i]));
}

bool KeyHoldTracker::OnKey(const KeyEventData& data)
{
    // This also stops codes outside 0 to 325, for which bitset::set would throw.
    if (!IsWatched(data.key))
        return false;
    m_Held.set(size_t(data.key), data.action == KEY_ACTION_PRESSED || data.action == KEY_ACTION_REPEAT);
    return true;
}

bool KeyHoldTracker::IsHeld(int32_t key) const
{
    return InRange(key) && m_Held.test(size_t(key));
}

bool KeyHoldTracker::IsWatched(int32_t key) const
{
    return InRange(key) && m_Watched.test(size_t(key));
}

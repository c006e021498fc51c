#pragma once
// Which of a set of watched keys are held, from the key events: the camera
// controllers keep their arrow, page and Home/End keys this way.
#include "engine/ui/InputEvent.h"

#include <bitset>
#include <cstdint>

class KeyHoldTracker {
public:
    // The watched set becomes the given codes (codes outside 0 to 325 are skipped).
    void SetWatchedKeys(const int32_t* codes, int32_t count);
    // Not handled for keys outside the watched set; otherwise a press or an
    // auto-repeat marks the key held, a release clears it, and it is handled.
    bool OnKey(const KeyEventData& data);
    bool IsHeld(int32_t key) const;
    bool IsWatched(int32_t key) const;

private:
    std::bitset<KEY_CODE_COUNT> m_Held;
    std::bitset<KEY_CODE_COUNT> m_Watched;
};

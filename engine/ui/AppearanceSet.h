#pragma once
// What a control draws itself from: for each control state (0 idle, 1
// disabled, 2 pressed, 3 mouse-over) a list of parts, each a sprite named in
// the sprite table, with an image and a text colour. Missing states fall back
// to idle, a missing idle to a shared empty state.
#include "engine/render/Sprite.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t CONTROL_STATE_IDLE = 0;
constexpr int32_t CONTROL_STATE_DISABLED = 1;
constexpr int32_t CONTROL_STATE_PRESSED = 2;
constexpr int32_t CONTROL_STATE_MOUSEOVER = 3;
constexpr int32_t CONTROL_STATE_COUNT = 4;

class AppearanceState {
public:
    // The part at the index, or the shared empty part.
    const Sprite& GetPart(int32_t index) const;
    int32_t GetPartCount() const { return int32_t(m_Parts.size()); }

    // The part's own tint (opaque white when never set).
    const float* GetPartTint(int32_t index) const;
    // Sets the part's tint, growing the tint list as needed; out-of-range
    // indices are ignored.
    void SetPartTint(int32_t index, const float* colour);

    std::vector<std::unique_ptr<Sprite>> m_Parts;
    std::vector<std::array<float, 4>> m_PartTints;
    float m_ImageColour[4] = {1, 1, 1, 1};
    float m_TextColour[4] = {1, 1, 1, 1};
};

class AppearanceSet {
public:
    // The state's entry, else idle, else the shared empty state; never null.
    // A state outside 0 to 3 logs and counts as missing.
    const AppearanceState& GetState(int32_t state) const;
    // Creates the entry (no parts, white colours) when missing; null for a
    // state outside 0 to 3.
    AppearanceState* GetOrCreateState(int32_t state);
    // Grows the entry's parts with empty sprites to index + 1 and returns it.
    Sprite* GetOrCreatePart(AppearanceState& entry, int32_t index);
    // Loads the part from the sprite table entry of the name.
    bool SetElement(int32_t state, int32_t part, const char* name);
    void Clear();

private:
    std::array<std::unique_ptr<AppearanceState>, CONTROL_STATE_COUNT> m_States;
};

// The one set that game screens fill and share; empty at start, its states go
// at program exit.
AppearanceSet& GetGlobalAppearanceSet();

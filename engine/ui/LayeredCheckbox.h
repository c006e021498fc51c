#pragma once
// A check box of a background and a mark per checked state (parts 0 and 1
// clear, 2 and 3 checked): the background fills the control and the mark sits
// in it as it sits in the background at their natural sizes, each in its
// part's tint. The owner sets the appearance; an override colour replaces the
// background's tint.
#include "engine/ui/Checkbox.h"

#include <string>

class LayeredCheckbox : public Checkbox {
public:
    LayeredCheckbox() = default;

    using Checkbox::GetPreferredHeight;
    // The larger of parts 0 and 1.
    int32_t GetPreferredWidth() const override;
    int32_t GetPreferredHeight() const override;
    void DrawAlpha(float alpha) override;

    // The background's colour while the override is on.
    void SetOverrideColour(const float colour[4], bool on);
    bool HasOverrideColour() const { return m_bOverride; }
    // Kept for the owner; the check box never reads it.
    std::string& GetUserString() { return m_UserString; }

private:
    float m_OverrideColour[4] = {0, 0, 0, 0};
    bool m_bOverride = false;
    std::string m_UserString;
};

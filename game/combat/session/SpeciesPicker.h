#pragma once
// The combat lobby's pop-up for choosing the species to design ships for:
// one button per playable species, labelled with its name, one below the
// other, and a cancel button. A species button closes it with result 1 (the
// species kept), the cancel button with result 0.
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"

#include <cstdint>

class SpeciesPicker : public Dialog {
public:
    static constexpr int32_t kSpeciesCount = 5;
    static constexpr int32_t kButtonWidth = 200;
    static constexpr int32_t kMargin = 8;
    static constexpr int32_t kCancelGap = 16;

    explicit SpeciesPicker(Panel* parent);

    // Sizes the picker (216 wide) and places its buttons.
    void Layout();
    int32_t ComputeHeight() const;
    void OnResize(const Rect& rect) override;
    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;

    int32_t GetChosenSpecies() const { return m_ChosenSpecies; }
    LCRButton& GetSpeciesButton(int32_t index) { return m_SpeciesButtons[index]; }
    LCRButton& GetCancelButton() { return m_CancelButton; }
    // The species of a button, in button order.
    static int32_t GetSpecies(int32_t index);

private:
    LCRButton m_SpeciesButtons[kSpeciesCount];
    LCRButton m_CancelButton;
    int32_t m_ChosenSpecies = -1;
};

#pragma once
// The species and player count of a custom game: a title, the number of
// players as a NumberSlider (2 to 8) and one picture toggle per playable
// species, in the playable-species table's order. At least one species stays
// allowed: unchecking the last checked toggle checks it again.
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/controls/GameSetupIconButton.h"
#include "game/ui/controls/NumberSlider.h"

#include <cstdint>
#include <memory>
#include <vector>

class SpeciesPanel : public Panel {
public:
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kCountBoxWidth = 80;
    static constexpr int32_t kMinPlayers = 2;
    static constexpr int32_t kMaxPlayers = 8;

    SpeciesPanel();
    ~SpeciesPanel() override;

    int32_t GetPlayerCount() const { return m_PlayerCount.GetValue(); }
    NumberSlider& GetPlayerCountSlider() { return m_PlayerCount; }
    // Bit (species id & 31) per checked toggle; -1 (logged) when the toggles
    // do not match the playable species, 0 without any.
    int32_t GetAllowedSpeciesMask() const;
    // The number of playable species in the mask; unless countOnly, each
    // toggle is checked exactly when its species is in the mask.
    int32_t SetAllowedSpecies(int32_t mask, bool countOnly);

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    const std::vector<std::unique_ptr<GameSetupIconButton>>& GetToggles() const { return m_Toggles; }
    // The playable species of each toggle, in the same order.
    const std::vector<int32_t>& GetToggleSpecies() const { return m_ToggleSpecies; }

private:
    TextBox m_Title;
    NumberSlider m_PlayerCount;
    std::vector<std::unique_ptr<GameSetupIconButton>> m_Toggles;
    std::vector<int32_t> m_ToggleSpecies;
};

#pragma once
// The detail panel a selected saved game row grows below its summary: the
// slots twice, as a grid of slot cards (up to four by two) and beside it one
// player row per slot (number, name in the slot's colour, a dead player's
// name struck through in red), the map shape and the number of star systems
// side by side at the bottom, and, when the list allows it, Delete, which asks
// the list to delete the file after a confirmation.
#include "engine/render/Font.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/Panel.h"
#include "engine/ui/TextBox.h"
#include "game/ui/panels/PlayerSlotCard.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class SavedGameRow;

// One slot's line: its number (when above 0), the name in the slot's colour
// and the strike of a dead player.
class SavedGamePlayerRow : public Panel {
public:
    static constexpr int32_t kStrikeHeight = 3;

    SavedGamePlayerRow();
    void Set(const std::string& name, const float colour[4], int32_t number, bool dead);
    void Draw() override;
    int32_t GetLineHeight() const;

    const std::string& GetName() const { return m_Name; }
    const float* GetColour() const { return m_Colour; }
    bool IsDead() const { return m_bDead; }
    int32_t GetNumber() const { return m_Number; }
    // The strike over a dead player's name (zero otherwise), as last drawn or laid out.
    Rect GetStrikeRect() const;

private:
    Font m_Font;
    std::string m_Name;
    float m_Colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    int32_t m_Number = 0;
    bool m_bDead = false;
};

class SavedGameDetails : public Panel {
public:
    static constexpr int32_t kTextFontHeight = 20;
    static constexpr int32_t kListRows = 8;
    // The strike colour of a dead player's name.
    static const float kDeadStrikeColour[4];

    SavedGameDetails(SavedGameRow& row, bool withDelete);
    ~SavedGameDetails() override;

    // A slot without a fixed species shows this one, the random species.
    static constexpr int32_t kRandomSpecies = 6;

    // The cards, rows and texts from the row's game info.
    void Fill();
    void Draw() override;
    // Delete (code 0) asks the list to delete the saved game.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    // The height the panel needs.
    int32_t GetFramedHeight() const;

    const std::vector<std::unique_ptr<SavedGamePlayerRow>>& GetPlayerRows() const { return m_Rows; }
    const std::vector<std::unique_ptr<PlayerSlotCard>>& GetCards() const { return m_Cards; }
    // The framed area the cards stand in, as last laid out.
    const Rect& GetCardArea() const { return m_CardArea; }
    TextBox& GetMapShapeText() { return m_MapShape; }
    TextBox& GetStarCountText() { return m_StarCount; }
    LCRButton* GetDeleteButton() const { return m_pDelete.get(); }

private:
    int32_t GetRowHeight() const;
    int32_t GetStripHeight() const;

    SavedGameRow& m_Row;
    TextBox m_MapShape;
    TextBox m_StarCount;
    std::unique_ptr<LCRButton> m_pDelete;
    std::vector<std::unique_ptr<PlayerSlotCard>> m_Cards;
    std::vector<std::unique_ptr<SavedGamePlayerRow>> m_Rows;
    Rect m_CardArea{0, 0, 0, 0};
};

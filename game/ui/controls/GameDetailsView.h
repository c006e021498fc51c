#pragma once
// The drawn details of the game selected in the game browser: its name, one
// card per visible player slot (at most eight, in two rows of four, a
// computer player's card with its SLOTUSER_AI marker) and the description
// lines. The view reads a page's GameDetailsPanel, which the page fills when
// a row is selected; it lays the cards out again whenever the slot count
// changed.
#include "engine/render/Font.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <vector>

class GameDetailsPanel;

class GameDetailsView : public Panel {
public:
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kCardsPerRow = 4;
    static constexpr int32_t kCardHeight = 40;

    GameDetailsView();
    // Not owned; null shows nothing.
    void SetDetails(const GameDetailsPanel* details);
    void Draw() override;
    void OnResize(const Rect& rect) override;

    // The cards of the visible slots, laid out when the slot count changed.
    const std::vector<Rect>& GetCardRects();
    const Rect& GetTitleRect() const { return m_TitleRect; }
    const Rect& GetTextRect() const { return m_TextRect; }

private:
    void Layout();

    const GameDetailsPanel* m_pDetails = nullptr;
    uint32_t m_LaidOutRevision = 0;
    int32_t m_LaidOutCount = -1;
    Font m_TitleFont;
    Rect m_TitleRect;
    std::vector<Rect> m_Cards;
    Rect m_TextRect;
};

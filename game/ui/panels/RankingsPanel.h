#pragma once
// The empire statistics panel of the star map: the local player's rank in each
// of the six statistics and its ships by size class (built, in service, lost,
// killed), with a close button whose click the main screen hears. The status
// box's rankings button and the rankings hot key show it, refreshed and
// centred on the screen.
#include "engine/ui/FrameStyle.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"
#include "game/ui/screens/MainScreenPanels.h"

#include <array>
#include <cstdint>

class StrategyClient;
struct EndGameStatistics;

class RankingsPanel : public MainScreenSidePanel {
public:
    static constexpr int32_t kClassCount = 3;
    static constexpr int32_t kTitleFontHeight = 30;
    static constexpr int32_t kTextFontHeight = 20;
    static constexpr int32_t kMinWidth = 250;
    static constexpr int32_t kClassMargin = 15;

    explicit RankingsPanel(StrategyClient& client);
    ~RankingsPanel() override;

    void Draw() override;
    void OnResize(const Rect& rect) override;
    // The close button's click goes on to the screen; the rest stops here.
    bool OnNotify(Panel* sender, const void* data) override;
    // The title, the local player's six ranks and the class columns.
    void Refresh() override;
    // Fills the texts from the statistics (Refresh reads them from the game).
    void SetStatistics(const EndGameStatistics& statistics);

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;
    int32_t GetPreferredHeight(int32_t /*width*/) const override { return GetPreferredHeight(); }

    TextBox& GetTitle() { return m_Title; }
    TextBox& GetRankColumn() { return m_Values; }
    TextBox& GetClassBody(int32_t c) { return m_ClassBodies[size_t(c)]; }
    TextBox& GetClassTitle(int32_t c) { return m_ClassTitles[size_t(c)]; }
    LCRButton& GetCloseButton() { return m_Close; }
    // Each class column's width: its widest text, plus the margin but for the last.
    int32_t GetClassColumnWidth(int32_t c) const;

private:
    StrategyClient& m_Client;
    const FrameStyle* m_pFrame = nullptr;
    const FrameStyle* m_pBorder = nullptr;
    const FrameStyle* m_pInset = nullptr;
    TextBox m_Title;
    TextBox m_Names;
    TextBox m_Values;
    TextBox m_RowLabels;
    std::array<TextBox, kClassCount> m_ClassTitles;
    std::array<TextBox, kClassCount> m_ClassBodies;
    LCRButton m_Close;
    Rect m_StatsRect, m_TableRect, m_Strip1, m_Strip2;
};

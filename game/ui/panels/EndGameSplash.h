#pragma once
// The splashes the main screen queues at the end of a turn: the end-game
// splash that announces an elimination or the end of the game (a text, a bold
// text, a picture of the player's species for a win, a defeat or a draw, and
// on request the local player's statistics with its rank in each), and the AI
// rebellion splash. OK closes either with 1; the main screen deletes them.
#include "engine/render/Sprite.h"
#include "engine/ui/Dialog.h"
#include "engine/ui/LCRButton.h"
#include "engine/ui/TextBox.h"

#include <array>
#include <cstdint>
#include <string>

class FrameStyle;
class StrategyClient;

// What the statistics block shows of the local player.
struct EndGameStatistics {
    static constexpr int32_t kStatCount = 6;
    static constexpr int32_t kClassCount = 3;
    // Income, colonies, technologies, population, output, ships.
    std::array<int64_t, kStatCount> m_Values{};
    // 1 is the best; 0 while unknown.
    std::array<int32_t, kStatCount> m_Ranks{};
    // Per class (destroyer, cruiser, dreadnought): built, in service, lost, killed.
    std::array<std::array<int64_t, 4>, kClassCount> m_ClassCounts{};
};

// The local player's statistics and ranks as the game's rankings give them,
// and its counts by ship class where this machine keeps the players'
// statistics (the host); zeros for what is not known.
EndGameStatistics CollectEndGameStatistics(const StrategyClient& client);
// The ship table's row labels: an empty line beside the class titles, then
// built, in service, lost and killed, each on its own line.
std::string EndGameShipTableHeading();

// What a splash says; empty (avatar and form -1) until its caller fills it.
struct GameOverText {
    std::string m_Text;
    std::string m_BoldText;
    int32_t m_Avatar = -1; // species index of the picture
    int32_t m_Form = -1;   // 0 win, 1 defeat, 2 draw
    uint8_t m_bLarge = 0;  // the local player's own splash, over the whole screen
    uint8_t m_bWithStatistics = 0;
};

struct EndGameSplashDesc : GameOverText {
    EndGameStatistics m_Statistics;
};

class EndGameSplash : public Dialog {
public:
    static constexpr int32_t kFormWin = 0;
    static constexpr int32_t kFormDefeat = 1;
    static constexpr int32_t kFormDraw = 2;

    explicit EndGameSplash(const EndGameSplashDesc& desc);
    ~EndGameSplash() override;

    // The picture's size grown by the frame; OK and a separation below it.
    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;

    void Draw() override;
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;
    void OnParentResize(const Rect& parentRect) override;

    bool IsLarge() const { return m_Desc.m_bLarge; }
    const EndGameSplashDesc& GetDesc() const { return m_Desc; }
    LCRButton& GetOkButton() { return m_Ok; }
    TextBox& GetText() { return m_Text; }
    TextBox& GetBoldText() { return m_BoldText; }
    const Rect& GetPictureRect() const { return m_PictureRect; }
    // The statistics columns: labels, values, ranks, heading, then per class title and body.
    TextBox& GetLabels() { return m_Labels; }
    TextBox& GetValues() { return m_Values; }
    TextBox& GetRanks() { return m_Ranks; }
    TextBox& GetHeading() { return m_Heading; }
    TextBox& GetClassTitle(int32_t index) { return m_ClassTitles[static_cast<size_t>(index)]; }
    TextBox& GetClassBody(int32_t index) { return m_ClassBodies[static_cast<size_t>(index)]; }

    // The sprite-table entry of a form's picture.
    static const char* PictureEntry(int32_t form);

private:
    void FillStatistics();

    EndGameSplashDesc m_Desc;
    const FrameStyle* m_pBorder;
    const FrameStyle* m_pFill;
    Sprite m_Picture;
    Rect m_PictureRect{0, 0, 0, 0};
    TextBox m_Text;
    TextBox m_BoldText;
    LCRButton m_Ok;
    TextBox m_Labels;
    TextBox m_Values;
    TextBox m_Ranks;
    TextBox m_Heading;
    std::array<TextBox, EndGameStatistics::kClassCount> m_ClassTitles;
    std::array<TextBox, EndGameStatistics::kClassCount> m_ClassBodies;
};

// The AI rebellion splash: a picture, the rebellion's title and text, OK.
class AIRebellionSplash : public Dialog {
public:
    // By virus: the picture of a rebellion the virus ended at once.
    AIRebellionSplash(const std::string& title, const std::string& text, bool byVirus);
    ~AIRebellionSplash() override;

    int32_t GetPreferredWidth() const;
    int32_t GetPreferredHeight() const;

    void Draw() override;
    // The end-game splash's handling: OK closes with 1; every notification is consumed.
    bool OnNotify(Panel* sender, const void* data) override;
    void OnResize(const Rect& rect) override;

    LCRButton& GetOkButton() { return m_Ok; }
    TextBox& GetTitle() { return m_Title; }
    TextBox& GetBody() { return m_Body; }
    const Rect& GetPictureRect() const { return m_PictureRect; }
    const char* GetPictureEntry() const { return m_pPictureEntry; }

private:
    const FrameStyle* m_pBorder;
    const FrameStyle* m_pFill;
    const char* m_pPictureEntry;
    Sprite m_Picture;
    Rect m_PictureRect{0, 0, 0, 0};
    LCRButton m_Ok;
    TextBox m_Body;
    TextBox m_Title;
};

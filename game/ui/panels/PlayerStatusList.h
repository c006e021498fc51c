#pragma once
// The table of players that the status box unfolds: per player an alliance
// marker, the name, what the player is doing this turn, and its combat rounds
// and turn time. A click on a name dims or undims the player's possessions on
// the star map. The status box owns the list, draws it with its own fade alpha
// (the framework does not) and sizes itself from the column widths.
#include "engine/render/Font.h"
#include "engine/ui/ImageButton.h"
#include "engine/ui/Panel.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class StrategyClient;
class StrategyPlayer;

// The rounds and the time of one listed player's turn.
struct PlayerRoundRecord {
    int32_t m_Rounds = 0;
    bool m_bTimeKnown = false;
    float m_Seconds = 0.0f;
};

// Reads each player's turn state from the client every frame and keeps, for
// the turn, how many battles the player was brought into (its rounds) and how
// long it took to end its turn, counted on this machine from the moment the
// turn began here; the time is known once the player has ended the turn.
class PlayerRoundTracker {
public:
    // Player turn states (StrategyPlayer::m_Status) the tracker counts by.
    static constexpr int32_t kStatusPlaying = 0;
    static constexpr int32_t kStatusInBattle = 3;

    void Update(const StrategyClient& client, double nowSeconds);
    // The record of the player of that index; empty for an unknown one.
    PlayerRoundRecord GetRecord(int32_t playerIndex) const;
    int32_t GetTurn() const { return m_Turn; }

private:
    struct Entry {
        PlayerRoundRecord m_Record;
        int32_t m_LastStatus = kStatusPlaying;
    };
    int32_t m_Turn = -1;
    double m_TurnStart = 0.0;
    std::vector<Entry> m_Entries;
};

class PlayerStatusList : public Panel {
public:
    // The four texts of a row.
    struct RowTexts {
        std::string m_Name;
        std::string m_Status;
        std::string m_Rounds;
        std::string m_Time;
    };

    explicit PlayerStatusList(StrategyClient& client);
    ~PlayerStatusList() override;

    // A click of a name cell toggles its player's dimming on the main screen.
    bool OnNotify(Panel* sender, const void* data) override;

    // The shown players and the cells again from the game.
    void Refresh();
    // The table with every colour's alpha multiplied by alpha.
    void DrawAlpha(float alpha);

    int32_t GetNameWidth() const;
    int32_t GetStatusWidth() const { return m_StatusWidth; }
    int32_t GetRoundsWidth() const { return m_RoundsWidth; }
    int32_t GetTimeWidth() const { return m_TimeWidth; }
    int32_t GetColumnGap() const { return m_Gap; }
    // The four columns and five gaps.
    int32_t GetNeededWidth() const;
    int32_t GetListHeight() const;

    // The rounds and times of the shown rows, in their order (may be fewer).
    void SetRoundRecords(std::vector<PlayerRoundRecord> records) { m_Records = std::move(records); }
    // The turn states read again; the shown rows take their records from it.
    void UpdateRounds(double nowSeconds);
    const PlayerRoundTracker& GetRoundTracker() const { return m_Tracker; }
    const std::vector<StrategyPlayer*>& GetShownPlayers() const { return m_Shown; }
    // The texts of shown row i; the user name in place of the name when hovered.
    RowTexts GetRowTexts(int32_t row, bool hovered) const;
    ImageButton* GetNameCell(int32_t playerIndex) const;

    // "%d:%02d" of the whole seconds.
    static std::string FormatTurnTime(float seconds);
    // The status text of a player's state (computer and eliminated players first).
    static std::string StatusText(const StrategyPlayer& player);

private:
    int32_t HeadingHeight() const;
    int32_t RowHeight() const;

    StrategyClient& m_Client;
    int32_t m_Gap = 0;
    Font m_HeadingFont;
    Font m_RowFont;
    int32_t m_SeparatorHeight = 4;
    int32_t m_StatusWidth = 0;
    int32_t m_RoundsWidth = 0;
    int32_t m_TimeWidth = 0;
    std::vector<std::unique_ptr<ImageButton>> m_Cells;
    std::vector<StrategyPlayer*> m_Shown;
    std::vector<PlayerRoundRecord> m_Records;
    PlayerRoundTracker m_Tracker;
};

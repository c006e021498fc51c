#pragma once
// The game's own matchmaking keys and the text forms of the records they
// carry: a hosted game answers them (StrategyHost) and a game browser reads
// them back (GameBrowser), so both sides use these writers and readers.
//
// Every field of a text is followed by one '.'; a reader takes a field only
// when its '.' follows, and a missing field leaves the record's value as it
// was. The slot text's name comes last and has no '.' after it, so it may hold
// dots of its own.
#include <cstdint>
#include <string>

namespace platform {
class MatchmakingKeyNames;
}

// The custom key ids; 50-57 are slot0-slot7.
enum MatchmakingGameKey : int32_t {
    MMKEY_SLOT0 = 50,
    MMKEY_NUMSLOTS = 58,
    MMKEY_MAPSHAPE = 59,
    MMKEY_NUMSYS = 60,
    MMKEY_TURN = 61,
    MMKEY_SCENARIO = 62,
    MMKEY_SETTINGS = 63,
    MMKEY_SLOT = 64,
    MMKEY_RANKS = 65,
};
constexpr int32_t kMatchmakingSlotKeys = 8;

// Registers the custom keys with their names (host and browser, before use).
void RegisterMatchmakingKeys(platform::MatchmakingKeyNames& names);

// One lobby slot as a game browser sees it.
class SlotSummary {
public:
    int32_t m_Species = -1; // 0-5, -1 none
    std::string m_Name;
    float m_Color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    std::string m_Badge;
    std::string m_Avatar;
    int32_t m_Rank = -1;
    bool m_bReserved = false;
    bool m_bOpen = true;
    bool m_bDead = false;
    bool m_bClosed = false;
};

class GameSettingsSummary {
public:
    void Clear() { *this = GameSettingsSummary(); }

    float m_IncomeModifier = 0.0f;
    float m_ResearchModifier = 0.0f;
    float m_TurnTimeLimit = 0.0f; // seconds; the largest float means none
    float m_BattleTimeLimit = 0.0f;
    bool m_bAlliances = false;
    bool m_bTeams = false;
    bool m_bRandomEncounters = false;
};

void EncodeSlotSummary(std::string& out, const SlotSummary& slot);
void DecodeSlotSummary(SlotSummary& slot, const std::string& text);
void EncodeGameSettings(std::string& out, const GameSettingsSummary& settings);
void DecodeGameSettings(GameSettingsSummary& out, const std::string& text);
void EncodeRanks(std::string& out, const SlotSummary* slots, int32_t count);
void DecodeRanks(SlotSummary* slots, int32_t count, const std::string& text);

// The species name for 0-5, else "".
std::string SpeciesNameOrEmpty(int32_t species);

#pragma once
// Small lookups of the strategy records: ranking rows, per-object order
// entries, blueprint slots, the start of a computer player and the views of
// every system.
#include <cstdint>
#include <vector>

class SectionDictionary;
struct SectionBlueprint;
class StrategyPlayer;

// One player's six ranking values: income, colonies, techs, population,
// output, ships.
struct RankingRow {
    int32_t m_PlayerId = 0;
    int64_t m_Values[6] = {0, 0, 0, 0, 0, 0};
};

class RankingTable {
public:
    // The value of the player's row; 0 without a row or for a kind outside 0-5.
    int64_t GetValue(int32_t playerId, int32_t kind) const;

    std::vector<RankingRow> m_Rows;
};

// An object's entry among the client's per-object orders: the id and three
// sub-records of three words.
struct ObjectOrderEntry {
    int32_t m_ObjectId = 0;
    uint32_t m_Records[3][3] = {};
};

// The section type of a blueprint slot's section; -1 for an empty key or a
// section the dictionary does not hold.
int32_t GetBlueprintSlotSectionType(const SectionBlueprint& slot, const SectionDictionary* dictionary);
// Slot index of the three names a section.
bool BlueprintSlotHasSection(const SectionBlueprint* slots, int32_t index);

// The events that start a computer player: the game's listener hears kinds 10
// and 11 with the player id, then the AI its own event 8.
class IGameEventListener {
public:
    virtual ~IGameEventListener() = default;
    virtual void OnGameEvent(int32_t kind, int32_t playerId) = 0;
};
// The AI agent of a computer player, as the strategy model reaches it: its
// event entry. Starting an AI player sends AIEVENT_START with an empty argument.
class IPlayerAI {
public:
    static constexpr int32_t AIEVENT_START = 8;

    virtual ~IPlayerAI() = default;
    virtual int32_t GetPlayerId() const = 0;
    virtual void OnAIEvent(int32_t kind, const char* argument) = 0;
};
void StartAIPlayer(IPlayerAI& ai, IGameEventListener* listener);

// What RefreshSystemViews walks: every player, then every system's view update.
class ISystemViews {
public:
    virtual ~ISystemViews() = default;
    virtual int32_t GetPlayerCount() const = 0;
    virtual StrategyPlayer* GetPlayer(int32_t index) const = 0;
    virtual int32_t GetSystemCount() const = 0;
    virtual void UpdateSystemView(int32_t system, StrategyPlayer* player) = 0;
};
void RefreshSystemViews(ISystemViews& game);

// A connected client's state as the host keeps it.
struct PeerClient {
    int32_t m_PendingCount = 0;
    std::vector<int32_t> m_Queue;

    bool IsIdle() const { return m_PendingCount == 0 && m_Queue.empty(); }
};

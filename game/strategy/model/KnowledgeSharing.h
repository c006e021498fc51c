#pragma once
// What each player knows of every star system, fleet and ship: a 2-bit level
// per player index (bits 2i and 2i+1, index taken modulo 16) in a current word
// that sensors raise during the turn and in the previous turn's copy. Allies
// pool what they know.
#include <cstdint>
#include <span>

class StrategyPlayer;

struct KnowledgeWords {
    uint32_t m_Current = 0;
    uint32_t m_Previous = 0;
};

// The game's objects as the knowledge rules walk them, in game order.
class IKnowledgeGame {
public:
    virtual ~IKnowledgeGame() = default;
    virtual int32_t GetPlayerCount() const = 0;
    virtual StrategyPlayer* GetPlayer(int32_t index) const = 0;
    virtual int32_t GetSystemCount() const = 0;
    virtual KnowledgeWords& GetSystemKnowledge(int32_t system) = 0;
    // The system's own transfers from one player's view to another's: explored
    // mark, visible owner, dated record, player view and visibility, in order.
    virtual void ShareSystemViews(int32_t system, const StrategyPlayer* from, const StrategyPlayer* to) = 0;
    virtual int32_t GetFleetCount() const = 0;
    virtual KnowledgeWords& GetFleetKnowledge(int32_t fleet) = 0;
    virtual int32_t GetFleetShipCount(int32_t fleet) const = 0;
    virtual KnowledgeWords& GetShipKnowledge(int32_t fleet, int32_t ship) = 0;
    // Every ship's words in one run, fleet after fleet, for a game that keeps
    // them so; empty when it does not, and GetShipKnowledge serves.
    virtual std::span<KnowledgeWords> GetAllShipKnowledge() { return {}; }
};

// The level (0-3) the word holds for a player index.
uint32_t GetKnowledgeLevel(uint32_t word, int32_t playerIndex);
// The to index's level becomes the larger of both; other bits unchanged.
uint32_t MergeKnowledgeLevel(uint32_t word, int32_t fromIndex, int32_t toIndex);

void MergeKnowledge(IKnowledgeGame& game, const StrategyPlayer* from, const StrategyPlayer* to);
// One pass in player order: each player merges into every other player whose
// bit is in its sharing mask (the second word of its alliance record).
void ShareAllianceKnowledge(IKnowledgeGame& game);
// Previous word = current word everywhere.
void SnapshotKnowledge(IKnowledgeGame& game);
// Clears the player's bits in every previous word.
void ClearPreviousKnowledge(IKnowledgeGame& game, int32_t playerIndex);

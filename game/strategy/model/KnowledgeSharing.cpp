/*
 * Packs each player's knowledge level into two bits of a word and moves levels between players.
 * ShareAllianceKnowledge picks the pairs of players and MergeKnowledge raises the receiver's level
 * in the current word of each system, fleet and ship. SnapshotKnowledge then carries current words
 * into previous ones, and ClearPreviousKnowledge removes one player from the previous words.
 * Merging never lowers a level.
 */
#include "game/strategy/model/KnowledgeSharing.h"

#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/StrategyPlayer.h"

namespace {

uint32_t KnowledgeShift(int32_t playerIndex)
{
    // Index 5 gives shift 10. The mask keeps the shift between 0 and 30, valid for a 32-bit word,
    // but makes index 17 share the bits of index 1.
    return 2u * (static_cast<uint32_t>(playerIndex) & 15u);
}

} // namespace

uint32_t GetKnowledgeLevel(uint32_t word, int32_t playerIndex)
{
    return (word >> KnowledgeShift(playerIndex)) & 3u;
}

// Word 7 holds level 3 for index 0 and level 1 for index 1; merging 0 into 1 gives 15, level 3 for
// both.
uint32_t MergeKnowledgeLevel(uint32_t word, int32_t fromIndex, int32_t toIndex)
{
    const uint32_t from = GetKnowledgeLevel(word, fromIndex);
    const uint32_t to = GetKnowledgeLevel(word, toIndex);
    if (from <= to)
        return word;
    return StarMapNode::WriteLevel(word, toIndex, from);
}

void MergeKnowledge(IKnowledgeGame& game, const StrategyPlayer* from, const StrategyPlayer* to)
{
    if (!from || !to)
        return;
    // MergeKnowledgeLevel with both shifts worked out once: every word of the
    // game passes through here for each pair of allies.
    const uint32_t fromShift = KnowledgeShift(from->GetPlayerIndex());
    const uint32_t toShift = KnowledgeShift(to->GetPlayerIndex());
    auto merge = [fromShift, toShift](uint32_t& word) {
        const uint32_t level = (word >> fromShift) & 3u;
        // The old bits are cleared before the new level goes in, since OR alone would turn level 1
        // raised to 2 into 3.
        if (level > ((word >> toShift) & 3u))
            word = (word & ~(3u << toShift)) | (level << toShift);
    };
    const int32_t systems = game.GetSystemCount();
    for (int32_t i = 0; i < systems; ++i) {
        merge(game.GetSystemKnowledge(i).m_Current);
        game.ShareSystemViews(i, from, to);
    }
    // Each word merges on its own, so the ships may follow all the fleets.
    const std::span<KnowledgeWords> allShips = game.GetAllShipKnowledge();
    const int32_t fleets = game.GetFleetCount();
    for (int32_t f = 0; f < fleets; ++f) {
        merge(game.GetFleetKnowledge(f).m_Current);
        // With a full run of ships at hand, the loop after the fleets covers them, so the walk per
        // fleet is skipped.
        if (!allShips.empty())
            continue;
        const int32_t ships = game.GetFleetShipCount(f);
        for (int32_t s = 0; s < ships; ++s)
            merge(game.GetShipKnowledge(f, s).m_Current);
    }
    for (KnowledgeWords& words : allShips)
        merge(words.m_Current);
}

// The single pass makes player order matter. If 0 shares with 1 and 1 with 2, what 0 knows reaches
// 2 in this call; if 2 shares with 1 and 1 with 0, what 2 knows stops at 1 until the next call.
void ShareAllianceKnowledge(IKnowledgeGame& game)
{
    const int32_t players = game.GetPlayerCount();
    for (int32_t r = 0; r < players; ++r) {
        const StrategyPlayer* sharer = game.GetPlayer(r);
        if (!sharer)
            continue;
        const uint32_t mask = sharer->m_Team.m_AllianceMask;
        for (int32_t s = 0; s < players; ++s) {
            const StrategyPlayer* other = game.GetPlayer(s);
            if (s == r || !other)
                continue;
            const int32_t index = other->GetPlayerIndex();
            // The mask is tested by player index, not by loop position, and the range check comes
            // first because shifting by a negative count or by 32 is undefined.
            if (index >= 0 && index < 32 && (mask & (1u << index)) != 0)
                MergeKnowledge(game, sharer, other);
        }
    }
}

void SnapshotKnowledge(IKnowledgeGame& game)
{
    const int32_t systems = game.GetSystemCount();
    for (int32_t i = 0; i < systems; ++i) {
        KnowledgeWords& words = game.GetSystemKnowledge(i);
        words.m_Previous = words.m_Current;
    }
    const int32_t fleets = game.GetFleetCount();
    for (int32_t f = 0; f < fleets; ++f) {
        KnowledgeWords& words = game.GetFleetKnowledge(f);
        words.m_Previous = words.m_Current;
        const int32_t ships = game.GetFleetShipCount(f);
        for (int32_t s = 0; s < ships; ++s) {
            KnowledgeWords& ship = game.GetShipKnowledge(f, s);
            ship.m_Previous = ship.m_Current;
        }
    }
}

void ClearPreviousKnowledge(IKnowledgeGame& game, int32_t playerIndex)
{
    // For index 2 the mask is 0xFFFFFFCF, which leaves the other indices' bits alone; the current
    // words are not touched.
    const uint32_t mask = ~(3u << KnowledgeShift(playerIndex));
    const int32_t systems = game.GetSystemCount();
    for (int32_t i = 0; i < systems; ++i)
        game.GetSystemKnowledge(i).m_Previous &= mask;
    const int32_t fleets = game.GetFleetCount();
    for (int32_t f = 0; f < fleets; ++f) {
        game.GetFleetKnowledge(f).m_Previous &= mask;
        const int32_t ships = game.GetFleetShipCount(f);
        for (int32_t s = 0; s < ships; ++s)
            game.GetShipKnowledge(f, s).m_Previous &= mask;
    }
}

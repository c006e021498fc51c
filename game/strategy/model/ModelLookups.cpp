/*
 * Answers small questions about strategy records and drives two fixed sequences through
 * interfaces. The lookups report a missing entry by a plain value (0, -1 or false) and keep no
 * state.
 */
#include "game/strategy/model/ModelLookups.h"

#include "game/defs/SectionDictionary.h"
#include "game/strategy/model/ShipBlueprint.h"

int64_t RankingTable::GetValue(int32_t playerId, int32_t kind) const
{
    if (kind < 0 || kind >= 6)
        return 0;
    // The first row with the player's id counts; a later duplicate is not reached. A result of 0
    // may be a real value or a missing row.
    for (const RankingRow& row : m_Rows) {
        if (row.m_PlayerId == playerId)
            return row.m_Values[kind];
    }
    return 0;
}

int32_t GetBlueprintSlotSectionType(const SectionBlueprint& slot, const SectionDictionary* dictionary)
{
    if (!slot.m_Key.IsSet() || !dictionary)
        return -1;
    const SectionDictionary::Section* section =
        dictionary->FindSectionByKey(slot.m_Key.m_Species, slot.m_Key.m_Number);
    return section ? section->m_SectionType : -1;
}

bool BlueprintSlotHasSection(const SectionBlueprint* slots, int32_t index)
{
    return slots && index >= 0 && index < ShipBlueprint::kSlotCount && slots[index].m_Key.IsSet();
}

void StartAIPlayer(IPlayerAI& ai, IGameEventListener* listener)
{
    // The listener is optional, but the AI gets its start event either way, and after the listener
    // has heard both of its own.
    if (listener) {
        listener->OnGameEvent(10, ai.GetPlayerId());
        listener->OnGameEvent(11, ai.GetPlayerId());
    }
    ai.OnAIEvent(IPlayerAI::AIEVENT_START, "");
}

void RefreshSystemViews(ISystemViews& game)
{
    // The counts are read once, so updating a view must not remove players or systems. With 3
    // players and 40 systems there are 120 updates.
    const int32_t players = game.GetPlayerCount();
    const int32_t systems = game.GetSystemCount();
    for (int32_t p = 0; p < players; ++p) {
        StrategyPlayer* player = game.GetPlayer(p);
        for (int32_t s = 0; s < systems; ++s)
            game.UpdateSystemView(s, player);
    }
}

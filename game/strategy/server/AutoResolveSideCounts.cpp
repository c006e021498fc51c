/*
 * Counts a side's platforms, armed line ships and knocked-out ships straight from its records, and
 * turns the pirates' losses into a bounty that is added to the savings bonus in each enemy's
 * report.
 */
#include "game/strategy/server/AutoResolveSideCounts.h"

#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterRules.h"

int32_t CountPlatforms(const ResolveParticipant& side)
{
    int32_t count = 0;
    for (const ResolveShip& ship : side.m_Ships)
        if (ship.IsPlatform())
            ++count;
    return count;
}

int32_t CountArmedLineShips(const ResolveParticipant& side, uint32_t classBits)
{
    int32_t count = 0;
    const ResolveLine& line = side.m_Line;
    // With a NegativeSize of 2 and a PositiveSize of 3, i runs from -2 to 3, both ends included;
    // places that give null are skipped.
    for (int32_t i = -line.NegativeSize(); i <= line.PositiveSize(); ++i) {
        const ResolveShip* entry = line.At(i, true);
        if (entry && !entry->IsPlatform() && (entry->m_WeaponClassBits & classBits) != 0)
            ++count;
    }
    return count;
}

void AwardSavingsBonus(std::vector<ResolveParticipant>& participants, const ResolveParticipant& side,
                       int32_t amount)
{
    for (ResolveParticipant& other : participants)
        if ((side.m_FriendMask & other.m_OwnBit) == 0 && other.m_pReport)
            other.m_pReport->m_SavingsBonus += amount;
}

int32_t CountPirateLosses(std::vector<ResolveParticipant>& participants, const ResolveParticipant& pirates)
{
    int32_t knockedOut = 0;
    for (const ResolveShip& ship : pirates.m_Ships)
        if (ship.IsOut())
            ++knockedOut;
    const int32_t bounty = PirateBounty(static_cast<int32_t>(pirates.m_Ships.size()), knockedOut);
    // Each call adds the bounty again, so a resolution must count the pirates' losses once.
    AwardSavingsBonus(participants, pirates, bounty);
    return knockedOut;
}

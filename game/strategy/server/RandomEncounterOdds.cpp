/*
 * Decides which human players get a random encounter after a turn's combat query, from a
 * percentage kept per player index and moved up or down by who fought. UpdateFromCombatQuery
 * reduces the turn's encounters to kind masks, players and a fight mask, and OnQueryComplete then
 * adjusts the odds, rolls, and updates them for the next turn, in that order. Players travel
 * between the steps as bit masks, bit i standing for the player at index i. The odds, the seed and
 * the turn of the last fight carry over from turn to turn, so each result depends on the calls
 * before it.
 */
#include "game/strategy/server/RandomEncounterOdds.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/strategy/model/CombatParticipantList.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/RandomEncounterTunables.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstring>

namespace {

// Computer players never take part in random encounters.
bool TakesPart(const StrategyPlayer* player)
{
    return player && !player->IsComputerControlled();
}

// Folds null and out-of-range players into -1, so a result of 0 or more can index m_Odds directly.
int32_t PlayerIndexOf(const StrategyPlayer* player)
{
    const int32_t index = player ? player->GetPlayerIndex() : -1;
    return index >= 0 && index < RandomEncounterOdds::kMaxPlayers ? index : -1;
}

// The odds' range; a data file that swaps the two ends still gives a range.
void OddsRange(int32_t& outLow, int32_t& outHigh)
{
    outLow = std::min(g_RandEncMinOdds, g_RandEncMaxOdds);
    outHigh = std::max(g_RandEncMinOdds, g_RandEncMaxOdds);
}

} // namespace

RandomEncounterOdds::RandomEncounterOdds() : m_Seed(RandomSeedFromTime())
{
}

// A given seed makes the rolls repeatable, as long as the calls come in the same order.
RandomEncounterOdds::RandomEncounterOdds(uint32_t seed) : m_Seed(seed)
{
}

int32_t RandomEncounterOdds::GetOdds(int32_t playerIndex) const
{
    return playerIndex >= 0 && playerIndex < kMaxPlayers ? m_Odds[playerIndex] : 0;
}

// An index out of range is ignored. The value is stored as given, not clamped to the odds' range;
// the network roll clamps it later.
void RandomEncounterOdds::SetOdds(int32_t playerIndex, int32_t odds)
{
    if (playerIndex >= 0 && playerIndex < kMaxPlayers)
        m_Odds[playerIndex] = odds;
}

void RandomEncounterOdds::Reset(const StrategyServer& server)
{
    const int32_t players = std::min(server.GetPlayerCount(), kMaxPlayers);
    // Slots past the player count go to 0, so no odds linger there from a larger game.
    for (int32_t i = 0; i < kMaxPlayers; ++i)
        m_Odds[i] = i < players ? g_RandEncBaseOdds : 0;
}

void RandomEncounterOdds::AdjustAfterQuery(const StrategyServer& server, uint32_t fightMask, int32_t rounds)
{
    const int32_t turn = server.GetCurrentTurn();
    if (fightMask != 0) {
        m_LastFightTurn = turn;
        // The first round earns nothing: 3 rounds give twice the increment, 1 round gives 0. The
        // 64-bit product and sum can't overflow before the cap brings them back into range.
        const int64_t gain = static_cast<int64_t>(rounds - 1) * g_RandEncIncOddsRounds;
        for (int32_t i = 0; i < std::min(server.GetPlayerCount(), kMaxPlayers); ++i) {
            const StrategyPlayer* player = server.GetPlayerAt(i);
            // Only human players who sat out the fighting gain here; those who fought are lowered
            // later, in UpdateForNextTurn.
            if (!TakesPart(player) || (fightMask & (1u << i)) != 0)
                continue;
            m_Odds[i] = static_cast<int32_t>(std::min<int64_t>(m_Odds[i] + gain, g_RandEncMaxOdds));
        }
        return;
    }
    // Before the first fight the difference is negative: no reset.
    if (m_LastFightTurn != -1 &&
        static_cast<int64_t>(turn) - m_LastFightTurn > static_cast<int64_t>(g_RandEncTurnsToResetOdds))
        Reset(server);
}

uint32_t RandomEncounterOdds::SelectTriggeredPlayers(const StrategyServer& server,
                                                     std::span<const RandomEncounterEntry> encounters)
{
    // Players are gathered into a mask first, so one who appears in several encounters still rolls
    // once, and the rolls run in index order whatever the order of the encounters.
    uint32_t toRoll = 0;
    for (const RandomEncounterEntry& encounter : encounters) {
        if ((encounter.m_KindMask & FleetEncounterMask()) == 0)
            continue;
        for (const StrategyPlayer* player : encounter.m_Participants)
            if (TakesPart(player))
                toRoll |= player->GetPlayerBit();
    }
    if (toRoll == 0)
        return 0;
    uint32_t triggered = 0;
    for (int32_t i = 0; i < std::min(server.GetPlayerCount(), kMaxPlayers); ++i)
        if ((toRoll & (1u << i)) != 0 && Roll(&server, server.GetPlayerAt(i)))
            triggered |= 1u << i;
    return triggered;
}

uint32_t RandomEncounterOdds::SelectForcedPlayers(const StrategyServer& server,
                                                  std::span<const RandomEncounterEntry> encounters) const
{
    const int32_t kind = server.m_ForcedRandomEncounterKind;
    // Kind 0 or below means nothing is forced, and the upper bound keeps the shift below within 32
    // bits.
    if (kind <= 0 || kind >= 32)
        return 0;
    uint32_t forced = 0;
    for (const RandomEncounterEntry& encounter : encounters) {
        if ((encounter.m_KindMask & (1u << kind)) == 0)
            continue;
        // The test against the mask so far logs a player once, even when several encounters match.
        for (const StrategyPlayer* player : encounter.m_Participants)
            if (TakesPart(player) && PlayerIndexOf(player) >= 0 && (forced & player->GetPlayerBit()) == 0) {
                forced |= player->GetPlayerBit();
                LogDebug("RandEnc: Roll for %s forced by the settings - Encounter!!!\n",
                         player->m_Name.c_str());
            }
    }
    return forced;
}

bool RandomEncounterOdds::Roll(const StrategyServer* server, const StrategyPlayer* player)
{
    const int32_t index = PlayerIndexOf(player);
    // Leaving here draws no number, so early turns don't move the random sequence.
    if (!server || index < 0 || server->GetCurrentTurn() <= g_RandEncMinTurn)
        return false;
    int32_t roll = 0;
    int32_t odds = 0;
    bool met = false;
    // Network games use each player's own odds; otherwise one chance serves everyone and m_Odds
    // plays no part in the roll.
    if (server->m_NetworkMode != 0) {
        int32_t low = 0;
        int32_t high = 0;
        OddsRange(low, high);
        // The player's percentage scaled by the game's encounter rate.
        const double scaled =
            static_cast<double>(m_Odds[index]) * static_cast<double>(server->m_RandomEncOdds);
        // With a range of 10 to 60, odds of 40 at a rate of 0.5 give 20, so rolls of 10 to 19
        // meet. Odds clamped to the low end never meet, since no roll falls below it.
        odds = static_cast<int32_t>(std::clamp(scaled, static_cast<double>(low), static_cast<double>(high)));
        roll = RandomIntInRange(m_Seed, low, high);
        met = roll < odds;
    } else {
        const float chance = static_cast<float>(g_RandEncSinglePlayerOdds) * 0.01f;
        const float value = RandomFloat(m_Seed);
        met = value < chance;
        // The whole percentages are for the log only; the comparison above uses the unrounded
        // values.
        roll = static_cast<int32_t>(value * 100.0f);
        odds = static_cast<int32_t>(chance * 100.0f);
    }
    LogDebug("RandEnc: Roll for %s: %d%%, (Odds: %d%%)%s\n", player->m_Name.c_str(), roll, odds,
             met ? " - Encounter!!!" : "");
    return met;
}

void RandomEncounterOdds::UpdateForNextTurn(const StrategyServer& server, uint32_t fightMask,
                                            uint32_t triggeredMask)
{
    // A turn with neither a fight nor a triggered encounter leaves the odds alone, as do the early
    // turns on which nobody can roll.
    if ((fightMask == 0 && triggeredMask == 0) || server.GetCurrentTurn() <= g_RandEncMinTurn)
        return;
    for (int32_t i = 0; i < std::min(server.GetPlayerCount(), kMaxPlayers); ++i) {
        if (!TakesPart(server.GetPlayerAt(i)))
            continue;
        const uint32_t bit = 1u << i;
        if (((fightMask | triggeredMask) & bit) != 0) {
            // A player in either mask pays once, even when in both. With a decrement of 25 and a
            // minimum of 10, odds of 30 drop to 5 and are raised to 10.
            m_Odds[i] -= g_RandEncDecOddsCombat;
            if (m_Odds[i] <= g_RandEncMinOdds)
                m_Odds[i] = g_RandEncMinOdds;
        } else {
            m_Odds[i] = std::min(m_Odds[i] + g_RandEncIncOddsIdle, g_RandEncMaxOdds);
        }
    }
}

void RandomEncounterOdds::Report(const StrategyServer& server, const char* reason) const
{
    // The longest name sets the column width, so the names line up on the right.
    int32_t width = 0;
    for (int32_t i = 0; i < server.GetPlayerCount(); ++i)
        width = std::max(width, static_cast<int32_t>(server.GetPlayerAt(i)->m_Name.size()));
    LogDebug("\nRandom Encounters: %s\n", reason ? reason : "");
    LogDebug("Player odds:\n");
    for (int32_t i = 0; i < std::min(server.GetPlayerCount(), kMaxPlayers); ++i)
        LogDebug("   %*s: %d%%\n", width, server.GetPlayerAt(i)->m_Name.c_str(), m_Odds[i]);
    LogDebug("\n");
}

uint32_t RandomEncounterOdds::OnQueryComplete(const StrategyServer& server,
                                              std::span<const RandomEncounterEntry> encounters,
                                              uint32_t fightMask)
{
    // One round makes the gain 0, so this call records the fight's turn and caps the odds, or
    // resets them after a long quiet spell.
    AdjustAfterQuery(server, fightMask, 1);
    Report(server, "Adjusted odds based on combat query.");
    const uint32_t forced = SelectForcedPlayers(server, encounters);
    // In a network game a turn without a fight rolls for nobody and leaves the odds as adjusted;
    // forced encounters still go through.
    if (fightMask == 0 && server.m_NetworkMode != 0)
        return forced;
    // Forced players roll too, so forcing an encounter doesn't change how many numbers are drawn.
    const uint32_t triggered = SelectTriggeredPlayers(server, encounters) | forced;
    UpdateForNextTurn(server, fightMask, triggered);
    Report(server, "Updated odds for players for next turn.");
    return triggered;
}

void RandomEncounterOdds::UpdateFromCombatQuery(uint32_t& outMask, const StrategyServer& server,
                                                std::span<const TurnEncounter* const> encounters,
                                                const CombatParticipantList& choices)
{
    outMask = 0;
    uint32_t fought = 0;
    std::vector<RandomEncounterEntry> entries;
    entries.reserve(encounters.size());
    for (const TurnEncounter* encounter : encounters) {
        if (!encounter)
            continue;
        RandomEncounterEntry entry;
        entry.m_KindMask = encounter->m_KindMask;
        for (size_t p = 0; p < encounter->m_Participants.size(); ++p) {
            const TurnEncounter::Participant& participant = encounter->m_Participants[p];
            if (!participant.m_pPlayer)
                continue;
            entry.m_Participants.push_back(participant.m_pPlayer);
            // The decision is looked up by the place in the encounter's own list, which differs
            // from the place in the entry once a participant without a player has been skipped.
            const int32_t choice =
                choices.GetDecision(encounter->m_ID, static_cast<int32_t>(p), participant.m_State);
            if (!CombatParticipantList::IsDecided(choice))
                fought |= participant.m_pPlayer->GetPlayerBit();
        }
        entries.push_back(std::move(entry));
    }
    outMask = OnQueryComplete(server, entries, fought);
}

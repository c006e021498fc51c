#pragma once
// The host's table of random-encounter odds: one percentage per player index
// that falls after turns in which the player fought or met a random encounter
// and rises after quiet ones, between RANDENC_MIN_ODDS and RANDENC_MAX_ODDS.
//
// Only the host holds it, and its rolls draw from a generator of its own
// (seeded from the clock), never from the server's RandomSource: the outcome
// travels to the other machines in messages, so nothing here runs in lockstep.
// Computer players take no part: they are never rolled for and their odds
// never move.
#include <cstdint>
#include <span>
#include <vector>

class CombatParticipantList;
class StrategyPlayer;
class StrategyServer;
class TurnEncounter;

// What the roll needs of one encounter of the turn's list: its kind mask and
// the players taking part.
struct RandomEncounterEntry {
    uint32_t m_KindMask = 0;
    std::vector<StrategyPlayer*> m_Participants;
};

class RandomEncounterOdds {
public:
    static constexpr int32_t kMaxPlayers = 14;
    static constexpr int32_t kNoFightYet = 2147483647;

    // Seeded from the clock.
    RandomEncounterOdds();
    explicit RandomEncounterOdds(uint32_t seed);

    // Every player of the server gets RANDENC_BASE_ODDS, the entries above the
    // last player 0.
    void Reset(const StrategyServer& server);
    // After the encounter query: a fight stamps the turn and gives the human
    // players who did not fight (rounds - 1) x RANDENC_INC_ODDS_ROUNDS; with no
    // fight the table resets once RANDENC_TURNS_TO_RESET_ODDS turns passed
    // since the last one.
    void AdjustAfterQuery(const StrategyServer& server, uint32_t fightMask, int32_t rounds);
    // Rolls for the human participants of the encounters whose kind mask has a
    // random-encounter kind; bit i set for each player i whose roll succeeds.
    uint32_t SelectTriggeredPlayers(const StrategyServer& server,
                                    std::span<const RandomEncounterEntry> encounters);
    // The human participants of the encounters that hold the kind the server's
    // test setting forces (StrategyServer::m_ForcedRandomEncounterKind): their
    // encounter goes ahead without a roll. 0 when no kind is forced.
    uint32_t SelectForcedPlayers(const StrategyServer& server,
                                 std::span<const RandomEncounterEntry> encounters) const;
    // One player's roll; false for no server or player, or while the turn is
    // not past RANDENC_MIN_TURN.
    bool Roll(const StrategyServer* server, const StrategyPlayer* player);
    // The drift: players who fought or met an encounter lose
    // RANDENC_DEC_ODDS_COMBAT, the others gain RANDENC_INC_ODDS_IDLE; nothing
    // changes when both masks are empty or the turn is not past RANDENC_MIN_TURN.
    void UpdateForNextTurn(const StrategyServer& server, uint32_t fightMask, uint32_t triggeredMask);
    // The odds of every player, as debug lines, under the reason.
    void Report(const StrategyServer& server, const char* reason) const;
    // The steps after every client answered the encounter query, given the
    // mask of players who chose to fight: the players whose encounter goes on,
    // the forced ones (SelectForcedPlayers) among them in every case.
    uint32_t OnQueryComplete(const StrategyServer& server, std::span<const RandomEncounterEntry> encounters,
                             uint32_t fightMask);

    // OnQueryComplete for the turn's encounter list and the choices the
    // encounter query gathered: the players who fought are those with a
    // tactical choice in some encounter. outMask gets the players whose
    // random encounter goes ahead.
    void UpdateFromCombatQuery(uint32_t& outMask, const StrategyServer& server,
                               std::span<const TurnEncounter* const> encounters,
                               const CombatParticipantList& choices);

    int32_t GetOdds(int32_t playerIndex) const;
    void SetOdds(int32_t playerIndex, int32_t odds);
    int32_t GetLastFightTurn() const { return m_LastFightTurn; }
    uint32_t GetSeed() const { return m_Seed; }

private:
    int32_t m_LastFightTurn = kNoFightYet;
    int32_t m_Odds[kMaxPlayers] = {};
    uint32_t m_Seed = 0;
};

#pragma once
// How a computer player scores its attitude toward another player: two fixed
// families of small stateless rules, additive terms (what the other player did
// this turn) and multiplicative factors (standing properties), each a table of
// singletons built at program start, plus the figures the rules share.
//
// Every rule reads the context and the game at the time of the call and keeps
// nothing; the tables are walked in their fixed order, so every machine sums
// the same doubles in the same order.
#include "game/strategy/client/StrategyAIContext.h"

#include <cstdint>
#include <vector>

class AIPlayerContext;
class StrategyPlayer;
struct AICombatRecord;

// An additive attitude rule.
class AIScoreFunctor {
public:
    virtual ~AIScoreFunctor() = default;
    virtual double Score(const AIPlayerContext& context, const StrategyPlayer& player) const = 0;
};

// A multiplicative attitude rule; the same shape as the additive one. Scenario
// code may hand one to a context as an extra factor (AddExtraFactor).
class AIFactorFunctor : public AIContextListener {
public:
    ~AIFactorFunctor() override = default;
    virtual double Score(const AIPlayerContext& context, const StrategyPlayer& player) const = 0;
};

constexpr int32_t kAIAttitudeTermCount = 14;
constexpr int32_t kAIAttitudeFactorCount = 13;
// The two tables in their fixed order.
extern const AIScoreFunctor* const AIAttitudeTerms[kAIAttitudeTermCount];
extern const AIFactorFunctor* const AIAttitudeFactors[kAIAttitudeFactorCount];

// 0.0 plus every term in table order, then the context's extra terms.
double AIAttitudeTermSum(const AIPlayerContext& context, const StrategyPlayer& player);
// 1.0 times every factor in table order, then the context's extra factors.
double AIAttitudeFactorProduct(const AIPlayerContext& context, const StrategyPlayer& player);

// --- The figures the rules share ---

// One participant of a combat record as the AI saw it: ships present and lost
// by hull class, and the population damage it did to the AI's side and took
// from it.
struct AIParticipantReport {
    int32_t m_Ships[3] = {0, 0, 0};
    int32_t m_ShipsLost[3] = {0, 0, 0};
    double m_DamageByThem = 0.0;
    double m_DamageToThem = 0.0;
};
// The player's report in the record: the AI's own tactical report about it
// when the record holds one, else the battle report's entry (no damage
// figures there). False when the player took no part.
bool AIFindParticipantReport(const AICombatRecord& record, uint32_t playerId, AIParticipantReport& out);
// The combat records of the current turn; unmarked ones only unless asked.
void AIThisTurnsCombatRecords(const AIPlayerContext& context, bool includeMarked,
                              std::vector<const AICombatRecord*>& out);
// 1 x class 0 + 4 x class 1 + 16 x class 2.
int32_t AIClassCountPoints(const int32_t counts[3]);
// The mean of the own-to-other ratios of income, owned systems and summed
// system defence; a ratio with a zero divisor counts as 1.
double AIStrengthRatio(const AIPlayerContext& context, const StrategyPlayer& other);
// Owned live systems' sizes of human and computer owners: false only when the
// computer owners hold something and the humans less than 0.4 of it.
bool AIShareTestPasses(const AIPlayerContext& context);
// The other player fought beside the AI against a common enemy in the record:
// another participant stands at relation 0 to both.
bool AIFoughtCommonEnemy(const AIPlayerContext& context, const AICombatRecord& record,
                         const StrategyPlayer& other);

// The per-species constants, by the AI's own species.
struct AIAttitudeConstants {
    double m_C0, m_C1, m_C2, m_C4, m_C5a, m_C5b, m_C6, m_C7, m_C8, m_C10, m_C11, m_C12, m_C13;
    double m_F1, m_F4, m_F5, m_F6, m_F7, m_F8, m_F9, m_F12;
};
const AIAttitudeConstants& AIAttitudeConstantsFor(int32_t species);
// Factor 0: own species by the other's; 1.0 for pairs the table lacks.
double AISpeciesAffinity(int32_t ownSpecies, int32_t otherSpecies);

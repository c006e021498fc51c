/*
 * Works out how an AI player regards another player, as a sum of additive terms and, separately, a
 * product of factors; joining the two is left to the caller. Each rule is a small functor whose
 * Score takes the AI's context and the other player, and two tables hold one instance of each in a
 * fixed order. The sum and product functions check that the context has an own player and a client
 * before they walk a table, and the rules lean on that check. Weights come from a table by the
 * AI's species, and the battle rules share helpers that read this turn's combat records.
 */
#include "game/ai/AIAttitude.h"

#include "game/ai/AIEventMedium.h"
#include "game/ai/AIMeasures.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AISituation.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/galaxy/ClientSystem.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/PlayerBudget.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cmath>

namespace {

// Human, Rezid, Rededo, Roru, _NPC ("other"), Varu: the species' index order.
constexpr AIAttitudeConstants kConstants[SPECIES_COUNT] = {
    // c0 c1 c2 c4 c5a c5b c6 c7 c8 c10 c11 c12 c13, f1 f4 f5 f6 f7 f8 f9 f12
    {5, 30, 0.2, 20, 10, 4, 5, 5, 20, 100, 100, 1.0, 15, 1.15, 0.25, 0.75, 0.9, 1.5, 0.5, 1.5, 0.25},
    {3, 50, 2.0 / 3.0, 10, 8, 3, 3, 3, 5, 75, 100, 0.2, 5, 1.15, 0.2, 0.65, 0.95, 1.4, 0.7, 1.5, 0.01},
    {15, 40, 2.0 / 11.0, 15, 5, 2, 10, 7, 30, 150, 200, 0.3, 5, 1.25, 0.35, 0.85, 0.98, 1.7, 0.3, 1.8, 0.25},
    {10, 40, 0.125, 30, 15, 5, 8, 9, 50, 200, 50, 1.2, 20, 1.15, 0.25, 0.75, 0.9, 1.7, 0.8, 1.4, 0.15},
    {5, 30, 0.2, 10, 10, 5, 5, 5, 50, 100, 100, 1.0, 10, 1.0, 0.25, 0.75, 0.9, 1.5, 0.5, 1.5, 0.25},
    {5, 10, 0.5, 5, 1, 1, 5, 1, 50, 200, 200, 0.1, 10, 1.0, 1.0, 1.0, 1.0, 1.6, 0.2, 0.5, 0.25},
};

// Rows and columns by species index; the _NPC row and column stay 1.0.
constexpr double kAffinity[SPECIES_COUNT][SPECIES_COUNT] = {
    {1.3, 0.75, 1.0, 1.1, 1.0, 0.5}, {0.9, 1.0, 1.2, 0.9, 1.0, 0.4}, {1.0, 0.9, 1.0, 0.9, 1.0, 0.75},
    {1.3, 1.0, 1.0, 1.8, 1.0, 0.2},  {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}, {0.4, 0.5, 0.6, 0.1, 1.0, 0.7},
};

// Dereferences without a test, so the context must have an own player. The sum, product and
// strength functions check this before they get here.
const StrategyPlayer& Own(const AIPlayerContext& context)
{
    return *context.GetOwnPlayer();
}

// The weights follow the AI's own species, not that of the player being judged.
const AIAttitudeConstants& Constants(const AIPlayerContext& context)
{
    return AIAttitudeConstantsFor(Own(context).m_Species);
}

// Gives 0 when there is no client, which callers can treat as a turn before the game has started.
int32_t CurrentTurn(const AIPlayerContext& context)
{
    return context.GetClient() ? context.GetClient()->GetCurrentTurn() : 0;
}

uint32_t IdOf(const StrategyPlayer& player)
{
    return player.GetID();
}

// Sums a figure of the player's reports over this turn's records.
template <typename Figure>
double SumOverRecords(const AIPlayerContext& context, uint32_t playerId, Figure figure)
{
    // Marked records are left out, so a battle that carries the mark adds nothing to the sums
    // built on this.
    std::vector<const AICombatRecord*> records;
    AIThisTurnsCombatRecords(context, false, records);
    double sum = 0.0;
    for (const AICombatRecord* record : records) {
        AIParticipantReport report;
        if (AIFindParticipantReport(*record, playerId, report))
            sum += figure(report);
    }
    return sum;
}

// True as soon as one unmarked battle of this turn lists the player, on either of the two lists
// that AIFindParticipantReport searches.
bool HasReportThisTurn(const AIPlayerContext& context, uint32_t playerId)
{
    std::vector<const AICombatRecord*> records;
    AIThisTurnsCombatRecords(context, false, records);
    AIParticipantReport report;
    for (const AICombatRecord* record : records)
        if (AIFindParticipantReport(*record, playerId, report))
            return true;
    return false;
}

// The participants' player ids of a record, once each, in report order.
void Participants(const AICombatRecord& record, std::vector<uint32_t>& out)
{
    out.clear();
    // Id 0 stands for no player here and is dropped. A player found in both lists is added once,
    // at the place where it was first met.
    auto add = [&out](uint32_t id) {
        if (id != 0 && std::find(out.begin(), out.end(), id) == out.end())
            out.push_back(id);
    };
    for (const TacticalReport& report : record.m_Enemies)
        add(static_cast<uint32_t>(report.m_SubjectId));
    for (const CombatPlayerStatus& status : record.m_Report.m_Players)
        add(static_cast<uint32_t>(status.m_PlayerId));
}

// The gifts of the current turn from the player: kind 0 savings, 1 research.
double GiftsThisTurn(const AIPlayerContext& context, uint32_t playerId, int32_t kind)
{
    double sum = 0.0;
    const int32_t turn = CurrentTurn(context);
    // The first word of an aid record is compared with the kind and the second is the amount, so
    // several gifts of one kind in a turn add up.
    for (const AIPlayerContext::AidRecord& aid : context.GetAidRecords())
        if (aid.m_Turn == turn && aid.m_PlayerId == playerId && aid.m_Words[0] == kind)
            sum += aid.m_Words[1];
    return sum;
}

// The figures are the own player's statistics about the other player, not the other way round.
DiplomacyStats DipStats(const AIPlayerContext& context, const StrategyPlayer& other)
{
    DiplomacyStats stats;
    Own(context).GetDipStats(stats, &other);
    return stats;
}

// --- The additive terms, in table order ---

class AllyAtArms : public AIScoreFunctor {
public:
    // Counts the ships the other player brought to this turn's battles, whoever they fought, but
    // only at a relation of 1 or higher. For the first species row, 3 points of ships give 5 * 3 =
    // 15.
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        if (Own(context).RelationTo(&other) < 1)
            return 0.0;
        return Constants(context).m_C0 *
               SumOverRecords(context, IdOf(other),
                              [](const AIParticipantReport& r) { return AIClassCountPoints(r.m_Ships); });
    }
};

// A flat penalty: the first unowned system that is free for the AI to colonise and was recently
// mined by the other player settles it, and further ones add nothing.
class ColonyRival : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        const StrategyClient* client = context.GetClient();
        for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
            const StarSystem* system = client->GetStarSystem(i);
            if (system && !system->IsDestroyed() && !system->GetOwner() &&
                AISystemIsFreeForColony(context, *system) && system->MinedRecently(&other))
                return -Constants(context).m_C1;
        }
        return 0.0;
    }
};

// Penalises the other player for owning systems the AI could use itself, in proportion to their
// value. With weight 0.2, systems worth 30 in all give -6.
class LostColonySites : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        const int32_t turn = CurrentTurn(context);
        // Besides the first turns, this also covers a context without a client, as the turn is
        // then 0; the loop below uses the client untested.
        if (turn < 2)
            return 0.0;
        double sum = 0.0;
        const StrategyClient* client = context.GetClient();
        for (int32_t i = 0; i < client->GetSystemCount(); ++i) {
            // A null system also comes out of the cast as null, so the one test below covers both
            // that and a system of another type.
            const auto* system = dynamic_cast<const ClientSystem*>(client->GetStarSystem(i));
            // A system counts only if its view carries the current turn's stamp, so outdated
            // knowledge of who owns it has no effect.
            if (!system || system->IsDestroyed() || system->GetOwner() != &other ||
                !Own(context).CanUseSystem(system) || AIResourcesFor(context, *system) <= 0 ||
                system->m_ViewTurnStamp != turn)
                continue;
            sum += AISystemValue(context, *system);
        }
        return -Constants(context).m_C2 * sum;
    }
};

// Each system the other player conquered this turn costs 50, the same for every species: two of
// them give -100.
class HostileActs : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        const int32_t turn = CurrentTurn(context);
        int32_t count = 0;
        for (const AIPlayerContext::ConqueredSystem& lost : context.GetConqueredSystems())
            if (lost.m_Turn == turn && lost.m_ConquerorId == IdOf(other))
                ++count;
        return -50.0 * count;
    }
};

// Applies at a relation of exactly 0, and once per turn however many battles the other player
// fought.
class StrangerAtWar : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        if (Own(context).RelationTo(&other) != 0 || !HasReportThisTurn(context, IdOf(other)))
            return 0.0;
        return -Constants(context).m_C4;
    }
};

// Rewards a treaty partner below relation 2 for a turn without unmarked battles. If the partner's
// only battles were marked ones, the reward is multiplied: 10 * 4 = 40 in the first species row
// instead of 10.
class QuietPartner : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        if (Own(context).RelationTo(&other) >= 2 || !Own(context).HasTreatyWith(&other))
            return 0.0;
        std::vector<const AICombatRecord*> records;
        // Marked records are asked for here because the rule has to tell a turn with marked
        // battles from one with none.
        AIThisTurnsCombatRecords(context, true, records);
        bool marked = false;
        AIParticipantReport report;
        for (const AICombatRecord* record : records) {
            if (!AIFindParticipantReport(*record, IdOf(other), report))
                continue;
            // One unmarked battle cancels the whole reward, even if marked ones came before it.
            if (!record->m_bMarked)
                return 0.0;
            marked = true;
        }
        const AIAttitudeConstants& c = Constants(context);
        return marked ? c.m_C5a * c.m_C5b : c.m_C5a;
    }
};

// Credits ships the other player lost in battles where a third participant stands at relation 0 to
// both sides. The same losses also count in Losses, which doesn't ask who the enemy was.
class CommonEnemySacrifice : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        std::vector<const AICombatRecord*> records;
        AIThisTurnsCombatRecords(context, false, records);
        double points = 0.0;
        for (const AICombatRecord* record : records) {
            AIParticipantReport report;
            if (AIFindParticipantReport(*record, IdOf(other), report) &&
                AIFoughtCommonEnemy(context, *record, other))
                points += AIClassCountPoints(report.m_ShipsLost);
        }
        return Constants(context).m_C6 * points;
    }
};

class DamageTaken : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        // The factor 1e-8 brings population damage down to the scale of the other terms:
        // 100,000,000 points become 1 before the species weight is applied.
        return Constants(context).m_C7 * 1e-8 *
               SumOverRecords(context, IdOf(other),
                              [](const AIParticipantReport& r) { return r.m_DamageToThem; });
    }
};

// The counterpart of DamageTaken with the sign turned: damage done by the other player lowers the
// score. With weight 20, damage of 50,000,000 gives -10.
class DamageDealt : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return -Constants(context).m_C8 * 1e-8 *
               SumOverRecords(context, IdOf(other),
                              [](const AIParticipantReport& r) { return r.m_DamageByThem; });
    }
};

// Works only when the AI itself is a rebel. The size of 50000 dwarfs the gift terms, which stop at
// 150, so kinship outweighs them whatever is given.
class RebelKinship : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        if (!Own(context).m_bRebelAI)
            return 0.0;
        return other.m_bRebelAI ? 50000.0 : -50000.0;
    }
};

class ResearchGifts : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        PlayerBudget budget;
        Own(context).ComputeBudget(budget, false);
        const double research = budget.m_ResearchPoints;
        // Keeps the division below away from zero and from tiny budgets that would blow up the
        // result.
        if (research < 1.0)
            return 0.0;
        // The gift is weighed against the AI's own research. With weight 100 and 200 research
        // points, a gift of 50 gives 25, and one of 400 would give 200 but is held at 150.
        return std::min(150.0, GiftsThisTurn(context, IdOf(other), 1) * Constants(context).m_C10 / research);
    }
};

class MoneyGifts : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        PlayerBudget budget;
        Own(context).ComputeBudget(budget, false);
        // The cast on the first figure makes the whole sum run in double. The performance bonus
        // counts here, though StrengthFigures leaves it out.
        const double income = static_cast<double>(budget.m_ColonyIncome) + budget.m_TradeIncome +
                              budget.m_Interest + budget.m_PerformanceBonus;
        if (income < 1.0)
            return 0.0;
        return std::min(150.0, GiftsThisTurn(context, IdOf(other), 0) * Constants(context).m_C11 / income);
    }
};

// Counts the other player's ship losses in all unmarked battles of this turn, and the result is
// added whatever the relation between the two.
class Losses : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return Constants(context).m_C12 *
               SumOverRecords(context, IdOf(other),
                              [](const AIParticipantReport& r) { return AIClassCountPoints(r.m_ShipsLost); });
    }
};

// Uses the AI's own losses, taken from battles in which both players have a report, and only while
// the relation is 0 or lower. It doesn't check which participant destroyed the ships.
class OurLossesToThem : public AIScoreFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        if (Own(context).RelationTo(&other) > 0)
            return 0.0;
        std::vector<const AICombatRecord*> records;
        AIThisTurnsCombatRecords(context, false, records);
        double points = 0.0;
        for (const AICombatRecord* record : records) {
            AIParticipantReport theirs;
            AIParticipantReport ours;
            if (AIFindParticipantReport(*record, IdOf(other), theirs) &&
                AIFindParticipantReport(*record, IdOf(Own(context)), ours))
                points += AIClassCountPoints(ours.m_ShipsLost);
        }
        return -Constants(context).m_C13 * points;
    }
};

// --- The multiplicative factors, in table order ---

class SpeciesAffinity : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return AISpeciesAffinity(Own(context).m_Species, other.m_Species);
    }
};

// This factor and the next split on the same share test, so for a player of control kind 2 exactly
// one of them applies; for other kinds both stay at 1.0.
class ComputerRivalWeakHumans : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return other.GetControlKind() == 2 && !AIShareTestPasses(context) ? Constants(context).m_F1 : 1.0;
    }
};

class ComputerRivalStrongHumans : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return other.GetControlKind() == 2 && AIShareTestPasses(context) ? 2.0 : 1.0;
    }
};

class HumanPlayer : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext&, const StrategyPlayer& other) const override
    {
        return other.GetControlKind() == 1 ? 0.75 : 1.0;
    }
};

// Each betrayal multiplies by the species factor again: two at 0.25 give 0.0625. None gives 1.0,
// and so does any number for a species whose factor is 1.0.
class Betrayals : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        const DiplomacyStats stats = DipStats(context, other);
        return std::pow(Constants(context).m_F4, static_cast<double>(stats.m_BtyNap) + stats.m_BtyAlly);
    }
};

class BrokenAlliances : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return std::pow(Constants(context).m_F5, static_cast<double>(DipStats(context, other).m_BrokenAlly));
    }
};

class BrokenPacts : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return std::pow(Constants(context).m_F6, static_cast<double>(DipStats(context, other).m_BrokenNap));
    }
};

// The ratio is own strength over theirs, so below 0.75 the AI is the weaker of the two. The bonus
// is given once, for the first battle against a common enemy.
class WeakPartnerAtWar : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        if (AIStrengthRatio(context, other) >= 0.75)
            return 1.0;
        std::vector<const AICombatRecord*> records;
        AIThisTurnsCombatRecords(context, false, records);
        AIParticipantReport report;
        for (const AICombatRecord* record : records)
            if (AIFindParticipantReport(*record, IdOf(other), report) &&
                AIFoughtCommonEnemy(context, *record, other))
                return Constants(context).m_F7;
        return 1.0;
    }
};

// The range includes 1.5 and stops short of 2.5, where OverwhelmingStrength takes over, so the two
// never apply together. Ratios from 0.75 up to 1.5 fall under none of the strength rules.
class ComparableStrength : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        const double ratio = AIStrengthRatio(context, other);
        return ratio >= 1.5 && ratio < 2.5 ? Constants(context).m_F8 : 1.0;
    }
};

class OverwhelmingStrength : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return AIStrengthRatio(context, other) >= 2.5 ? Constants(context).m_F9 : 1.0;
    }
};

// Can turn the whole product to 0. That happens with at most two active players, or with three
// when every player that is no NPC stands at relation 1 or higher.
class SmallGame : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer&) const override
    {
        const StrategyClient* client = context.GetClient();
        int32_t active = 0;
        bool anyBelowTreaty = false;
        for (int32_t i = 0; i < client->GetPlayerCount(); ++i) {
            const StrategyPlayer* player = client->GetPlayerAt(i);
            if (!player)
                continue;
            if (!player->IsEliminated() && player->GetControlKind() != 0)
                ++active;
            // Eliminated players are not left out of this test, unlike in the count above.
            if (!player->IsNPC() && Own(context).RelationTo(player) < 1)
                anyBelowTreaty = true;
        }
        if (active <= 2 || (active < 4 && !anyBelowTreaty))
            return 0.0;
        return 1.0;
    }
};

// The rule as written compared a report's player with the literal 1; the
// sound reading: both the other player and the AI's own player fought in one
// of this turn's battles.
class JointBattle : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        std::vector<const AICombatRecord*> records;
        AIThisTurnsCombatRecords(context, false, records);
        // One report can serve both searches, because each search clears it first and only the
        // returned result matters here.
        AIParticipantReport report;
        for (const AICombatRecord* record : records)
            if (AIFindParticipantReport(*record, IdOf(other), report) &&
                AIFindParticipantReport(*record, IdOf(Own(context)), report))
                return 1.5;
        return 1.0;
    }
};

class HomeLosses : public AIFactorFunctor {
public:
    double Score(const AIPlayerContext& context, const StrategyPlayer& other) const override
    {
        return std::pow(Constants(context).m_F12, static_cast<double>(DipStats(context, other).m_DeadHome));
    }
};

// One instance of each, made during static initialisation.
const AllyAtArms s_AllyAtArms;
const ColonyRival s_ColonyRival;
const LostColonySites s_LostColonySites;
const HostileActs s_HostileActs;
const StrangerAtWar s_StrangerAtWar;
const QuietPartner s_QuietPartner;
const CommonEnemySacrifice s_CommonEnemySacrifice;
const DamageTaken s_DamageTaken;
const DamageDealt s_DamageDealt;
const RebelKinship s_RebelKinship;
const ResearchGifts s_ResearchGifts;
const MoneyGifts s_MoneyGifts;
const Losses s_Losses;
const OurLossesToThem s_OurLossesToThem;

const SpeciesAffinity s_SpeciesAffinity;
const ComputerRivalWeakHumans s_ComputerRivalWeakHumans;
const ComputerRivalStrongHumans s_ComputerRivalStrongHumans;
const HumanPlayer s_HumanPlayer;
const Betrayals s_Betrayals;
const BrokenAlliances s_BrokenAlliances;
const BrokenPacts s_BrokenPacts;
const WeakPartnerAtWar s_WeakPartnerAtWar;
const ComparableStrength s_ComparableStrength;
const OverwhelmingStrength s_OverwhelmingStrength;
const SmallGame s_SmallGame;
const JointBattle s_JointBattle;
const HomeLosses s_HomeLosses;

// The three strength figures of a player in the client's view.
void StrengthFigures(const StrategyClient& client, const StrategyPlayer& player, double out[3])
{
    // The three figures are income without the performance bonus, the number of systems owned, and
    // the summed defence strength of those systems. AIStrengthRatio compares them index by index,
    // so the order must be the same for both players.
    PlayerBudget budget;
    player.ComputeBudget(budget, false);
    out[0] = static_cast<double>(budget.m_ColonyIncome) + budget.m_TradeIncome + budget.m_Interest;
    out[1] = 0.0;
    out[2] = 0.0;
    for (int32_t i = 0; i < client.GetSystemCount(); ++i) {
        const StarSystem* system = client.GetStarSystem(i);
        if (!system || system->IsDestroyed() || system->GetOwner() != &player)
            continue;
        out[1] += 1.0;
        out[2] += AIDefenceStrength(*system);
    }
}

} // namespace

// A term's position matches the number in its constant's name: index 4 uses m_C4. Numbers with no
// constant, 3 and 9, belong to terms whose amounts are fixed in the code.
const AIScoreFunctor* const AIAttitudeTerms[kAIAttitudeTermCount] = {
    &s_AllyAtArms,    &s_ColonyRival,          &s_LostColonySites, &s_HostileActs,     &s_StrangerAtWar,
    &s_QuietPartner,  &s_CommonEnemySacrifice, &s_DamageTaken,     &s_DamageDealt,     &s_RebelKinship,
    &s_ResearchGifts, &s_MoneyGifts,           &s_Losses,          &s_OurLossesToThem,
};

// Positions match the constants here too, so index 7 uses m_F7. Factors 2, 3, 10 and 11 have fixed
// values, and factor 0 reads the affinity table.
const AIFactorFunctor* const AIAttitudeFactors[kAIAttitudeFactorCount] = {
    &s_SpeciesAffinity,
    &s_ComputerRivalWeakHumans,
    &s_ComputerRivalStrongHumans,
    &s_HumanPlayer,
    &s_Betrayals,
    &s_BrokenAlliances,
    &s_BrokenPacts,
    &s_WeakPartnerAtWar,
    &s_ComparableStrength,
    &s_OverwhelmingStrength,
    &s_SmallGame,
    &s_JointBattle,
    &s_HomeLosses,
};

double AIAttitudeTermSum(const AIPlayerContext& context, const StrategyPlayer& player)
{
    // Without an own player or a client no term can be worked out, and 0.0 is the value that
    // leaves a sum unchanged.
    if (!context.GetOwnPlayer() || !context.GetClient())
        return 0.0;
    double sum = 0.0;
    for (const AIScoreFunctor* term : AIAttitudeTerms)
        sum += term->Score(context, player);
    // Extra terms from the context weigh the same as the built-in ones and are added after them.
    for (const AIScoreFunctor* term : context.GetExtraTerms())
        sum += term->Score(context, player);
    return sum;
}

double AIAttitudeFactorProduct(const AIPlayerContext& context, const StrategyPlayer& player)
{
    // The neutral value of a product is 1.0, not 0.0, which would wipe out whatever it is
    // multiplied with.
    if (!context.GetOwnPlayer() || !context.GetClient())
        return 1.0;
    double product = 1.0;
    for (const AIFactorFunctor* factor : AIAttitudeFactors)
        product *= factor->Score(context, player);
    // Scenario listeners that are no attitude factor change nothing.
    for (const AIContextListener* listener : context.GetExtraFactors())
        if (const auto* factor = dynamic_cast<const AIFactorFunctor*>(listener))
            product *= factor->Score(context, player);
    return product;
}

bool AIFindParticipantReport(const AICombatRecord& record, uint32_t playerId, AIParticipantReport& out)
{
    // Cleared before any test, so after a false return the caller holds an empty report and not
    // figures from an earlier search.
    out = AIParticipantReport();
    if (playerId == 0)
        return false;
    // The enemy reports are searched first and the first match wins. The player list below is used
    // only for someone not found here.
    for (const TacticalReport& report : record.m_Enemies) {
        if (static_cast<uint32_t>(report.m_SubjectId) != playerId)
            continue;
        for (int32_t c = 0; c < 3; ++c) {
            out.m_Ships[c] = report.m_Ships[c];
            out.m_ShipsLost[c] = report.m_ShipsLost[c];
        }
        out.m_DamageByThem = report.m_ByThem.m_PopulationDamage;
        out.m_DamageToThem = report.m_ToThem.m_PopulationDamage;
        return true;
    }
    for (const CombatPlayerStatus& status : record.m_Report.m_Players) {
        if (static_cast<uint32_t>(status.m_PlayerId) != playerId)
            continue;
        // This list supplies ship counts only, so both damage figures stay as the clearing left
        // them.
        for (int32_t c = 0; c < 3; ++c) {
            out.m_Ships[c] = status.m_Ships[c];
            out.m_ShipsLost[c] = status.m_ShipsLost[c];
        }
        return true;
    }
    return false;
}

void AIThisTurnsCombatRecords(const AIPlayerContext& context, bool includeMarked,
                              std::vector<const AICombatRecord*>& out)
{
    out.clear();
    const int32_t turn = CurrentTurn(context);
    // Pointers to the records are handed out, not copies, so they hold only as long as the medium
    // keeps its records in place.
    for (const AICombatRecord& record : context.GetEventMedium().GetCombatRecords())
        if (record.m_Turn == turn && (includeMarked || !record.m_bMarked))
            out.push_back(&record);
}

// Weighs the three size classes by their points, so the array must have three entries in class
// order, as the participant reports do.
int32_t AIClassCountPoints(const int32_t counts[3])
{
    return counts[0] * AIShipSizePoints(0) + counts[1] * AIShipSizePoints(1) +
           counts[2] * AIShipSizePoints(2);
}

// The mean of three quotients, own over theirs, so above 1 the AI is stronger. Income 300 to 100,
// systems 6 to 3 and defence 10 to 0 give (3 + 2 + 1) / 3 = 2.0.
double AIStrengthRatio(const AIPlayerContext& context, const StrategyPlayer& other)
{
    const StrategyClient* client = context.GetClient();
    if (!client || !context.GetOwnPlayer())
        return 1.0;
    double own[3];
    double theirs[3];
    StrengthFigures(*client, Own(context), own);
    StrengthFigures(*client, other, theirs);
    double sum = 0.0;
    // A figure of zero on their side counts as even, which avoids the division but also hides any
    // lead the AI has there.
    for (int32_t i = 0; i < 3; ++i)
        sum += theirs[i] == 0.0 ? 1.0 : own[i] / theirs[i];
    return sum / 3.0;
}

bool AIShareTestPasses(const AIPlayerContext& context)
{
    const StrategyClient* client = context.GetClient();
    double human = 0.0;
    double computer = 0.0;
    for (int32_t i = 0; client && i < client->GetSystemCount(); ++i) {
        const StarSystem* system = client->GetStarSystem(i);
        if (!system || system->IsDestroyed() || !system->GetOwner())
            continue;
        // Owners of any kind other than 1 and 2 add to neither side.
        const int32_t kind = system->GetOwner()->GetControlKind();
        if (kind == 1)
            human += system->m_Size;
        else if (kind == 2)
            computer += system->m_Size;
    }
    // Fails only when human systems have less than 0.4 of the size held by computer players: 30 to
    // 100 fails, 40 to 100 passes. With no computer-owned systems the test passes, and the first
    // condition avoids dividing by zero.
    return !(computer > 0.0 && human / computer < 0.4);
}

// Doesn't check that the other player took part in the battle itself; the callers make sure of
// that first with AIFindParticipantReport.
bool AIFoughtCommonEnemy(const AIPlayerContext& context, const AICombatRecord& record,
                         const StrategyPlayer& other)
{
    const StrategyClient* client = context.GetClient();
    if (!client)
        return false;
    std::vector<uint32_t> ids;
    Participants(record, ids);
    for (uint32_t id : ids) {
        const StrategyPlayer* participant = client->FindPlayer(id);
        // The participant must stand at exactly 0 with both players, each asked for its own
        // relation. Ids the client doesn't know are passed over.
        if (participant && participant != &other && Own(context).RelationTo(participant) == 0 &&
            other.RelationTo(participant) == 0)
            return true;
    }
    return false;
}

const AIAttitudeConstants& AIAttitudeConstantsFor(int32_t species)
{
    // An index outside the table falls back to the _NPC row, so callers always get a valid
    // reference.
    if (species < 0 || species >= SPECIES_COUNT)
        return kConstants[SPECIES_NPC];
    return kConstants[species];
}

double AISpeciesAffinity(int32_t ownSpecies, int32_t otherSpecies)
{
    if (ownSpecies < 0 || ownSpecies >= SPECIES_COUNT || otherSpecies < 0 || otherSpecies >= SPECIES_COUNT)
        return 1.0;
    // The AI's species picks the row, and the table isn't symmetric: row 0 has 0.5 for column 5,
    // while row 5 has 0.4 for column 0.
    return kAffinity[ownSpecies][otherSpecies];
}

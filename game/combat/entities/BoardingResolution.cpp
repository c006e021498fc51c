/*
 * Fights one step of a boarding action and applies its result. ResolveBoarding splits the crews of
 * the ship and its attached parties into groups and single fighters, pairs them in duels and
 * writes the survivors back as crew. Only then does it judge the outcome, since the clean-up of
 * parties reads the crews just written. The report is filled along the way. Rolls come from the
 * battle's random source, so their number and order affect whatever draws from it next. Step
 * timing and the crew penalty are separate helpers for callers.
 */
#include "game/combat/entities/BoardingResolution.h"

#include "engine/core/RandomSource.h"

#include <algorithm>
#include <cmath>

namespace {

// A ship fighting in mode 2 sends only a third of its crew (rounded up).
constexpr int32_t kHoldBackMode = 2;
// Rounding up means a ship with any crew sends at least one fighter: 3 gives 1 (0.99 rounded up)
// and 10 gives 4 (3.3 rounded up).
constexpr double kHoldBackShare = 0.33;
// Crew kind 3 fights twice as hard in mode 2 and does not tire.
constexpr int32_t kEliteKind = 3;
// One draw scaled to [0, 100).
constexpr double kDrawScale = 2.3283064370807974e-10 * 100.0;

enum FighterState : int32_t {
    FIGHTER_FRESH = 0,
    FIGHTER_WOUNDED = 1,
    FIGHTER_BADLY_WOUNDED = 2,
    FIGHTER_DEAD = 3
};

// One crew taking part. Fighters and reserve together make up its crew; duels lower only the
// fighters.
struct Group {
    IBoardingUnit* m_pUnit = nullptr;
    int32_t m_Owner = 0;
    uint32_t m_AllyMask = 0;
    int32_t m_Fighters = 0; // m
    int32_t m_Reserve = 0;
    int32_t m_CrewKind = 0;
    bool m_bDefender = false;
};

struct Fighter {
    size_t m_Group = 0;
    int32_t m_CrewKind = 0;
    int32_t m_State = FIGHTER_FRESH;
    bool m_bMode = false;
};

double KindFactor(int32_t kind)
{
    switch (kind) {
    case 1:
    case 3:
        return 1.2;
    case 2:
        return 1.5;
    case 5:
        return 2.0;
    default:
        return 1.0;
    }
}

// The kind's bonus counts only while a fighter is fresh: kind 2 goes from 1.5 to 0.75 and then
// 0.5. Kind 3 in mode 2 goes from 2.4 to 2.0 and stays there.
double Strength(const Fighter& fighter)
{
    const bool elite = fighter.m_CrewKind == kEliteKind;
    const double base = elite && fighter.m_bMode ? 2.0 : 1.0;
    switch (fighter.m_State) {
    case FIGHTER_FRESH:
        return base * KindFactor(fighter.m_CrewKind);
    case FIGHTER_WOUNDED:
        return elite ? base : base * 0.75;
    case FIGHTER_BADLY_WOUNDED:
        return elite ? base : base * 0.5;
    default:
        return base;
    }
}

int32_t Roll(const Fighter& fighter, RandomSource& random, BoardingReport& report)
{
    const double u = static_cast<double>(random.GetGenerator().NextUInt32()) * kDrawScale;
    const int32_t roll = static_cast<int32_t>(std::ceil(Strength(fighter) * u));
    report.m_Rolls.push_back(roll);
    return roll;
}

// The price of winning a duel. A badly wounded fighter stays badly wounded, so winning never
// kills.
void Advance(Fighter& fighter)
{
    fighter.m_State = fighter.m_State == FIGHTER_FRESH ? FIGHTER_WOUNDED : FIGHTER_BADLY_WOUNDED;
}

// Keeps the group's count in step with the states, so it may run only once per fighter; the
// pairing loop ensures that by skipping the dead.
void Kill(Fighter& fighter, std::vector<Group>& groups)
{
    fighter.m_State = FIGHTER_DEAD;
    --groups[fighter.m_Group].m_Fighters;
}

bool AllDead(const std::vector<Fighter*>& side)
{
    return std::all_of(side.begin(), side.end(), [](const Fighter* f) { return f->m_State == FIGHTER_DEAD; });
}

// The range test comes before the shift, because shifting a 32-bit value by a negative amount or
// by 32 and more is undefined. Players outside 0 to 31 are in no mask.
bool InMask(uint32_t mask, int32_t player)
{
    return player >= 0 && player < 32 && (mask >> player) & 1u;
}

// Friendship on either side is enough to prevent hostility, even if the other side does not return
// it.
bool Hostile(const Group& a, const Group& b)
{
    return !InMask(a.m_AllyMask, b.m_Owner) && !InMask(b.m_AllyMask, a.m_Owner);
}

// Returns a copy of the list, so callers can detach parties while looping; walking the ship's own
// list by index would skip entries as it shrinks.
std::vector<IBoardingUnit*> AttachedParties(const IBoardingUnit& ship)
{
    std::vector<IBoardingUnit*> parties;
    const int32_t count = ship.GetBoardingPartyCount();
    for (int32_t i = 0; i < count; ++i)
        if (IBoardingUnit* party = ship.GetBoardingParty(i))
            parties.push_back(party);
    return parties;
}

void ClearCrewedFlag(IBoardingUnit& unit)
{
    unit.SetFlags(static_cast<uint8_t>(unit.GetFlags() & ~IBoardingUnit::kCrewedFlag));
}

void RemoveParty(IBoardingUnit& ship, IBoardingUnit* party, IBoardingBattle& battle)
{
    if (party->GetOwnerIndex() == battle.GetLocalPlayerIndex())
        battle.PlaySpeechEvent(IBoardingBattle::SPEECH_BOARDERS_LOST);
    // Detached before the callback, whose default destroys the unit, so the ship is not left
    // holding a party that is gone.
    ship.DetachBoardingParty(party);
    party->OnBoardingLost(battle);
}

void MergeParty(IBoardingUnit& ship, IBoardingUnit* party, IBoardingBattle& battle)
{
    if (party->GetOwnerIndex() == battle.GetLocalPlayerIndex())
        battle.PlaySpeechEvent(IBoardingBattle::SPEECH_BOARDERS_MERGED);
    ship.DetachBoardingParty(party);
    // The party's crew is read before OnBoardingWon, which by default destroys it. The sum is
    // taken in 64 bits and clamped, so two large crews cannot overflow.
    const int64_t crew = static_cast<int64_t>(ship.GetCrew()) + party->GetCrew();
    ship.SetCrew(static_cast<int32_t>(std::clamp<int64_t>(crew, INT32_MIN, INT32_MAX)));
    party->OnBoardingWon(battle);
}

void RemoveEmptyParties(IBoardingUnit& ship, IBoardingBattle& battle)
{
    for (IBoardingUnit* party : AttachedParties(ship))
        if (party->GetCrew() <= 0)
            RemoveParty(ship, party, battle);
}

} // namespace

bool IsBoardingStepDue(float battleTime, float& nextStepTime)
{
    if (battleTime < nextStepTime)
        return false;
    // Counts from the current time, not from the missed due time: a step due at 10 but noticed at
    // 12 puts the next one at 12 plus the interval, and no steps are caught up.
    nextStepTime = static_cast<float>(static_cast<double>(battleTime) + kBoardingStepSeconds);
    return true;
}

BoardingReport ResolveBoarding(IBoardingUnit& ship, IBoardingBattle& battle)
{
    BoardingReport report;
    const bool mode = ship.GetBoardingMode() == kHoldBackMode;

    // Groups: the ship first, then each attached party in attach order.
    std::vector<Group> groups;
    auto addGroup = [&](IBoardingUnit* unit, bool defender) {
        Group group;
        group.m_pUnit = unit;
        group.m_Owner = unit->GetOwnerIndex();
        group.m_AllyMask = FriendlyPlayerMask(group.m_Owner, battle);
        group.m_CrewKind = unit->GetCrewKind();
        group.m_bDefender = defender;
        const int32_t crew = unit->GetCrew();
        int32_t fighters = crew;
        if (defender && mode)
            fighters = static_cast<int32_t>(std::ceil(static_cast<double>(crew) * kHoldBackShare));
        fighters = std::max(0, std::min(fighters, crew));
        // With hold-back, a crew of 10 splits into 4 fighters and 6 in reserve; the reserve never
        // duels.
        group.m_Fighters = fighters;
        group.m_Reserve = crew - fighters;
        groups.push_back(group);
    };
    addGroup(&ship, true);
    for (IBoardingUnit* party : AttachedParties(ship))
        addGroup(party, false);

    std::vector<Fighter> fighters;
    for (size_t g = 0; g < groups.size(); ++g)
        for (int32_t i = 0; i < groups[g].m_Fighters; ++i)
            fighters.push_back(Fighter{g, groups[g].m_CrewKind, FIGHTER_FRESH, mode});

    // Taken before the duels, so these are the starting numbers. Entries share the order of the
    // groups, which lets the same index fill in the fighters left and name the winning group
    // later.
    for (const Group& group : groups) {
        BoardingGroupReport entry;
        entry.m_OwnerIndex = group.m_Owner;
        entry.m_bDefender = group.m_bDefender;
        entry.m_Fighters = group.m_Fighters;
        entry.m_Reserve = group.m_Reserve;
        report.m_Groups.push_back(entry);
    }

    // Sides. Without a defending fighter the smallest group defends.
    size_t defendingGroup = 0;
    bool anyDefender = false;
    for (const Fighter& fighter : fighters)
        anyDefender = anyDefender || groups[fighter.m_Group].m_bDefender;
    if (!anyDefender) {
        for (size_t g = 1; g < groups.size(); ++g)
            if (groups[g].m_Fighters < groups[defendingGroup].m_Fighters)
                defendingGroup = g;
    }
    // Both sides hold pointers into the fighters vector, so nothing may be added to it from here
    // on; growth would move the fighters and leave the pointers dangling.
    std::vector<Fighter*> defenders;
    std::vector<Fighter*> attackers;
    for (Fighter& fighter : fighters) {
        const bool defends =
            anyDefender ? groups[fighter.m_Group].m_bDefender : fighter.m_Group == defendingGroup;
        (defends ? defenders : attackers).push_back(&fighter);
    }

    // Pairing: every fighter of the larger side fights once; the smaller
    // side's fighters take their turns in order. Equal sides: the attackers
    // are the smaller one.
    const bool attackersSmaller = attackers.size() <= defenders.size();
    std::vector<Fighter*>& smaller = attackersSmaller ? attackers : defenders;
    std::vector<Fighter*>& larger = attackersSmaller ? defenders : attackers;
    RandomSource& random = battle.GetRandomSource();
    size_t cursor = 0;
    for (Fighter* l : larger) {
        if (smaller.empty() || AllDead(smaller) || AllDead(larger))
            break;
        // Ends for certain, because the test above has found at least one living fighter on the
        // smaller side.
        while (smaller[cursor]->m_State == FIGHTER_DEAD)
            cursor = (cursor + 1) % smaller.size();
        Fighter* s = smaller[cursor];
        // Both rolls are drawn before either state changes, so each fighter rolls with the
        // strength it brought into the duel.
        const int32_t rollL = Roll(*l, random, report);
        const int32_t rollS = Roll(*s, random, report);
        // The lower roll dies and the higher one is wounded a step further. With 61 against 40 the
        // second fighter dies; with 50 against 50 both tests fail and both die.
        if (rollL < rollS)
            Advance(*s);
        else
            Kill(*s, groups);
        if (rollS < rollL)
            Advance(*l);
        else
            Kill(*l, groups);
        cursor = (cursor + 1) % smaller.size();
    }

    // Crews: what is left of the fighters and the reserve.
    for (size_t g = 0; g < groups.size(); ++g) {
        const int64_t crew = static_cast<int64_t>(groups[g].m_Fighters) + groups[g].m_Reserve;
        groups[g].m_pUnit->SetCrew(static_cast<int32_t>(std::clamp<int64_t>(crew, INT32_MIN, INT32_MAX)));
        report.m_Groups[g].m_FightersLeft = groups[g].m_Fighters;
    }

    // Outcome.
    bool anyAlive = false;
    // The reserve counts as alive here, so a ship whose fighters all fell but which held crew back
    // is not treated as empty.
    for (const Group& group : groups)
        anyAlive = anyAlive || static_cast<int64_t>(group.m_Fighters) + group.m_Reserve > 0;
    if (!anyAlive) {
        report.m_Outcome = BoardingReport::OUTCOME_NOBODY_LEFT;
    } else {
        report.m_Outcome = BoardingReport::OUTCOME_ONE_SIDE_LEFT;
        // One hostile pair with fighters on both sides keeps the fight going. Reserves do not
        // count here, and groups friendly to each other do not prolong it.
        for (size_t a = 0; a < groups.size() && report.m_Outcome == BoardingReport::OUTCOME_ONE_SIDE_LEFT;
             ++a)
            for (size_t b = a + 1; b < groups.size(); ++b)
                if (groups[a].m_Fighters > 0 && groups[b].m_Fighters > 0 && Hostile(groups[a], groups[b])) {
                    report.m_Outcome = BoardingReport::OUTCOME_FIGHT_GOES_ON;
                    break;
                }
    }

    const int32_t local = battle.GetLocalPlayerIndex();
    switch (report.m_Outcome) {
    case BoardingReport::OUTCOME_NOBODY_LEFT:
        if (ship.GetOwnerIndex() == local)
            battle.PlaySpeechEvent(IBoardingBattle::SPEECH_CREW_LOST);
        ship.SetActive(false);
        ClearCrewedFlag(ship);
        for (IBoardingUnit* party : AttachedParties(ship))
            RemoveParty(ship, party, battle);
        break;
    case BoardingReport::OUTCOME_FIGHT_GOES_ON:
        RemoveEmptyParties(ship, battle);
        break;
    case BoardingReport::OUTCOME_ONE_SIDE_LEFT: {
        // The winner is decided before any party merges into the ship.
        size_t winner = 0;
        // Compares fighters without the reserve. Only a strictly larger group takes the lead, so a
        // tie goes to the earlier one, and the ship at index 0 wins any tie it is part of.
        for (size_t g = 1; g < groups.size(); ++g)
            if (groups[g].m_Fighters > groups[winner].m_Fighters)
                winner = g;
        report.m_WinningGroup = static_cast<int32_t>(winner);
        // Empty parties go first, so that only those with crew left are merged and each gets the
        // fitting speech event.
        RemoveEmptyParties(ship, battle);
        for (IBoardingUnit* party : AttachedParties(ship))
            MergeParty(ship, party, battle);
        if (winner != 0) {
            // The owner is tested before and after the change of player, so the event plays for
            // the local player both as the one losing the ship and as the one taking it.
            if (ship.GetOwnerIndex() == local)
                battle.PlaySpeechEvent(IBoardingBattle::SPEECH_SHIP_CAPTURED);
            ship.SetPlayer(groups[winner].m_Owner);
            if (ship.GetOwnerIndex() == local)
                battle.PlaySpeechEvent(IBoardingBattle::SPEECH_SHIP_CAPTURED);
            ship.SetActive(false);
            ClearCrewedFlag(ship);
            ship.SetSecondFlags(static_cast<uint8_t>(ship.GetSecondFlags() | IBoardingUnit::kCapturedFlag));
        } else {
            // Runs the owner notifications again.
            ship.SetPlayer(ship.GetOwnerIndex());
        }
        break;
    }
    }
    return report;
}

// Bit i stands for player i: player 2 allied with player 4 gives 4 + 16 = 20. Players from 32 on
// have no bit, and a negative player has no friends at all.
uint32_t FriendlyPlayerMask(int32_t player, const IBoardingBattle& battle)
{
    if (player < 0)
        return 0;
    // A player is always a friend of itself, whatever the battle's test says.
    uint32_t mask = player < 32 ? 1u << player : 0u;
    const int32_t players = std::min(battle.GetPlayerCount(), 32);
    for (int32_t i = 0; i < players; ++i)
        if (battle.AreAllied(player, i))
            mask |= 1u << i;
    return mask;
}

double BoardingDefenceFactor(int32_t shipClass, int32_t species)
{
    constexpr int32_t kCruiser = 1;
    constexpr int32_t kDreadnought = 2;
    switch (species) {
    case 0:
    case 1:
    case 2:
    case 5:
        return shipClass == kCruiser ? 0.25 : shipClass == kDreadnought ? 0.65 : 0.5;
    case kEliteKind:
        return shipClass == kCruiser ? 0.6 : shipClass == kDreadnought ? 0.9 : 0.7;
    default:
        return 0.5;
    }
}

double ShipBoardingDefenceFactor(const IBoardingUnit& ship)
{
    return BoardingDefenceFactor(ship.GetBoardingMode(), ship.GetCrewKind());
}

// A multiplier where 1 means no penalty. The cases are tried in order: boarders aboard outrank the
// captured flag, and that outranks the crew count.
float ShipCrewPenalty(const IBoardingUnit& ship, bool dependsOnCrew, int32_t sectionCrew)
{
    if (!dependsOnCrew)
        return 1.0f;
    if (!AttachedParties(ship).empty())
        return static_cast<float>(1.0 / ShipBoardingDefenceFactor(ship));
    if (ship.GetSecondFlags() & IBoardingUnit::kCapturedFlag)
        return 2.0f;
    // No section asks for crew: nothing is missing (and no division by 0).
    if (sectionCrew <= 0)
        return 1.0f;
    // Half the crew doubles the penalty: 30 of 60 gives 0.5 and so 2.0.
    const double fraction = static_cast<double>(ship.GetCrew()) / sectionCrew;
    // No crew gives a huge but finite factor in place of a division by zero.
    if (fraction <= 0.0)
        return 10000000.0f;
    return static_cast<float>(1.0 / fraction);
}

// Destroys the unit on victory as well, since its crew has already joined the ship by the time
// MergeParty calls this.
void IBoardingUnit::OnBoardingWon(IBoardingBattle& battle)
{
    battle.DestroyUnit(this);
}

void IBoardingUnit::OnBoardingLost(IBoardingBattle& battle)
{
    battle.DestroyUnit(this);
}

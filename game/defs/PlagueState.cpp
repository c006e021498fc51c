/*
 * Carries out the arithmetic of both plague records and their saving. Infect adds to the count and
 * restarts whatever wears the plague down (containment counter or drain). AdvanceTurn works out
 * deaths and drag from the count, then moves the count on; the caller applies the outputs. The
 * population is read from the system whenever it is needed, so a count can exceed it after people
 * die until ClampToPopulation or the next turn limits it. Loading restores neither the kind nor
 * its parameters, so a record must be constructed with the right kind first.
 */
#include "game/defs/PlagueState.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"
#include "engine/core/RandomSource.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/NetworkObject.h"
#include "engine/net/SyncLog.h"
#include "game/defs/PlagueHost.h"

#include <algorithm>
#include <cmath>

namespace {

// Takes 64 bits so that sums of counts are limited before they are narrowed. If lo exceeds hi, lo
// wins.
int32_t ClampInt(int64_t value, int64_t lo, int64_t hi)
{
    return static_cast<int32_t>(std::max(lo, std::min(value, hi)));
}

// Whole numbers from products truncate toward zero; out-of-range products
// saturate so that a damaged record cannot overflow.
int64_t Truncate(double value)
{
    // Casting a NaN or an out-of-range double to an integer is undefined behaviour, so those cases
    // are answered before the cast. The limit of 9.0e18 lies just inside the 64-bit range of about
    // 9.22e18.
    if (std::isnan(value))
        return 0;
    if (value >= 9.0e18)
        return INT64_C(9000000000000000000);
    if (value <= -9.0e18)
        return -INT64_C(9000000000000000000);
    return static_cast<int64_t>(value);
}

// Finds a saved id in the system's id map and casts it across to the wanted interface. The result
// is null without a system or map, for an unknown id, and for an id that names an object of
// another type.
template <typename T> T* ResolveId(PlagueSystem* system, uint32_t id)
{
    NetworkIDMap* map = system ? system->GetPlagueIDMap() : nullptr;
    NetworkObject* object = map ? map->Find(id) : nullptr;
    return dynamic_cast<T*>(object);
}

} // namespace

SystemPlague::SystemPlague(PlagueSystem* system, int32_t kind) : m_Type(kind), m_pSystem(system)
{
    // Kind 5 has no preset and gets the neutral parameters; VaruSystemPlague does not use them in
    // its own turn.
    m_Params.Preset(kind);
}

int32_t SystemPlague::Population() const
{
    return m_pSystem ? std::max(m_pSystem->GetPopulation(), 0) : 0;
}

const char* SystemPlague::SystemName() const
{
    const char* name = m_pSystem ? m_pSystem->GetSystemName() : nullptr;
    return name ? name : "";
}

void SystemPlague::RecordInfectingPlayer(PlaguePlayer* player)
{
    if (!player)
        return;
    int32_t index = player->GetPlayerIndex();
    uint32_t mask = (index >= 0 && index < 32) ? (1u << index) : 0u;
    // Only a record with no cause and no bits takes a cause. Once two players' bits are set, the
    // mask can no longer equal a single player's bit, so the cause stays null whoever infects
    // next.
    if (m_CausedByFlags == 0 && !m_pCausedBy) {
        m_pCausedBy = player;
        m_CausedByFlags = mask;
    } else if (m_CausedByFlags != mask) {
        LogDebug("PLAGUE: Multiple players infecting %s with %s.  Clearing player info.\n", SystemName(),
                 PlagueTypeName(m_Type));
        m_pCausedBy = nullptr;
    }
    m_CausedByFlags |= mask;
}

void SystemPlague::Infect(float amount, PlaguePlayer* player)
{
    bool reinfection = m_Infected > 0;
    int32_t population = Population();
    // The share of the population infected is capped at all of it. Amount 2 with a spread chance
    // of 0.1 infects a fifth: 200,000 of 1,000,000 people.
    double share = std::min(static_cast<double>(amount) * m_Params.m_SpreadChance, 1.0);
    int64_t added = Truncate(population * share);
    m_Infected = ClampInt(static_cast<int64_t>(m_Infected) + added, 0, population);
    // A fresh dose restarts containment, so the required roll builds up from its first step again.
    m_ContainmentCounter = 0;
    RecordInfectingPlayer(player);
    LogDebug("PLAGUE: %s %s with %s.  Total infected: %d (%d new).\n", SystemName(),
             reinfection ? "reinfected" : "infected", PlagueTypeName(m_Type), m_Infected,
             static_cast<int>(added));
}

void SystemPlague::AdvanceTurn(int32_t* deaths, float* drag, bool* ended)
{
    if (deaths)
        *deaths = 0;
    if (drag)
        *drag = 0.0f;
    if (ended)
        *ended = false;

    ++m_Turns;
    ++m_ContainmentCounter;
    int32_t population = Population();
    int64_t infectedBefore = m_Infected;

    // Both death figures come from the infected count at the start of the turn, including those of
    // the uninfected. With 1,000 infected by assimilation (rates 0.5 and 0.25) that is 500 and 250
    // deaths.
    int64_t infectedDeaths = Truncate(infectedBefore * static_cast<double>(m_Params.m_InfectedDeathRate));
    int64_t uninfectedDeaths = Truncate(infectedBefore * static_cast<double>(m_Params.m_UninfectedDeathRate));
    // Nanoviruses do not kill the people of an ordinary player's system.
    PlaguePlayer* owner = m_pSystem ? m_pSystem->GetOwnerPlayer() : nullptr;
    // An unowned system and one owned by the rebel AI are not spared. Sparing only leaves the
    // deaths output at 0: the infected count below still falls by the infected deaths.
    bool spared = m_Type == PLAGUE_NANO && owner && !owner->IsRebelAI();
    if (deaths && !spared)
        *deaths = ClampInt(infectedDeaths + uninfectedDeaths, INT32_MIN, INT32_MAX);
    if (drag)
        *drag = static_cast<float>(infectedBefore * static_cast<double>(m_Params.m_DragFactor) * 1e-7);

    // Growth also uses the starting count, not the survivors. The 1,000 assimilation cases lose
    // 500 and gain 1,000, which leaves 1,500 unless the population is smaller.
    int64_t added = Truncate(infectedBefore * static_cast<double>(m_Params.m_GrowthRate));
    m_Infected = ClampInt(infectedBefore - infectedDeaths + added, 0, population);

    // The chance is taken from the 32-bit value, so 0.35 gives 34.
    int64_t required =
        Truncate(static_cast<double>(m_Params.m_ContainmentChance) * 100.0) * m_ContainmentCounter;
    RandomSource* random = m_pSystem ? m_pSystem->GetPlagueRandomSource() : nullptr;
    int32_t roll = 100;
    if (random)
        roll = static_cast<int32_t>(random->GetGenerator().NextUpTo(100));
    else
        LogWarning("SystemPlague: no random source for the containment roll on %s.\n", SystemName());
    // The threshold grows with each turn since the last infection. At 34 per turn the roll must be
    // below 34, then 68, then 102. Without a random source the plague is never contained, whatever
    // the threshold.
    bool contained = random && roll < required;
    if (ended)
        *ended = contained;

    LogDebug("PLAGUE: %s on %s.\n", PlagueTypeName(m_Type), SystemName());
    LogDebug("     Turn:                 %d\n", m_Turns);
    LogDebug("     Population:           %10d\n", population);
    LogDebug("     Infected:             %10d\n", static_cast<int>(infectedBefore));
    LogDebug("     Deaths:               %10d (%d inf, %d uninf)\n",
             static_cast<int>(infectedDeaths + uninfectedDeaths), static_cast<int>(infectedDeaths),
             static_cast<int>(uninfectedDeaths));
    // Same figure as before the turn, because the deaths have not been applied yet.
    LogDebug("     Current population:   %10d\n", population);
    LogDebug("     Current infected:     %10d (%d new)\n", m_Infected, static_cast<int>(added));
    LogDebug("     Contained:            %s (rolled %d, required %d)\n", contained ? "YES" : "NO", roll,
             static_cast<int>(required));
}

// Only assimilation can take a system over, at 95 percent infected: 950 of 1,000 is enough. The
// population test also keeps the division from dividing by zero.
bool SystemPlague::IsTakenOver() const
{
    int32_t population = Population();
    if (m_Type != PLAGUE_ASSIMILATION || population <= 0)
        return false;
    return static_cast<double>(m_Infected) / population >= 0.95;
}

void SystemPlague::ClampToPopulation()
{
    m_Infected = ClampInt(m_Infected, 0, Population());
}

// The infected count and the turn counters take no part, so records that differ only in those are
// not told apart.
uint32_t SystemPlague::ComputeChecksum() const
{
    uint32_t systemId = m_pSystem ? m_pSystem->GetSystemNetworkID() : 0;
    uint32_t playerId = m_pCausedBy ? m_pCausedBy->GetPlayerNetworkID() : 0;
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_Type, "m_Type"));
    sum += SyncLog::LogUInt(m_CausedByFlags, "m_CausedByFlags");
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(systemId), "systemID"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(static_cast<int32_t>(playerId), "causedByID"));
    return sum;
}

// Shared by both record classes. The system must be resolved before the player, because the
// player's id is looked up through the id map of whichever system the record then holds.
template <class F> void SystemPlague::ReferenceFields(F& f)
{
    // The system and the causing player travel as network ids (0 for none).
    uint32_t systemId = 0;
    uint32_t playerId = 0;
    f.SaveOnly([&] {
        systemId = m_pSystem ? m_pSystem->GetSystemNetworkID() : 0;
        playerId = m_pCausedBy ? m_pCausedBy->GetPlayerNetworkID() : 0;
    });
    if (f.Int("PlgSys", systemId) && systemId != 0) {
        // The record already belongs to the system that is loading it; a saved
        // id that names no system keeps that one.
        f.LoadOnly([&] {
            if (PlagueSystem* system = ResolveId<PlagueSystem>(m_pSystem, systemId))
                m_pSystem = system;
            else
                LogWarning("SystemPlague: saved system %u not found; keeping %s.\n", systemId, SystemName());
        });
    }
    // Cleared before the read, so that a record without a causing player does not keep an earlier
    // pointer.
    f.LoadOnly([&] { m_pCausedBy = nullptr; });
    if (f.Int("PlgCBy", playerId) && playerId != 0) {
        f.LoadOnly([&] {
            m_pCausedBy = ResolveId<PlaguePlayer>(m_pSystem, playerId);
            if (!m_pCausedBy)
                LogWarning("SystemPlague: saved causing player %u not found on %s.\n", playerId,
                           SystemName());
        });
    }
    f.Int("PlgCByF", m_CausedByFlags);
}

template <class F> void SystemPlague::Fields(F& f)
{
    ReferenceFields(f);
    // Fields of older saved games, read past and dropped.
    float oldFloat = 0.0f;
    // One float and one bool serve all the dropped fields, since their values are not used.
    bool oldBool = false;
    for (const char* label : {"PlgIO", "PlgIR", "PlgDR", "PlgHR", "PlgCO"})
        f.Legacy().Float(label, oldFloat);
    f.Int("PlgCM", m_ContainmentCounter);
    f.Legacy().Bool("PlgNoOut", oldBool);
    f.Legacy().Bool("PlgNoPop", oldBool);
    f.Legacy().Float("PlgInfra", oldFloat);
    f.Int("PlgTurns", m_Turns);
    f.Int("PlgInf", m_Infected);
    // Only negative counts are corrected here. The upper limit depends on the population and is
    // left to ClampToPopulation or the next turn.
    f.LoadOnly([&] {
        if (m_Infected < 0) {
            LogWarning("SystemPlague: saved infected count %d on %s is negative; using 0.\n", m_Infected,
                       SystemName());
            m_Infected = 0;
        }
    });
}

DEFINE_FIELD_SAVE_LOAD(SystemPlague)

VaruSystemPlague::VaruSystemPlague(PlagueSystem* system) : SystemPlague(system, PLAGUE_VARU)
{
}

// Adds 100,000 Varu per unit of amount, so 1.5 adds 150,000. The population does not limit the
// count here, and resetting the drain means the next turn passes without a loss.
void VaruSystemPlague::Infect(float amount, PlaguePlayer* player)
{
    RecordInfectingPlayer(player);
    m_Drain = 0.0f;
    m_VaruCount += static_cast<double>(amount) * 100000.0;
}

// Order matters: the drain shrinks the count first, deaths and drag follow from what is left, and
// only then does the count double. The base class's turn and containment counters are not used.
void VaruSystemPlague::AdvanceTurn(int32_t* deaths, float* drag, bool* ended)
{
    if (deaths)
        *deaths = 0;
    if (drag)
        *drag = 0.0f;
    if (ended)
        *ended = false;

    // The drain is 0 on the first turn after an infection and rises by 0.2 per turn. On the
    // seventh turn it is about 1.2, so even the lowest roll, about 1.1, removes the whole count.
    if (m_Drain > 0.0f) {
        RandomSource* random = m_pSystem ? m_pSystem->GetPlagueRandomSource() : nullptr;
        float factor = m_Drain;
        if (random)
            factor = random->FloatInRange(m_Drain - 0.1f, m_Drain + 0.1f);
        else
            LogWarning("VaruSystemPlague: no random source for the drain roll on %s.\n", SystemName());
        // The loss stays between nothing and the whole count, so a factor above 1 cannot push the
        // count below 0. The inner maximum keeps the upper bound from falling below the lower one,
        // which std::clamp requires.
        double loss = std::clamp(m_VaruCount * factor, 0.0, std::max(m_VaruCount, 0.0));
        m_VaruCount -= loss;
        // An infestation that dies out returns at once, with deaths and drag still at 0.
        if (m_VaruCount <= 0.0) {
            if (ended)
                *ended = true;
            return;
        }
    }
    m_Drain += 0.2f;

    double population = Population();
    if (deaths) {
        // Each Varu kills up to five people, but no more than the population exceeds the Varu.
        // With 1,000,000 people and 100,000 Varu, 500,000 die; with 400,000 Varu the limit is
        // 600,000.
        double killed = std::min(std::max(population - m_VaruCount, 0.0), std::max(m_VaruCount * 5.0, 0.0));
        *deaths = ClampInt(Truncate(killed), 0, INT32_MAX);
    }
    if (drag) {
        double infrastructure = m_pSystem ? m_pSystem->GetInfrastructure() : 0.0;
        *drag = static_cast<float>(std::min(std::max(m_VaruCount * 5e-8, 0.0), infrastructure));
    }
    // Doubles for the next turn, capped at the population before this turn's deaths are applied.
    m_VaruCount = std::min(std::max(m_VaruCount * 2.0, 0.0), population);
}

// True once the Varu number at least a twentieth of the population, such as 50,000 among
// 1,000,000.
bool VaruSystemPlague::IsTakenOver() const
{
    return Population() <= m_VaruCount * 20.0;
}

void VaruSystemPlague::ClampToPopulation()
{
    m_VaruCount = std::min(std::max(m_VaruCount, 0.0), static_cast<double>(Population()));
}

// Saves the references, count and drain only; the base class's counters are not stored for this
// kind. Values are read into locals so that a damaged one is replaced before it reaches the
// record.
template <class F> void VaruSystemPlague::Fields(F& f)
{
    ReferenceFields(f);
    // The count travels as the eight bytes of the double.
    double count = m_VaruCount;
    if (f.Bytes("PlgNZ", &count, sizeof(count))) {
        f.LoadOnly([&] {
            // A NaN or infinite count would spread through every later turn's arithmetic.
            if (!std::isfinite(count) || count < 0.0) {
                LogWarning("VaruSystemPlague: saved Varu count on %s is invalid; using 0.\n", SystemName());
                count = 0.0;
            }
            m_VaruCount = count;
        });
    }
    float drain = m_Drain;
    if (f.Float("PlgZdr", drain))
        f.LoadOnly([&] { m_Drain = std::isfinite(drain) ? drain : 0.0f; });
}

DEFINE_FIELD_SAVE_LOAD(VaruSystemPlague)

std::unique_ptr<SystemPlague> CreateSystemPlague(PlagueSystem* system, int32_t kind)
{
    if (kind == PLAGUE_VARU)
        return std::make_unique<VaruSystemPlague>(system);
    if (kind >= 0 && kind < PLAGUE_VARU)
        return std::make_unique<SystemPlague>(system, kind);
    return nullptr;
}

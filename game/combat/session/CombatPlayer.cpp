/*
 * Keeps one player's side of a running battle: launch options, ships, command quota, formations,
 * hold-fire order, AI and the result being built up. Init copies the launch parameters in, and
 * from then on OnShipEvent drives most of the bookkeeping, adjusting the counters, the ship list
 * and the formations as ships come, go or change hands. Each counted arrival or departure also
 * works out the command quota again and may hand the player control of its defence platforms.
 * Update runs what depends on battle time, and LogSyncState logs and sums the state. The battle is
 * looked up through its global instance at each use, and code that needs it copes with there being
 * none.
 */
#include "game/combat/session/CombatPlayer.h"

#include "engine/core/Log.h"
#include "engine/net/SyncLog.h"
#include "game/combat/entities/DefencePlatform.h"
#include "game/combat/entities/PayloadEdict.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/ShipBase.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/GameEnums.h"
#include "game/defs/PlagueTypes.h"
#include "game/defs/ShipClass.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechSet.h"
#include "game/defs/Weapon.h"
#include "game/defs/WeaponDictionary.h"
#include "game/strategy/model/CombatTechVars.h"

#include <algorithm>
#include <bit>

namespace {

// 180 / pi, used just to print angles in the log; the stored angles stay in radians.
constexpr double kDegreesPerRadian = 57.29577951308232;

GameCombatSim* Battle()
{
    return GameCombatSim::GetInstance();
}

// With no battle the time reads 0, so a caller gets a usable number rather than a failure.
float Now()
{
    GameCombatSim* battle = Battle();
    return battle ? battle->GetTime() : 0.0f;
}

// Logs the raw bit pattern instead of a rounded decimal, so values that differ in the last bit
// show up as different. For example 1.0f is logged as 0x3F800000.
uint32_t LogFloat(float value, const char* label)
{
    return SyncLog::LogPointer(std::bit_cast<uint32_t>(value), label);
}

// The number of spheres is logged ahead of the spheres themselves, so two covers of different
// length already differ at the first entry. The sums are unsigned and may wrap without harm.
uint32_t LogUnion(ObserverUnion& cover)
{
    uint32_t sum = static_cast<uint32_t>(
        SyncLog::LogInt(static_cast<int32_t>(cover.m_Observers.size()), "(int)ou.m_Observers.size()"));
    for (const Sphere& sphere : cover.m_Observers) {
        sum += SyncLog::LogChild(
            [&] {
                return LogFloat(sphere.center.x, "x") + LogFloat(sphere.center.y, "y") +
                       LogFloat(sphere.center.z, "z");
            },
            "os.center");
        sum += LogFloat(sphere.radius, "os.radius");
    }
    return sum;
}

} // namespace

// Fills both forms of the colour from one set of fractions: bytes in the order alpha, red, green,
// blue, and floats from 0 to 1. A species without a case here comes out as opaque black.
PlayerColor SpeciesColor(int32_t species)
{
    float red = 0.0f, green = 0.0f, blue = 0.0f;
    switch (species) {
    case SPECIES_HUMAN:
        blue = 1.0f;
        break;
    case SPECIES_REZID:
        red = 223.0f / 255.0f;
        green = 223.0f / 255.0f;
        blue = 184.0f / 255.0f;
        break;
    case SPECIES_REDEDO:
        red = 1.0f;
        green = 125.0f / 255.0f;
        break;
    case SPECIES_RORU:
        red = 1.0f;
        green = 1.0f;
        break;
    case SPECIES_VARU:
        red = 128.0f / 255.0f;
        blue = 1.0f;
        break;
    default:
        break;
    }
    PlayerColor color;
    color.m_Code[0] = 0xFF;
    // The cast cuts the fraction off instead of rounding: 128/255 gives about 128, 1.0f gives 255.
    color.m_Code[1] = static_cast<uint8_t>(red * 255.0f);
    color.m_Code[2] = static_cast<uint8_t>(green * 255.0f);
    color.m_Code[3] = static_cast<uint8_t>(blue * 255.0f);
    color.m_Red = red;
    color.m_Green = green;
    color.m_Blue = blue;
    color.m_Alpha = 1.0f;
    return color;
}

// Goes through the techs the weapon requires and returns the kind of the first one that maps to a
// plague. The result is -1 for a null weapon or when no required tech maps to one.
int32_t FindPlagueType(const Weapon* weapon)
{
    if (!weapon)
        return -1;
    for (const TechSet::Entry& entry : weapon->m_Requires.GetEntries()) {
        if (!entry.m_pTech)
            continue;
        const int32_t kind = PlagueTypeFromTech(entry.m_pTech->GetName().c_str());
        if (kind != -1)
            return kind;
    }
    return -1;
}

const char* ManeuverName(int32_t maneuver)
{
    switch (maneuver) {
    case 0:
        return "none";
    case 1:
        return "roll_right";
    case 2:
        return "roll_left";
    default:
        return "";
    }
}

// Reports are keyed by the player's id from its launch options, not by its index in the battle;
// the two must not be swapped.
TacticalReport* FindReport(PlayerCombatResult& result, const CombatPlayer& subject)
{
    return result.FindReport(subject.m_Options.m_PlayerId);
}

const TacticalReport* FindReport(const PlayerCombatResult& result, const CombatPlayer& subject)
{
    return result.FindReport(subject.m_Options.m_PlayerId);
}

// Tests just the low half of the tech mask. An index without a player, or no battle at all, counts
// as not having the sensors.
bool PlayerHasIntelSensors(int32_t playerIndex)
{
    GameCombatSim* battle = Battle();
    const CombatPlayer* player = battle ? battle->GetPlayer(playerIndex) : nullptr;
    return player && CombatTechVars::HasIntelSensors(player->m_Options.m_TechMask.m_Low);
}

CombatPlayer::CombatPlayer() = default;

CombatPlayer::~CombatPlayer()
{
    // The AI was built with a reference to this player, so it goes first, while the members it may
    // use still exist.
    m_pAI.reset();
    // Each call erases the front entry, which ends the loop. Going through RemoveFormation rather
    // than clearing the list also resets the ships' pointers, which would otherwise point at freed
    // formations.
    while (!m_Formations.empty())
        RemoveFormation(m_Formations.front().get());
    while (!m_LocalFormations.empty())
        RemoveLocalFormation(m_LocalFormations.front().get());
    m_pBursterShrapnel.reset();
}

void CombatPlayer::Init(int32_t playerIndex, const PlayerLaunchParams& launch)
{
    // The options and the index are set before the AI is made, because the AI receives a reference
    // to this player and would otherwise find default values in it.
    m_Options = launch;
    m_PlayerIndex = playerIndex;
    SetAI(m_Options.m_bAI);
    m_GateTraffic = m_Options.m_GateTraffic;
    m_bRebel = m_Options.m_bRebel;

    const GameDefinitions* defs = GameDefinitions::GetCurrent();
    const WeaponDictionary* weapons = defs ? defs->GetWeaponDictionary() : nullptr;
    const Weapon* shrapnel = weapons ? weapons->FindWeapon(kBursterWeapon) : nullptr;
    // The edict is made just for a weapon with a bolt payload. If the definitions, the dictionary
    // or the weapon is missing, the same message is logged and the player carries on without the
    // edict.
    if (shrapnel && shrapnel->m_PayloadKind == PAYLOAD_BOLT) {
        PayloadEdict::Create(shrapnel, m_Options.m_Species, nullptr, m_PlayerIndex, m_pBursterShrapnel);
    } else {
        LogPrint(3, "Burster shrapnel edict does not use a bolt payload.\n");
    }

    // The flag is set directly, not through SetHoldFire, so no ship or planet is told here;
    // PublishLocalGroups later passes it on to the planet. The result flag starts true just for a
    // player that begins by holding fire.
    m_bHoldFire = m_Options.m_bStartHoldFire;
    if (m_bHoldFire)
        m_Result.m_bMaintainedHoldFire = true;
}

void CombatPlayer::SetRole(int32_t role)
{
    LogPrint(4, "(Combat Player %i) Role set to %s.\n", m_PlayerIndex + 1, PlayerRoleName(role));
    m_Options.m_Role = role;
}

// Adds the tech's bits to those already held, so acquiring a tech twice changes nothing. An
// unknown name yields two zero masks, which leave the player's techs as they were and are reported
// in the log.
void CombatPlayer::AcquireTech(const char* name)
{
    LogPrint(4, "(Combat Player %i) Acquired tech %s.\n", m_PlayerIndex + 1, name);
    const CombatTechMask mask = CombatTechVars::FindByName(name);
    m_Options.m_TechMask.m_Low |= mask.m_Low;
    m_Options.m_TechMask.m_High |= mask.m_High;
    if (mask.m_Low == 0 && mask.m_High == 0)
        LogPrint(3, "Combat tech for %s does not exist.\n", name);
}

void CombatPlayer::SetApproachTheta(float theta)
{
    LogPrint(4, "(Combat Player %i) Approach theta set to %.2f.\n", m_PlayerIndex + 1,
             static_cast<double>(theta) * kDegreesPerRadian);
    m_Options.m_ApproachAngle = theta;
}

// The colour follows the species, so any colour set before is replaced.
void CombatPlayer::SetSpecies(int32_t species)
{
    LogPrint(4, "(Combat Player %i) Species is now %s.\n", m_PlayerIndex + 1, SpeciesName(species));
    m_Options.m_Species = species;
    m_Options.m_Color = SpeciesColor(species);
}

void CombatPlayer::SetAIIgnorePlanet(bool ignore)
{
    m_bAIIgnorePlanet = ignore;
}

// Asking for the state already in force does nothing: a running AI keeps its progress instead of
// being built afresh.
void CombatPlayer::SetAI(bool on)
{
    if (on && !m_pAI)
        m_pAI = std::make_unique<CombatPlayerAI>(*this);
    else if (!on && m_pAI)
        m_pAI.reset();
}

void CombatPlayer::LogState() const
{
    LogDebug("(Combat Player %i) %s %s; ", m_PlayerIndex + 1, SpeciesName(m_Options.m_Species),
             m_pAI ? "AI" : "Manual");
    for (const CombatTechVars::Entry& entry : CombatTechVars::kLowTechs) {
        if (m_Options.m_TechMask.m_Low & entry.m_Bit)
            LogDebug("%s ", entry.m_Name);
    }
    for (const CombatTechVars::Entry& entry : CombatTechVars::kHighTechs) {
        if (m_Options.m_TechMask.m_High & entry.m_Bit)
            LogDebug("%s ", entry.m_Name);
    }
    LogDebug("\n");
}

bool CombatPlayer::IsLocal() const
{
    GameCombatSim* battle = Battle();
    return battle && battle->GetLocalPlayerIndex() == m_PlayerIndex;
}

// Chooses the counter a ship belongs to, with the platform test first. CountIn and CountOut both
// rely on it, so a ship must give the same answer on leaving as on arriving, or two counters drift
// apart.
int32_t& CombatPlayer::GetFieldedCounter(const ShipBase& ship)
{
    if (ship.IsDefencePlatform())
        return m_NumDefencePlatformsFielded;
    if (ship.m_bStartedAsDeployedGate)
        return m_NumDeployedGatesFielded;
    return m_NumShipsFielded;
}

int32_t CombatPlayer::GetTotalForces() const
{
    return m_NumDefencePlatformsFielded + m_NumDeployedGatesFielded + m_NumShipsFielded + m_NumReserves;
}

// The quota can fall below the cost already fielded when the ship with the best rating is lost, so
// the result stops at zero. With a quota of 30 and 36 fielded it is 0, not -6.
int32_t CombatPlayer::GetCommandRoom() const
{
    return std::max(m_CommandQuota - m_CommandFielded, 0);
}

// A relation of zero or less counts as hostile here, so a player need not be an outright enemy to
// be considered.
bool CombatPlayer::HasHostileFirer() const
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return false;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        const CombatPlayer* other = battle->GetPlayer(i);
        if (other && battle->GetRelation(m_PlayerIndex, i) <= 0 && other->m_bHasFired)
            return true;
    }
    return false;
}

// The quota comes from the single best command rating among the player's ships on the field, not
// from their sum. Ratings of 12 and 20 with a field bonus of 5 give 25. With no ships just the
// bonus remains.
void CombatPlayer::RecomputeCommandQuota()
{
    int32_t best = 0;
    if (GameCombatSim* battle = Battle()) {
        for (const ShipBase* ship : battle->GetFieldShips()) {
            if (ship->GetPlayerIndex() == m_PlayerIndex)
                best = std::max(best, ship->GetCommandRating());
        }
    }
    m_CommandQuota = best + m_CommandQuotaFieldBonus;
}

void CombatPlayer::CheckSecondaryControl()
{
    // Platforms and deployed gates do not count here: control passes once there is neither a
    // fielded ship nor a reserve, even if those still stand. The counters must therefore be up to
    // date before this is called.
    if (m_NumShipsFielded + m_NumReserves == 0)
        AcquirePlatformControl();
}

void CombatPlayer::AcquirePlatformControl()
{
    // Control is granted once and nothing here takes it back, so later calls return at once, even
    // if ships arrive again.
    if (m_bSecondaryControlEnabled)
        return;
    if (GameCombatSim* battle = Battle()) {
        for (DefencePlatform* platform : DefencePlatform::GetPlatforms()) {
            // The platform list is shared, so platforms are filtered by battle as well as by
            // owner.
            if (platform->GetWorld() == battle && platform->GetPlayerIndex() == m_PlayerIndex)
                platform->EnableControl();
        }
    }
    LogPrint(4, "(Combat Player %i) Acquired defence platform control.\n", m_PlayerIndex + 1);
    m_bSecondaryControlEnabled = true;
}

void CombatPlayer::CountIn(ShipBase& ship)
{
    m_CommandFielded += ship.GetCommandCost();
    RecomputeCommandQuota();
    // The counter goes up before the check; the other way round, a first ship arriving with no
    // reserves would find zero ships and trigger platform control.
    ++GetFieldedCounter(ship);
    CheckSecondaryControl();
}

void CombatPlayer::CountOut(ShipBase& ship)
{
    --GetFieldedCounter(ship);
    m_CommandFielded -= ship.GetCommandCost();
    RecomputeCommandQuota();
    CheckSecondaryControl();
}

// Ignores a ship already listed, so repeated events cannot make orders reach it twice. The list
// holds plain pointers, so a ship has to be removed before it is destroyed.
void CombatPlayer::AppendShip(ShipBase* ship)
{
    if (std::find(m_Ships.begin(), m_Ships.end(), ship) == m_Ships.end())
        m_Ships.push_back(ship);
}

void CombatPlayer::RemoveShip(ShipBase* ship)
{
    auto it = std::find(m_Ships.begin(), m_Ships.end(), ship);
    if (it != m_Ships.end())
        m_Ships.erase(it);
}

void CombatPlayer::OnShipEvent(ShipBase* ship, int32_t event)
{
    // A ship's current owner decides who handles the event. When a ship changes hands, the lost
    // event must therefore arrive before its player index changes and the acquired event after, or
    // both are dropped.
    if (!ship || ship->GetPlayerIndex() != m_PlayerIndex)
        return;
    if (m_pAI)
        m_pAI->OnShipEvent(ship, event);
    const int32_t owner = ship->GetPlayerIndex() + 1;
    switch (event) {
    case SHIP_EVENT_SPAWNED:
        // A ship marked m_bNeverRetreat joins the list without being counted, and the unspawned
        // case skips its count in the same way.
        if (!ship->m_bNeverRetreat)
            CountIn(*ship);
        AppendShip(ship);
        LogPrint(4, "(Combat Player %i) Ship spawned [%3i/%3i]\n", owner, m_CommandFielded, m_CommandQuota);
        break;
    case SHIP_EVENT_RESERVE_FIELDED:
        --m_NumReserves;
        LogPrint(4, "(Combat Player %i) Reserve fielded.\n", owner);
        break;
    case SHIP_EVENT_BROKE_OFF:
        LogPrint(4, "(Combat Player %i) Ship broke off.\n", owner);
        break;
    case SHIP_EVENT_UNSPAWNED:
        if (!ship->m_bNeverRetreat)
            CountOut(*ship);
        CheckSecondaryControl();
        // The battle is told while the ship is still in m_Ships; the removal comes after, so the
        // callback can still find it there.
        if (GameCombatSim* battle = Battle())
            battle->OnShipLeavingPlayerList(*this, ship);
        RemoveShip(ship);
        LogPrint(4, "(Combat Player %i) Ship unspawned [%3i/%3i]\n", owner, m_CommandFielded, m_CommandQuota);
        break;
    case SHIP_EVENT_LOST_TO_OTHER:
        if (ship->IsSpawned() || ship->m_bNeverRetreat)
            CountOut(*ship);
        if (ship->IsSpawned()) {
            RemoveShip(ship);
            LogPrint(4, "(Combat Player %i) Ship lost to other player [%3i/%3i]\n", owner, m_CommandFielded,
                     m_CommandQuota);
        }
        break;
    case SHIP_EVENT_ACQUIRED_FROM_OTHER:
        if (ship->IsSpawned() || ship->m_bNeverRetreat)
            CountIn(*ship);
        if (ship->IsSpawned()) {
            AppendShip(ship);
            LogPrint(4, "(Combat Player %i) Ship acquired from other player [%3i/%3i]\n", owner,
                     m_CommandFielded, m_CommandQuota);
        }
        break;
    default:
        break;
    }
    // Formations hear of every event, whatever the case above did. When one returns true, the
    // ship's pointer is cleared, but just if it still refers to that formation, so a newer
    // membership survives.
    for (const std::unique_ptr<Formation>& formation : m_Formations) {
        if (formation->OnShipEvent(ship, event) && ship->IsShip() && ship->GetFormation() == formation.get())
            ship->SetFormation(nullptr);
    }
    for (const std::unique_ptr<Formation>& formation : m_LocalFormations) {
        if (formation->OnShipEvent(ship, event) && ship->IsShip() &&
            ship->GetLocalFormation() == formation.get())
            ship->SetLocalFormation(nullptr);
    }
}

void CombatPlayer::OnReserveAdded(ShipBase*)
{
    ++m_NumReserves;
}

void CombatPlayer::OnReserveRetreated(ShipBase* ship)
{
    // A null ship is accepted; the log line then uses this player's own number.
    LogPrint(4, "(Combat Player %i) Reserve retreated.\n",
             (ship ? ship->GetPlayerIndex() : m_PlayerIndex) + 1);
    --m_NumReserves;
}

void CombatPlayer::AddGateTraffic(const ShipBase* ship)
{
    // Traffic builds up for ships of this one species; a null ship or any other species adds
    // nothing.
    if (ship && ship->GetSpecies() == SPECIES_REZID)
        m_GateTraffic += ShipClass::GetGateTraffic(ship->GetShipClass());
}

void CombatPlayer::SetFleetStance(int32_t stance)
{
    // Breaking off is not allowed as a fleet-wide stance and becomes normal. This comes before the
    // comparison below, so such a request does nothing when the fleet is already at normal.
    if (stance == STANCE_BREAKOFF) {
        LogPrint(2, "Ignoring break off stance for %s, setting stance to normal.\n",
                 m_Options.m_Name.c_str());
        stance = STANCE_NORMAL;
    }
    if (stance == m_FleetStance)
        return;
    m_FleetStance = stance;
    for (ShipBase* ship : m_Ships) {
        if (ship->IsShip())
            ship->SetStance(stance);
    }
}

void CombatPlayer::SetHoldFire(bool on)
{
    if (on == m_bHoldFire)
        return;
    m_bHoldFire = on;
    // A player that began by holding fire loses this mark on the first release. Holding fire again
    // later does not bring it back.
    if (m_Options.m_bStartHoldFire && !on)
        m_Result.m_bMaintainedHoldFire = false;
    for (ShipBase* ship : m_Ships) {
        if (ship->IsMonitor())
            continue;
        for (int section = 0; section < ShipBase::kSectionCount; ++section) {
            for (int bank = 0; bank < ship->GetBankCount(section); ++bank) {
                // The order reaches just the banks currently selected; other banks keep their own
                // setting.
                if (ship->IsBankSelected(section, bank))
                    ship->SetBankHoldFire(section, bank, on);
            }
        }
    }
    GameCombatSim* battle = Battle();
    Planet* planet = battle ? battle->GetCombatPlanet() : nullptr;
    if (planet && planet->GetPlayerIndex() == m_PlayerIndex)
        planet->SetHoldFire(on);
}

// Every player's total grows, but speech plays just for the local player, and others get 0 back.
// The big speech belongs to the one addition that crosses the milestone: a total one short of it
// plus 3 plays bigSpeech, and the next addition plays speech. Zero or negative amounts are
// ignored.
int32_t CombatPlayer::AddWithSpeech(int32_t& total, int32_t n, int32_t bigSpeech, int32_t speech)
{
    if (n <= 0)
        return 0;
    int32_t played = 0;
    if (IsLocal()) {
        const int64_t after = static_cast<int64_t>(total) + n;
        played = (total < kSpeechMilestone && after >= kSpeechMilestone) ? bigSpeech : speech;
        if (GameCombatSim* battle = Battle())
            battle->PlayCombatSpeech(played);
    }
    total += n;
    return played;
}

int32_t CombatPlayer::AddPrisoners(int32_t n)
{
    return AddWithSpeech(m_PrisonersTaken, n, 102, 104);
}

int32_t CombatPlayer::AddCapturedPopulation(int32_t n)
{
    return AddWithSpeech(m_PopulationCaptured, n, 103, 105);
}

void CombatPlayer::ReleaseShipFromSquad(ShipBase* ship)
{
    if (m_pAI)
        m_pAI->ReleaseShip(ship);
}

void CombatPlayer::Update()
{
    const float now = Now();
    if (m_bMineSpotted && now >= m_MineSpottedExpireTime)
        m_bMineSpotted = false;
    if (m_pAI && now >= m_NextAIThinkTime) {
        // The next turn is counted from now, not from the time it was due, so a late update does
        // not cause several turns in a row. A turn due at 5.0 but run at 5.4 is followed by one at
        // 6.4 or later.
        m_NextAIThinkTime = now + 1.0f;
        m_pAI->Think();
    }
}

// Gives 2 for each full 5 by which the own count leads the next smaller hostile count, and 0 if a
// hostile count is larger. With 17 against 4 and 9 the lead is 8, so the bonus is 2; with 12 and
// no hostile entry the lead is 12 and the bonus 4.
int32_t CombatPlayer::ReserveSuperiorityBonus(int32_t own, const std::vector<int32_t>& hostile)
{
    // Sorted largest first with the own entry ahead of equal counts: it is
    // first exactly when no hostile count is larger.
    int32_t next = 0;
    for (int32_t count : hostile) {
        if (count > own)
            return 0;
        if (count < own)
            next = std::max(next, count);
    }
    const int32_t e = std::max(own - next, 0);
    return 2 * (e / 5);
}

// Moves the ships out of their old formation of the same kind into a new one. The caller must not
// pass an existing formation's own member list, since that list is edited and may be freed on the
// way.
Formation* CombatPlayer::MakeFormation(std::vector<std::unique_ptr<Formation>>& list, bool local,
                                       const std::vector<FormationMember>& members, int32_t groupNumber)
{
    if (members.empty())
        return nullptr;
    // All entries are checked before anything changes, so a refused request leaves the existing
    // formations whole.
    for (const FormationMember& member : members) {
        if (!member.m_pShip)
            return nullptr;
    }
    for (const FormationMember& member : members) {
        ShipBase* ship = member.m_pShip;
        Formation* old = local ? ship->GetLocalFormation() : ship->GetFormation();
        if (!old)
            continue;
        // The ship's entry is emptied, not erased, so the other members keep their places; this is
        // why readers of m_Members test for null. Taking s1 from a formation of s1 and s2 leaves
        // an empty entry and s2; taking s2 as well removes that formation.
        for (FormationMember& entry : old->m_Members) {
            if (entry.m_pShip == ship)
                entry.m_pShip = nullptr;
        }
        if (local)
            ship->SetLocalFormation(nullptr);
        else
            ship->SetFormation(nullptr);
        if (!old->HasShips())
            RemoveFrom(list, local, old);
    }
    list.push_back(std::make_unique<Formation>());
    // The list owns formations through pointers, so this address stays valid when the list grows
    // and the ships can keep it.
    Formation* formation = list.back().get();
    formation->m_Members = members;
    formation->m_GroupNumber = groupNumber;
    for (const FormationMember& member : members) {
        if (local)
            member.m_pShip->SetLocalFormation(formation);
        else
            member.m_pShip->SetFormation(formation);
    }
    return formation;
}

void CombatPlayer::RemoveFrom(std::vector<std::unique_ptr<Formation>>& list, bool local, Formation* formation)
{
    // The formation is looked up by address before it is used, so a null pointer or one from
    // another list does nothing.
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const std::unique_ptr<Formation>& f) { return f.get() == formation; });
    if (it == list.end())
        return;
    for (FormationMember& member : formation->m_Members) {
        if (!member.m_pShip)
            continue;
        // The ship's pointer is cleared just when it still names this formation; the ship may have
        // moved to another since. This must happen before the erase, which frees the formation.
        if (local && member.m_pShip->GetLocalFormation() == formation)
            member.m_pShip->SetLocalFormation(nullptr);
        if (!local && member.m_pShip->GetFormation() == formation)
            member.m_pShip->SetFormation(nullptr);
    }
    list.erase(it);
}

Formation* CombatPlayer::CreateFormation(const std::vector<FormationMember>& members, int32_t groupNumber)
{
    return MakeFormation(m_Formations, false, members, groupNumber);
}

// Local formations have their own list and their own pointer in each ship, so a ship can be in one
// of each kind at once, and changing one leaves the other alone.
Formation* CombatPlayer::CreateLocalFormation(const std::vector<FormationMember>& members,
                                              int32_t groupNumber)
{
    return MakeFormation(m_LocalFormations, true, members, groupNumber);
}

void CombatPlayer::RemoveFormation(Formation* formation)
{
    RemoveFrom(m_Formations, false, formation);
}

void CombatPlayer::RemoveLocalFormation(Formation* formation)
{
    RemoveFrom(m_LocalFormations, true, formation);
}

void CombatPlayer::PublishLocalGroups()
{
    GameCombatSim* battle = Battle();
    if (!battle)
        return;
    if (IsLocal()) {
        if (ICombatScreen* screen = battle->GetCombatScreen()) {
            for (const std::unique_ptr<Formation>& formation : m_LocalFormations) {
                // A group number of -1 marks a formation without a group. The others are shown one
                // higher, so group 0 appears on the screen as 1.
                if (formation->m_GroupNumber == -1)
                    continue;
                std::vector<ShipBase*> ships;
                for (const FormationMember& member : formation->m_Members) {
                    if (member.m_pShip)
                        ships.push_back(member.m_pShip);
                }
                screen->SetGroup(formation->m_GroupNumber + 1, ships);
            }
            screen->RefreshGroups();
        }
    }
    Planet* planet = battle->GetCombatPlanet();
    // This runs for every player, not just the local one, and hands the planet the current order
    // even if it has not changed.
    if (planet && planet->GetPlayerIndex() == m_PlayerIndex)
        planet->SetHoldFire(m_bHoldFire);
}

// Each value is logged under its name and added to an unsigned sum that may wrap. State added here
// must be the same on every machine; the local formations and the ship list are left out.
uint32_t CombatPlayer::LogSyncState()
{
    uint32_t sum = static_cast<uint32_t>(SyncLog::LogInt(m_PlayerIndex, "m_PlayerIndex"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_CommandFielded, "m_CommandFielded"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_CommandQuotaFieldBonus, "m_CommandQuotaFieldBonus"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_CommandQuota, "m_CommandQuota"));
    sum += static_cast<uint32_t>(
        SyncLog::LogInt(m_bSecondaryControlEnabled ? 1 : 0, "m_bSecondaryControlEnabled"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NumReserves, "m_NumReserves"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NumShipsFielded, "m_NumShipsFielded"));
    sum +=
        static_cast<uint32_t>(SyncLog::LogInt(m_NumDefencePlatformsFielded, "m_NumDefencePlatformsFielded"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_NumDeployedGatesFielded, "m_NumDeployedGatesFielded"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_GateTraffic, "m_GateTraffic"));
    sum += LogFloat(m_NextAIThinkTime, "m_NextAIThinkTime");
    sum += LogFloat(m_MineSpottedExpireTime, "m_MineSpottedExpireTime");
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bMineSpotted ? 1 : 0, "m_bMineSpotted"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bAIIgnorePlanet ? 1 : 0, "m_bAIIgnorePlanet"));
    sum += static_cast<uint32_t>(SyncLog::LogInt(m_bHoldFire ? 1 : 0, "m_bHoldFire"));
    // A player without an AI adds nothing here, so a machine that disagrees about who is
    // computer-run logs a different set of entries.
    if (m_pAI)
        sum += m_pAI->LogSyncState();
    sum += LogUnion(m_SensorCover);
    sum += LogUnion(m_CloakDetectCover);
    sum += LogUnion(m_SpotterCover);
    sum += LogUnion(m_JammerCover);
    return sum;
}

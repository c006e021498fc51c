/*
 * Runs a pirate raid: puts a group of raiders into the reserves, moves each through a small state
 * machine and settles the battle's outcome and bounty. Think does the moving, from what each
 * ship's boarding craft are doing and from how many boarders the raiders have left. GetOutcome
 * derives the result from those same states whenever it is asked, so the end condition, its text
 * and the final result agree. Pirate records stay in the list after their ships die, since the
 * bounty is reckoned from the full number.
 */
#include "game/encounters/combat/PirateEncounter.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringTable.h"
#include "game/combat/entities/GroundUnit.h"
#include "game/combat/entities/Planet.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/munitions/AssaultShuttle.h"
#include "game/combat/munitions/RiderBase.h"
#include "game/combat/session/ArrivalManager.h"
#include "game/combat/session/CombatPlayer.h"
#include "game/combat/session/EndCondition.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/combat/session/PlayerLaunchParams.h"
#include "game/combat/session/Reserves.h"
#include "game/defs/GameEnums.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/EncounterKinds.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/EncounterResult.h"
#include "game/strategy/model/EncounterRules.h"
#include "game/strategy/model/ShipLaunchParams.h"

DECLARE_LOCALIZED_STRING(s_PirateDesignName, "MISC_SLAVER_SHIPDESIGNNAME");

namespace {

const EntityFactoryOf<PirateEncounter> s_PirateEncounterFactory;

constexpr int32_t kPirateSpecies = 4;

bool IsLive(const ShipBase* ship)
{
    return ship && !ship->IsKilled() && !ship->HasDied();
}

// Both tests are needed: the turret class must be one for boarding craft and the payload must be a
// rider. The hold-fire step in Think goes by the turret class alone.
bool IsBoardingCraftWeapon(const Weapon* weapon)
{
    return weapon && WeaponClassIsBoardingCraft(weapon->m_TurretClass) &&
           weapon->m_PayloadKind == PAYLOAD_RIDER;
}

// True from the moment the leaving flag is set, while the ship can still be live and in the field.
bool HasLeft(const ShipBase& ship)
{
    return (ship.GetShipFlags() & ShipBase::SHIPFLAG_LEAVING) != 0;
}

std::string TableText(const char* label)
{
    std::string text;
    StringTable::Find(text, label);
    return text;
}

} // namespace

ClassDesc PirateEncounter::s_ClassDesc("PirateEncounter", "CombatEncounterBase", &s_PirateEncounterFactory);

// Each player that qualifies gets the full amount, not a share: with 1000 and two defenders, both
// gain 1000. Observers, the non-player side and players with a relation to it above 0 get nothing.
// The amount is added to the bonus already there, so a second call pays again.
void GiveSavingsBonus(CombatEncounterBase& encounter, int32_t amount)
{
    GameCombatSim* battle = GameCombatSim::Of(encounter.GetWorld());
    if (!battle)
        return;
    const CombatPlayer* npc = encounter.GetPlayer();
    const int32_t npcIndex = npc ? npc->m_PlayerIndex : -1;
    for (int32_t i = 0; i < battle->GetPlayerCount(); ++i) {
        CombatPlayer* player = battle->GetPlayer(i);
        if (!player || i == npcIndex || player->m_Options.m_Role == PlayerLaunchParams::kRoleObserver ||
            battle->GetRelation(i, npcIndex) > 0)
            continue;
        player->m_Result.m_SavingsBonus += amount;
    }
}

// A craft counts as out from the launch request on, before it has actually launched, and stops
// counting when it dies.
bool HasBoardingCraftOut(const ShipBase* ship)
{
    if (!ship)
        return false;
    const GameCombatSim* battle = GameCombatSim::Of(ship->GetWorld());
    if (!battle)
        return false;
    // A launched craft leaves its launcher's edict; it still names its carrier.
    for (const ShipBase* entry : battle->GetFieldShips()) {
        const auto* craft = dynamic_cast<const RiderBase*>(entry);
        if (!craft || craft->GetCarrier() != ship || !IsLive(craft) ||
            !(craft->IsLaunched() || craft->IsLaunchRequested()))
            continue;
        const PayloadEdict* edict = craft->GetEdict();
        if (edict && IsBoardingCraftWeapon(edict->GetWeapon()))
            return true;
    }
    return false;
}

// ------------------------------------------------------------ the condition

uint32_t PirateCondition::Evaluate()
{
    const int32_t outcome = m_Encounter.GetOutcome();
    // GetOutcome is worked out afresh here, so the condition can stop being met, for instance when
    // a withdrawing pirate loses its last craft.
    return outcome == 1 || outcome == 2 ? STATE_MET : 0;
}

std::string PirateCondition::Describe()
{
    // The texts take the defenders' side: 1, the pirates' defeat, reads as a victory.
    switch (m_Encounter.GetOutcome()) {
    case 1:
        return TableText("COMBAT_VICTORY");
    case 2:
        return TableText("COMBAT_DEFEAT");
    default:
        return TableText("COMBAT_DRAW");
    }
}

// ------------------------------------------------------------ the encounter

PirateEncounter::PirateEncounter() : CombatEncounterBase(ENCOUNTER_PIRATE)
{
}

// The battle's end condition holds a plain pointer to m_pCondition, so it must be taken off before
// the member is destroyed after this body.
PirateEncounter::~PirateEncounter()
{
    GameCombatSim* battle = GameCombatSim::GetInstance();
    if (m_pCondition && battle && battle->GetEndCondition())
        battle->GetEndCondition()->RemoveCondition(m_pCondition.get());
}

ShipBase* PirateEncounter::LiveShip(const Pirate& pirate)
{
    auto* ship = dynamic_cast<ShipBase*>(pirate.m_Ship.Get());
    return IsLive(ship) ? ship : nullptr;
}

// Without a battle or its reserves nothing at all is set up: no pirates, no condition and no next
// think.
void PirateEncounter::HandlePostInit()
{
    GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    Reserves* reserves = battle ? battle->GetReserves() : nullptr;
    if (!battle || !reserves)
        return;
    const CombatPlayer* npc = GetPlayer();
    // 1.
    ShipLaunchParams entry;
    entry.m_DesignName = s_PirateDesignName;
    entry.m_CombatPlayerIndex = npc ? npc->m_PlayerIndex : -1;
    entry.m_Species = kPirateSpecies;
    for (const char* path : kSections) {
        ShipSectionEntry section;
        section.m_SectionPath = path;
        entry.m_Sections.push_back(section);
    }
    // The node drive's arrival sequence brings them in.
    entry.m_Transport = kNodeDriveTransport;
    entry.m_bArriving = true;
    // 2.
    const ArrivalManager* arrivals = battle->GetArrivalManager();
    const int32_t queued = arrivals ? arrivals->m_NumFirstWaveShips : 0;
    int32_t platforms = 0;
    for (const ShipBase* ship : battle->GetFieldShips())
        if (ship && ship->IsDefencePlatform())
            ++platforms;
    // The second argument is at least 1 even when no ship is queued: three platforms and an empty
    // first wave give PirateCount(3, 1). Platforms are counted whoever owns them.
    const int32_t count = PirateCount(platforms, std::max(1, queued));
    // 3.
    for (int32_t i = 0; i < count; ++i) {
        auto* ship = dynamic_cast<Ship*>(reserves->AddReserveFromParams(entry));
        if (!ship) {
            LogWarningLevel(2, "PirateEncounter: pirate %d of %d was not made\n", i + 1, count);
            // A pirate that was not made gets no record, so it counts neither as alive nor as
            // destroyed: with four planned and one failed, the bounty is reckoned on three.
            continue;
        }
        Pirate pirate;
        pirate.m_Ship.Assign(ship);
        m_Pirates.push_back(pirate);
    }
    // 4.
    if (EndCondition* end = battle->GetEndCondition()) {
        // The encounter keeps ownership and the end condition only borrows the pointer. It is
        // added even when no pirate was made; GetOutcome then stays unresolved.
        m_pCondition = std::make_unique<PirateCondition>(*this);
        end->AddCondition(m_pCondition.get());
    }
    // 5.
    SetNextThink(kThinkPeriod);
}

// Undoes SetWithdrawing by giving the ship back to its AI. The record is found by its ship, and
// only its state is written, so Think can call this while it walks m_Pirates.
void PirateEncounter::SetFighting(ShipBase& ship, int32_t state)
{
    if (auto* raider = dynamic_cast<Ship*>(&ship))
        raider->SetAIDisabled(false);
    ship.SetStance(STANCE_AGGRESSIVE);
    for (Pirate& pirate : m_Pirates)
        if (pirate.m_Ship.Get() == &ship)
            pirate.m_State = state;
}

void PirateEncounter::SetWithdrawing(ShipBase& ship, int32_t state)
{
    // Out of its player's squads, so that nothing orders it back in.
    if (auto* raider = dynamic_cast<Ship*>(&ship))
        raider->SetAIDisabled(true);
    ship.SetStance(STANCE_RETREAT);
    for (Pirate& pirate : m_Pirates)
        if (pirate.m_Ship.Get() == &ship)
            pirate.m_State = state;
}

// Adds the raiders' ground units on the planet that are not leaving to their live assault shuttles
// in the field: three units with one leaving, and two shuttles, make 4. No launch test is made on
// the shuttles, unlike in HasBoardingCraftOut.
int32_t PirateEncounter::CountBoarders() const
{
    const GameCombatSim* battle = GameCombatSim::Of(GetWorld());
    const CombatPlayer* npc = GetPlayer();
    if (!battle || !npc)
        return 0;
    int32_t boarders = 0;
    if (const Planet* planet = battle->GetCombatPlanet())
        for (const auto& unit : planet->GetGroundUnitList())
            if (unit && unit->GetDesc().m_PlayerIndex == npc->m_PlayerIndex && !unit->IsLeaving())
                ++boarders;
    for (const ShipBase* ship : battle->GetFieldShips())
        if (dynamic_cast<const AssaultShuttle*>(ship) && IsLive(ship) &&
            ship->GetPlayerIndex() == npc->m_PlayerIndex)
            ++boarders;
    return boarders;
}

void PirateEncounter::Think()
{
    // 1.
    for (Pirate& pirate : m_Pirates) {
        ShipBase* ship = LiveShip(pirate);
        if (!ship)
            continue;
        switch (pirate.m_State) {
        case STATE_ARRIVING:
            // A pirate that has craft out on its first look after spawning takes a separate path,
            // so that those craft do not make it withdraw.
            if (ship->IsSpawned())
                pirate.m_State = HasBoardingCraftOut(ship) ? STATE_CAME_WITH_CRAFT_OUT : STATE_FIGHTING;
            break;
        case STATE_CAME_WITH_CRAFT_OUT:
            if (!HasBoardingCraftOut(ship)) {
                if (ShipWeapons* weapons = ship->GetWeapons())
                    for (WeaponBank& bank : weapons->GetBanks())
                        if (const Weapon* weapon = bank.GetWeapon();
                            weapon && WeaponClassIsBoardingCraft(weapon->m_TurretClass)) {
                            // Once the craft it came with are gone, the pirate may launch no more:
                            // its boarding banks are held and the hold is locked. Banks of other
                            // classes are left alone, so it fights on with those.
                            bank.SetHoldFire(true);
                            bank.LockHoldFire(true);
                        }
                pirate.m_State = STATE_FIGHTING;
            }
            break;
        case STATE_FIGHTING:
            // Launching craft is the signal to pull out. If they are all lost before the ship
            // starts to leave, the next state turns it back to the fight.
            if (HasBoardingCraftOut(ship))
                SetWithdrawing(*ship, STATE_WITHDRAWING);
            break;
        case STATE_WITHDRAWING:
            // Leaving is tested first, so a ship already on its way out is not called back when
            // its craft are lost.
            if (HasLeft(*ship))
                pirate.m_State = STATE_LEAVING;
            else if (!HasBoardingCraftOut(ship))
                SetFighting(*ship, STATE_FIGHTING);
            break;
        // Unlike a withdrawing pirate, one ordered out does not return to the fight when its craft
        // are gone.
        case STATE_ORDERED_OUT:
            if (HasLeft(*ship))
                pirate.m_State = STATE_LEAVING;
            break;
        default:
            break;
        }
    }
    // 2.
    bool leavingWithCraft = false;
    // This runs after the state step, so a pirate that began to leave in this same think is
    // already counted.
    for (const Pirate& pirate : m_Pirates)
        if (const ShipBase* ship = LiveShip(pirate);
            ship && pirate.m_State == STATE_LEAVING && HasBoardingCraftOut(ship))
            leavingWithCraft = true;
    // 3.
    if (CountBoarders() == 0) {
        for (Pirate& pirate : m_Pirates) {
            ShipBase* ship = LiveShip(pirate);
            if (!ship)
                continue;
            // With no boarders left, one pirate leaving with craft out pulls out every live
            // pirate, whatever its state. Otherwise those still fighting stay to the end, a state
            // the switch above does not change; arriving and withdrawing ones are left as they
            // are.
            if (leavingWithCraft) {
                if (pirate.m_State != STATE_ORDERED_OUT)
                    SetWithdrawing(*ship, STATE_ORDERED_OUT);
            } else if (pirate.m_State == STATE_CAME_WITH_CRAFT_OUT || pirate.m_State == STATE_FIGHTING) {
                SetFighting(*ship, STATE_FIGHTING_TO_THE_END);
            }
        }
    }
    // 4.
    SetNextThink(kThinkPeriod);
}

int32_t PirateEncounter::GetOutcome() const
{
    // The pirates' success is looked for first: one live ship pulling out with craft still out
    // decides it, however many others are dead or fighting.
    for (const Pirate& pirate : m_Pirates) {
        const ShipBase* ship = LiveShip(pirate);
        if (ship &&
            (pirate.m_State == STATE_WITHDRAWING || pirate.m_State == STATE_ORDERED_OUT ||
             pirate.m_State == STATE_LEAVING) &&
            HasBoardingCraftOut(ship))
            return ENCOUNTER_OUTCOME_ENTITYVICTORY;
    }
    // Without this test an empty list would pass the loop below and be reported as the pirates'
    // defeat.
    if (m_Pirates.empty())
        return ENCOUNTER_OUTCOME_UNRESOLVED;
    for (const Pirate& pirate : m_Pirates)
        if (LiveShip(pirate))
            return ENCOUNTER_OUTCOME_UNRESOLVED;
    return ENCOUNTER_OUTCOME_ENTITYDEFEAT;
}

void PirateEncounter::FillResult(EncounterResult& result)
{
    // Each record without a live ship counts as gone: five made and three lost give
    // PirateBounty(5, 3). As the bonus adds up, this must run once per battle.
    int32_t gone = 0;
    for (const Pirate& pirate : m_Pirates)
        if (!LiveShip(pirate))
            ++gone;
    GiveSavingsBonus(*this, PirateBounty(static_cast<int32_t>(m_Pirates.size()), gone));
    result.m_Outcome = GetOutcome();
}

void RegisterPirateEncounterLabels()
{
    // Registration goes by source file name, so it covers s_PirateDesignName, declared above, but
    // not the labels that TableText looks up directly.
    RegisterLabelsDeclaredIn(__FILE__);
}

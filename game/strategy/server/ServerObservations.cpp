// What players learn of the others' ships by seeing them: the designs, the
// weapons and the technologies they carry. Sightings come from battles and,
// at the end of every turn and at game start, from ships seen in full. The
// lists are game state, so every walk here is in stored order.
#include "engine/core/Log.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/defs/Weapon.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/CombatTechVars.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/EncounterResultContext.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace {

// A ship seen at this level is seen in full: its design can be studied.
constexpr uint32_t kSeenInFull = 3;

// Ships of the non-player side are not studied, except a rebel AI's.
bool IsStudiable(const StrategyPlayer* owner)
{
    return owner && (!owner->IsNPC() || owner->IsRebelAI());
}

// The technologies of one word of a design's combat technology mask, in the
// table's listing order.
template <class Note> void ForEachTech(std::span<const CombatTechVars::Entry> table, uint32_t word,
                                       const MasterTechTree* master, Note note)
{
    if (!master || word == 0)
        return;
    for (const CombatTechVars::Entry& entry : table)
        if ((word & entry.m_Bit) != 0)
            if (const Tech* tech = master->FindTech(entry.m_Name))
                note(tech);
}

// Seeing the ship teaches something: a design of a studiable owner, made of
// sections of the design's species, and no defence platform.
bool IsObservable(const StarShip* ship)
{
    return ship && ship->m_pDesign && IsStudiable(ship->m_pOwner) &&
           ship->m_pDesign->AllSectionsMatchSpecies() && (ship->m_Flags & SECTIONFLAG_DEFENCEPLATFORM) == 0;
}

} // namespace

void StrategyServer::ObserveShip(StrategyPlayer* observer, const StarShip* ship)
{
    if (!observer || !IsObservable(ship))
        return;
    StrategyPlayer* owner = ship->m_pOwner;
    const ShipDesign* design = ship->m_pDesign;

    const int32_t index = observer->GetPlayerIndex();
    const bool validIndex = index >= 0 && index < kMaxPlayers;
    const auto designId = static_cast<int32_t>(design->GetID());
    const auto ownerId = static_cast<int32_t>(owner->GetID());
    const auto turn = static_cast<int16_t>(m_Frame);
    std::vector<ObservedDesign>& observed = observer->m_ObservedDesigns;

    // The most recently seen design stands last.
    auto found = std::find_if(observed.begin(), observed.end(), [designId](const ObservedDesign& entry) {
        return entry.m_DesignId == designId;
    });
    const bool seenBefore = found != observed.end();
    if (seenBefore) {
        const ObservedDesign entry = *found;
        observed.erase(found);
        observed.push_back(entry);
    } else {
        ObservedDesign entry;
        entry.m_FirstTurn = turn;
        entry.m_LastTurn = turn;
        entry.m_DesignId = designId;
        entry.m_OwnerId = ownerId;
        observed.push_back(entry);
        if (design->m_pOwner != observer && validIndex)
            m_DesignsToIntroduce[index].push_back(design->GetID());

        const TechTree* tree = owner->GetTechTree();
        const MasterTechTree* master = tree ? tree->GetMaster() : nullptr;
        auto noteTech = [&](const Tech* tech) { NoteObservedTech(observer, owner, tech); };
        ForEachTech(CombatTechVars::kLowTechs, design->m_TechMask.m_Low, master, noteTech);
        ForEachTech(CombatTechVars::kHighTechs, design->m_TechMask.m_High, master, noteTech);
        for (const DesignWeapon& weapon : design->m_Weapons)
            NoteObservedWeapon(observer, owner, weapon.m_pWeapon);
    }
    observed.back().m_LastTurn = turn;
    // A design seen before only moved to the end: the owner's count of
    // entries stands, and the cut below already held it.
    if (seenBefore)
        return;

    // Only the newest designs of the owner are kept; the older ones go from
    // the list and, when foreign, from the observer's client.
    int32_t kept = 0;
    for (size_t n = observed.size(); n-- > 0;) {
        if (observed[n].m_OwnerId != ownerId)
            continue;
        if (kept < kMaxObservedDesignsPerOwner) {
            ++kept;
            continue;
        }
        if (owner != observer && validIndex)
            m_DesignsToRelease[index].push_back(static_cast<uint32_t>(observed[n].m_DesignId));
        observed.erase(observed.begin() + static_cast<std::ptrdiff_t>(n));
    }
}

void StrategyServer::NoteObservedWeapon(StrategyPlayer* observer, const StrategyPlayer* owner,
                                        const Weapon* weapon)
{
    if (!observer || !weapon || !IsStudiable(owner))
        return;
    if (const Tech* tech = weapon->GetRequiredTech())
        NoteObservedTech(observer, owner, tech);
    std::vector<ObservedWeapon>& observed = observer->m_ObservedWeapons;
    auto found = std::find_if(observed.begin(), observed.end(), [weapon](const ObservedWeapon& entry) {
        return entry.m_Name == weapon->m_Name;
    });
    if (found == observed.end()) {
        ObservedWeapon entry;
        entry.m_FirstTurn = static_cast<int16_t>(m_Frame);
        entry.m_Name = weapon->m_Name;
        observed.push_back(entry);
        found = std::prev(observed.end());
    }
    found->m_LastTurn = static_cast<int16_t>(m_Frame);
    found->m_With |= static_cast<int32_t>(owner->GetPlayerBit());
}

void StrategyServer::ObserveShips()
{
    // Ship by ship, each player in turn: a player's sightings touch only its
    // own lists, so each still meets the ships in fleet order, and each ship
    // is read once rather than once per player.
    std::vector<StrategyPlayer*> players;
    for (int32_t p = 0; p < GetPlayerCount(); ++p)
        if (StrategyPlayer* player = GetPlayerAt(p))
            players.push_back(player);
    // The design and owner each player studied last. Studying the same pair
    // again right after changes nothing (the entry already stands last with
    // this turn, and the owner's list is already cut), so a fleet of one
    // design is studied once.
    struct Studied {
        const ShipDesign* m_pDesign = nullptr;
        const StrategyPlayer* m_pOwner = nullptr;
    };
    std::vector<Studied> last(players.size());
    for (const auto& fleet : m_Fleets) {
        if (!fleet)
            continue;
        for (const auto& ship : fleet->m_Ships) {
            const uint32_t levels = ship->m_SensorLevels;
            // Whether the ship can teach anything is asked only when some
            // player sees it in full and has not just studied its design: a
            // fleet's later ships mostly need no look at the design at all.
            int32_t observable = -1;
            for (size_t p = 0; p < players.size(); ++p) {
                StrategyPlayer* player = players[p];
                if (StarMapNode::ReadLevel(levels, player->GetPlayerIndex()) != kSeenInFull)
                    continue;
                Studied& studied = last[p];
                if (studied.m_pDesign == ship->m_pDesign && studied.m_pOwner == ship->m_pOwner)
                    continue;
                if (observable < 0)
                    observable = IsObservable(ship.get()) ? 1 : 0;
                if (observable == 0)
                    break;
                ObserveShip(player, ship.get());
                studied = {ship->m_pDesign, ship->m_pOwner};
            }
        }
    }
}

void StrategyServer::NoteBattleDesigns(EncounterResultContext& context)
{
    context.NoteBattleSightings();
}

void EncounterResultContext::NoteBattleSightings()
{
    if (!m_pServer || !m_pEncounter || !m_pResult)
        return;
    const std::vector<int32_t>& fought = m_pResult->m_Observers;
    for (int32_t shipId : m_pResult->m_IdList4) {
        const StarShip* ship = m_pServer->LookupObject<StarShip>(static_cast<uint32_t>(shipId));
        if (!ship)
            continue;
        for (const TurnEncounter::Participant& participant : m_pEncounter->m_Participants) {
            StrategyPlayer* player = participant.m_pPlayer;
            if (!player || player == ship->m_pOwner)
                continue;
            if (participant.m_State == TurnEncounter::kPassiveState &&
                std::find(fought.begin(), fought.end(), static_cast<int32_t>(player->GetID())) ==
                    fought.end())
                continue;
            m_pServer->ObserveShip(player, ship);
        }
    }
}

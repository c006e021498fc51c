/*
 * Answers the questions asked of a turn's encounter: who takes part, what each party chose, which
 * fleet stands for it, and what the set-up screen and the battle are told about the place. A
 * participant's index in m_Participants is, together with the encounter's id, the key into the
 * stance table, so the order of the participants must not change while entries refer to it. Most
 * queries find that index first, then the entry, and fall back to a default when there is none.
 * Fleets, players and encounter objects are held as plain pointers and are not owned here.
 */
#include "game/strategy/model/TurnEncounter.h"

#include "engine/core/CommonLabels.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/MathOps.h"
#include "engine/core/StringUtil.h"
#include "engine/net/NetworkIDMap.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/galaxy/NodePathStore.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarMapNode.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/GalaxyLinks.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

// Null entries are skipped but still count toward the position. Test the returned pointer, not the
// position, to detect a miss: an empty list gives position 0, the same as a hit on the first
// entry.
IEncounterObject* FindEncounterObject(const std::vector<IEncounterObject*>& objects, int32_t kind,
                                      int32_t& position)
{
    const int32_t count = static_cast<int32_t>(objects.size());
    for (int32_t i = 0; i < count; ++i) {
        IEncounterObject* object = objects[static_cast<size_t>(i)];
        if (object && object->GetEncounterKind() == kind) {
            position = i;
            return object;
        }
    }
    position = count;
    return nullptr;
}

void TurnEncounter::InitAtLocation(StarMapNode* location)
{
    if (!location)
        return;
    // The system becomes null for a place that is not one, and the later queries read that null as
    // "away from a system". m_bNodeSpace is not touched here, although GetTitle needs it to tell
    // node space from deep space.
    m_pSystem = location->AsStarSystem();
    m_LocationId = static_cast<int32_t>(location->GetID());
    m_Position = location->GetPosition();
}

void TurnEncounter::AddEncounterObject(const StarMapNode* node)
{
    // Nothing checks for repeats, so adding the same map object twice lists its encounter object
    // twice.
    if (IEncounterObject* object = EncounterObjectOfNode(node))
        m_EncounterObjects.push_back(object);
}

int32_t PlayerRelationIndex(const std::vector<TurnEncounter::Participant>& entries,
                            const StrategyPlayer* player)
{
    // Without this test a null player would match the first entry that has no player.
    if (!player)
        return -1;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].m_pPlayer == player)
            return static_cast<int32_t>(i);
    return -1;
}

void TurnEncounter::Participant::Clear()
{
    *this = Participant();
}

bool TurnEncounter::Participant::AddFleet(StarFleet* fleet)
{
    // The player must be set before fleets are added, since a cleared participant refuses every
    // fleet. The held flag sits on the fleet itself, so a fleet taken by one participant is
    // refused by all others, and a second call with the same fleet cannot count its ships twice.
    if (!fleet || !m_pPlayer || fleet->m_pOwner != m_pPlayer || fleet->HasFlags(StarFleet::FLAG_HELD))
        return false;
    fleet->SetFlags(StarFleet::FLAG_HELD, true);
    m_Fleets.push_back(fleet);
    // A running sum taken as fleets join; ships a fleet gains or loses afterwards do not alter it.
    m_InitialShipCount += fleet->GetShipCount();
    return true;
}

int32_t TurnEncounter::FindParticipant(const StrategyPlayer* player) const
{
    for (size_t i = 0; i < m_Participants.size(); ++i) {
        if (m_Participants[i].m_pPlayer == player)
            return static_cast<int32_t>(i);
    }
    return -1;
}

const TurnEncounter::Participant* TurnEncounter::GetParticipant(const StrategyPlayer* player) const
{
    const int32_t index = FindParticipant(player);
    // The pointer leads into the vector, so it must not be kept across a change to m_Participants.
    return index < 0 ? nullptr : &m_Participants[static_cast<size_t>(index)];
}

bool TurnEncounter::IsPassiveParticipant(const StrategyPlayer* player) const
{
    const Participant* participant = GetParticipant(player);
    return participant && participant->m_State == kPassiveState;
}

int32_t TurnEncounter::FindParticipantById(const TurnEncounter* encounter, const StrategyPlayer* player)
{
    if (!encounter || !player)
        return -1;
    for (size_t i = 0; i < encounter->m_Participants.size(); ++i) {
        const StrategyPlayer* other = encounter->m_Participants[i].m_pPlayer;
        // Compares ids where FindParticipant compares addresses, so a different object standing
        // for the same player is still found.
        if (other && other->GetID() == player->GetID())
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool TurnEncounter::IsValid(const TurnEncounter* encounter)
{
    if (!encounter)
        return false;
    // The local player is looked up only when both the flag word and the server are set; otherwise
    // the number of participants alone decides.
    if (encounter->m_FlagWord != 0 && encounter->m_pServer &&
        encounter->FindParticipant(encounter->m_pServer->GetLocalPlayer()) < 0)
        return false;
    return encounter->GetParticipantCount() >= 2;
}

bool TurnEncounter::HasNodeTraveller(const TurnEncounter* encounter)
{
    // An encounter at a system answers false before any fleet is looked at; elsewhere a single
    // fleet on a node leg is enough.
    if (!encounter || encounter->m_pSystem)
        return false;
    for (const Participant& participant : encounter->m_Participants) {
        for (const StarFleet* fleet : participant.m_Fleets) {
            if (fleet && fleet->IsFirstLegNode())
                return true;
        }
    }
    return false;
}

StarFleet* TurnEncounter::GetLargestParticipantFleet(int32_t row, const TurnEncounter* encounter)
{
    if (!encounter || row < 0 || row >= encounter->GetParticipantCount())
        return nullptr;
    StarFleet* largest = nullptr;
    for (StarFleet* fleet : encounter->m_Participants[static_cast<size_t>(row)].m_Fleets) {
        // The strict comparison keeps the earlier fleet on a tie: ship counts 4, 7, 7 give the
        // second fleet. A participant without fleets gives null.
        if (fleet && (!largest || fleet->GetShipCount() > largest->GetShipCount()))
            largest = fleet;
    }
    return largest;
}

const StanceEntry* TurnEncounter::FindStanceEntry(const StanceTable& table, int32_t encounterId,
                                                  int32_t participant)
{
    for (const StanceEntry& entry : table) {
        // The first match wins if the table holds duplicates. The result points into the table and
        // lasts only until the table is changed.
        if (entry.m_EncounterId == encounterId && entry.m_ParticipantIndex == participant)
            return &entry;
    }
    return nullptr;
}

int32_t TurnEncounter::GetStance(const StanceTable& table, const TurnEncounter* encounter,
                                 const StrategyPlayer* player)
{
    const int32_t index = FindParticipantById(encounter, player);
    if (index >= 0) {
        // A recorded choice comes first, even for a passive participant; the state matters only
        // when the table has no entry.
        if (const StanceEntry* entry = FindStanceEntry(table, encounter->m_ID, index))
            return entry->m_Stance;
    }
    const Participant* participant = encounter ? encounter->GetParticipant(player) : nullptr;
    if (participant && participant->m_State == kPassiveState)
        return STANCE_IGNORE;
    // Also the answer for a null encounter or a player who takes no part.
    return STANCE_AUTO;
}

uint32_t TurnEncounter::GetStanceTarget(const StanceTable& table, const TurnEncounter* encounter,
                                        const StrategyPlayer* player)
{
    const int32_t index = FindParticipantById(encounter, player);
    // 0 stands for no part in the encounter, no entry and no target alike, so callers cannot tell
    // these apart.
    if (index < 0)
        return 0;
    const StanceEntry* entry = FindStanceEntry(table, encounter->m_ID, index);
    return entry ? entry->m_TargetId : 0;
}

bool TurnEncounter::IsPeaceful(const TurnEncounter* encounter, const StanceTable& table)
{
    if (!IsValid(encounter))
        return false;
    for (const Participant& participant : encounter->m_Participants) {
        const int32_t stance = GetStance(table, encounter, participant.m_pPlayer);
        // Stances 0, 1 and 4 pass; 2, 3 and 5 do not. A fighting participant with no entry counts
        // as STANCE_AUTO (5) and makes the encounter not peaceful, while a passive one without an
        // entry counts as ignoring.
        if ((stance < 0 || stance > STANCE_IGNORE) && stance != STANCE_AUTOPEACE)
            return false;
    }
    return true;
}

bool TurnEncounter::HasNoOpponents(const StrategyPlayer* player, const TurnEncounter* encounter)
{
    // False here means the question does not apply, not that an opponent was found.
    if (!player || !IsValid(encounter) || player->IsNPC())
        return false;
    for (const Participant& participant : encounter->m_Participants) {
        const StrategyPlayer* other = participant.m_pPlayer;
        if (!other || other == player)
            continue;
        // An NPC party counts as an opponent whatever the engaged mask says.
        if (other->IsNPC())
            return false;
        const int32_t index = other->GetPlayerIndex();
        // Bit k of the mask stands for player index k, so index 3 tests the value 8. The range
        // test comes first because a shift by a negative count or by 32 and more is undefined; a
        // player outside 0-31 is not counted as an opponent.
        if (index >= 0 && index < 32 && (player->m_EngagedMask & (1u << index)) != 0)
            return false;
    }
    return true;
}

StarFleet* TurnEncounter::GetParticipantTargetFleet(const TurnEncounter* encounter, int32_t row,
                                                    const StanceTable& table, const NetworkIDMap* ids)
{
    if (!encounter || row < 0 || row >= encounter->GetParticipantCount() || !ids)
        return nullptr;
    const StanceEntry* entry = FindStanceEntry(table, encounter->m_ID, row);
    if (!entry || entry->m_TargetId == 0)
        return nullptr;
    // The id may belong to some other kind of object, in which case the cast gives null. A fleet
    // with no best ship is turned down as well, which sends PickParticipantFleet on to its own
    // choice.
    StarFleet* fleet = dynamic_cast<StarFleet*>(ids->Lookup(entry->m_TargetId));
    return fleet && fleet->GetBestShip() ? fleet : nullptr;
}

StarFleet* TurnEncounter::PickParticipantFleet(const TurnEncounter* encounter, int32_t row,
                                               const StanceTable& table, const NetworkIDMap* ids)
{
    if (StarFleet* target = GetParticipantTargetFleet(encounter, row, table, ids))
        return target;
    if (!encounter || row < 0 || row >= encounter->GetParticipantCount())
        return nullptr;
    StarFleet* picked = nullptr;
    int32_t pickedRank = 0;
    for (StarFleet* fleet : encounter->m_Participants[static_cast<size_t>(row)].m_Fleets) {
        // Held fleets are passed over only in this search; a target fleet returned above is not
        // tested for the flag.
        if (!fleet || fleet->HasFlags(StarFleet::FLAG_HELD))
            continue;
        const StarShip* best = fleet->GetBestShip();
        if (!best)
            continue;
        const int32_t rank = best->GetRank();
        // The test for no pick yet lets the first fleet in even at rank 0. With rank and ships of
        // 2/9, 3/1 and 3/4, the third fleet wins: rank goes before numbers, and numbers settle
        // equal ranks.
        if (!picked || rank > pickedRank ||
            (rank == pickedRank && fleet->GetShipCount() > picked->GetShipCount())) {
            picked = fleet;
            pickedRank = rank;
        }
    }
    return picked;
}

TurnEncounter* FindEncounterInSystem(const std::vector<TurnEncounter*>& encounters, const IStarSystem* system)
{
    // Encounters away from a system hold a null system, so without this test a null argument would
    // match the first of them.
    if (!system)
        return nullptr;
    for (TurnEncounter* encounter : encounters) {
        if (encounter && encounter->m_pSystem == system)
            return encounter;
    }
    return nullptr;
}

namespace {

DECLARE_LOCALIZED_STRING(s_TitleAtSystem, "COMBATSETUP_TITLE_AT_SYSTEM");
DECLARE_LOCALIZED_STRING(s_TitleInDeepSpace, "COMBATSETUP_TITLE_IN_DEEPSPACE");
DECLARE_LOCALIZED_STRING(s_TitleInNodeSpace, "COMBATSETUP_TITLE_IN_NODESPACE");
DECLARE_LOCALIZED_STRING(s_TitleRaidingSystem, "COMBATSETUP_TITLE_TRADE_RAIDING_SYSTEM");
DECLARE_LOCALIZED_STRING(s_TitleRaidersSystem, "COMBATSETUP_TITLE_TRADE_RAIDERS_SYSTEM");
DECLARE_LOCALIZED_STRING(s_TitleRaidingSector, "COMBATSETUP_TITLE_TRADE_RAIDING_SECTOR");
DECLARE_LOCALIZED_STRING(s_TitleRaidersSector, "COMBATSETUP_TITLE_TRADE_RAIDERS_SECTOR");

std::string FormatTitle(const char* format, const char* name)
{
    // One more than the title length, for the terminating zero.
    char buffer[TurnEncounter::kMaxTitleLength + 1];
    FormatStringArgs(buffer, sizeof(buffer), format, name);
    return buffer;
}

// "at" for a star system, "in" for any other place, and the place's name.
std::string PlaceText(const StarMapNode* place)
{
    return std::string(StarMapNode::GetLocationPreposition(place)) + " " + StarSystem::GetDisplayName(place);
}

} // namespace

void TurnEncounter::GetTitle(const StrategyPlayer* viewer, std::string& title, std::string& locationName,
                             std::string& locationText) const
{
    title.clear();
    locationName.clear();
    locationText.clear();
    // A raid is tested first because it can happen at a system or away from one, and its titles
    // differ from the ordinary ones in both cases.
    if (m_pRaidedParty) {
        const StarMapNode* place = m_pSystem ? static_cast<const StarMapNode*>(m_pSystem) : m_pRaidedParty;
        const Participant* own = GetParticipant(viewer);
        // A viewer who takes no part is treated like the raided side and gets the "raiders" title.
        const bool attacker = own && own->m_bAttacker;
        const char* format = m_pSystem ? (attacker ? s_TitleRaidingSystem : s_TitleRaidersSystem)
                                       : (attacker ? s_TitleRaidingSector : s_TitleRaidersSector);
        locationName = place->GetDisplayName();
        title = FormatTitle(format, locationName.c_str());
        locationText = PlaceText(place);
        return;
    }
    if (!m_pSystem) {
        title = FormatTitle(m_bNodeSpace ? s_TitleInNodeSpace : s_TitleInDeepSpace, nullptr);
        locationName = m_bNodeSpace ? g_strCommonNodeSpace : g_strCommonDeepSpace;
        locationText = std::string(StarMapNode::GetLocationPreposition(nullptr)) + " " + locationName;
        return;
    }
    locationName = m_pSystem->GetDisplayName();
    title = FormatTitle(s_TitleAtSystem, locationName.c_str());
    locationText = PlaceText(m_pSystem);
}

void BuildBattleLinks(const IStrategySim* sim, const TurnEncounter* encounter, std::vector<BattleLink>& links)
{
    // Cleared before the checks, so an early return leaves an empty list and not the links of an
    // earlier battle.
    links.clear();
    if (!sim || !encounter || !encounter->m_pSystem)
        return;
    NodePathStore* store = sim->GetNodePathStore();
    if (!store)
        return;
    const int32_t here = encounter->m_pSystem->GetNodeIndex();
    NodePathIterator paths;
    paths.Begin(store, here);
    for (const NodePath* path = paths.Find(); path; path = paths.Next()) {
        // Made anew for each path, so the player ids gathered for one path do not carry over to
        // the next.
        BattleLink link;
        for (const TurnEncounter::Participant& participant : encounter->m_Participants) {
            const StrategyPlayer* player = participant.m_pPlayer;
            // The path's type serves as the number of the species trait that permits its use.
            if (player && SpeciesInfo::Get(player->m_Species).HasTraitBit(path->m_Type))
                link.m_PlayerIds.push_back(player->GetID());
        }
        if (link.m_PlayerIds.empty())
            continue;
        // This system can be at either end of a path. With here = 4, a path from 9 to 4 and a path
        // from 4 to 9 both lead to 9.
        const IStarSystem* far = sim->GetSystemAt(path->m_From == here ? path->m_To : path->m_From);
        // A path whose far end cannot be resolved is logged and skipped, and the remaining paths
        // are still built.
        if (!far) {
            LogWarningLevel(2, "BuildBattleLinks: node path %d leads to no system.\n", path->GetID());
            continue;
        }
        Vec3 offset;
        Vec3Subtract(offset, encounter->m_Position, far->GetPosition());
        link.m_Distance = Vec3Length(offset);
        link.m_Heading = HeadingOfFlatDirection(offset);
        link.m_FarSystemId = far->GetID();
        link.m_FarSystemName = far->GetDisplayName();
        link.m_LinkType = path->m_Type;
        links.push_back(std::move(link));
    }
}

void RegisterTurnEncounterLabels()
{
    // Labels are picked by file name, so this call has to stay in the same file as the title
    // strings it registers.
    RegisterLabelsDeclaredIn(__FILE__);
}

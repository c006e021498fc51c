// The AI rebellion: the rebel computer players a new game may start with
// (one per playable species among the players, all in one alliance, flying
// the rebel colour, badge and avatar and holding every species' drive and
// the AI techs), and the course of one player's rebellion: the takeover, the
// AI-driven ships that keep defecting while it is active, and its two ends,
// by AI virus and by AI slavery.
#include "engine/core/CsvReader.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Tech.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/AIRebellionRecord.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/ResearchRisk.h"
#include "game/strategy/model/ServerPlayer.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/ShipTransferRecord.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// The colour, badge and avatar are read from the first file through the entries below; the names
// come from the second, which ReadRebelNames opens whenever AIRebellion runs.
const char kRebellionFile[] = "Data/Strategy/AI/AIRebellion.txt";
const char kRebelNamesFile[] = "Data/Strategy/AI/rebelai_names.csv";
const char kDefaultRebelName[] = "Rebel AI";

// Red, green, blue and alpha from 0 to 1; all zero (the value without the
// file) means the game has no rebel colour.
float s_RebelColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
std::string s_RebelBadge;
std::string s_RebelAvatar;

// Each entry ties a key of the settings file to the variable that receives it and the parser for
// its type. RegisterAIRebellionLabels finds entries by source file, so they have to be declared in
// this one.
GlobalConstEntry s_RebelColourEntry(s_RebelColour, "REBELAI_COLOR", ParseConstColor, kRebellionFile);
GlobalConstEntry s_RebelBadgeEntry(&s_RebelBadge, "REBELAI_BADGE", ParseConstString, kRebellionFile);
GlobalConstEntry s_RebelAvatarEntry(&s_RebelAvatar, "REBELAI_AVATAR", ParseConstString, kRebellionFile);
// The star map screen registers the rebels' flash colour and period of the same file.

// The rebellion's messages; a text with "%s" takes a count.
DECLARE_LOCALIZED_STRING(s_SumVirusOutbreak, "EVENTSUM_AIREBELLION_TERMBYVIRUS");
DECLARE_LOCALIZED_STRING(s_MsgVirusOutbreakIntro, "EVENTMSG_AIREBELLION_TERMBYVIRUS_INTRO");
DECLARE_LOCALIZED_STRING(s_MsgVirusOutbreakShipLost, "EVENTMSG_AIREBELLION_TERMBYVIRUS_SHIPSLOST_ONE");
DECLARE_LOCALIZED_STRING(s_MsgVirusOutbreakShipsLost, "EVENTMSG_AIREBELLION_TERMBYVIRUS_SHIPSLOST");
DECLARE_LOCALIZED_STRING(s_MsgVirusOutbreakNoBenefits, "EVENTMSG_AIREBELLION_TERMBYVIRUS_NOBENEFITS");
DECLARE_LOCALIZED_STRING(s_SumRebellion, "EVENTSUM_AIREBELLION");
DECLARE_LOCALIZED_STRING(s_MsgRebellionIntro, "EVENTMSG_AIREBELLION_INTRO");
DECLARE_LOCALIZED_STRING(s_MsgRebellionSystemLost, "EVENTMSG_AIREBELLION_SYSTEMSLOST_ONE");
DECLARE_LOCALIZED_STRING(s_MsgRebellionSystemsLost, "EVENTMSG_AIREBELLION_SYSTEMSLOST");
DECLARE_LOCALIZED_STRING(s_MsgRebellionShipLost, "EVENTMSG_AIREBELLION_SHIPSLOST_ONE");
DECLARE_LOCALIZED_STRING(s_MsgRebellionShipsLost, "EVENTMSG_AIREBELLION_SHIPSLOST");
DECLARE_LOCALIZED_STRING(s_MsgRebellionNoBenefits, "EVENTMSG_AIREBELLION_NOBENEFITS");
DECLARE_LOCALIZED_STRING(s_SumVirus, "EVENTSUM_AIVIRUS");
DECLARE_LOCALIZED_STRING(s_MsgVirusIntro, "EVENTMSG_AIVIRUS_INTRO");
DECLARE_LOCALIZED_STRING(s_MsgVirusSystemDestroyed, "EVENTMSG_AIVIRUS_AISYSTEMS_DESTROYED_ONE");
DECLARE_LOCALIZED_STRING(s_MsgVirusSystemsDestroyed, "EVENTMSG_AIVIRUS_AISYSTEMS_DESTROYED");
DECLARE_LOCALIZED_STRING(s_MsgVirusShipWarning, "EVENTMSG_AIVIRUS_SHIPWARN");
DECLARE_LOCALIZED_STRING(s_MsgVirusNoBenefits, "EVENTMSG_AIVIRUS_NOBENEFITS");
DECLARE_LOCALIZED_STRING(s_SumSlavery, "EVENTSUM_AISLAVE");
DECLARE_LOCALIZED_STRING(s_MsgSlaveryIntro, "EVENTSUM_AISLAVE_INTRO");
DECLARE_LOCALIZED_STRING(s_MsgSlaverySystemRegained, "EVENTMSG_AISLAVE_SYSTEMSREGAINED_ONE");
DECLARE_LOCALIZED_STRING(s_MsgSlaverySystemsRegained, "EVENTMSG_AISLAVE_SYSTEMSREGAINED");
DECLARE_LOCALIZED_STRING(s_MsgSlaveryShipWarning, "EVENTMSG_AISLAVE_SHIPWARN");
DECLARE_LOCALIZED_STRING(s_MsgSlaveryBenefitsEnabled, "EVENTMSG_AISLAVE_BENEFITSENABLED");

constexpr const char* kVirusTech = "CCC_AIVrus";
constexpr const char* kSlaveryTech = "CCC_AISlv";
// A design with this ability is flown by its AIs, which rebel with them.
constexpr uint32_t kAIDrivenAbility = SECTIONFLAG_AICONTROL;
// A ship with this flag stands guard at its system and goes with it.
constexpr uint32_t kSystemDefenceShip = SECTIONFLAG_DEFENCEPLATFORM;
// The node drive's travel type: a fleet under way along a node line.
constexpr int32_t kNodeLineTransport = 3;
// Regained colonies come back this small at most.
constexpr int32_t kRegainedPopulationCap = 500;
// Paid to the rebel once for each system that really changes hands, so three systems bring
// 3000000.
constexpr int32_t kTakeoverSavings = 1000000;
constexpr float kNewRebelOutputModifier = 2.0f;
// A rebellion's system handed over.
constexpr int32_t kTakenOver = 3;
constexpr int32_t kDestroyed = 2;

// The species that get a rebel, in this order; the non-player species never does.
constexpr int32_t kRebelSpecies[] = {SPECIES_HUMAN, SPECIES_REZID, SPECIES_REDEDO, SPECIES_RORU,
                                     SPECIES_VARU};

// The drive each species starts its travel with, by species index.
constexpr const char* kSpeciesDriveTechs[SPECIES_COUNT] = {"DRV_Node",   "DRV_LRFiss", "DRV_Hyper",
                                                           "DRV_StrWrp", "",           "DRV_Rip"};

constexpr const char* kRebelLastTechs[] = {"CCC_FTLEcon", "CCC_ComRaid"};

// The rebel names in row order; empty first cells are skipped.
std::vector<std::string> ReadRebelNames()
{
    std::vector<std::string> names;
    CsvReader reader;
    if (!reader.Open(kRebelNamesFile, 1))
        return names;
    while (reader.NextRow()) {
        const char* cell = reader.GetCell(0);
        if (cell && *cell)
            names.emplace_back(cell);
    }
    return names;
}

} // namespace

// Has to stay in this source file: __FILE__ selects the constants and labels to register, and
// moved elsewhere it would name another file.
void RegisterAIRebellionLabels()
{
    RegisterConstantsDeclaredIn(__FILE__);
    RegisterLabelsDeclaredIn(__FILE__);
}

// Alpha takes part in the test, so black with an alpha of 1 still counts as a colour. It is set
// separately because ColorFromFloats is given just the three colour parts.
std::optional<PlayerColor> StrategyServer::RebelAIColourSetting()
{
    if (s_RebelColour[0] == 0.0f && s_RebelColour[1] == 0.0f && s_RebelColour[2] == 0.0f &&
        s_RebelColour[3] == 0.0f)
        return std::nullopt;
    PlayerColor colour = ColorFromFloats(s_RebelColour[0], s_RebelColour[1], s_RebelColour[2]);
    colour.m_Alpha = s_RebelColour[3];
    return colour;
}

// Sets up the player's looks first and its technologies after. Returns null when no player could
// be made; without a master tech tree or a tree of its own, the rebel is returned with its looks
// but none of the extra technologies.
StrategyPlayer* StrategyServer::AddRebelPlayer(int32_t species, const std::string& name)
{
    // The rebels are made as scripts make players: non-player, so their
    // trees keep every branch their species may have, with no draws.
    StrategyPlayer* rebel = AddPlayerImpl(species, false, true);
    if (!rebel)
        return nullptr;
    rebel->m_bRebelAI = true;
    rebel->m_Name = name;
    rebel->m_Badge = s_RebelBadge;
    rebel->m_Avatar = s_RebelAvatar;
    // Without a rebel colour the player keeps the one AddPlayerImpl left it with.
    if (m_RebelColor)
        rebel->m_Color = *m_RebelColor;
    for (int32_t bit : kRebelSpecies)
        rebel->m_ImmunityMask |= 1u << bit;

    const GameDefinitions* definitions = GameDefinitions::GetCurrent();
    const MasterTechTree* master = definitions ? definitions->GetMasterTechTree() : nullptr;
    if (!master || !rebel->GetTechTree())
        return rebel;
    TechTree* own = rebel->GetTechTree();
    // Gives the rebel the other species' drives; its own species' entry is passed over. A name the
    // master tree does not know is skipped as well.
    for (int32_t other = 0; other < SPECIES_COUNT; ++other) {
        Tech* drive = other == species || !*kSpeciesDriveTechs[other]
                          ? nullptr
                          : master->FindTech(kSpeciesDriveTechs[other]);
        if (drive)
            own->AcquireTechAndRefresh(drive, true, true);
    }
    // The call stands on the left of && so that it runs for each entry: one refused technology
    // must not stop the attempts at the rest. The warning is then logged once at most.
    bool allAITechs = true;
    for (const AITechEntry& tech : AITechTable)
        allAITechs = own->AcquireByName(tech.m_TechName, true, true) && allAITechs;
    if (!allAITechs)
        LogWarningLevel(2, "AIRebellion: AI Rebel does not have access to AI techs.\n");
    for (const char* tech : kRebelLastTechs)
        own->AcquireByName(tech, true, true);
    // Comes after the last acquisition, so that the choice of research sees the full set of
    // technologies.
    rebel->UpdateCurrentResearch();
    return rebel;
}

// One name is drawn for the whole game and shared by all rebels. The draw comes before the species
// are looked at, so it uses the random source even when no rebel is made afterwards; an empty name
// list uses none.
void StrategyServer::AIRebellion()
{
    std::string name = kDefaultRebelName;
    const std::vector<std::string> names = ReadRebelNames();
    if (!names.empty())
        name = names[static_cast<size_t>(m_pRNG->IntInRange(0, static_cast<int32_t>(names.size()) - 1))];

    // The species are collected in a pass of their own, before AddRebelPlayer adds players.
    // Several players of one species lead to one rebel, and non-player characters do not count.
    bool present[SPECIES_COUNT] = {};
    for (const auto& player : m_Players)
        if (!player->m_bNPC && IsValidSpecies(player->m_Species))
            present[player->m_Species] = true;

    AllianceState rebels;
    for (int32_t species : kRebelSpecies) {
        if (!present[species])
            continue;
        if (StrategyPlayer* rebel = AddRebelPlayer(species, name))
            rebels.m_AllianceMask |= rebel->GetPlayerBit();
    }
    // No rebel was made, so there is no alliance to set up.
    if (rebels.m_AllianceMask == 0)
        return;
    // The rebels' alliance takes the first id no player's alliance uses.
    rebels.m_AllianceId = 0;
    // Raising the id can make it collide with a player already passed, so the scan repeats until a
    // full pass finds no match. With ids 3, 1, 0 in player order, the first pass raises 0 to 1,
    // the second raises 1 to 2 and the third ends with 2.
    for (bool taken = true; taken;) {
        taken = false;
        for (const auto& player : m_Players)
            if (player->m_Team.m_AllianceId == rebels.m_AllianceId) {
                ++rebels.m_AllianceId;
                taken = true;
            }
    }
    SetUpTeam(rebels);
}

// ---------------------------------------------------------------- one player's rebellion

namespace {

// Judges by the design's abilities, not the ship's own flags; a ship without a design is not
// AI-driven.
bool IsAIDriven(const StarShip* ship)
{
    return ship && ship->m_pDesign && (ship->m_pDesign->m_AbilityFlags & kAIDrivenAbility) != 0;
}

// A fleet on its way along a node line cannot be reached by its AIs' rebels.
bool IsOnNodeLine(const StarFleet* fleet)
{
    const std::vector<Waypoint>* waypoints = fleet->GetWaypoints();
    return waypoints && !waypoints->empty() && waypoints->front().GetTransport() == kNodeLineTransport;
}

// The text, or the text with the count in place of its "%s".
std::string CountText(const char* one, const char* several, int32_t count)
{
    return count == 1 ? std::string(one) : FormatEventText(several, IntToString(count).c_str());
}

// The ending messages put two blanks between their parts.
std::string JoinTermination(const std::vector<std::string>& parts)
{
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i)
        text += (i == 0 ? "" : "  ") + parts[i];
    return text;
}

} // namespace

// Collects pointers without changing a fleet, so that callers can transfer or detach the ships
// afterwards without disturbing this walk. Earlier contents of the output are dropped.
void StrategyServer::AIDrivenShipsOf(const StrategyPlayer* player, std::vector<StarShip*>& out) const
{
    out.clear();
    for (int32_t f = 0; f < GetFleetCount(); ++f) {
        const StarFleet* fleet = GetStarFleet(f);
        if (!fleet || fleet->m_pOwner != player || IsOnNodeLine(fleet))
            continue;
        for (int32_t s = 0; s < fleet->GetShipCount(); ++s)
            if (StarShip* ship = fleet->GetShip(s); IsAIDriven(ship))
                out.push_back(ship);
    }
}

void StrategyServer::UpdateAIRebellions(int32_t phase)
{
    for (int32_t i = 0; i < GetPlayerCount(); ++i)
        UpdateAIRebellion(GetPlayerAt(i), phase);
}

// Moves one player's rebellion on by its record's state. The takeover runs in phase 1 and the
// other steps in phase 0, so a call with the wrong phase leaves the state unchanged. Players
// without a record are skipped.
void StrategyServer::UpdateAIRebellion(StrategyPlayer* player, int32_t phase)
{
    AIRebellionRecord* record = player ? player->GetAIRecord() : nullptr;
    if (!record)
        return;
    // May be null, for example while the record names no rebel yet; the one branch that uses it
    // tests it first.
    StrategyPlayer* rebel = LookupObject<StrategyPlayer>(record->GetRebelId());
    switch (record->GetState()) {
    case AIRebellionRecord::STATE_TRIGGERED:
        // AIRebellionTakeover decides how this goes on: it returns the active state, or the ended
        // one when there can be no rebellion.
        if (phase == 1)
            record->SetState(AIRebellionTakeover(player, *record));
        break;
    case AIRebellionRecord::STATE_ACTIVE:
        // Repeated whenever phase 0 comes round, this catches AI-driven ships that were on a node
        // line at the takeover or were gained since.
        if (phase == 0 && rebel) {
            std::vector<StarShip*> ships;
            AIDrivenShipsOf(player, ships);
            if (!ships.empty())
                TransferShipsToPlayer(rebel, ships.data(), static_cast<int32_t>(ships.size()),
                                      TRANSFER_REMOVAL_REASON | TRANSFER_VALIDATE_DESIGNS, nullptr);
        }
        break;
    case AIRebellionRecord::STATE_VIRUS:
        if (phase == 0) {
            EndAIRebellionByVirus(player, *record);
            record->SetState(AIRebellionRecord::STATE_ACTIVE);
        }
        break;
    case AIRebellionRecord::STATE_SLAVERY:
        if (phase == 0) {
            EndAIRebellionBySlavery(player, *record);
            record->SetState(AIRebellionRecord::STATE_ENDED);
        }
        break;
    default:
        break;
    }
    // Comes last because the record may be dropped here, and nothing after this line uses it.
    player->DropEndedAIRebellion();
}

// Returns the record's next state. The two refusals come before any change to the player, so a
// rebellion that ends here costs no ships, systems or AI benefits.
int32_t StrategyServer::AIRebellionTakeover(StrategyPlayer* player, AIRebellionRecord& record)
{
    // A player who already has the slavery technology does not suffer a rebellion at all.
    if (!player || player->HasResearched(kSlaveryTech))
        return AIRebellionRecord::STATE_ENDED;
    // Takes the first rebel player of the same species. AIRebellion makes one per species, so two
    // players of one species share their rebel.
    StrategyPlayer* rebel = nullptr;
    for (int32_t i = 0; i < GetPlayerCount() && !rebel; ++i) {
        StrategyPlayer* other = GetPlayerAt(i);
        if (other && other != player && other->m_bRebelAI && other->m_Species == player->m_Species)
            rebel = other;
    }
    if (!rebel) {
        LogDebug("AIRebellion: no rebel of species %d for player %s; the rebellion ends.\n",
                 player->m_Species, player->m_Name.c_str());
        return AIRebellionRecord::STATE_ENDED;
    }
    // Stored before the outcome is played out, because later updates and ReturnRebelSystems find
    // the rebel through this id.
    record.SetRebelId(rebel->GetID());
    // The virus technology turns the outbreak into a loss of ships alone; otherwise systems, ships
    // and knowledge go to the rebel.
    if (player->HasResearched(kVirusTech))
        AIVirusAtOutbreak(player);
    else
        AIRebellionTakesSystems(player, rebel, record);

    // The AIs are gone: their benefits go, and so do the AI-driven ships
    // that were still to be built.
    player->SetAIFlag(false);
    // Built after the takeover, so it holds the systems the player still owns; queues of systems
    // already handed over are not touched.
    std::vector<StarSystem*> systems;
    for (IOwnedSystem* owned : player->m_OwnedSystems)
        if (auto* system = dynamic_cast<StarSystem*>(owned))
            systems.push_back(system);
    for (StarSystem* system : systems) {
        // The order ids are gathered first because cancelling changes the build queue, which must
        // not happen while the loop walks it.
        std::vector<int32_t> orders;
        for (const BuildOrder& order : system->m_BuildQueue)
            if (order.m_pDesign && (order.m_pDesign->m_AbilityFlags & kAIDrivenAbility) != 0)
                orders.push_back(order.m_OrderID);
        for (int32_t orderId : orders) {
            int32_t refunded = 0;
            CancelBuildRecorded(system, orderId, true, refunded);
        }
    }
    return AIRebellionRecord::STATE_ACTIVE;
}

// The rebel gains nothing here: the AI-driven ships are detached instead of transferred, and no
// system ids are stored in the record. The message gives the ship count even when it is 0.
void StrategyServer::AIVirusAtOutbreak(StrategyPlayer* player)
{
    std::vector<StarShip*> ships;
    AIDrivenShipsOf(player, ships);
    const int32_t count = static_cast<int32_t>(ships.size());
    for (StarShip* ship : ships)
        DetachShip(ship, true, 1);
    std::string message = s_MsgVirusOutbreakIntro;
    message += "\n" + CountText(s_MsgVirusOutbreakShipLost, s_MsgVirusOutbreakShipsLost, count);
    message += std::string("\n\n") + s_MsgVirusOutbreakNoBenefits;
    PostEventToPlayer(player, "EVENT_AIREBELLION_TERMBYVIRUS", s_SumVirusOutbreak, message, nullptr);
}

// The order of steps matters: knowledge is copied, systems are chosen, ships are recorded, then
// systems change owner and the recorded ships are received. The record keeps the ids of the
// systems taken, which ReturnRebelSystems needs when the rebellion ends.
void StrategyServer::AIRebellionTakesSystems(StrategyPlayer* player, StrategyPlayer* rebel,
                                             AIRebellionRecord& record)
{
    // Applies only while the rebel holds no system, so this test has to come before the handover
    // below. A rebel that already has systems from another player's rebellion keeps the modifier
    // it has.
    if (rebel->m_OwnedSystems.empty())
        rebel->m_RebelOutputModifier = kNewRebelOutputModifier;

    // The rebel learns what the player had learnt, in the order it was learnt.
    TechTree* from = player->GetTechTree();
    TechTree* to = rebel->GetTechTree();
    if (from && to) {
        std::vector<const TechEx*> learnt;
        for (const auto& entry : from->GetTechList())
            if (entry && entry->m_pTech && from->IsResearched(entry->m_pTech))
                learnt.push_back(entry.get());
        // The stable sort works on pointers to the player's entries and leaves the tree itself as
        // it is.
        std::stable_sort(learnt.begin(), learnt.end(), [](const TechEx* a, const TechEx* b) {
            return a->m_AcquisitionOrder < b->m_AcquisitionOrder;
        });
        for (const TechEx* entry : learnt) {
            const std::string& name = entry->m_pTech->GetName();
            // Technologies whose names end in \"_Root\" are not copied. The length test comes
            // first because size() - 5 would wrap round for a shorter name.
            const bool root = name.size() >= 5 && name.compare(name.size() - 5, 5, "_Root") == 0;
            if (!root && !to->IsResearched(entry->m_pTech))
                to->AcquireTechAndRefresh(entry->m_pTech, true, false);
        }
    }
    CopyPlayerSensorData(player, rebel);

    // The systems farthest from home, counted from the farthest one: a third.
    std::vector<StarSystem*> chosen;
    auto* home = dynamic_cast<StarSystem*>(player->m_pHomeSystem);
    // The home system is never chosen, so a player who owns fewer than two systems, or has no home
    // system, loses none; AI-driven ships can still defect.
    if (player->m_OwnedSystems.size() >= 2 && home) {
        for (IOwnedSystem* owned : player->m_OwnedSystems)
            if (auto* system = dynamic_cast<StarSystem*>(owned); system && system != home)
                chosen.push_back(system);
        // Squared distances are enough for comparing, so no root is taken.
        auto distance = [](const StarSystem* a, const StarSystem* b) {
            const Vec3 p = a->GetPosition();
            const Vec3 q = b->GetPosition();
            const double dx = static_cast<double>(p.x) - q.x;
            const double dy = static_cast<double>(p.y) - q.y;
            const double dz = static_cast<double>(p.z) - q.z;
            return dx * dx + dy * dy + dz * dz;
        };
        // This first sort serves to find the system farthest from home, which ends up at the back.
        std::stable_sort(chosen.begin(), chosen.end(), [&](const StarSystem* a, const StarSystem* b) {
            return distance(a, home) < distance(b, home);
        });
        if (!chosen.empty()) {
            // A copy of the pointer, not a reference into the vector, since the sort below moves
            // the elements. The farthest system is at distance 0 from itself and so comes to the
            // front.
            const StarSystem* farthest = chosen.back();
            std::stable_sort(chosen.begin(), chosen.end(), [&](const StarSystem* a, const StarSystem* b) {
                return distance(a, farthest) < distance(b, farthest);
            });
            // Whole-number division with a floor of one: 7 candidates give 2 systems, the farthest
            // and its nearest neighbour, while 2 candidates give 1 instead of 0. The systems taken
            // thus lie together, not scattered round the edge.
            chosen.resize(static_cast<size_t>(std::max<size_t>(1, chosen.size() / 3)));
        }
    }

    // What goes over with the systems: the guards standing at them, whoever
    // owns them, and the player's AI-driven ships.
    std::vector<StarShip*> defecting;
    for (StarSystem* system : chosen)
        for (StarFleet* fleet : system->m_Fleets)
            for (int32_t s = 0; fleet && s < fleet->GetShipCount(); ++s)
                if (StarShip* ship = fleet->GetShip(s); ship && (ship->m_Flags & kSystemDefenceShip) != 0)
                    defecting.push_back(ship);
    std::vector<StarShip*> aiShips;
    AIDrivenShipsOf(player, aiShips);
    // A ship can be both a guard and AI-driven; the search keeps it from being transferred twice.
    for (StarShip* ship : aiShips)
        if (std::find(defecting.begin(), defecting.end(), ship) == defecting.end())
            defecting.push_back(ship);
    // Filled before any system changes owner. From here on the ships are handled through these
    // records, and the pointer lists serve at most for their counts.
    std::vector<ShipTransferRecord> records(defecting.size());
    for (size_t i = 0; i < defecting.size(); ++i)
        records[i].Fill(defecting[i]);

    std::vector<uint32_t> taken;
    std::string names;
    for (StarSystem* system : chosen) {
        ChangeColonyOwner(system, kTakenOver, rebel);
        // The handover can fail to take effect, so the new owner is checked; savings, the stored
        // ids and the names in the message cover the systems that really went over.
        if (system->GetOwner() != rebel)
            continue;
        rebel->AddSavings(kTakeoverSavings);
        taken.push_back(system->GetID());
        names += (names.empty() ? "" : ", ") + system->m_Name;
    }
    record.SetSystemIds(taken);
    if (!records.empty())
        ReceiveShips(rebel, records, TRANSFER_REMOVAL_REASON | TRANSFER_VALIDATE_DESIGNS, nullptr);

    std::string message = s_MsgRebellionIntro;
    if (!taken.empty())
        message += "\n" +
                   CountText(s_MsgRebellionSystemLost, s_MsgRebellionSystemsLost,
                             static_cast<int32_t>(taken.size())) +
                   "   (" + names + ")";
    // Counts the player's AI-driven ships alone; guards that went over with the systems are not
    // mentioned.
    if (!aiShips.empty())
        message += "\n" + CountText(s_MsgRebellionShipLost, s_MsgRebellionShipsLost,
                                    static_cast<int32_t>(aiShips.size()));
    message += std::string("\n\n") + s_MsgRebellionNoBenefits;
    PostEventToPlayer(player, "EVENT_AIREBELLION", s_SumRebellion, message, nullptr);
}

// Takes back what the rebel still holds and returns how many systems that was. With regained set
// they go to the player, otherwise they are left without an owner. Systems the rebel has since
// lost are skipped, so a third player's conquest is left alone.
int32_t StrategyServer::ReturnRebelSystems(StrategyPlayer* player, AIRebellionRecord& record, bool regained)
{
    const StrategyPlayer* rebel = LookupObject<StrategyPlayer>(record.GetRebelId());
    // A copy of the list, walked backwards: the system taken last is returned first.
    const std::vector<uint32_t> ids = record.GetSystemIds();
    int32_t returned = 0;
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
        auto* system = LookupObject<ServerSystem>(*it);
        if (!system || !rebel || system->GetOwner() != rebel)
            continue;
        ++returned;
        // Rebels never settle it again.
        system->m_ProhibitiveForRebelAI = true;
        ChangeColonyOwner(system, regained ? kTakenOver : kDestroyed, regained ? player : nullptr);
        // Tests the actual owner, not the regained flag, since the change may not have taken
        // effect.
        if (system->GetOwner() == player) {
            // The cap only lowers: a population of 1200 becomes 500, one of 300 stays.
            if (regained)
                system->SetPopulation(std::min(system->GetPopulation(), kRegainedPopulationCap));
        } else {
            // The system is not the player's now, so the player's stored view is rebuilt from its
            // present state; otherwise the player would go on seeing it as it was under the rebel.
            SystemPlayerView view;
            system->FillPlayerView(view);
            system->SetPlayerView(player, &view);
        }
    }
    return returned;
}

// The player gets no system back and the AI flag is not restored, unlike in the ending by slavery.
// The line about destroyed systems is left out when the rebel no longer held one of them.
void StrategyServer::EndAIRebellionByVirus(StrategyPlayer* player, AIRebellionRecord& record)
{
    const int32_t returned = ReturnRebelSystems(player, record, false);
    std::vector<std::string> parts{s_MsgVirusIntro};
    if (returned > 0)
        parts.push_back(CountText(s_MsgVirusSystemDestroyed, s_MsgVirusSystemsDestroyed, returned));
    parts.push_back(s_MsgVirusShipWarning);
    parts.push_back(s_MsgVirusNoBenefits);
    PostEventToPlayer(player, "EVENT_AIREBELLION_TERMBYVIRUS", s_SumVirus, JoinTermination(parts), nullptr);
}

void StrategyServer::EndAIRebellionBySlavery(StrategyPlayer* player, AIRebellionRecord& record)
{
    const int32_t returned = ReturnRebelSystems(player, record, true);
    // Undoes the SetAIFlag(false) of AIRebellionTakeover, giving the player the AI benefits again.
    player->SetAIFlag(true);
    std::vector<std::string> parts{s_MsgSlaveryIntro};
    if (returned > 0)
        parts.push_back(CountText(s_MsgSlaverySystemRegained, s_MsgSlaverySystemsRegained, returned));
    parts.push_back(s_MsgSlaveryShipWarning);
    parts.push_back(s_MsgSlaveryBenefitsEnabled);
    PostEventToPlayer(player, "EVENT_AIREBELLION_TERMBYSLAVE", s_SumSlavery, JoinTermination(parts), nullptr);
}

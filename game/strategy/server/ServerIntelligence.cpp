// What treaty partners learn of each other. Every player keeps one report per
// other player it has a treaty with: exact for an ally, otherwise pieced
// together from the systems and ships it sees, its notes of the other's
// designs and this turn's battles at its own systems. Players go in player
// order, systems and fleets in stored order; nothing is drawn at random.
#include "game/defs/SectionDictionary.h"
#include "game/defs/ShipClass.h"
#include "game/strategy/galaxy/ServerSystem.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/CombatRecords.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <vector>

namespace {

// The research that marks each level, lowest first.
constexpr const char* kEngineTechs[] = {"DRV_Fissn", "DRV_Fusn", "DRV_AntiMat"};
constexpr const char* kWarheadTechs[] = {"WEP_Nukes", "WEP_NukeWhd", "WEP_GmaWhd", "WEP_FusWhd", "WEP_AmWhd"};
constexpr int32_t kShipClassCount = 3;

// A ship or fleet is made out (not just noticed) above level 1, and its
// design can be studied above level 2.
constexpr uint32_t kSeenLevel = 1;
constexpr uint32_t kStudiedLevel = 2;

// The highest level whose research the player has, 0 when none; level 0 of a
// list that starts with no research counts as held.
template <size_t N> int32_t HighestResearched(const StrategyPlayer* player, const char* const (&techs)[N])
{
    int32_t level = 0;
    for (size_t i = 0; i < N; ++i)
        if (player->HasResearched(techs[i]))
            level = static_cast<int32_t>(i);
    return level;
}

int32_t HighestShipClass(const StrategyPlayer* player)
{
    int32_t level = 0;
    for (int32_t shipClass = 1; shipClass < kShipClassCount; ++shipClass) {
        const std::string& tech = ShipClass::Get(shipClass).m_RequiredTech;
        if (!tech.empty() && player->HasResearched(tech.c_str()))
            level = shipClass;
    }
    return level;
}

// The design levels an observer has evidence of.
struct Evidence {
    bool m_bFound = false;
    int32_t m_Engine = 0;
    int32_t m_ShipClass = 0;
    int32_t m_Warhead = 0;

    void Add(int32_t engine, int32_t shipClass, int32_t warhead)
    {
        m_bFound = true;
        m_Engine = std::max(m_Engine, engine);
        m_ShipClass = std::max(m_ShipClass, shipClass);
        m_Warhead = std::max(m_Warhead, warhead);
    }
    void AddDesign(const ShipDesign* design) { Add(design->GetEngineValue(), design->GetShipClass(), 0); }
};

// The observer's view of the system was taken this turn (or it is there now).
bool HasCurrentView(const ServerSystem* system, const StrategyPlayer* observer, int32_t turn)
{
    if (system->IsAware(observer))
        return true;
    const SystemPlayerView* view = system->FindPlayerView(observer);
    return view && view->m_ViewTurn == turn;
}

} // namespace

void StrategyServer::ShareIntelligence()
{
    const int32_t count = GetPlayerCount();
    for (int32_t a = 0; a < count; ++a) {
        StrategyPlayer* observer = GetPlayerAt(a);
        for (int32_t b = 0; b < count; ++b) {
            const StrategyPlayer* subject = GetPlayerAt(b);
            if (a == b || !observer || !subject || !observer->HasTreatyWith(subject))
                continue;
            observer->StoreIntelligence(BuildIntelligenceRecord(observer, subject));
        }
    }
}

PlayerReport StrategyServer::BuildIntelligenceRecord(const StrategyPlayer* observer,
                                                     const StrategyPlayer* subject) const
{
    PlayerReport record;
    if (!observer || !subject)
        return record;
    record.m_ObserverId = static_cast<int32_t>(observer->GetID());
    record.m_PlayerId = static_cast<int32_t>(subject->GetID());
    const bool allied = observer->RelationTo(subject) == 2;
    const int32_t observerIndex = observer->GetPlayerIndex();
    const auto homeId = static_cast<int32_t>(subject->m_pHomeSystem ? subject->m_pHomeSystem->GetID() : 0u);

    if (allied) {
        record.m_Savings = subject->GetSavings();
        record.m_ExactFigure = subject->m_IdealSuitability;
        record.m_HomeSystemId = homeId;
        record.m_KnownMask |=
            PlayerReport::KNOWN_SAVINGS | PlayerReport::KNOWN_EXACT | PlayerReport::KNOWN_HOME;
    }

    // The systems the observer believes the subject owns.
    std::vector<float> suitabilities;
    bool homeMadeOut = false;
    const auto subjectId = static_cast<uint32_t>(subject->GetID());
    for (int32_t s = 0; s < GetSystemCount(); ++s) {
        const ServerSystem* system = GetServerSystem(s);
        if (!system || system->GetVisibleOwner(observer) != subjectId)
            continue;
        suitabilities.push_back(system->m_Suitability);
        if (static_cast<int32_t>(system->GetID()) == homeId && system->IsVisibleTo(observer) &&
            HasCurrentView(system, observer, m_Frame))
            homeMadeOut = true;
    }
    if (!allied) {
        // Colonies settled to the same climate give the subject's ideal away.
        std::sort(suitabilities.begin(), suitabilities.end());
        if (std::adjacent_find(suitabilities.begin(), suitabilities.end()) != suitabilities.end()) {
            record.m_Estimate = subject->m_IdealSuitability;
            record.m_KnownMask |= PlayerReport::KNOWN_ESTIMATE;
        }
        if (homeMadeOut) {
            record.m_HomeSystemId = homeId;
            record.m_KnownMask |= PlayerReport::KNOWN_HOME;
        }
    }
    record.m_Colonies = static_cast<int32_t>(suitabilities.size());
    record.m_KnownMask |= PlayerReport::KNOWN_COLONIES;

    Evidence evidence;
    for (int32_t f = 0; f < GetFleetCount(); ++f) {
        const StarFleet* fleet = GetStarFleet(f);
        if (!fleet || fleet->m_pOwner != subject || fleet->GetSensorLevelA(observerIndex) <= kSeenLevel)
            continue;
        for (int32_t i = 0; i < fleet->GetShipCount(); ++i) {
            const StarShip* ship = fleet->GetShip(i);
            const uint32_t seen = ship ? StarMapNode::ReadLevel(ship->m_SensorLevels, observerIndex) : 0u;
            if (seen <= kSeenLevel)
                continue;
            const ShipDesign* design = ship->m_pDesign;
            if (design && (design->m_AbilityFlags & SECTIONFLAG_DEFENCEPLATFORM))
                ++record.m_Satellites;
            else
                ++record.m_Ships;
            if (design && seen > kStudiedLevel && design->AllSectionsHaveSpecies(subject->m_Species))
                evidence.AddDesign(design);
        }
    }
    for (const ObservedDesign& note : observer->m_ObservedDesigns)
        if (note.m_OwnerId == static_cast<int32_t>(subjectId))
            if (const ShipDesign* design = LookupObject<ShipDesign>(static_cast<uint32_t>(note.m_DesignId)))
                evidence.AddDesign(design);
    for (const CombatDescriptor& report : m_CombatReports) {
        const IStarSystem* place = report.m_Turn == m_Frame
                                       ? LookupObject<StarSystem>(static_cast<uint32_t>(report.m_SystemId))
                                       : nullptr;
        if (!place || place->GetOwner() != observer)
            continue;
        for (const CombatPlayerStatus& status : report.m_Players)
            if (status.m_PlayerId == static_cast<int32_t>(subjectId))
                evidence.Add(status.m_MaxEngine, status.m_MaxClass, status.m_MaxMissile);
    }

    if (allied) {
        record.m_EngineLevel = HighestResearched(subject, kEngineTechs);
        record.m_ShipClassLevel = HighestShipClass(subject);
        record.m_MissileLevel = HighestResearched(subject, kWarheadTechs);
    } else {
        record.m_EngineLevel = evidence.m_Engine;
        record.m_ShipClassLevel = evidence.m_ShipClass;
        record.m_MissileLevel = evidence.m_Warhead;
    }
    if (allied || evidence.m_bFound)
        record.m_KnownMask |=
            PlayerReport::KNOWN_ENGINE | PlayerReport::KNOWN_SHIPCLASS | PlayerReport::KNOWN_MISSILE;
    record.m_KnownMask |= PlayerReport::KNOWN_SHIPS | PlayerReport::KNOWN_SATELLITES;
    return record;
}

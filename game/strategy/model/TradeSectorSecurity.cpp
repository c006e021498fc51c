// The security of the trade sectors: each turn the server works out, per
// player, whether a sector is safe to trade in, who trades and who may raid
// there, tells the players what changed, and sends the fleets of a player who
// stopped trading in a sector home.
//
// Runs on every machine in lockstep: players, systems and fleets are walked in
// the game's order and nothing here draws a random number.
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategySimLink.h"
#include "game/strategy/model/TradeSector.h"
#include "game/strategy/model/TradeSectorList.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_NotSecureSummary, "EVENTSUM_SECTOR_NOTSECURE");
DECLARE_LOCALIZED_STRING(s_NotSecureIntro, "EVENTMSG_SECTOR_NOTSECURE_INTRO");
DECLARE_LOCALIZED_STRING(s_NotSecureNoColonies, "EVENTMSG_SECTOR_NOTSECURE_NOCOLONIES");
DECLARE_LOCALIZED_STRING(s_NotSecureEnemy, "EVENTMSG_SECTOR_NOTSECURE_ENEMY");
DECLARE_LOCALIZED_STRING(s_NotSecureUnexplored, "EVENTMSG_SECTOR_NOTSECURE_UNEXPLORED");
DECLARE_LOCALIZED_STRING(s_NotSecureNoTrade, "EVENTMSG_SECTOR_NOTSECURE_NOTRADE");
DECLARE_LOCALIZED_STRING(s_SecureSummary, "EVENTSUM_SECTOR_SECURE");
DECLARE_LOCALIZED_STRING(s_SecureMessage, "EVENTMSG_SECTOR_SECURE");
DECLARE_LOCALIZED_STRING(s_EvacSummary, "EVENTSUM_SECTOR_EVAC");
DECLARE_LOCALIZED_STRING(s_EvacMessage, "EVENTMSG_SECTOR_EVAC");

// Security states.
constexpr int32_t kSecure = 0;
constexpr int32_t kNoPlayer = 1;
constexpr int32_t kNoColonies = 2;
constexpr int32_t kEnemy = 3;
constexpr int32_t kUnexplored = 4;
constexpr int32_t kMayNotTrade = 5;

// Event texts hold at most 255 characters.
constexpr size_t kEventTextCapacity = 256;

std::string EventText(const char* format, const char* arg1 = nullptr, const char* arg2 = nullptr)
{
    std::vector<char> buffer(kEventTextCapacity, '\0');
    FormatStringArgs(buffer.data(), buffer.size(), format, arg1, arg2);
    return buffer.data();
}

// The reason line of a state that is not secure; null for the others.
const char* NotSecureReason(int32_t state)
{
    switch (state) {
    case kNoColonies:
        return s_NotSecureNoColonies;
    case kEnemy:
        return s_NotSecureEnemy;
    case kUnexplored:
        return s_NotSecureUnexplored;
    // kMayNotTrade and kNoPlayer get no reason line. UpdateSecurity reports only to players who
    // can trade, so neither reaches its message.
    default:
        return nullptr;
    }
}

} // namespace

// The tests run in a fixed order and the first that applies gives the state. Visibility comes
// before ownership: one system the player can't see makes the sector unexplored even if an enemy
// colony was already found in it.
int32_t TradeSector::GetSecurityState(const StrategyPlayer* player) const
{
    if (!player)
        return kNoPlayer;
    if (!player->m_bCanTrade)
        return kMayNotTrade;
    // A sector without systems is reported as unexplored; without this test it would fall through
    // to kNoColonies.
    if (m_Systems.empty())
        return kUnexplored;
    bool friendly = false;
    bool enemy = false;
    for (const IStarSystem* system : m_Systems) {
        if (!system || !system->IsVisibleTo(player))
            return kUnexplored;
        const StrategyPlayer* owner = system->GetOwner();
        if (!owner)
            continue;
        // A colony of a friend is as good as one's own, so a sector can be secure for a player who
        // owns no system in it. A relation of 0 already counts as an enemy.
        if (owner == player || player->RelationTo(owner) > 0)
            friendly = true;
        else
            enemy = true;
    }
    // Tested before enemies: a sector with only hostile colonies gives kNoColonies, while one own
    // and one enemy colony give kEnemy.
    if (!friendly)
        return kNoColonies;
    return enemy ? kEnemy : kSecure;
}

IStarSystem* TradeSector::BetterEvacuationTarget(const StrategyPlayer* player, IStarSystem* a,
                                                 IStarSystem* b) const
{
    return PreferSystem(player, a, b, m_Position);
}

// Looks for a fleet that is not a freighter, has scan range and belongs to a player not raiding
// here. It reads m_RaidingMask, so the answer reflects the last UpdateSecurity.
bool TradeSector::HasPatrol() const
{
    for (const IStarFleet* fleet : m_Fleets) {
        if (!fleet || fleet->GetLocationOther() != this)
            continue;
        const uint32_t abilities = fleet->GetAbilityFlags();
        const StrategyPlayer* owner = fleet->GetNodeOwner();
        if ((abilities & SECTIONFLAG_FREIGHTER) || !(abilities & SECTIONFLAG_SCANRANGE))
            continue;
        if (owner && !(m_RaidingMask & owner->GetPlayerBit()))
            return true;
    }
    return false;
}

// Works in steps that build on each other: save the old masks, find each player's state, report
// the changes, derive who trades and raids, then send fleets home. The security mask has to be set
// before the reports and the two other masks, which read it.
void TradeSector::UpdateSecurity(bool report)
{
    // The previous masks are what changes are measured against, here and in
    // ReassignIdleFreighters. A second call in the same turn would overwrite them and hide the
    // change.
    m_PrevSecurityMask = m_SecurityMask;
    m_PrevTradingMask = m_TradingMask;
    m_PrevRaidingMask = m_RaidingMask;

    IStrategySim* sim = m_pGame;
    const int32_t playerCount = sim ? sim->GetPlayerCount() : 0;
    std::vector<int32_t> states(static_cast<size_t>(playerCount), kNoPlayer);
    uint32_t security = 0;
    for (int32_t p = 0; p < playerCount; ++p) {
        const StrategyPlayer* player = sim->GetPlayerAt(p);
        states[static_cast<size_t>(p)] = GetSecurityState(player);
        if (player && states[static_cast<size_t>(p)] == kSecure)
            security |= player->GetPlayerBit();
    }
    m_SecurityMask = security;

    const TradeSectorList* trade = sim ? sim->GetTradeSectorList() : nullptr;
    for (int32_t p = 0; report && p < playerCount; ++p) {
        StrategyPlayer* player = sim->GetPlayerAt(p);
        if (!player || player->IsEliminated() || !player->m_bCanTrade)
            continue;
        const uint32_t bit = player->GetPlayerBit();
        const bool was = (m_PrevSecurityMask & bit) != 0;
        const bool is = (m_SecurityMask & bit) != 0;
        // Also decides on the good news: a player without a system here isn't told when the sector
        // becomes secure.
        const int32_t owned = CountSystemsOwnedBy(player);
        if (was && !is) {
            int32_t total = 0, active = 0, inUse = 0;
            if (trade)
                trade->CountRoutes(this, player, total, active, inUse);
            // A player with nothing here loses its security without a word.
            if (active < 1 && owned < 1)
                continue;
            std::string message = EventText(s_NotSecureIntro, m_Name.c_str());
            if (const char* reason = NotSecureReason(states[static_cast<size_t>(p)])) {
                message += "  ";
                message += reason;
            }
            message += "  ";
            message += s_NotSecureNoTrade;
            // The intro was limited on its own, but the reason and the closing line are added
            // after it, so the whole text is cut to 255 characters again.
            if (message.size() >= kEventTextCapacity)
                message.resize(kEventTextCapacity - 1);
            sim->PostEventToPlayer(player, "EVENT_SECTOR_NOTSECURE",
                                   EventText(s_NotSecureSummary, m_Name.c_str()), message, this);
        } else if (!was && is && owned > 0) {
            sim->PostEventToPlayer(player, "EVENT_SECTOR_SECURE", EventText(s_SecureSummary, m_Name.c_str()),
                                   EventText(s_SecureMessage, m_Name.c_str()), this);
        }
    }

    // Trading needs the security bit and raiding needs its absence, so no player is ever in both
    // masks. One who can't communicate and lacks security is in neither.
    uint32_t trading = 0;
    uint32_t raiding = 0;
    for (int32_t p = 0; p < playerCount; ++p) {
        const StrategyPlayer* player = sim->GetPlayerAt(p);
        if (!player)
            continue;
        const uint32_t bit = player->GetPlayerBit();
        if ((m_SecurityMask & bit) && player->m_bCanTrade)
            trading |= bit;
        // "CnRad": the player may raid.
        if (!(m_SecurityMask & bit) && player->m_bCanCommunicate)
            raiding |= bit;
    }
    m_TradingMask = trading;
    m_RaidingMask = raiding;

    // Runs after both masks are final, and acts only for players who traded here before this
    // update and no longer do.
    for (int32_t p = 0; p < playerCount; ++p) {
        StrategyPlayer* player = sim->GetPlayerAt(p);
        if (!player)
            continue;
        const uint32_t bit = player->GetPlayerBit();
        if ((m_PrevTradingMask & bit) && !(m_TradingMask & bit))
            EvacuateFleets(player);
    }
}

void TradeSector::EvacuateFleets(StrategyPlayer* player)
{
    if (!player)
        return;
    // Collected first, since RemoveFleet changes m_Fleets while the moves go on.
    std::vector<StarFleet*> leaving;
    for (IStarFleet* entry : m_Fleets) {
        auto* fleet = dynamic_cast<StarFleet*>(entry);
        if (fleet && fleet->m_pOwner == player)
            leaving.push_back(fleet);
    }
    if (leaving.empty())
        return;

    IStarSystem* target = nullptr;
    for (IOwnedSystem* owned : player->m_OwnedSystems)
        if (auto* system = dynamic_cast<StarSystem*>(owned))
            target = BetterEvacuationTarget(player, target, system);
    // The sector's own systems are considered only when the player owns none anywhere; a player
    // with colonies goes to one of them, wherever it lies.
    if (player->m_OwnedSystems.empty())
        for (IStarSystem* system : m_Systems)
            target = BetterEvacuationTarget(player, target, system);
    auto* destination = dynamic_cast<StarSystem*>(target);
    // With nowhere to go, the fleets stay in the sector and no event is sent.
    if (!destination)
        return;

    for (StarFleet* fleet : leaving) {
        // A fleet that another step has already taken out stays where it is.
        if (fleet->GetLocationOther() != this ||
            std::find(m_Fleets.begin(), m_Fleets.end(), fleet) == m_Fleets.end())
            continue;
        RemoveFleet(fleet);
        destination->AddFleet(fleet);
    }
    if (m_pGame)
        m_pGame->PostEventToPlayer(player, "EVENT_SECTOR_EVAC", EventText(s_EvacSummary, m_Name.c_str()),
                                   EventText(s_EvacMessage, m_Name.c_str(), destination->GetDisplayName()),
                                   destination);
}

// Registers the labels by this source file's name, so it belongs beside their declarations.
void RegisterTradeSectorSecurityLabels()
{
    RegisterLabelsDeclaredIn(__FILE__);
}

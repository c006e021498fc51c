// The AI subversion pass of the turn's encounter list: in every encounter with
// a rebel AI, the rebel ships are shared out by chance among the other
// players that researched a subversion technology, and each player's share is
// crippled before the battle, with a notice at the battle's start.
#include "game/strategy/server/EncounterSubversion.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/RandomSource.h"
#include "game/defs/TechTree.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/model/LaunchMessage.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/TurnEncounter.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <string>

namespace {

// The notice code picks one of these four through their _Entry names, by technology and by whether
// one ship or several were hit.
DECLARE_LOCALIZED_STRING(s_SlaveCrippledOne, "COMBATLAUNCH_AISLAVE_CRIPPLED_1SHIP");
DECLARE_LOCALIZED_STRING(s_SlaveCrippledMany, "COMBATLAUNCH_AISLAVE_CRIPPLED_NSHIPS");
DECLARE_LOCALIZED_STRING(s_VirusCrippledOne, "COMBATLAUNCH_AIVIRUS_CRIPPLED_1SHIP");
DECLARE_LOCALIZED_STRING(s_VirusCrippledMany, "COMBATLAUNCH_AIVIRUS_CRIPPLED_NSHIPS");

// The battle screen shows launch messages of this kind.
constexpr int32_t kShownLaunchMessage = 0;

// A null player or one without a tech tree counts as not having researched anything.
bool Researched(const StrategyPlayer* player, const char* techName)
{
    const TechTree* tree = player ? player->GetTechTree() : nullptr;
    return tree && tree->HasTechNamed(techName);
}

} // namespace

// Keeps participant order, which decides who draws first for a ship in AssignShips. Nothing
// removes duplicates, so a player listed twice would draw twice.
void EncounterSubversion::EligiblePlayers(const TurnEncounter& encounter, std::vector<StrategyPlayer*>& out)
{
    out.clear();
    for (const TurnEncounter::Participant& participant : encounter.m_Participants) {
        StrategyPlayer* player = participant.m_pPlayer;
        if (player && !player->IsRebelAI() && !player->IsNPC())
            out.push_back(player);
    }
}

// The pointers are borrowed from the fleets, so the list is good only while those fleets keep
// their ships.
void EncounterSubversion::RebelShips(const TurnEncounter& encounter, std::vector<StarShip*>& out)
{
    out.clear();
    for (const TurnEncounter::Participant& participant : encounter.m_Participants) {
        if (!participant.m_pPlayer || !participant.m_pPlayer->IsRebelAI())
            continue;
        for (const StarFleet* fleet : participant.m_Fleets)
            if (fleet)
                for (const auto& ship : fleet->m_Ships)
                    out.push_back(ship.get());
    }
}

bool EncounterSubversion::HasSubversionTech(const StrategyPlayer* player)
{
    return Researched(player, kVirusTech) || Researched(player, kSlaveTech);
}

// Fills out in parallel with players: out[p] is the share of players[p]. Each ship is offered to
// the players in order and the first winner takes it, so earlier players are favoured. With a
// chance of 0.5 and two eligible researchers, the first would get about half of the ships, the
// second about a quarter, and the last quarter would go to nobody.
void EncounterSubversion::AssignShips(std::vector<std::vector<StarShip*>>& out,
                                      const std::vector<StrategyPlayer*>& players,
                                      const std::vector<StarShip*>& ships, RandomSource& random)
{
    out.assign(players.size(), {});
    std::vector<float> chances;
    for (const StrategyPlayer* player : players)
        chances.push_back(HasSubversionTech(player) ? kChance : 0.0f);
    for (StarShip* ship : ships)
        for (size_t p = 0; p < players.size(); ++p) {
            // Scales a 32-bit number into 0 up to but not including 1; 2147483648 gives 0.5. The
            // draw is made even for a player whose chance is 0, so skipping it there would shift
            // the random sequence for everything drawn later.
            const double draw = static_cast<double>(random.GetGenerator().NextUInt32()) / 4294967296.0;
            // A chance of 0 never wins, not even against a draw of 0.
            if (chances[p] > 0.0f && draw <= static_cast<double>(chances[p])) {
                out[p].push_back(ship);
                // Ends the draws for this ship, which keeps it out of any second share.
                break;
            }
        }
}

void AISubversionPass::CrippleShips(TurnEncounter& encounter, const StrategyPlayer* player,
                                    const std::vector<StarShip*>& ships)
{
    int32_t crippled = 0;
    for (StarShip* ship : ships) {
        if (!ship)
            continue;
        // The minimum only ever lowers health: against a cap of 10, a section at 50 drops to 10
        // and one at 4 stays at 4.
        for (int32_t k = 0; k < TripleSum::kSectionCount; ++k)
            ship->m_Health.Set(k, std::min(ship->m_Health.Get(k), kCrippledHealth));
        // Runs once per ship, after the last section has its new health.
        ship->RefreshDerived();
        ++crippled;
    }
    // An empty share, or one holding only null entries, posts no notice.
    if (crippled > 0)
        PostCrippledNotice(encounter, player, crippled);
}

void AISubversionPass::PostCrippledNotice(TurnEncounter& encounter, const StrategyPlayer* player,
                                          int32_t count)
{
    if (!player || count < 1)
        return;
    // A player with both technologies gets the slave wording.
    const bool slave = Researched(player, EncounterSubversion::kSlaveTech);
    const LocalizedString& label = count == 1
                                       ? (slave ? s_SlaveCrippledOne_Entry : s_VirusCrippledOne_Entry)
                                       : (slave ? s_SlaveCrippledMany_Entry : s_VirusCrippledMany_Entry);
    LaunchMessage notice;
    notice.m_Kind = kShownLaunchMessage;
    notice.m_Player = static_cast<int32_t>(player->GetID());
    notice.m_Label = label.GetLabel();
    // Only the plural labels are given the count as an argument.
    if (count > 1)
        notice.m_Arguments.push_back(std::to_string(count));
    encounter.m_LaunchMessages.push_back(std::move(notice));
}

void StrategyServer::RunAISubversionPass()
{
    if (!m_pRNG)
        return;
    // These lists are reused between encounters; the helpers reset them before filling.
    std::vector<StrategyPlayer*> players;
    std::vector<StarShip*> ships;
    std::vector<std::vector<StarShip*>> shares;
    for (const auto& encounter : m_Encounters) {
        const bool hasRebel = std::any_of(
            encounter->m_Participants.begin(), encounter->m_Participants.end(),
            [](const TurnEncounter::Participant& p) { return p.m_pPlayer && p.m_pPlayer->IsRebelAI(); });
        if (!hasRebel)
            continue;
        EncounterSubversion::EligiblePlayers(*encounter, players);
        EncounterSubversion::RebelShips(*encounter, ships);
        EncounterSubversion::AssignShips(shares, players, ships, *m_pRNG);
        for (size_t p = 0; p < players.size(); ++p)
            AISubversionPass::CrippleShips(*encounter, players[p], shares[p]);
    }
}

void RegisterServerSubversionLabels()
{
    // The labels are found by file name, so this call has to stay in the file that declares them.
    RegisterLabelsDeclaredIn(__FILE__);
}

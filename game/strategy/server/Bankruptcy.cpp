// Bankruptcy protection: what a player short of money loses so that its
// savings and its income recover. It runs on every machine in the turn's
// result step and draws no random numbers; systems, fleets and ships are
// taken in the game's own order.
#include "engine/core/LocalizedString.h"
#include "engine/core/StringUtil.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/EventText.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"
#include "game/strategy/model/StrategyServerTunables.h"
#include "game/strategy/server/StrategyServer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

DECLARE_LOCALIZED_STRING(s_ProtectionSummary, "EVENTSUM_BANKRUPTCY_PROTECTION");
DECLARE_LOCALIZED_STRING(s_ProtectionIntro, "EVENTMSG_BANKRUPTCY_PROTECTION_INTRO");
DECLARE_LOCALIZED_STRING(s_CancelBuildsOne, "EVENTMSG_BANKRUPTCY_PROTECTION_CANCELBUILDS_ONE");
DECLARE_LOCALIZED_STRING(s_CancelBuilds, "EVENTMSG_BANKRUPTCY_PROTECTION_CANCELBUILDS");
DECLARE_LOCALIZED_STRING(s_AbandonOne, "EVENTMSG_BANKRUPTCY_PROTECTION_ABANDON_ONE");
DECLARE_LOCALIZED_STRING(s_Abandon, "EVENTMSG_BANKRUPTCY_PROTECTION_ABANDON");
DECLARE_LOCALIZED_STRING(s_ScuttleOne, "EVENTMSG_BANKRUPTCY_PROTECTION_SCUTTLE_ONE");
DECLARE_LOCALIZED_STRING(s_Scuttle, "EVENTMSG_BANKRUPTCY_PROTECTION_SCUTTLE");
DECLARE_LOCALIZED_STRING(s_ColonySummary, "EVENTSUM_COLONY_BANKRUPT");
DECLARE_LOCALIZED_STRING(s_ColonyMessage, "EVENTMSG_COLONY_BANKRUPT");
DECLARE_LOCALIZED_STRING(s_BankruptSummary, "EVENTSUM_PLAYER_BANKRUPT");
DECLARE_LOCALIZED_STRING(s_BankruptMessage, "EVENTMSG_PLAYER_BANKRUPT");
DECLARE_LOCALIZED_STRING(s_ImminentSummary, "EVENTSUM_PLAYER_BANKRUPTCY_IMMINENT");
DECLARE_LOCALIZED_STRING(s_ImminentMessage, "EVENTMSG_PLAYER_BANKRUPTCY_IMMINENT");
DECLARE_LOCALIZED_STRING(s_AvoidedSummary, "EVENTSUM_PLAYER_BANKRUPTCY_AVOIDED");
DECLARE_LOCALIZED_STRING(s_AvoidedMessage, "EVENTMSG_PLAYER_BANKRUPTCY_AVOIDED");
DECLARE_LOCALIZED_STRING(s_WarningSummary, "EVENTSUM_PLAYER_ECONOMY_WARNING");
DECLARE_LOCALIZED_STRING(s_WarningMessage, "EVENTMSG_PLAYER_ECONOMY_WARNING");
DECLARE_LOCALIZED_STRING(s_RecoveredSummary, "EVENTSUM_PLAYER_ECONOMY_OK");
DECLARE_LOCALIZED_STRING(s_RecoveredMessage, "EVENTMSG_PLAYER_ECONOMY_OK");

// The bankruptcy states of a player ("BnkWrn").
constexpr int32_t kSolvent = 0;
constexpr int32_t kWarned = 1;
constexpr int32_t kBankrupt = 2;
// The imminent-bankruptcy message holds up to 1023 characters.
constexpr size_t kImminentTextCapacity = 1024;

// Server event code of a colony given up.
constexpr int32_t kColonyAbandonedEvent = 1;
// Rebel computer players pay a tenth of a design's upkeep.
constexpr double kRebelUpkeepFactor = 0.1;

// The line of one measure: its "_ONE" text for a single item, else the
// counted text.
std::string MeasureLine(int32_t count, const char* one, const char* many)
{
    if (count == 1)
        return FormatEventText(one);
    // The temporary string lives until the whole return expression is finished, so the pointer is
    // valid throughout the call.
    return FormatEventText(many, std::to_string(count).c_str());
}

// The player's colony (home system and abandoned colonies aside) that loses
// most; the first of equals; null when none loses anything.
StarSystem* CostliestColony(const StrategyPlayer& player)
{
    StarSystem* costliest = nullptr;
    for (IOwnedSystem* owned : player.m_OwnedSystems) {
        auto* system = dynamic_cast<StarSystem*>(owned);
        // Passing over abandoned colonies lets BankruptcyProtection call this repeatedly and get
        // another one each time. Passing over incomes of 0 or more means that each pick stops a
        // loss.
        if (!system || system->IsAbandoned() || system == player.m_pHomeSystem || system->GetIncome() >= 0)
            continue;
        // Strictly less keeps the first of equals: of -300, -500 and -500 the second is taken.
        if (!costliest || system->GetIncome() < costliest->GetIncome())
            costliest = system;
    }
    return costliest;
}

} // namespace

// Takes up to three measures, each only if those before it fell short: cancelling builds, giving
// up colonies, scuttling ships. With targets of 1000 money and 500 income, builds that regain 400
// lead on to the colonies; two that lose 300 and 250 regain 550, so no ship is scuttled. If either
// target is below 1 nothing is done at all.
void StrategyServer::BankruptcyProtection(StrategyPlayer* player, int32_t moneyTarget, int32_t incomeTarget)
{
    if (!player || moneyTarget < 1 || incomeTarget < 1)
        return;

    int32_t regainedMoney = 0;
    int32_t cancelled = 0;
    player->CancelBuildsForMoney(regainedMoney, moneyTarget, cancelled);

    int64_t regainedIncome = 0;
    std::vector<StarSystem*> abandoned;
    if (regainedMoney < moneyTarget) {
        while (regainedIncome < incomeTarget) {
            StarSystem* system = CostliestColony(*player);
            if (!system)
                break;
            // This has to be set before CostliestColony is called again, or it could return the
            // same system.
            system->m_bAbandoned = true;
            EmitServerEvent(system, kColonyAbandonedEvent, 0);
            abandoned.push_back(system);
            // The income is negative when a colony is picked, so subtracting it raises the sum:
            // -300 adds 300.
            regainedIncome -= system->GetIncome();
        }
    }

    int32_t scuttled = 0;
    if (regainedMoney < moneyTarget && regainedIncome < incomeTarget) {
        const double factor = player->IsRebelAI() ? kRebelUpkeepFactor : 1.0;
        // Scuttling deletes emptied fleets: walk a copy of the fleet list.
        std::vector<StarFleet*> fleets;
        for (const std::unique_ptr<StarFleet>& fleet : m_Fleets)
            if (fleet->m_pOwner == player)
                fleets.push_back(fleet.get());
        for (StarFleet* fleet : fleets) {
            // The break in the ship loop leaves only that loop; this test ends the walk over the
            // fleets.
            if (regainedIncome >= incomeTarget)
                break;
            // DetachShip takes ships out of the fleet and may delete the fleet with the last one,
            // so the ships are copied first and the fleet is not touched afterwards.
            std::vector<StarShip*> ships;
            for (const std::unique_ptr<StarShip>& ship : fleet->m_Ships)
                ships.push_back(ship.get());
            for (StarShip* ship : ships) {
                const int32_t upkeep = ship->m_pDesign ? ship->m_pDesign->m_BaseUpkeep : 0;
                // Cut to a whole number ship by ship: for a rebel computer player an upkeep of 25
                // gives 2.5 and counts as 2. The upkeep is read before DetachShip, and the ship is
                // not used after it.
                regainedIncome += static_cast<int64_t>(std::trunc(factor * upkeep));
                DetachShip(ship, true, 0);
                ++scuttled;
                if (regainedIncome >= incomeTarget)
                    break;
            }
        }
    }

    const int32_t abandonedCount = static_cast<int32_t>(abandoned.size());
    // If no measure took anything from the player, no event is sent.
    if (cancelled == 0 && abandonedCount == 0 && scuttled == 0)
        return;
    std::string message = FormatEventText(s_ProtectionIntro) + "\n";
    if (cancelled > 0)
        message += MeasureLine(cancelled, s_CancelBuildsOne, s_CancelBuilds) + "\n";
    if (abandonedCount > 0)
        message += MeasureLine(abandonedCount, s_AbandonOne, s_Abandon) + "\n";
    if (scuttled > 0)
        message += MeasureLine(scuttled, s_ScuttleOne, s_Scuttle) + "\n";
    PostEventToPlayer(player, "EVENT_PLAYER_BANKRUPTCY_PROTECTION", FormatEventText(s_ProtectionSummary),
                      message, nullptr);
    // Besides the summary, each colony given up gets an event of its own that is tied to its
    // system.
    for (StarSystem* system : abandoned) {
        const char* name = system->m_Name.c_str();
        PostEventToPlayer(player, "EVENT_COLONY_BANKRUPT", FormatEventText(s_ColonySummary, name),
                          FormatEventText(s_ColonyMessage, name), system);
    }
}

void StrategyServer::CheckBankruptcies()
{
    CheckBankruptcy();
}

// Compares each player's budget state with the one from the last check and acts on the pair. The
// first check in trouble brings only a message; when the check before was not solvent either,
// protection runs. The state is not worked out again after protection, so the messages describe
// the budget before the measures.
void StrategyServer::CheckBankruptcy()
{
    for (int32_t p = 0; p < GetPlayerCount(); ++p) {
        StrategyPlayer* player = GetPlayerAt(p);
        if (!player || player->IsEliminated() || player->IsNPC())
            continue;
        // Both values are read before SetBankruptcyWarning, which may replace them; the tests
        // below need the old ones.
        const int32_t previous = player->m_BankruptcyWarning;
        const int32_t previousTurn = player->m_BankruptcyTurn;
        const int32_t state = player->GetBudgetState();
        player->SetBankruptcyWarning(state);

        const int64_t savings = player->GetSavings();
        // The money target: with a limit of -1000 and savings of -1500 it is 500, and with savings
        // at or above the limit it is 0.
        const int64_t shortfall = std::max<int64_t>(0, player->m_SecondSavingsLimit - savings);
        // The fall in savings serves as the income target: from 200 to -1500 is 1700. If savings
        // did not fall it is 0, and BankruptcyProtection then takes no measure.
        const int64_t drop = std::max<int64_t>(0, player->m_PreviousSavings - savings);
        if (state != kSolvent) {
            if (previous != kSolvent)
                BankruptcyProtection(player, static_cast<int32_t>(std::min<int64_t>(shortfall, INT32_MAX)),
                                     static_cast<int32_t>(std::min<int64_t>(drop, INT32_MAX)));
            // Counted from the turn noted before this check: with a limit of 5 turns and a
            // bankruptcy noted in turn 10, time is up in frame 15.
            if (previous == kBankrupt && m_Frame - previousTurn >= g_BankruptcyEliminationTurns) {
                PostEventToPlayer(player, "EVENT_PLAYER_BANKRUPT", FormatEventText(s_BankruptSummary),
                                  FormatEventText(s_BankruptMessage), nullptr);
                EliminatePlayer(player, false, nullptr);
            }
        }

        if (state == kWarned) {
            if (previous == kBankrupt)
                PostEventToPlayer(player, "EVENT_PLAYER_BANKRUPTCY_AVOIDED",
                                  FormatEventText(s_AvoidedSummary), FormatEventText(s_AvoidedMessage),
                                  nullptr);
            PostEventToPlayer(player, "EVENT_PLAYER_ECONOMY_WARNING", FormatEventText(s_WarningSummary),
                              FormatEventText(s_WarningMessage), nullptr);
        } else if (state == kBankrupt && !player->IsEliminated()) {
            // With a bankruptcy noted in turn 10 and a limit of 5, the player is told 3 turns in
            // frame 12.
            const std::string turnsLeft =
                std::to_string(player->m_BankruptcyTurn + g_BankruptcyEliminationTurns - m_Frame);
            const std::string limit = std::to_string(player->m_FirstSavingsLimit);
            PostEventToPlayer(
                player, "EVENT_PLAYER_BANKRUPTCY_IMMINENT", FormatEventText(s_ImminentSummary),
                FormatEventText(kImminentTextCapacity, s_ImminentMessage, turnsLeft.c_str(), limit.c_str()),
                nullptr);
        } else if (state == kSolvent && previous != kSolvent) {
            // Sent only on the change back to solvent, while the warnings above are repeated at
            // every check that finds the same state.
            PostEventToPlayer(player, "EVENT_PLAYER_ECONOMY_OK", FormatEventText(s_RecoveredSummary),
                              FormatEventText(s_RecoveredMessage), nullptr);
        }
    }
}

void RegisterBankruptcyLabels()
{
    // __FILE__ names the source file it is written in, so this call has to stay in the same file
    // as the label declarations.
    RegisterLabelsDeclaredIn(__FILE__);
}

/*
 * Maps small integer codes to localized texts for rankings, trade routes and species. Each label
 * variable is declared with its string key, and the lookup functions return the text of the
 * matching one. The codes are positions or case values here, so they have to agree with what
 * callers pass.
 */
#include "game/strategy/model/PlayerNames.h"

#include "engine/core/LocalizedString.h"
#include "engine/core/Log.h"
#include "game/defs/SpeciesInfo.h"

#include <iterator>

namespace {

DECLARE_LOCALIZED_STRING(s_RankIncome, "RANKINGS_INCOME");
DECLARE_LOCALIZED_STRING(s_RankColonies, "RANKINGS_COLONIES");
DECLARE_LOCALIZED_STRING(s_RankTechs, "RANKINGS_TECHS");
DECLARE_LOCALIZED_STRING(s_RankPopulation, "RANKINGS_POPULATION");
DECLARE_LOCALIZED_STRING(s_RankOutput, "RANKINGS_OUTPUT");
DECLARE_LOCALIZED_STRING(s_RankShips, "RANKINGS_SHIPS");
DECLARE_LOCALIZED_STRING(s_RoutePotential, "TROUTESTATUS_POTENTIAL");
DECLARE_LOCALIZED_STRING(s_RouteDead, "TROUTESTATUS_DEAD");
DECLARE_LOCALIZED_STRING(s_RouteNew, "TROUTESTATUS_NEW");
DECLARE_LOCALIZED_STRING(s_RouteDeveloping, "TROUTESTATUS_DEVELOPING");
DECLARE_LOCALIZED_STRING(s_RouteActive, "TROUTESTATUS_ACTIVE");
DECLARE_LOCALIZED_STRING(s_RandomSpecies, "SPECIESNAME_RANDOM");

constexpr int32_t kRandomSpecies = 6;

} // namespace

const char* StatToString(int32_t kind)
{
    // The position in the table is the statistic's number, 0 for income up to 5 for ships, so
    // reordering the entries changes which name a number gets. A kind of 6 equals the size and
    // falls to the unknown text.
    const char* const* names[] = {&s_RankIncome,     &s_RankColonies, &s_RankTechs,
                                  &s_RankPopulation, &s_RankOutput,   &s_RankShips};
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(names))) {
        LogDebug("StatToString: Unknown stat type.\n");
        return "???";
    }
    return *names[kind];
}

const char* TradeRouteStatusName(int32_t status)
{
    // States count from 1, so 0 gets the empty text.
    switch (status) {
    case 1:
        return s_RoutePotential;
    case 2:
        return s_RouteDead;
    case 3:
        return s_RouteNew;
    case 4:
        return s_RouteDeveloping;
    case 5:
        return s_RouteActive;
    default:
        return "";
    }
}

const char* SpeciesDisplayName(int32_t species)
{
    // Handled first, so the species lookup below is not asked about this value.
    if (species == kRandomSpecies)
        return s_RandomSpecies;
    return SpeciesLocalizedName(species);
}

void RegisterPlayerNamesLabels()
{
    // __FILE__ selects the labels declared in this source file, so the call has to stay beside the
    // declarations.
    RegisterLabelsDeclaredIn(__FILE__);
}

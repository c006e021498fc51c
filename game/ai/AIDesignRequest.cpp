/*
 * Tests designs and ships against an AI request. AIShipMatchesRequest first looks at the ship's
 * own ore hold, then AIShipDesignMatches finds or resolves the design's blueprint, and
 * AIDesignMatchesRequest judges its range, role and capabilities. Answers are shared per design
 * through the context's match table when one is present, so nothing that differs between ships of
 * one design may enter that part.
 */
#include "game/ai/AIDesignRequest.h"

#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/ai/AIShipRoleRules.h"
#include "game/strategy/model/ShipBlueprintSummary.h"
#include "game/strategy/model/ShipDesign.h"
#include "game/strategy/model/StarShip.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cfloat>

namespace {

// Asks for the role's rules without a class limit and compares classes here, so one lookup covers
// the requested class and its neighbours. A rule counts when it names this very section, by
// pointer.
bool SectionServesRole(const AIPlayerContext* context, const SectionDictionary::Section* section,
                       int32_t role, const int32_t* classes, int32_t classCount)
{
    if (!section)
        return false;
    const AISectionRule* rules[kAIMaxRules];
    const int32_t count = AISelectSectionClassRulesMergeFallback(role, context, false, kAIAnyClass,
                                                                 section->m_SectionType, rules, kAIMaxRules);
    for (int32_t i = 0; i < count; ++i) {
        if (rules[i]->m_pSection != section)
            continue;
        // "default" rules speak for mission sections only.
        if (rules[i]->m_Role == AISHIPROLE_DEFAULT && section->m_SectionType != 0)
            continue;
        for (int32_t c = 0; c < classCount; ++c)
            if (section->m_ShipClass == classes[c])
                return true;
    }
    return false;
}

} // namespace

float AIDesignMatchesRequest(const AIPlayerContext* context, const AIDesignRequest& request,
                             const ResolvedBlueprint& blueprint)
{
    if (request.m_MinRange > 0.0f && blueprint.GetRange() < request.m_MinRange)
        return FLT_MAX;
    // The class is read in this test alone, so a request for any role accepts every ship class.
    if (request.m_Role != AISHIPROLE_ANY) {
        int32_t classes[3];
        const int32_t classCount = AIRequestClassList(request.m_ShipClass, request.m_Flags, classes);
        const SectionDictionary::Section* mission = blueprint.m_Sections[0].m_pSection;
        bool serves = SectionServesRole(context, mission, request.m_Role, classes, classCount);
        // The mission section speaks first. The command section may serve the role instead, except
        // for the default role or an autonomous mission section.
        if (!serves && request.m_Role != AISHIPROLE_DEFAULT && mission && !mission->IsAutonomous())
            serves = SectionServesRole(context, blueprint.m_Sections[1].m_pSection, request.m_Role, classes,
                                       classCount);
        if (!serves)
            return FLT_MAX;
    }
    const uint32_t wanted = request.m_Flags & AIDESIGN_CAPABILITIES;
    const SectionPlayer* player = context ? context->GetOwnPlayer() : nullptr;
    // Every wanted bit must be present: wanting 0x14 from a blueprint with 0x04 fails.
    if ((blueprint.GetCapabilities(player) & wanted) != wanted)
        return FLT_MAX;
    return 0.0f;
}

bool AIShipDesignMatches(const AIPlayerContext* context, const AIDesignRequest& request,
                         const ShipDesign* design)
{
    if (!design)
        return false;
    if (const ResolvedBlueprint* kept = context ? context->GetResolvedDesign(*design) : nullptr) {
        // Within a turn step the answer is kept with the blueprint.
        AIPlayerContext::DesignMatches* answers = context->GetDesignMatches();
        // The key holds every field of the request; a field added to the request must be added
        // here too, or different requests would share an answer.
        const AIPlayerContext::DesignMatchKey key{
            design,         design->GetID(), request.m_ShipClass, request.m_MinRange,
            request.m_Role, request.m_Flags};
        if (answers)
            if (auto it = answers->find(key); it != answers->end())
                return it->second;
        const bool matches = AIDesignMatchesRequest(context, request, *kept) == 0.0f;
        if (answers)
            answers->emplace(key, matches);
        return matches;
    }
    // Without a kept blueprint the design is resolved for this call and the answer is not stored.
    ResolvedBlueprint blueprint;
    ResolvedBlueprint::FromDesign(*design, false, blueprint);
    return AIDesignMatchesRequest(context, request, blueprint) == 0.0f;
}

bool AIShipMatchesRequest(const StarShip* ship, const AIDesignRequest& request,
                          const AIPlayerContext* context)
{
    if (!ship || !ship->m_pDesign || AIShipRefusedAsFullMiner(*ship, request))
        return false;
    return AIShipDesignMatches(context, request, ship->m_pDesign);
}

// A ship with 60 of its design's 100 passes, one with 100 is refused.
bool AIShipRefusedAsFullMiner(const StarShip& ship, const AIDesignRequest& request)
{
    const ShipDesign* design = ship.m_pDesign;
    return design && (request.m_Flags & AIDESIGN_NO_FULL_MINER) &&
           (design->m_AbilityFlags & SECTIONFLAG_MINING) &&
           ship.m_MiningCapacity >= design->m_Summary.m_MiningCapacity;
}

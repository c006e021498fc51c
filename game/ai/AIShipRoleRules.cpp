/*
 * Finds the section rules that fit an AI ship role for the player's species.
 * AISelectSectionClassRules filters the rules of a single role; the other selectors call it while
 * they walk the fallback chain, either stopping at the first role with a result or gathering from
 * all of them. The class variant adds an outer loop over neighbouring ship classes.
 */
#include "game/ai/AIShipRoleRules.h"

#include "engine/core/Log.h"
#include "game/ai/AIPlayerContext.h"
#include "game/ai/AIShipRole.h"
#include "game/strategy/model/StrategyPlayer.h"

int32_t AISelectSectionClassRules(const AIPlayerContext* context, bool onlyAvailable, int32_t role,
                                  int32_t shipClass, int32_t sectionType, const AISectionRule** out,
                                  int32_t capacity)
{
    if (!context || !context->GetOwnPlayer())
        return 0;
    const AIRulesDB* rules = context->GetRulesDB();
    if (!rules)
        return 0;
    const AISectionRule* selected[kAIMaxRules];
    // The limit applies before the filters, so at most kAIMaxRules rules of the role are looked
    // at.
    const int32_t found =
        rules->SelectRules_T(context->GetOwnPlayer()->m_Species, role, selected, kAIMaxRules);
    int32_t count = 0;
    for (int32_t i = 0; i < found; ++i) {
        const SectionDictionary::Section* section = selected[i]->m_pSection;
        if (sectionType != kAIAnyClass && section->m_SectionType != sectionType)
            continue;
        if (onlyAvailable && !context->IsSectionAvailable(section))
            continue;
        if (shipClass != kAIAnyClass && section->m_ShipClass != shipClass)
            continue;
        // Checked after the filters, so an exact fit gives no warning; only a further rule that
        // passes does.
        if (count >= capacity) {
            LogWarning("AISelectSectionClassRules: maxout\n");
            return capacity;
        }
        // A null output array is allowed and turns the call into a count, still limited by
        // capacity.
        if (out)
            out[count] = selected[i];
        ++count;
    }
    return count;
}

int32_t AISelectSectionClassRulesFirst(int32_t role, const AIPlayerContext* context, bool onlyAvailable,
                                       int32_t shipClass, int32_t sectionType, const AISectionRule** out,
                                       int32_t capacity)
{
    for (;;) {
        const int32_t count =
            AISelectSectionClassRules(context, onlyAvailable, role, shipClass, sectionType, out, capacity);
        if (count > 0)
            return count;
        // Overwrites role with its fallback for the next round. The loop ends because the fallback
        // table has no cycle apart from self entries, which return false.
        if (!AIShipRoleFallbackOf(role, role))
            return 0;
    }
}

// Keeps going after a role with results, so narrower roles come first in the output. Rules are not
// compared with those already written.
int32_t AISelectSectionClassRulesMergeFallback(int32_t role, const AIPlayerContext* context,
                                               bool onlyAvailable, int32_t shipClass, int32_t sectionType,
                                               const AISectionRule** out, int32_t capacity)
{
    int32_t written = 0;
    for (;;) {
        const AISectionRule* work[kAIMaxRules];
        const int32_t found = AISelectSectionClassRules(context, onlyAvailable, role, shipClass, sectionType,
                                                        work, kAIMaxRules);
        for (int32_t i = 0; i < found; ++i) {
            if (written >= capacity) {
                LogWarning("AISelectSectionClassRulesMergeFallback: maxout\n");
                break;
            }
            if (out)
                out[written] = work[i];
            ++written;
        }
        if (!AIShipRoleFallbackOf(role, role))
            return written;
    }
}

// Class 1 with both flags gives 1, 0, 2. Class 0 gives 0, 0, 1: the repeat merely searches the
// same class again.
int32_t AIRequestClassList(int32_t shipClass, uint32_t classFlags, int32_t out[3])
{
    int32_t count = 0;
    out[count++] = shipClass;
    if (classFlags & 0x1)
        out[count++] = shipClass == 0 ? 0 : shipClass - 1;
    if (classFlags & 0x2)
        out[count++] = shipClass == 2 ? 2 : shipClass + 1;
    return count;
}

int32_t AISelectSectionClassRulesForClasses(const AIPlayerContext* context, bool onlyAvailable, int32_t role,
                                            int32_t shipClass, uint32_t classFlags, int32_t sectionType,
                                            const AISectionRule** out, int32_t capacity)
{
    int32_t classes[3];
    const int32_t classCount = AIRequestClassList(shipClass, classFlags, classes);
    // Each class runs through the whole fallback chain before the next is tried, so a broader role
    // in the requested class beats the exact role in a neighbouring one.
    for (int32_t i = 0; i < classCount; ++i) {
        const int32_t count = AISelectSectionClassRulesFirst(role, context, onlyAvailable, classes[i],
                                                             sectionType, out, capacity);
        if (count > 0)
            return count;
    }
    return 0;
}

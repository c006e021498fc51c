#pragma once
// Small lookups every task kind and generator shares: the objects behind the
// network ids a task keeps, the AI's own species, and one requirement entry.
#include "game/ai/AIForce.h"
#include "game/ai/AIPlayerContext.h"
#include "game/strategy/galaxy/StarFleet.h"
#include "game/strategy/galaxy/StarSystem.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>

// Null for id 0 or an object of another kind.
inline StarMapNode* AINodeById(const AIPlayerContext& context, uint32_t id)
{
    if (!id)
        return nullptr;
    NetworkObject* object = context.FindObject(id);
    if (StarSystem* system = context.KnownSystemObject(object))
        return system;
    return dynamic_cast<StarMapNode*>(object);
}

inline StarSystem* AISystemById(const AIPlayerContext& context, uint32_t id)
{
    if (!id)
        return nullptr;
    NetworkObject* object = context.FindObject(id);
    if (StarSystem* system = context.KnownSystemObject(object))
        return system;
    return dynamic_cast<StarSystem*>(object);
}

inline StarFleet* AIFleetById(const AIPlayerContext& context, uint32_t id)
{
    return id ? dynamic_cast<StarFleet*>(context.FindObject(id)) : nullptr;
}

// -1 without an own player.
inline int32_t AIOwnSpecies(const AIPlayerContext& context)
{
    return context.GetOwnPlayer() ? context.GetOwnPlayer()->m_Species : -1;
}

inline AIForceRequirement AIRequirementEntry(int32_t shipClass, int32_t role, int32_t flags, int32_t pass0,
                                             int32_t pass1, int32_t build)
{
    AIForceRequirement r;
    r.m_ShipClass = shipClass;
    r.m_Role = role;
    r.m_DesignFlags = flags;
    r.m_Pass0Points = pass0;
    r.m_Pass1Points = pass1;
    r.m_BuildPoints = build;
    return r;
}

/*
 * Streams and compares the launch record of one player. Load and Save run the same Fields walk, so
 * the order of its calls is the stream format and the two directions stay in step. Reading writes
 * into the members as it goes, and the planet flag met on the way decides whether a planet context
 * follows. operator== does not use the walk but lists the members by hand, so a new member has to
 * be added in both places.
 */
#include "game/combat/session/PlayerLaunchParams.h"

#include "engine/core/FieldWalk.h"

#include <cstring>

namespace {

// The mask as a child object: low word, high word.
struct TechMaskObject {
    template <class F> void Fields(F& f)
    {
        f.Int(nullptr, m_Mask.m_Low);
        f.Int(nullptr, m_Mask.m_High);
    }
    // A reference, so that reading through the short-lived wrapper lands in the record's own mask.
    CombatTechMask& m_Mask;
};

} // namespace

template <class F> void PlayerLaunchParams::Fields(F& f)
{
    f.String(nullptr, m_Name);
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_Role);
    f.Int(nullptr, m_Species);
    f.Float(nullptr, m_ApproachAngle);
    f.Object(nullptr, m_TacticalPoints);
    TechMaskObject mask{m_TechMask};
    f.Object(nullptr, mask);
    PlayerColorObject color(m_Color);
    f.Object(nullptr, color);
    f.String(nullptr, m_BadgeName);
    f.Int(nullptr, m_GateTraffic);
    f.Int(nullptr, m_Limit);
    f.Int(nullptr, m_PlagueMask);
    f.Bool(nullptr, m_bAI);
    f.Int(nullptr, m_AIKind);
    f.Bool(nullptr, m_bNPC);
    f.Bool(nullptr, m_bAltArrival);
    f.Bool(nullptr, m_bStartHoldFire);
    f.Float(nullptr, m_Factor);
    // The flag goes before the context because a reader needs it to know whether the next values
    // are a context or already m_bRebel.
    f.Bool(nullptr, m_bHasPlanet);
    if (m_bHasPlanet)
        f.Object(nullptr, m_PlanetContext);
    // Last, so that records written before it (battle files) still read.
    f.Optional().Bool(nullptr, m_bRebel);
}

void PlayerLaunchParams::Load(IDataStream& stream)
{
    // Every field is needed: a record cut short fails the stream.
    ReadFields(stream, *this, {"PlayerLaunchParams::Load", true});
}

void PlayerLaunchParams::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

bool PlayerLaunchParams::operator==(const PlayerLaunchParams& other) const
{
    const auto sameContext = [](const PlanetClientContext& a, const PlanetClientContext& b) {
        return a.m_ValueA == b.m_ValueA && a.m_ValueB == b.m_ValueB && a.m_ValueC == b.m_ValueC &&
               a.m_SuitType == b.m_SuitType && a.m_Species == b.m_Species;
    };
    // Floats compare exactly, so a NaN angle or factor makes a record unequal even to itself.
    // Context values left behind a false planet flag do not count.
    return m_Name == other.m_Name && m_PlayerId == other.m_PlayerId && m_Role == other.m_Role &&
           m_Species == other.m_Species && m_ApproachAngle == other.m_ApproachAngle &&
           m_TacticalPoints.m_Positions == other.m_TacticalPoints.m_Positions &&
           m_TechMask == other.m_TechMask &&
           memcmp(m_Color.m_Code, other.m_Color.m_Code, sizeof(m_Color.m_Code)) == 0 &&
           m_BadgeName == other.m_BadgeName && m_GateTraffic == other.m_GateTraffic &&
           m_Limit == other.m_Limit && m_PlagueMask == other.m_PlagueMask && m_bAI == other.m_bAI &&
           m_AIKind == other.m_AIKind && m_bNPC == other.m_bNPC && m_bAltArrival == other.m_bAltArrival &&
           m_bStartHoldFire == other.m_bStartHoldFire && m_bHasPlanet == other.m_bHasPlanet &&
           (!m_bHasPlanet || sameContext(m_PlanetContext, other.m_PlanetContext)) &&
           m_Factor == other.m_Factor && m_bRebel == other.m_bRebel;
}

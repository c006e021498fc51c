#pragma once
// A lingering damage zone ("AreaDamage"): a sphere a dying munition leaves
// behind that, every half second until it expires, deals half its record's
// damage (so the record's damage per second) to what lies inside. It has no
// body and no look of its own; its effect shows on each actor it hurts.
#include "engine/core/sim/Entity.h"
#include "engine/net/NetworkObject.h"
#include "game/combat/entities/WorldHelpers.h"

#include <string>

class AreaDamage : public InfoEntity {
public:
    static constexpr float kTickPeriod = 0.5f;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Think() override;

    // Right after creation: the record (its source held weakly) and the
    // duration in seconds.
    void Init(const RadiusDamageInfo& record, float duration);

    const RadiusDamageInfo& GetRecord() const { return m_Record; }
    float GetExpiryTime() const { return m_ExpiryTime; }
    int32_t GetTickCount() const { return m_Ticks; }

    static ClassDesc s_ClassDesc;

private:
    NetworkObjectRef m_Source;
    // The spared entities, held weakly: a freed address never spares a
    // newcomer.
    NetworkObjectRef m_ExcludedA;
    NetworkObjectRef m_ExcludedB;
    RadiusDamageInfo m_Record;
    float m_ExpiryTime = 0.0f;
    std::string m_EffectName;
    int32_t m_Ticks = 0;
};

#pragma once
// The puppet master: one large ship of the non-player side armed with a
// control beam ("PuppetMasterBeam") that seizes the enemy ships it strikes
// (PuppetMasterEncounter turns them). Every player sees it whatever the
// sensors. Traffic sees it as three spheres along its hull instead of a
// ship's one.
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/TrafficManager.h"

#include <cstdint>

class PuppetMaster : public Ship {
public:
    static constexpr const char* kSectionPath = "Species/_NPC/sections/_PuppetMaster.shipsection";
    static constexpr float kSphereOffset = 0.35f;

    PuppetMaster();
    ~PuppetMaster() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // The ship's spawn, then its three spheres join the battle's traffic.
    void OnSpawn() override;
    void Update() override;

    const TrafficAgent& GetTrafficSphere(int32_t index) const { return m_Spheres[index]; }

    static ClassDesc s_ClassDesc;

private:
    void UpdateSpheres();

    TrafficAgent m_Spheres[3]{TrafficAgent(this), TrafficAgent(this), TrafficAgent(this)};
};

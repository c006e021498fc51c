#pragma once
// The Berserker: the Von Neumann machines' revenge ship, a huge carrier of
// the non-player side. It flies on the machines' spinning navigator to its
// station 2500 beyond the planet's surface (on the side it comes from),
// releases its fourteen pyramids, one per "PyramidNode" runway group
// (groups 1-14), once within 500 of the station, and its ten discs (group
// 0, "DiscLauncher" runways) as soon as it is hurt or a ship not allied to
// it comes within 2500. Launch requests repeat every frame; the carrier
// launches what it still carries.
#include "engine/core/Frame.h"
#include "game/combat/entities/Ship.h"
#include "game/encounters/combat/VonNeumannNavigator.h"

#include <cstdint>
#include <memory>
#include <vector>

class Berserker : public Carrier {
public:
    static constexpr float kStationGap = 2500.0f;
    static constexpr float kPyramidLaunchRange = 500.0f;
    static constexpr float kThreatRange = 2500.0f;
    static constexpr int32_t kMaxQueried = 1024;
    static constexpr int32_t kMaxCounted = 200;
    static constexpr int32_t kDiscGroup = 0;
    static constexpr int32_t kFirstPyramidGroup = 1;
    static constexpr int32_t kPyramidGroups = 14;

    // Installs the navigator.
    Berserker();
    // Takes the navigator out and the node frames off their parents.
    ~Berserker() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    void Update() override;
    // A hit that takes health marks it hurt.
    void Damage(const DamageInfo& info) override;

    // The point 2500 beyond the planet's surface along the line from the
    // planet's centre to the Berserker (the default sphere without a planet).
    Vec3 GetStation() const;
    // Keeps a frame made for a pyramid runway; it goes with the Berserker.
    Frame* AddNodeFrame();
    int32_t GetNodeFrameCount() const { return static_cast<int32_t>(m_NodeFrames.size()); }
    bool IsHurt() const { return m_bHurt; }
    // A ship not allied to it within 2500.
    bool IsThreatened() const;

    static ClassDesc s_ClassDesc;

private:
    VonNeumannNavigator m_Navigator{*this};
    std::vector<std::unique_ptr<Frame>> m_NodeFrames;
    bool m_bHurt = false;
};

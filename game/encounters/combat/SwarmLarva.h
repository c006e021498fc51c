#pragma once
// A swarm's mother larva: it carries no craft and only runs, every frame
// toward the point 4000 away from the mean of its enemies' centres, along
// the battle plane. With its enemies straight above or below it, it runs
// along +y; with no enemy in the field, it stays where it is.
#include "game/combat/entities/Ship.h"

class SwarmLarva : public Ship {
public:
    static constexpr float kFleeDistance = 4000.0f;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    // Its flight only; the ship's own stance and order upkeep stay out, so
    // nothing else steers it.
    void Update() override;

    // The point it runs to from where it stands now.
    Vec3 ComputeFleePoint() const;

    static ClassDesc s_ClassDesc;
};

#pragma once
// A union of spheres: a player's sensor, cloak detection, spotting or jamming
// cover. The sensor picture fills and asks it; the player's sync state lists it.
#include "engine/core/Geometry.h"

#include <vector>

struct ObserverUnion {
    std::vector<Sphere> m_Observers;

    void Clear() { m_Observers.clear(); }
    void Add(const Sphere& sphere) { m_Observers.push_back(sphere); }
    bool Contains(const Vec3& point) const;
};

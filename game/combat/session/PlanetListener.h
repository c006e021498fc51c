#pragma once
// Hears that the battle's planet came, went or was set up again: the orbits
// around it take its centre and radius.

class IPlanetListener {
public:
    virtual ~IPlanetListener() = default;
    virtual void OnPlanetChanged() = 0;
};

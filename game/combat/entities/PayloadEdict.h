#pragma once
// The launcher a gun holds for its weapon: it makes the weapon's shots.
// (Filled in with the launchers.)
#include <memory>

class PayloadEdict {
public:
    virtual ~PayloadEdict() = default;
};

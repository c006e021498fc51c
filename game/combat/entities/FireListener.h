#pragma once
// Told when a gun starts a burst; the ship's weapons make one that plays the
// sections' deploy events.
class Gun;

class FireListener {
public:
    virtual ~FireListener() = default;
    virtual void OnGunFired(Gun& gun) = 0;
};

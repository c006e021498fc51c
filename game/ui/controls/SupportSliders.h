#pragma once
// Two sliders of the strategy panels. SupportSlider shows how much of a
// resource is committed (up to the lower limit), requested (up to the thumb)
// and left (to the end) as one three-coloured track, without a thumb: the
// fleet and system support panels use it. ClimateHazardSlider is a read-only
// gauge of a planet's climate hazard from -10 to +10 in 100 steps: disabled
// and transparent to the mouse, drawn as a plain slider.
#include "engine/ui/Slider.h"

class SupportSlider : public Slider {
public:
    SupportSlider();
    ~SupportSlider() override = default;

    // The three segments, each only when its ends differ.
    void Draw() override;
};

class ClimateHazardSlider : public Slider {
public:
    ClimateHazardSlider();
    ~ClimateHazardSlider() override = default;
};

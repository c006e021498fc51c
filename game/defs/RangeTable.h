#pragma once
// Three range bands (point-blank, effective, maximum) of a bolt or torpedo:
// how far each reaches, how much a shot deviates and how hard it hits there.
// Squared ranges are kept because callers compare squared distances.
class ScriptReader;

struct RangeBand {
    float m_Range = 0.0f;
    float m_RangeSquared = 0.0f;
    float m_Deviation = 0.0f; // radians
    float m_Damage = 0.0f;
};

class RangeTable {
public:
    enum Band { POINT_BLANK = 0, EFFECTIVE = 1, MAXIMUM = 2, BAND_COUNT = 3 };

    // Reads a "rangetable" block up to its closing brace; returns the reader's status.
    int Parse(ScriptReader& reader);
    // The first band whose squared range exceeds the value, else the maximum band.
    const RangeBand& FindBand(float distanceSquared) const;
    // Deviation and damage at a distance, linear between the band that holds it
    // and the next one (inside the point-blank band this extrapolates).
    RangeBand Interpolate(float distance) const;

    RangeBand m_Bands[BAND_COUNT];
};

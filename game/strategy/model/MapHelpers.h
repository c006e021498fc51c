#pragma once
// Small records and tests the star map, the screens and the server share.
#include <cstdint>
#include <vector>

class StrategyPlayer;

// Red for 0, yellow for 1, green for 2, white otherwise; (r, g, b, a).
void ColorByState(float out[4], int32_t state);

// The special techs a design names ship-wide; compared without case.
bool IsListedSpecialTech(const char* name);

struct UnitScale {
    float m_Values[3] = {1.0f, 1.0f, 1.0f};
};

// A system view's indexes, none yet.
struct FourMinusOneRecord {
    int32_t m_Value = 0;
    int32_t m_Indexes[4] = {-1, -1, -1, -1};
};

// The same, with the view's record and its owner.
struct ViewRecord : FourMinusOneRecord {
    explicit ViewRecord(StrategyPlayer* owner = nullptr) : m_pOwner(owner) {}
    void* m_pRecord = nullptr;
    StrategyPlayer* m_pOwner = nullptr;
};

// An order record's field that may be left unset.
template <typename T> struct OptionalValue {
    T m_Value{};
    int32_t m_bSet = 0;

    void Set(const T& value)
    {
        m_Value = value;
        m_bSet = 1;
    }
    void CopyFrom(const OptionalValue& other)
    {
        m_Value = other.m_Value;
        m_bSet = other.m_bSet;
    }
};

// The first value goes to a running total, the second is stored.
void SetWithTotal(OptionalValue<int32_t>& field, int32_t& total, int32_t first, int32_t second);

template <typename Handle> uint32_t IdOrZero(const Handle* handle)
{
    return handle ? handle->GetID() : 0;
}

template <typename T> int32_t PointerCount(const std::vector<T*>& pointers)
{
    return static_cast<int32_t>(pointers.size());
}

inline bool NegateFlag(bool flag)
{
    return !flag;
}

inline bool IsValue2(int32_t value)
{
    return value == 2;
}

/*
 * Stores the keys of an animated float and reads values between them. Every reader goes through
 * m_pKeys, which points at the curve's own list or at a lender's; assignment, SetKeys and a
 * complete load each install an own list and end the borrowing. Evaluate relies on FindSegment for
 * the two keys around a time, and both rely on the keys standing in ascending time.
 */
#include "engine/fx/ValueCurve.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

ValueCurve::ValueCurve(int32_t type) : m_Type(type)
{
    m_OwnKeys.push_back(ValueKey{type == 2 ? 1.0f : 0.0f, 0.0f});
}

// Takes the source's list pointer, so borrowing from a borrowed curve leads straight to the owner
// of the list, and later changes to the owner's keys show here too.
ValueCurve::ValueCurve(int32_t type, const ValueCurve& source)
    : m_pKeys(source.m_pKeys), m_Type(type), m_bBorrowed(true)
{
}

// m_pKeys and m_bBorrowed keep their defaults, so the copy of a borrowed curve owns its keys.
ValueCurve::ValueCurve(const ValueCurve& other)
    : ISerializable(), m_OwnKeys(*other.m_pKeys), m_Type(other.m_Type)
{
}

ValueCurve& ValueCurve::operator=(const ValueCurve& other)
{
    if (this != &other) {
        // Copy first: the other curve may be borrowing from this one.
        std::vector<ValueKey> keys = *other.m_pKeys;
        m_OwnKeys = std::move(keys);
        m_pKeys = &m_OwnKeys;
        m_bBorrowed = false;
        m_Type = other.m_Type;
    }
    return *this;
}

void ValueCurve::SetKeys(const std::vector<ValueKey>& keys)
{
    std::vector<ValueKey> copy = keys;
    m_OwnKeys = std::move(copy);
    m_pKeys = &m_OwnKeys;
    m_bBorrowed = false;
}

// With key times 0, 1, 1, 2, time 1 gives before 0 and after 1, while 1.5 gives before 2 and after
// 3: two keys at one time make a jump.
void ValueCurve::FindSegment(float time, int& before, int& after) const
{
    const std::vector<ValueKey>& keys = *m_pKeys;
    before = -1;
    for (size_t i = 0; i < keys.size() && keys[i].m_Time < time; ++i)
        before = int(i);
    after = size_t(before + 1) < keys.size() ? before + 1 : -1;
}

float ValueCurve::Evaluate(float time) const
{
    const std::vector<ValueKey>& keys = *m_pKeys;
    if (keys.empty())
        return -1.0f;
    int before, after;
    FindSegment(time, before, after);
    // The list is not empty here, so having no key after means that before is the last key.
    if (after < 0)
        return keys[size_t(before)].m_Value;
    if (before < 0)
        return keys[0].m_Value;
    // Keys of value 0 at time 0 and value 10 at time 2, read at 0.5, give 0 + 0.5 / 2 * 10 = 2.5.
    const ValueKey& a = keys[size_t(before)];
    const ValueKey& b = keys[size_t(after)];
    // The key after has a time of at least t, which is above a's: no division by zero.
    return a.m_Value + (time - a.m_Time) / (b.m_Time - a.m_Time) * (b.m_Value - a.m_Value);
}

template <class F> void ValueCurve::Fields(F& f)
{
    // Read into copies: the curve changes only once the whole key list has
    // arrived. A damaged list is logged and leaves the stream as it is.
    std::vector<ValueKey> keys;
    f.SaveOnly([&] { keys = *m_pKeys; });
    int32_t count = static_cast<int32_t>(keys.size());
    int32_t type = m_Type;
    bool whole = f.Int("NUMKEYS", count);
    f.LoadOnly([&] {
        if (!whole)
            LogWarning("ValueCurve::Load: no key count\n");
        else if (count < 0 || count > kMaxKeys)
            LogWarning("ValueCurve::Load: bad key count %d\n", count);
        // The range test comes before the resize, so a wild count from a file never decides how
        // much is allocated.
        whole = whole && count >= 0 && count <= kMaxKeys;
        keys.resize(whole ? static_cast<size_t>(count) : 0);
    });
    if (!whole)
        return;
    f.Int("TYPE", type);
    for (size_t i = 0; i < keys.size() && whole; ++i) {
        whole = f.Float("VALUE", keys[i].m_Value) && f.Float("TIME", keys[i].m_Time);
        f.LoadOnly([&] {
            if (!whole)
                LogWarning("ValueCurve::Load: key %zu of %d is missing\n", i, count);
        });
    }
    f.LoadOnly([&] {
        if (!whole)
            return;
        m_Type = type;
        m_OwnKeys = std::move(keys);
        m_pKeys = &m_OwnKeys;
        m_bBorrowed = false;
    });
}

DEFINE_FIELD_SAVE_LOAD(ValueCurve)

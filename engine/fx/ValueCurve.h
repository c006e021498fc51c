#pragma once
// A float keyed over time: a list of (value, time) keys in ascending time,
// read between keys by straight lines and held flat before the first and after
// the last. Effects animate their sizes, colours and rates with it and save it
// with the effect file. A curve may borrow the key list of another curve (the
// copies of a loaded effect share its keys); the lender must outlive it.
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

struct ValueKey {
    float m_Value = 0.0f;
    float m_Time = 0.0f;
};

class ValueCurve : public ISerializable {
public:
    // Curves read more keys than this are refused: the count comes from a file.
    static constexpr int32_t kMaxKeys = 65536;

    // One key at time 0: value 1 for type 2, else 0.
    explicit ValueCurve(int32_t type = 0);
    // Uses the source's keys without owning them.
    ValueCurve(int32_t type, const ValueCurve& source);
    // Copies take the type and their own copy of the keys.
    ValueCurve(const ValueCurve& other);
    ValueCurve& operator=(const ValueCurve& other);
    ~ValueCurve() override = default;

    // -1 without keys; the first value at or before the first key, the last
    // value after the last key, linear in between.
    float Evaluate(float time) const;
    // before: the last key whose time is below the time (-1 when none); after:
    // the key after it, or -1 when there is none.
    void FindSegment(float time, int& before, int& after) const;

    // "NUMKEYS", "TYPE", then "VALUE" and "TIME" per key.
    void Save(IDataStream& stream) override;
    // Replaces the keys only when the whole list was read; a borrowed curve
    // then owns the keys it read.
    void Load(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t GetType() const { return m_Type; }
    bool IsBorrowed() const { return m_bBorrowed; }
    const std::vector<ValueKey>& GetKeys() const { return *m_pKeys; }
    // Replaces the keys (the curve owns them afterwards).
    void SetKeys(const std::vector<ValueKey>& keys);

private:
    std::vector<ValueKey> m_OwnKeys;
    // m_OwnKeys, or the lender's list while borrowed.
    const std::vector<ValueKey>* m_pKeys = &m_OwnKeys;
    int32_t m_Type = 0;
    bool m_bBorrowed = false;
};

#pragma once
// Small element records that travel inside containers of the strategy state.
// Their fields are positional (unlabelled); what the integers mean belongs to
// the container that holds them.
#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "game/strategy/model/PrisonerHold.h"

#include <cstdint>

class IntPairRecord : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_A = 0;
    int32_t m_B = 0;
};

class IntQuadRecord : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_A = 0;
    int32_t m_B = 0;
    int32_t m_C = 0;
    int32_t m_D = -1;
};

// A key and a prisoner hold (an unlabelled child object).
class PrisonerRecord : public ISerializable {
public:
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    template <class F> void Fields(F& f);

    int32_t m_Key = 0;
    PrisonerHold m_Prisoners;
};

// A key, a flag and an entry record of the strategy server, which supplies
// the entry type.
template <class Entry> class KeyFlagRecord : public ISerializable {
public:
    void Load(IDataStream& stream) override { ReadFields(stream, *this, {"KeyFlagRecord::Load"}); }
    void Save(IDataStream& stream) override { WriteFields(stream, *this); }
    template <class F> void Fields(F& f)
    {
        f.Int(nullptr, m_Key);
        f.Bool(nullptr, m_bFlag);
        f.Object(nullptr, m_Entry);
    }

    int32_t m_Key = 0;
    bool m_bFlag = false;
    Entry m_Entry;
};

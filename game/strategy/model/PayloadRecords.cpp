/*
 * Defines the stream layout of each record once, as a Fields walk that serves both loading and
 * saving. The order of the calls is the format: moving, adding or removing one shifts all that
 * follows it, and both ends must change together. Values that need conversion pass through locals
 * and are copied back in a LoadOnly step.
 */
#include "game/strategy/model/PayloadRecords.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"

// Every record here is positional: its fields go without labels.

template <class F> void IntPairFlagRecord::Fields(F& f)
{
    f.Int(nullptr, m_A);
    f.Int(nullptr, m_B);
    f.Bool(nullptr, m_bFlag);
}
// The Fields templates are defined in this source file alone, so Load and Save have to be
// generated here too.
DEFINE_FIELD_SAVE_LOAD(IntPairFlagRecord)

template <class F> void IntTripleFloatPairRecord::Fields(F& f)
{
    f.Int(nullptr, m_A);
    f.Int(nullptr, m_B);
    f.Int(nullptr, m_C);
    f.Float(nullptr, m_D);
    f.Float(nullptr, m_E);
}
DEFINE_FIELD_SAVE_LOAD(IntTripleFloatPairRecord)

template <class F> void EncounterProgressEntry::Fields(F& f)
{
    f.Int(nullptr, m_Undecided);
    f.Bool(nullptr, m_bInBattle);
    f.Float(nullptr, m_TimeLeft);
}
DEFINE_FIELD_SAVE_LOAD(EncounterProgressEntry)

template <class F> void OneStringRecord::Fields(F& f)
{
    f.String(nullptr, m_Text);
}
DEFINE_FIELD_SAVE_LOAD(OneStringRecord)

template <class F> void UserNameEntry::Fields(F& f)
{
    f.String(nullptr, m_Name);
    // The slot and the status travel as signed bytes (255 as -1).
    int8_t slot = static_cast<int8_t>(m_Slot);
    // A status of 200 goes out as -56, and the cast back on loading makes it 200 again.
    int8_t status = static_cast<int8_t>(m_Status);
    f.Int(nullptr, slot, 8);
    f.Int(nullptr, status, 8);
    // While saving, the members are the source and stay untouched.
    f.LoadOnly([&] {
        m_Slot = static_cast<uint8_t>(slot);
        m_Status = static_cast<uint8_t>(status);
    });
}
DEFINE_FIELD_SAVE_LOAD(UserNameEntry)

template <class F> void AICustomDataRecord::Fields(F& f)
{
    f.String(nullptr, m_Description);
    f.Int(nullptr, m_Value);
    f.LoadOnly([&] {
        // The limit of 511 counts bytes and applies on loading; a longer description is saved
        // whole.
        if (m_Description.size() > kMaxDescription)
            m_Description.resize(kMaxDescription);
    });
}
DEFINE_FIELD_SAVE_LOAD(AICustomDataRecord)

template <class F> void NetworkClientEntry::Fields(F& f)
{
    f.Int(nullptr, m_A);
    f.String(nullptr, m_B);
    f.Bool(nullptr, m_bC);
    f.String(nullptr, m_D);
    f.Int(nullptr, m_E);
    f.Int(nullptr, m_F);
    // The colour travels as a nested object at its place between m_F and m_G.
    PlayerColorObject color(m_Color);
    f.Object(nullptr, color);
    f.String(nullptr, m_G);
    f.String(nullptr, m_H);
    f.Bool(nullptr, m_bI);
}
DEFINE_FIELD_SAVE_LOAD(NetworkClientEntry)

template <class F> void ClientStateRecord::Fields(F& f)
{
    f.String(nullptr, m_Text1);
    f.Int(nullptr, m_Int1);
    f.Int(nullptr, m_Int2);
    f.Int(nullptr, m_Int3);
    f.String(nullptr, m_Text2);
    f.Int(nullptr, m_Int4);
    f.String(nullptr, m_Text3);
    f.Int(nullptr, m_Int5);
    // No count is written for the arrays, so their lengths (5 floats here, then 4 ints and 2
    // floats below) are part of the format.
    for (float& value : m_Floats)
        f.Float(nullptr, value);
    f.Int(nullptr, m_Int6);
    f.Int(nullptr, m_Int7);
    f.Bool(nullptr, m_bFlag);
    for (int32_t& value : m_Ints)
        f.Int(nullptr, value);
    for (float& value : m_Tail)
        f.Float(nullptr, value);
}
DEFINE_FIELD_SAVE_LOAD(ClientStateRecord)

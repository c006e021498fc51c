/*
 * Each message lists its payload once in Fields, and loading and saving both walk that list, so
 * the order of the calls is the layout on the wire. Moving a call changes what the other side
 * reads.
 */
#include "game/strategy/model/JoinMessages.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"

DEFINE_NET_MESSAGE_TYPE(SNMJoin, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMSlotPWAttempt, SENDER_ANY_CLIENT)
DEFINE_NET_MESSAGE_TYPE(SNMUserNames, SENDER_HOST)
DEFINE_NET_MESSAGE_TYPE(SNMTransferProgress, SENDER_HOST)

template <class F> void SNMJoin::Fields(F& f)
{
    f.Int(nullptr, m_ProfileId);
    f.String(nullptr, m_ProfileName);
    f.Bool(nullptr, m_bHost);
}

DEFINE_FIELD_SAVE_LOAD(SNMJoin)

template <class F> void SNMSlotPWAttempt::Fields(F& f)
{
    f.String(nullptr, m_Password);
}

DEFINE_FIELD_SAVE_LOAD(SNMSlotPWAttempt)

template <class F> void SNMUserNames::Fields(F& f)
{
    f.Vector(nullptr, m_Users, kMaxUsers);
    f.Int(nullptr, m_OwnIndex);
}

DEFINE_FIELD_SAVE_LOAD(SNMUserNames)

template <class F> void SNMTransferProgress::Fields(F& f)
{
    f.Vector(nullptr, m_Percent);
}

DEFINE_FIELD_SAVE_LOAD(SNMTransferProgress)

int32_t SNMTransferProgress::GetPercent(int32_t slot) const
{
    if (slot < 0 || slot >= static_cast<int32_t>(m_Percent.size()))
        return 0;
    // The byte is signed and may come from the network: one sent as 200 reads as -56 and gives 0,
    // while 120 gives 100.
    const int32_t value = m_Percent[static_cast<size_t>(slot)];
    return value < 0 ? 0 : (value > 100 ? 100 : value);
}

void SNMTransferProgress::SetPercents(const std::vector<int32_t>& percents)
{
    m_Percent.clear();
    // Limits the value before narrowing it: 300 becomes 100, where a bare cast to int8_t would
    // store 44.
    for (int32_t percent : percents)
        m_Percent.push_back(static_cast<int8_t>(percent < 0 ? 0 : (percent > 100 ? 100 : percent)));
}

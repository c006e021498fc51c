#include "game/strategy/model/PlayerRelationRecords.h"

#include "engine/core/IDataStream.h"
#include "engine/core/StreamHelpers.h"
#include "game/strategy/model/RecordFields.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr RecordField<DiplomacyStats> kDiplomacyFields[] = {
    {"other", &DiplomacyStats::m_OtherId},           {"lastnap", &DiplomacyStats::m_LastNap},
    {"lastnapbty", &DiplomacyStats::m_LastNapBty},   {"bknnap", &DiplomacyStats::m_BrokenNap},
    {"btynap", &DiplomacyStats::m_BtyNap},           {"lastally", &DiplomacyStats::m_LastAlly},
    {"lastallybty", &DiplomacyStats::m_LastAllyBty}, {"bknally", &DiplomacyStats::m_BrokenAlly},
    {"btyally", &DiplomacyStats::m_BtyAlly},         {"deadhome", &DiplomacyStats::m_DeadHome},
};

constexpr RecordField<PlayerReport> kReportFields[] = {
    {"oid", &PlayerReport::m_ObserverId},          {"pid", &PlayerReport::m_PlayerId},
    {"flds", &PlayerReport::m_KnownMask},          {"sav", &PlayerReport::m_Savings},
    {"isc", &PlayerReport::m_ExactFigure},         {"ise", &PlayerReport::m_Estimate},
    {"home", &PlayerReport::m_HomeSystemId},       {"ncol", &PlayerReport::m_Colonies},
    {"mpwr", &PlayerReport::m_EngineLevel},        {"mcls", &PlayerReport::m_ShipClassLevel},
    {"mmsl", &PlayerReport::m_MissileLevel, true}, {"nshp", &PlayerReport::m_Ships},
    {"nsat", &PlayerReport::m_Satellites},
};

constexpr RecordField<ObservedDesign> kObservedDesignFields[] = {
    {"otnF", &ObservedDesign::m_FirstTurn, true},
    {"otnL", &ObservedDesign::m_LastTurn, true},
    {"odid", &ObservedDesign::m_DesignId},
    {"opid", &ObservedDesign::m_OwnerId},
};

constexpr RecordField<NameCounterRecord> kNameCounterFields[] = {
    {"FNGNum", &NameCounterRecord::m_Counter},
};

// A level the newer report knows: the higher of both when this one knew it too.
void MergeLevel(int32_t& mine, int32_t newer, bool knewBefore)
{
    mine = knewBefore ? std::max(mine, newer) : newer;
}

} // namespace

void DiplomacyStats::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kDiplomacyFields);
}

void DiplomacyStats::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kDiplomacyFields);
}

void PlayerReport::SetKnown(int32_t bit, bool on)
{
    if (bit < 0 || bit > 31)
        return;
    const uint32_t mask = 1u << bit;
    uint32_t known = static_cast<uint32_t>(m_KnownMask);
    known = on ? (known | mask) : (known & ~mask);
    m_KnownMask = static_cast<int32_t>(known);
}

bool PlayerReport::IsKnown(int32_t bit) const
{
    return bit >= 0 && bit <= 31 && (static_cast<uint32_t>(m_KnownMask) >> bit) & 1u;
}

void PlayerReport::Merge(const PlayerReport& newer)
{
    const int32_t theirs = newer.m_KnownMask;
    const int32_t before = m_KnownMask;
    m_KnownMask = (m_KnownMask & ~KNOWN_SAVINGS) | (theirs & KNOWN_SAVINGS);
    m_Savings = newer.m_Savings;

    if (theirs & KNOWN_EXACT) {
        m_ExactFigure = newer.m_ExactFigure;
        m_KnownMask = (m_KnownMask | KNOWN_EXACT) & ~KNOWN_ESTIMATE;
        m_Estimate = 0.0f;
    } else if (!(before & KNOWN_EXACT) && (theirs & KNOWN_ESTIMATE)) {
        m_Estimate = newer.m_Estimate;
        m_KnownMask |= KNOWN_ESTIMATE;
    }

    struct Copied {
        int32_t bit;
        int32_t PlayerReport::*member;
    };
    const Copied copied[] = {{KNOWN_HOME, &PlayerReport::m_HomeSystemId},
                             {KNOWN_COLONIES, &PlayerReport::m_Colonies},
                             {KNOWN_SHIPS, &PlayerReport::m_Ships},
                             {KNOWN_SATELLITES, &PlayerReport::m_Satellites}};
    for (const Copied& field : copied) {
        if (theirs & field.bit) {
            this->*field.member = newer.*field.member;
            m_KnownMask |= field.bit;
        }
    }

    const Copied levels[] = {{KNOWN_ENGINE, &PlayerReport::m_EngineLevel},
                             {KNOWN_SHIPCLASS, &PlayerReport::m_ShipClassLevel},
                             {KNOWN_MISSILE, &PlayerReport::m_MissileLevel}};
    for (const Copied& field : levels) {
        if (theirs & field.bit) {
            MergeLevel(this->*field.member, newer.*field.member, (before & field.bit) != 0);
            m_KnownMask |= field.bit;
        }
    }
}

void PlayerReport::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kReportFields);
}

void PlayerReport::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kReportFields);
}

void ObservedDesign::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kObservedDesignFields);
}

void ObservedDesign::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kObservedDesignFields);
}

bool AidRecord::IsActive() const
{
    return (m_ResearchShare > 0 && m_ResearchTurns >= 1) || (m_Savings > 0 && m_SavingsTurns >= 1);
}

void AidRecord::Normalize()
{
    m_ResearchShare = std::clamp(m_ResearchShare, 0, 100);
    if (m_ResearchShare <= 0)
        m_ResearchTurns = 0;
    m_Savings = std::max(m_Savings, 0);
    if (m_Savings == 0)
        m_SavingsTurns = 0;
    m_ResearchTurns = std::max(m_ResearchTurns, 0);
    if (m_ResearchTurns == 0)
        m_ResearchShare = 0;
    m_SavingsTurns = std::max(m_SavingsTurns, 0);
    if (m_SavingsTurns == 0)
        m_Savings = 0;
}

void AidRecord::Save(IDataStream& stream)
{
    stream.WriteInt("aidto", m_RecipientId);
    stream.WriteInt("aidsa", m_Savings);
    stream.WriteInt("aidst", m_SavingsTurns);
    stream.WriteInt("aidrai", m_ResearchShare);
    stream.WriteInt("aidrt", m_ResearchTurns);
}

void AidRecord::Load(IDataStream& stream)
{
    StreamReadInt32(stream, "aidto", &m_RecipientId);
    StreamReadInt32(stream, "aidsa", &m_Savings);
    StreamReadInt32(stream, "aidst", &m_SavingsTurns);
    // Only a labelled stream can lack a field: a positional one always holds
    // exactly what Save wrote, which never includes the older fraction.
    if (stream.UsesLabels()) {
        float fraction = 0.0f;
        stream.SuppressMissingLabelWarning();
        if (StreamReadFloat(stream, "aidra", &fraction) && std::isfinite(fraction)) {
            const double percent =
                std::clamp(static_cast<double>(fraction) * 100.0, -2147483648.0, 2147483647.0);
            m_ResearchShare = static_cast<int32_t>(std::trunc(percent));
        }
    }
    stream.SuppressMissingLabelWarning();
    StreamReadInt32(stream, "aidrai", &m_ResearchShare);
    StreamReadInt32(stream, "aidrt", &m_ResearchTurns);
}

void NameCounterRecord::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kNameCounterFields);
}

void NameCounterRecord::Load(IDataStream& stream)
{
    ReadFields(stream, *this, kNameCounterFields);
}

#include "game/strategy/model/PlayerOrderEntries.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/strategy/model/RecordFields.h"

namespace {

// The entries are positional: every field of a table goes without a label.
constexpr RecordField<BuildShipsOrder> kBuildFields[] = {
    {nullptr, &BuildShipsOrder::m_BuildOrderId},
    {nullptr, &BuildShipsOrder::m_DesignId},
    {nullptr, &BuildShipsOrder::m_SystemId},
};

constexpr RecordField<CancelBuildOrder> kCancelFields[] = {
    {nullptr, &CancelBuildOrder::m_BuildOrderId},
    {nullptr, &CancelBuildOrder::m_SystemId},
};

constexpr RecordField<ShipActionOrder> kShipActionFields[] = {
    {nullptr, &ShipActionOrder::m_ShipId},
    {nullptr, &ShipActionOrder::m_Action},
};

constexpr RecordField<SupportOrder> kSupportFields[] = {
    {nullptr, &SupportOrder::m_SourceId},    {nullptr, &SupportOrder::m_bFromSystem},
    {nullptr, &SupportOrder::m_SupportType}, {nullptr, &SupportOrder::m_ShipId},
    {nullptr, &SupportOrder::m_Amount},
};

constexpr RecordField<AbandonOrder> kAbandonFields[] = {
    {nullptr, &AbandonOrder::m_SystemId},
    {nullptr, &AbandonOrder::m_bAbandon},
};

constexpr RecordField<FleetNameOrder> kFleetNameFields[] = {
    {nullptr, &FleetNameOrder::m_FleetId},
    {nullptr, &FleetNameOrder::m_Name},
};

constexpr RecordField<AutoSupportOrder> kAutoSupportFields[] = {
    {nullptr, &AutoSupportOrder::m_FleetId},
    {nullptr, &AutoSupportOrder::m_SupportType},
    {nullptr, &AutoSupportOrder::m_bOn},
};

constexpr RecordField<GuardOrder> kGuardFields[] = {
    {nullptr, &GuardOrder::m_FleetId},
    {nullptr, &GuardOrder::m_bGuard},
};

constexpr RecordField<GiftOrder> kGiftFields[] = {
    {nullptr, &GiftOrder::m_PlayerId},
    {nullptr, &GiftOrder::m_Amount},
    {nullptr, &GiftOrder::m_Turns},
};

// Reads the fields in order and stops at the first that does not arrive.
template <class Entry, size_t N>
bool ReadAllFields(IDataStream& stream, Entry& entry, const RecordField<Entry> (&fields)[N])
{
    for (const RecordField<Entry>& field : fields) {
        if (!ReadField(stream, entry, field) || stream.HasFailed()) {
            stream.MarkFailed();
            return false;
        }
    }
    return true;
}

bool ReadId(IDataStream& stream, int32_t& id)
{
    if (!stream.ReadInt(nullptr, id) || stream.HasFailed()) {
        stream.MarkFailed();
        return false;
    }
    return true;
}

// A child object read whole, or the stream marked failed.
bool ReadChild(IDataStream& stream, ISerializable& child)
{
    if (!stream.ReadObject(nullptr, &child) || stream.HasFailed()) {
        stream.MarkFailed();
        return false;
    }
    return true;
}

// An id list as a count and the ids. The count is checked before any id is
// read, and the list grows only by ids that arrived.
bool ReadIdList(IDataStream& stream, const char* who, std::vector<int32_t>& out)
{
    int32_t count = 0;
    if (!ReadId(stream, count))
        return false;
    if (count < 0 || count > kMaxOrderEntryIds) {
        LogWarning("%s: %d ids is out of range (at most %d)\n", who, count, kMaxOrderEntryIds);
        stream.MarkFailed();
        return false;
    }
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (!ReadId(stream, id)) {
            LogWarning("%s: the ids end after %d of %d\n", who, i, count);
            return false;
        }
        ids.push_back(id);
    }
    out = std::move(ids);
    return true;
}

void WriteIdList(IDataStream& stream, const std::vector<int32_t>& ids)
{
    stream.WriteInt(nullptr, static_cast<int32_t>(ids.size()));
    for (int32_t id : ids)
        stream.WriteInt(nullptr, id);
}

// The build queue's ids travel as a child object of their own.
class IdListObject : public ISerializable {
public:
    IdListObject(std::vector<int32_t>& ids, const char* who) : m_Ids(ids), m_pWho(who) {}
    void Load(IDataStream& stream) override { ReadIdList(stream, m_pWho, m_Ids); }
    void Save(IDataStream& stream) override { WriteIdList(stream, m_Ids); }

private:
    std::vector<int32_t>& m_Ids;
    const char* m_pWho;
};

} // namespace

bool BuildShipsOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kBuildFields);
}

void BuildShipsOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kBuildFields);
}

bool CancelBuildOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kCancelFields);
}

void CancelBuildOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kCancelFields);
}

bool SystemRatesOrder::Load(IDataStream& stream)
{
    return ReadId(stream, m_SystemId) && ReadChild(stream, m_Rates);
}

void SystemRatesOrder::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_SystemId);
    stream.WriteObject(nullptr, &m_Rates);
}

bool ShipActionOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kShipActionFields);
}

void ShipActionOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kShipActionFields);
}

bool FleetMoveOrder::Load(IDataStream& stream)
{
    return ReadId(stream, m_FleetId) && ReadIdList(stream, "FleetMoveOrder::Load", m_Path);
}

void FleetMoveOrder::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_FleetId);
    WriteIdList(stream, m_Path);
}

bool SupportOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kSupportFields);
}

void SupportOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kSupportFields);
}

bool TransferOrder::Load(IDataStream& stream)
{
    return ReadId(stream, m_LocationId) && ReadId(stream, m_DestFleetId) &&
           ReadIdList(stream, "TransferOrder::Load", m_ShipIds);
}

void TransferOrder::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_LocationId);
    stream.WriteInt(nullptr, m_DestFleetId);
    WriteIdList(stream, m_ShipIds);
}

bool AbandonOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kAbandonFields);
}

void AbandonOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kAbandonFields);
}

bool FleetLayoutOrder::Load(IDataStream& stream)
{
    return ReadId(stream, m_FleetId) && ReadChild(stream, m_Layout);
}

void FleetLayoutOrder::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_FleetId);
    stream.WriteObject(nullptr, &m_Layout);
}

bool FleetNameOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kFleetNameFields);
}

void FleetNameOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kFleetNameFields);
}

bool AutoSupportOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kAutoSupportFields);
}

void AutoSupportOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kAutoSupportFields);
}

bool GuardOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kGuardFields);
}

void GuardOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kGuardFields);
}

bool GiftOrder::Load(IDataStream& stream)
{
    return ReadAllFields(stream, *this, kGiftFields);
}

void GiftOrder::Save(IDataStream& stream)
{
    WriteFields(stream, *this, kGiftFields);
}

bool BuildQueueOrder::Load(IDataStream& stream)
{
    IdListObject ids(m_BuildOrderIds, "BuildQueueOrder::Load");
    return ReadId(stream, m_SystemId) && ReadChild(stream, ids);
}

void BuildQueueOrder::Save(IDataStream& stream)
{
    IdListObject ids(m_BuildOrderIds, "BuildQueueOrder::Save");
    stream.WriteInt(nullptr, m_SystemId);
    stream.WriteObject(nullptr, &ids);
}

bool WeaponGroupsOrder::Load(IDataStream& stream)
{
    // The set adds what it reads to the groups it holds: read into an empty one.
    WeaponGroupSet groups;
    if (!ReadId(stream, m_DesignId) || !ReadChild(stream, groups))
        return false;
    m_Groups = groups;
    return true;
}

void WeaponGroupsOrder::Save(IDataStream& stream)
{
    stream.WriteInt(nullptr, m_DesignId);
    stream.WriteObject(nullptr, &m_Groups);
}

/*
 * Keeps the AI's records in step with the game and turns their state into sync-log checksums. A
 * record holds a network id and resolves it through its medium's client at each use, so it needs a
 * medium before its object can be found. Posted events arrive in OnAIEvent: an analysis start
 * empties the fleet registers, and the removal of a fleet's record takes that fleet out of them.
 * Checksums are sums of what the log calls return. A system's situation has a stream form of two
 * counted lists, which the system record writes empty and discards on reading.
 */
#include "game/ai/AIRecord.h"

#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "engine/net/NetworkIDMap.h"
#include "engine/net/SyncLog.h"
#include "game/ai/AIEventMedium.h"
#include "game/strategy/client/StrategyClient.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <algorithm>
#include <cstring>

namespace {

// More entries than any game has sections or weapon families: damaged data.
constexpr int32_t kMaxSituationEntries = 4096;

// One of the two lists of a situation, as a child of its own.
template <class Entry> class SituationList : public ISerializable {
public:
    // Both members borrow from the caller: the vector is filled in place and the label is not
    // copied, so the wrapper must not outlive either.
    SituationList(std::vector<Entry>& entries, const char* keyLabel)
        : m_Entries(entries), m_KeyLabel(keyLabel)
    {
    }

    void Load(IDataStream& stream) override
    {
        int32_t count = 0;
        stream.ReadInt("Num", count);
        // Checked before the vector is sized, because a negative count cast to size_t would ask
        // for an enormous allocation. A count of 4096 still passes; on failure the list keeps its
        // former entries.
        if (count < 0 || count > kMaxSituationEntries) {
            LogPrint(2, "AISysSit: bad entry count %d\n", count);
            stream.MarkFailed();
            return;
        }
        m_Entries.assign(static_cast<size_t>(count), Entry());
        for (Entry& entry : m_Entries) {
            stream.ReadInt(m_KeyLabel, Key(entry));
            stream.ReadFloat("Val", entry.m_Value);
        }
    }
    void Save(IDataStream& stream) override
    {
        stream.WriteInt("Num", static_cast<int32_t>(m_Entries.size()));
        for (Entry& entry : m_Entries) {
            stream.WriteInt(m_KeyLabel, Key(entry));
            stream.WriteFloat("Val", entry.m_Value);
        }
    }

private:
    static int32_t& Key(AISysSit::SectionEntry& entry) { return entry.m_SectionId; }
    static int32_t& Key(AISysSit::FamilyEntry& entry) { return entry.m_Family; }

    std::vector<Entry>& m_Entries;
    const char* m_KeyLabel;
};

// Copies the exact bit pattern, so 1.0f gives 0x3F800000 and values that differ in the last bit
// log differently.
uint32_t FloatBits(float value)
{
    uint32_t bits = 0;
    static_assert(sizeof(bits) == sizeof(value));
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

} // namespace

void AIRegisterRemoveFleet(AIRegister& reg, uint32_t fleetId)
{
    std::erase_if(reg, [fleetId](const AIRegisterEntry& entry) { return entry.m_FleetId == fleetId; });
}

uint32_t AIRecord::SyncLog() const
{
    if (m_Kind == KIND_PLAYER)
        return ::SyncLog::LogUInt(GetNetworkId(), "Game::GetNetworkID( m_pBasePlayer )");
    if (m_Kind == KIND_BUILD_ORDER) {
        // Logged into a local first because the operands of + have no fixed evaluation order, and
        // the system id must precede the order id in the log.
        const uint32_t system = ::SyncLog::LogUInt(m_ObjectId, "Game::GetNetworkID( m_pBaseSystem )");
        return system + static_cast<uint32_t>(::SyncLog::LogInt(m_OrderId, "m_BaseBuildOrderID"));
    }
    return 0;
}

uint32_t AIRegisterSyncLog(const AIRegister& reg)
{
    uint32_t sum = 0;
    for (const AIRegisterEntry& entry : reg)
        sum += SyncLog::LogChild(
            [&entry] {
                return SyncLog::LogUInt(entry.m_FleetId, "GetNetworkID( pFleet )") +
                       SyncLog::LogUInt(static_cast<uint32_t>(entry.m_Flags), "Flags");
            },
            "*i");
    return sum;
}

int32_t AIRecord::GetEventsHeard() const
{
    if (!m_pMedium)
        return 0;
    // A record that joined at post 10 has heard 4 events if doomed at 14, or 7 if still live with
    // the count at 17.
    const int32_t until = m_DoomedAtPost >= 0 ? m_DoomedAtPost : m_pMedium->GetPostCount();
    return until - m_JoinedAtPost;
}

NetworkObject* AIRecord::GetObject() const
{
    StrategyClient* client = m_pMedium ? m_pMedium->GetClient() : nullptr;
    return client && m_ObjectId != 0 ? client->GetNetworkIDMap()->Lookup(m_ObjectId) : nullptr;
}

uint32_t AIRecord::GetNetworkId() const
{
    return GetObject() ? m_ObjectId : 0;
}

void AIFleetRecord::OnAIEvent(const AIEvent& event)
{
    AIRecord::OnAIEvent(event);
    // A removed record's object id is the fleet's network id, the same key the register entries
    // carry.
    if (event.m_Kind == AIEVENT_ANALYSIS_START)
        m_Locale.clear();
    else if (event.m_Kind == AIEVENT_RECORD_REMOVED && event.m_pRecord &&
             event.m_pRecord->GetKind() == KIND_FLEET)
        AIRegisterRemoveFleet(m_Locale, event.m_pRecord->GetObjectId());
}

uint32_t AIFleetRecord::SyncLog() const
{
    uint32_t sum = SyncLog::LogUInt(GetNetworkId(), "Game::GetNetworkID( m_pBaseFleet )");
    sum += SyncLog::LogChild([this] { return AIRegisterSyncLog(m_Locale); }, "m_Locale");
    return sum;
}

void AISysSit::Load(IDataStream& stream)
{
    // The wrappers write straight into the member vectors. Sections come before families here and
    // in Save, and the two must stay in step.
    SituationList<SectionEntry> sections(m_Sections, "Sec");
    SituationList<FamilyEntry> families(m_Families, "Fam");
    stream.ReadObject("AISitSecs", &sections);
    stream.ReadObject("AISitWeapFams", &families);
}

void AISysSit::Save(IDataStream& stream)
{
    SituationList<SectionEntry> sections(m_Sections, "Sec");
    SituationList<FamilyEntry> families(m_Families, "Fam");
    stream.WriteObject("AISitSecs", &sections);
    stream.WriteObject("AISitWeapFams", &families);
}

uint32_t AISysSit::SyncLog() const
{
    uint32_t sum = 0;
    for (const SectionEntry& entry : m_Sections) {
        sum += SyncLog::LogUInt(static_cast<uint32_t>(entry.m_SectionId), "i->first");
        sum += SyncLog::LogPointer(FloatBits(entry.m_Value), "i->second");
    }
    for (const FamilyEntry& entry : m_Families) {
        sum += SyncLog::LogUInt(static_cast<uint32_t>(entry.m_Family), "i->first");
        sum += SyncLog::LogPointer(FloatBits(entry.m_Value), "i->second");
    }
    return sum;
}

void AISystem::Load(IDataStream& stream)
{
    // The situation is not kept: it is read past and dropped.
    AISysSit scratch;
    stream.ReadObject("AISysSit", &scratch);
}

void AISystem::Save(IDataStream& stream)
{
    // m_Situation is not what is written: a fresh object gives two lists with a count of 0.
    AISysSit empty;
    stream.WriteObject("AISysSit", &empty);
}

void AISystem::OnAIEvent(const AIEvent& event)
{
    AIRecord::OnAIEvent(event);
    if (event.m_Kind == AIEVENT_ANALYSIS_START) {
        m_Locale.clear();
        m_EnemyLocale.clear();
    } else if (event.m_Kind == AIEVENT_RECORD_REMOVED && event.m_pRecord &&
               event.m_pRecord->GetKind() == KIND_FLEET) {
        AIRegisterRemoveFleet(m_Locale, event.m_pRecord->GetObjectId());
        AIRegisterRemoveFleet(m_EnemyLocale, event.m_pRecord->GetObjectId());
    }
}

uint32_t AISystem::SyncLog() const
{
    uint32_t sum = SyncLog::LogUInt(GetNetworkId(), "Game::GetNetworkID( m_pBaseSystem )");
    // Adds nothing to the sum while both situation lists are empty.
    sum += m_Situation.SyncLog();
    sum += SyncLog::LogChild([this] { return AIRegisterSyncLog(m_Locale); }, "m_Locale");
    sum += SyncLog::LogChild([this] { return AIRegisterSyncLog(m_EnemyLocale); }, "m_EnemyLocale");
    return sum;
}

/*
 * Defines the field walks that carry each order entry to and from a stream. One Fields template
 * per entry names its members once and serves both directions: Save passes the entry to
 * WriteFields, Load to ReadFields, so the two cannot drift apart in order or type. Since nothing
 * is labelled, the sequence of calls is itself the format, and moving, adding or dropping one
 * shifts the values behind it. Entries with id lists share IdList, which bounds the count before
 * it sizes the vector.
 */
#include "game/strategy/model/PlayerOrderEntries.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"

// The entries are positional: every field goes without a label. A field that
// does not arrive fails the stream, so Load is false for a cut entry.
#define DEFINE_ORDER_ENTRY_SAVE_LOAD(Entry)                                                                  \
    bool Entry::Load(IDataStream& stream)                                                                    \
    {                                                                                                        \
        return ReadFields(stream, *this, {#Entry "::Load", true});                                           \
    }                                                                                                        \
    void Entry::Save(IDataStream& stream)                                                                    \
    {                                                                                                        \
        WriteFields(stream, *this);                                                                          \
    }

namespace {

// An id list inline: the count, checked before any id is read, then the ids.
template <class F> void IdList(F& f, const char* who, std::vector<int32_t>& ids)
{
    // Saving writes this size; loading overwrites it with the count from the stream.
    int32_t count = static_cast<int32_t>(ids.size());
    f.Int(nullptr, count);
    f.LoadOnly([&](IDataStream& stream) {
        // A count that did not arrive is left out of this check, so the warning is kept for a
        // count that was read but lies outside 0 to 10000.
        if (f.Ok() && (count < 0 || count > kMaxOrderEntryIds)) {
            LogWarning("%s: %d ids is out of range (at most %d)\n", who, count, kMaxOrderEntryIds);
            stream.MarkFailed();
        }
        // A failed stream gives size 0, so the loop below has nothing to read: a count of 10001 is
        // refused here, while a count of 3 makes three zeroed slots to fill.
        ids.assign(f.Ok() ? static_cast<size_t>(count) : 0, 0);
    });
    for (size_t i = 0; i < ids.size(); ++i) {
        bool ended = false;
        const bool read = f.Int(nullptr, ids[i]);
        // A break cannot leave the loop from inside the lambda, so a flag carries the result out;
        // the ids after the cut stay 0.
        f.LoadOnly([&] {
            if (read)
                return;
            LogWarning("%s: the ids end after %d of %d\n", who, static_cast<int32_t>(i), count);
            ended = true;
        });
        if (ended)
            break;
    }
}

// The build queue's ids travel as a child object of their own.
struct IdListObject {
    // A reference, so loading fills the order's own vector; the wrapper must not outlive that
    // order.
    std::vector<int32_t>& m_Ids;
    template <class F> void Fields(F& f) { IdList(f, "BuildQueueOrder::Load", m_Ids); }
};

} // namespace

template <class F> void BuildShipsOrder::Fields(F& f)
{
    // These ids share one type, so swapping two of the lines still compiles but puts values into
    // the wrong members when older bytes are read.
    f.Int(nullptr, m_BuildOrderId);
    f.Int(nullptr, m_DesignId);
    f.Int(nullptr, m_SystemId);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(BuildShipsOrder)

template <class F> void CancelBuildOrder::Fields(F& f)
{
    f.Int(nullptr, m_BuildOrderId);
    f.Int(nullptr, m_SystemId);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(CancelBuildOrder)

template <class F> void SystemRatesOrder::Fields(F& f)
{
    f.Int(nullptr, m_SystemId);
    f.Object(nullptr, m_Rates);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(SystemRatesOrder)

template <class F> void ShipActionOrder::Fields(F& f)
{
    f.Int(nullptr, m_ShipId);
    f.Int(nullptr, m_Action);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(ShipActionOrder)

template <class F> void FleetMoveOrder::Fields(F& f)
{
    f.Int(nullptr, m_FleetId);
    // An empty path still goes out as a count of 0 and comes back as an entry with no ids.
    IdList(f, "FleetMoveOrder::Load", m_Path);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(FleetMoveOrder)

template <class F> void SupportOrder::Fields(F& f)
{
    f.Int(nullptr, m_SourceId);
    f.Bool(nullptr, m_bFromSystem);
    f.Int(nullptr, m_SupportType);
    f.Int(nullptr, m_ShipId);
    f.Float(nullptr, m_Amount);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(SupportOrder)

template <class F> void TransferOrder::Fields(F& f)
{
    f.Int(nullptr, m_LocationId);
    f.Int(nullptr, m_DestFleetId);
    IdList(f, "TransferOrder::Load", m_ShipIds);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(TransferOrder)

template <class F> void AbandonOrder::Fields(F& f)
{
    f.Int(nullptr, m_SystemId);
    f.Bool(nullptr, m_bAbandon);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(AbandonOrder)

template <class F> void FleetLayoutOrder::Fields(F& f)
{
    f.Int(nullptr, m_FleetId);
    f.Object(nullptr, m_Layout);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(FleetLayoutOrder)

template <class F> void FleetNameOrder::Fields(F& f)
{
    f.Int(nullptr, m_FleetId);
    f.String(nullptr, m_Name);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(FleetNameOrder)

template <class F> void AutoSupportOrder::Fields(F& f)
{
    f.Int(nullptr, m_FleetId);
    f.Int(nullptr, m_SupportType);
    f.Bool(nullptr, m_bOn);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(AutoSupportOrder)

template <class F> void GuardOrder::Fields(F& f)
{
    f.Int(nullptr, m_FleetId);
    f.Bool(nullptr, m_bGuard);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(GuardOrder)

template <class F> void GiftOrder::Fields(F& f)
{
    f.Int(nullptr, m_PlayerId);
    f.Int(nullptr, m_Amount);
    f.Int(nullptr, m_Turns);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(GiftOrder)

template <class F> void BuildQueueOrder::Fields(F& f)
{
    f.Int(nullptr, m_SystemId);
    // The ids go through Object here, not straight through IdList as in moves and transfers. A
    // local wrapper is enough because it only refers to m_BuildOrderIds.
    IdListObject ids{m_BuildOrderIds};
    f.Object(nullptr, ids);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(BuildQueueOrder)

template <class F> void WeaponGroupsOrder::Fields(F& f)
{
    f.Int(nullptr, m_DesignId);
    // The set adds what it reads to the groups it holds: read into an empty one.
    f.LoadOnly([&] { m_Groups = WeaponGroupSet(); });
    f.Object(nullptr, m_Groups);
}
DEFINE_ORDER_ENTRY_SAVE_LOAD(WeaponGroupsOrder)

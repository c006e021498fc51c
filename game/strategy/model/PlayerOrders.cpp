/*
 * Collects a player's orders for a turn, streams them and hands them out for execution. The Set
 * and Add methods merge each new order into the lists, mostly by finding the entry with the same
 * key and overwriting it, or by dropping an opposite order that is still pending. Fields walks the
 * settings and then the lists for both Save and Load; Load fills a temporary record and passes it
 * to Absorb only if the whole read succeeded. ForEachInCommandOrder then visits the records step
 * by step. A new list or setting has to be added to the walk and to Absorb alike, or it is lost on
 * loading.
 */
#include "game/strategy/model/PlayerOrders.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/Log.h"

#include <algorithm>

namespace {

// The entry streams by list element type: ids bare, the design creation as
// its blueprint (a child object) and its id, a note as a child object.
template <class F> void EntryFields(F& f, int32_t& id)
{
    f.Int(nullptr, id);
}

// This overload and the ones for ids and notes are more specialised than the generic one below, so
// overload resolution picks them for their types.
template <class F> void EntryFields(F& f, DesignListEntry& entry)
{
    entry.Fields(f);
}

template <class F> void EntryFields(F& f, PlayerNote& note)
{
    f.Object(nullptr, note);
}

// Every other entry lists its fields in its own file, behind its Save and Load.
template <class F, class Entry> void EntryFields(F& f, Entry& entry)
{
    f.SaveOnly([&](IDataStream& stream) { entry.Save(stream); });
    // The bool from Load is not needed here: a failed entry marks the stream failed, and OrderList
    // sees that through f.Ok().
    f.LoadOnly([&](IDataStream& stream) { entry.Load(stream); });
}

// A list inline: its count, checked before any entry is read, then the
// entries, appended as they arrive so a damaged count allocates nothing ahead.
template <class F, class Entry>
void OrderList(F& f, int32_t playerId, const char* what, std::list<Entry>& list)
{
    // After a failure the remaining lists are skipped silently, so the log names just the place
    // where the record broke.
    if (!f.Ok())
        return;
    // Saving writes the list's size; loading replaces it with the count that was read.
    int32_t count = static_cast<int32_t>(list.size());
    const bool found = f.Int(nullptr, count);
    f.LoadOnly([&](IDataStream& stream) {
        if (!found) {
            LogWarning("PlayerOrders::Load: player %d: the record ends before the %s\n", playerId, what);
        } else if (count < 0 || count > PlayerOrders::kMaxEntriesPerList) {
            LogWarning("PlayerOrders::Load: player %d: %d %s is out of range (at most %d)\n", playerId, count,
                       what, PlayerOrders::kMaxEntriesPerList);
            stream.MarkFailed();
        }
    });
    auto entry = list.begin();
    // Saving steps the iterator through the existing entries. Loading points it at each newly
    // appended entry instead, so the increment merely reaches the end of the list before the next
    // append. A refused count never enters the loop, because the stream has failed.
    for (int32_t i = 0; i < count && f.Ok(); ++i, ++entry) {
        f.LoadOnly([&] { entry = list.emplace(list.end()); });
        EntryFields(f, *entry);
        // With a count of 5 and a cut inside the third entry, i is 2 and the log says the list
        // ends after 2 of 5. The partly read entry stays in the list, which does no harm because
        // Load discards the whole temporary record.
        f.LoadOnly([&] {
            if (!f.Ok())
                LogWarning("PlayerOrders::Load: player %d: the %s end after %d of %d\n", playerId, what, i,
                           count);
        });
    }
}

// The 21 lists in stream order.
template <class F> void OrderLists(F& f, PlayerOrders& orders)
{
    // Used only in the warnings; Fields has read the player id before it calls this.
    const int32_t id = orders.m_PlayerId;
    // The order of these calls is the format. Swapping two lists of the same element type, such as
    // the two gift lists or the two project lists, still compiles and reads, but exchanges their
    // meaning.
    OrderList(f, id, "design creations", orders.m_CreateDesigns);
    OrderList(f, id, "design removals", orders.m_RemoveDesigns);
    OrderList(f, id, "builds", orders.m_Builds);
    OrderList(f, id, "build cancellations", orders.m_CancelBuilds);
    OrderList(f, id, "system rates", orders.m_SystemRates);
    OrderList(f, id, "notes", orders.m_Notes);
    OrderList(f, id, "ship actions", orders.m_ShipActions);
    OrderList(f, id, "fleet moves", orders.m_FleetMoves);
    OrderList(f, id, "support requests", orders.m_Supports);
    OrderList(f, id, "transfers", orders.m_Transfers);
    OrderList(f, id, "abandonments", orders.m_Abandons);
    OrderList(f, id, "fleet layouts", orders.m_FleetLayouts);
    OrderList(f, id, "fleet names", orders.m_FleetNames);
    OrderList(f, id, "auto supports", orders.m_AutoSupports);
    OrderList(f, id, "guard orders", orders.m_Guards);
    OrderList(f, id, "savings gifts", orders.m_GiveSavings);
    OrderList(f, id, "research gifts", orders.m_GiveResearch);
    OrderList(f, id, "project starts", orders.m_StartProjects);
    OrderList(f, id, "project cancellations", orders.m_CancelProjects);
    OrderList(f, id, "build queue orders", orders.m_BuildQueues);
    OrderList(f, id, "weapon group orders", orders.m_WeaponGroups);
}

// The result tells the caller whether an entry was there, which the project methods use to see
// that an opposite order has been cancelled out.
template <class Entry, class Match> bool EraseFirst(std::list<Entry>& list, Match&& match)
{
    auto found = std::find_if(list.begin(), list.end(), match);
    if (found == list.end())
        return false;
    list.erase(found);
    return true;
}

// The first entry that matches, or a new one at the end.
template <class Entry, class Match> Entry& FindOrAppend(std::list<Entry>& list, Match&& match)
{
    // A new entry has default values, so the caller must write the key fields as well; otherwise
    // the next search would miss it and append a duplicate. The reference stays valid while the
    // list grows, since list nodes do not move.
    auto found = std::find_if(list.begin(), list.end(), match);
    return found != list.end() ? *found : list.emplace_back();
}

// The list passed in decides the kind of gift. A second gift to the same player replaces the
// first: 100 for 3 turns followed by 50 for 1 turn leaves 50 for 1 turn.
void SetGift(std::list<GiftOrder>& gifts, int32_t playerId, int32_t amount, int32_t turns)
{
    GiftOrder& gift =
        FindOrAppend(gifts, [playerId](const GiftOrder& entry) { return entry.m_PlayerId == playerId; });
    gift.m_PlayerId = playerId;
    gift.m_Amount = amount;
    gift.m_Turns = turns;
}

} // namespace

// The value and its flag go together: without the flag, Fields would leave the rate out of the
// stream.
void PlayerOrders::SetResearchRate(float rate)
{
    m_ResearchRate = rate;
    m_bResearchRateSet = true;
}

void PlayerOrders::SetResearchProject(int32_t project)
{
    m_ResearchProject = project;
    m_bResearchProjectSet = true;
}

// Boosts of 100 with factor 1.2 and then 50 with factor 1.5 leave 150 and 1.5. While the flag is
// unset, the held amount is ignored and the sum starts afresh.
void PlayerOrders::AddBoost(int32_t amount, float factor)
{
    // The amounts add up; the factor is the client's figure for the turn's total.
    m_BoostAmount = m_bBoostSet ? m_BoostAmount + amount : amount;
    m_BoostValue = factor;
    m_bBoostSet = true;
}

void PlayerOrders::SetSurrender(bool toPlayer, int32_t targetPlayerId)
{
    // m_bSurrender holds toPlayer, not whether a surrender was ordered; m_bSurrenderSet tells
    // that. A surrender with toPlayer false is therefore still an order.
    m_bSurrender = toPlayer;
    m_SurrenderTarget = targetPlayerId;
    m_bSurrenderSet = true;
}

void PlayerOrders::WithdrawSurrender()
{
    m_bSurrender = false;
    m_SurrenderTarget = 0;
    m_bSurrenderSet = false;
}

// One flag covers all three values, so they are replaced and streamed together.
void PlayerOrders::SetPerformanceModifiers(float first, float second, float third)
{
    m_PerformanceModifiers[0] = first;
    m_PerformanceModifiers[1] = second;
    m_PerformanceModifiers[2] = third;
    m_bPerformanceModifiersSet = true;
}

// Appends without looking for the id, so the caller must supply a new one; later lookups by design
// id take the first match.
void PlayerOrders::AddCreateDesign(const ShipBlueprint& blueprint, int32_t designId)
{
    DesignListEntry& entry = m_CreateDesigns.emplace_back();
    entry.m_Blueprint = blueprint;
    entry.m_DesignId = designId;
}

void PlayerOrders::AddBuild(int32_t systemId, int32_t designId, int32_t newShipId)
{
    // The braces fill BuildShipsOrder in member order, which differs from the parameter order:
    // newShipId becomes m_BuildOrderId. All three are int32_t, so a mix-up would compile.
    m_Builds.push_back({newShipId, designId, systemId});
}

void PlayerOrders::SetSystemRates(int32_t systemId, const PlayerRates& rates)
{
    SystemRatesOrder& entry = FindOrAppend(
        m_SystemRates, [systemId](const SystemRatesOrder& order) { return order.m_SystemId == systemId; });
    entry.m_SystemId = systemId;
    entry.m_Rates = rates;
}

void PlayerOrders::SetNote(const PlayerNote& note)
{
    const int32_t objectId = note.m_SystemId;
    PlayerNote& entry =
        FindOrAppend(m_Notes, [objectId](const PlayerNote& held) { return held.m_SystemId == objectId; });
    // Only the id, the text and the turn are taken over from the note passed in.
    entry.m_SystemId = objectId;
    entry.m_Text = note.m_Text;
    entry.m_Turn = note.m_Turn;
}

void PlayerOrders::SetShipAction(int32_t shipId, int32_t action)
{
    ShipActionOrder& entry = FindOrAppend(
        m_ShipActions, [shipId](const ShipActionOrder& order) { return order.m_ShipId == shipId; });
    entry.m_ShipId = shipId;
    entry.m_Action = action;
}

// An empty path is stored as an entry of its own, not treated as a missing order, so that the stop
// reaches the command step.
void PlayerOrders::SetFleetMove(int32_t fleetId, const std::vector<int32_t>& path)
{
    FleetMoveOrder& entry = FindOrAppend(
        m_FleetMoves, [fleetId](const FleetMoveOrder& order) { return order.m_FleetId == fleetId; });
    entry.m_FleetId = fleetId;
    entry.m_Path = path;
}

// Support requests are not merged: two from the same ship both stay, in the order given. Transfers
// work the same way.
void PlayerOrders::AddSupport(const SupportOrder& order)
{
    m_Supports.push_back(order);
}

void PlayerOrders::AddTransfer(const TransferOrder& order)
{
    m_Transfers.push_back(order);
}

void PlayerOrders::SetAbandon(int32_t systemId, bool abandon)
{
    // FindOrAppend does not fit here, because abandon false must add nothing when no entry exists.
    // Abandoning system 4 and then keeping it leaves the list as it was.
    auto found = std::find_if(m_Abandons.begin(), m_Abandons.end(),
                              [systemId](const AbandonOrder& order) { return order.m_SystemId == systemId; });
    if (found == m_Abandons.end()) {
        if (abandon)
            m_Abandons.push_back({systemId, true});
        return;
    }
    if (abandon)
        found->m_bAbandon = true;
    else
        m_Abandons.erase(found);
}

void PlayerOrders::SetFleetName(int32_t fleetId, const std::string& name)
{
    FleetNameOrder& entry = FindOrAppend(
        m_FleetNames, [fleetId](const FleetNameOrder& order) { return order.m_FleetId == fleetId; });
    entry.m_FleetId = fleetId;
    entry.m_Name = name;
}

// The key is the pair of fleet and support type, so fleet 7 can hold one entry for type 1 and
// another for type 2. Switching off is stored with m_bOn false and does not erase the entry.
void PlayerOrders::SetAutoSupport(int32_t fleetId, int32_t supportType, bool on)
{
    AutoSupportOrder& entry =
        FindOrAppend(m_AutoSupports, [fleetId, supportType](const AutoSupportOrder& order) {
            return order.m_FleetId == fleetId && order.m_SupportType == supportType;
        });
    entry.m_FleetId = fleetId;
    entry.m_SupportType = supportType;
    entry.m_bOn = on;
}

// As with auto support, guard false is kept as an entry, unlike a withdrawn abandonment.
void PlayerOrders::SetGuard(int32_t fleetId, bool guard)
{
    GuardOrder& entry =
        FindOrAppend(m_Guards, [fleetId](const GuardOrder& order) { return order.m_FleetId == fleetId; });
    entry.m_FleetId = fleetId;
    entry.m_bGuard = guard;
}

void PlayerOrders::SetGiveSavings(int32_t playerId, int32_t amount, int32_t turns)
{
    SetGift(m_GiveSavings, playerId, amount, turns);
}

void PlayerOrders::SetGiveResearch(int32_t playerId, int32_t amount, int32_t turns)
{
    SetGift(m_GiveResearch, playerId, amount, turns);
}

// Starting project 5 twice leaves one start. If its cancellation is pending, that is erased and
// nothing is added. Together with AddCancelProject this keeps a project from standing in both
// lists.
void PlayerOrders::AddStartProject(int32_t projectId)
{
    auto same = [projectId](int32_t id) { return id == projectId; };
    if (std::any_of(m_StartProjects.begin(), m_StartProjects.end(), same))
        return;
    if (EraseFirst(m_CancelProjects, same))
        return;
    m_StartProjects.push_back(projectId);
}

void PlayerOrders::AddCancelProject(int32_t projectId)
{
    auto same = [projectId](int32_t id) { return id == projectId; };
    // A pending start is erased first and ends the call: the project was started in this same
    // record, so a cancellation would have nothing to cancel.
    if (EraseFirst(m_StartProjects, same))
        return;
    if (std::any_of(m_CancelProjects.begin(), m_CancelProjects.end(), same))
        return;
    m_CancelProjects.push_back(projectId);
}

// The new id list replaces the earlier one whole; ids missing from it are not carried over.
void PlayerOrders::SetBuildQueue(int32_t systemId, const std::vector<int32_t>& buildOrderIds)
{
    BuildQueueOrder& entry = FindOrAppend(
        m_BuildQueues, [systemId](const BuildQueueOrder& order) { return order.m_SystemId == systemId; });
    entry.m_SystemId = systemId;
    entry.m_BuildOrderIds = buildOrderIds;
}

void PlayerOrders::SetWeaponGroups(int32_t designId, const WeaponGroupSet& groups)
{
    WeaponGroupsOrder& entry = FindOrAppend(
        m_WeaponGroups, [designId](const WeaponGroupsOrder& order) { return order.m_DesignId == designId; });
    entry.m_DesignId = designId;
    entry.m_Groups = groups;
}

void PlayerOrders::RemoveFleetOrders(int32_t fleetId)
{
    // The generic lambda fits each entry type that has an m_FleetId.
    auto sameFleet = [fleetId](const auto& order) { return order.m_FleetId == fleetId; };
    EraseFirst(m_FleetMoves, sameFleet);
    EraseFirst(m_FleetLayouts, sameFleet);
    EraseFirst(m_FleetNames, sameFleet);
    EraseFirst(m_Guards, sameFleet);
    // A fleet may have one auto-support entry per support type, so erasing just the first would
    // leave others behind.
    m_AutoSupports.remove_if(sameFleet);
}

// The player id goes back to 0 as well, so a record that is used again needs it set anew.
void PlayerOrders::Reset()
{
    *this = PlayerOrders();
}

// Both directions run the same branches: when loading, the flag just read decides whether its
// values follow in the stream. A value read without its flag, or the reverse, would shift
// everything behind it.
template <class F> void PlayerOrders::Fields(F& f)
{
    if (!f.Int(nullptr, m_PlayerId)) {
        f.LoadOnly([] { LogWarning("PlayerOrders::Load: the record ends before the player id\n"); });
        return;
    }
    // Each setting travels after its flag, and only when it is set.
    f.Bool(nullptr, m_bResearchRateSet);
    if (m_bResearchRateSet)
        f.Float(nullptr, m_ResearchRate);
    f.Bool(nullptr, m_bResearchProjectSet);
    if (m_bResearchProjectSet)
        f.Int(nullptr, m_ResearchProject);
    f.Bool(nullptr, m_bBoostSet);
    if (m_bBoostSet) {
        f.Int(nullptr, m_BoostAmount);
        f.Float(nullptr, m_BoostValue);
    }
    f.Bool(nullptr, m_bSurrenderSet);
    if (m_bSurrenderSet) {
        f.Bool(nullptr, m_bSurrender);
        f.Int(nullptr, m_SurrenderTarget);
    }
    f.Bool(nullptr, m_bPerformanceModifiersSet);
    if (m_bPerformanceModifiersSet) {
        for (float& modifier : m_PerformanceModifiers)
            f.Float(nullptr, modifier);
    }
    // Reports a cut in the settings once; the list walk below then returns at once for every list.
    f.LoadOnly([&] {
        if (!f.Ok())
            LogWarning("PlayerOrders::Load: player %d: the record ends inside its settings\n", m_PlayerId);
    });
    OrderLists(f, *this);
}

void PlayerOrders::Save(IDataStream& stream)
{
    WriteFields(stream, *this);
}

void PlayerOrders::Load(IDataStream& stream)
{
    // Read whole into a fresh record: a refused record leaves this one as it
    // was. Every field must arrive.
    PlayerOrders loaded;
    if (ReadFields(stream, loaded, {"PlayerOrders::Load", true}))
        Absorb(loaded);
}

// Splicing moves the list nodes without copying entries and leaves the other record's lists empty.
// The settings are overwritten even where the other record has them unset. Entries are appended
// without the merge rules, so a record that already holds orders could end up with two for one
// subject. The other record must not be this one, since splicing a list into itself is undefined.
void PlayerOrders::Absorb(PlayerOrders& other)
{
    m_PlayerId = other.m_PlayerId;
    m_ResearchRate = other.m_ResearchRate;
    m_bResearchRateSet = other.m_bResearchRateSet;
    m_ResearchProject = other.m_ResearchProject;
    m_bResearchProjectSet = other.m_bResearchProjectSet;
    m_BoostAmount = other.m_BoostAmount;
    m_BoostValue = other.m_BoostValue;
    m_bBoostSet = other.m_bBoostSet;
    m_bSurrender = other.m_bSurrender;
    m_SurrenderTarget = other.m_SurrenderTarget;
    m_bSurrenderSet = other.m_bSurrenderSet;
    std::copy(std::begin(other.m_PerformanceModifiers), std::end(other.m_PerformanceModifiers),
              m_PerformanceModifiers);
    m_bPerformanceModifiersSet = other.m_bPerformanceModifiersSet;
    m_CreateDesigns.splice(m_CreateDesigns.end(), other.m_CreateDesigns);
    m_RemoveDesigns.splice(m_RemoveDesigns.end(), other.m_RemoveDesigns);
    m_Builds.splice(m_Builds.end(), other.m_Builds);
    m_CancelBuilds.splice(m_CancelBuilds.end(), other.m_CancelBuilds);
    m_SystemRates.splice(m_SystemRates.end(), other.m_SystemRates);
    m_Notes.splice(m_Notes.end(), other.m_Notes);
    m_ShipActions.splice(m_ShipActions.end(), other.m_ShipActions);
    m_FleetMoves.splice(m_FleetMoves.end(), other.m_FleetMoves);
    m_Supports.splice(m_Supports.end(), other.m_Supports);
    m_Transfers.splice(m_Transfers.end(), other.m_Transfers);
    m_Abandons.splice(m_Abandons.end(), other.m_Abandons);
    m_FleetLayouts.splice(m_FleetLayouts.end(), other.m_FleetLayouts);
    m_FleetNames.splice(m_FleetNames.end(), other.m_FleetNames);
    m_AutoSupports.splice(m_AutoSupports.end(), other.m_AutoSupports);
    m_Guards.splice(m_Guards.end(), other.m_Guards);
    m_GiveSavings.splice(m_GiveSavings.end(), other.m_GiveSavings);
    m_GiveResearch.splice(m_GiveResearch.end(), other.m_GiveResearch);
    m_StartProjects.splice(m_StartProjects.end(), other.m_StartProjects);
    m_CancelProjects.splice(m_CancelProjects.end(), other.m_CancelProjects);
    m_BuildQueues.splice(m_BuildQueues.end(), other.m_BuildQueues);
    m_WeaponGroups.splice(m_WeaponGroups.end(), other.m_WeaponGroups);
}

void PlayerOrders::AddRemoveDesign(int32_t designId)
{
    auto creates = [designId](const DesignListEntry& entry) { return entry.m_DesignId == designId; };
    auto builds = [designId](const BuildShipsOrder& build) { return build.m_DesignId == designId; };
    auto created = std::find_if(m_CreateDesigns.begin(), m_CreateDesigns.end(), creates);
    // A design that is still built here keeps its creation and gets a removal too. That works
    // because kCommandOrder applies creations and builds before removals. Cancelling the last such
    // build later clears up both.
    if (created != m_CreateDesigns.end() && std::none_of(m_Builds.begin(), m_Builds.end(), builds)) {
        // The design never reaches the server: nothing there to remove.
        m_CreateDesigns.erase(created);
        // Without its creation, a weapon group entry would refer to a design the server does not
        // know.
        EraseFirst(m_WeaponGroups,
                   [designId](const WeaponGroupsOrder& order) { return order.m_DesignId == designId; });
        return;
    }
    m_RemoveDesigns.push_back(designId);
}

void PlayerOrders::SetFleetLayout(int32_t fleetId, const FleetLayout& layout)
{
    // Does by hand what FindOrAppend does for the other fleet orders, with the fleet id as key.
    for (FleetLayoutOrder& order : m_FleetLayouts) {
        if (order.m_FleetId == fleetId) {
            order.m_Layout = layout;
            return;
        }
    }
    FleetLayoutOrder& order = m_FleetLayouts.emplace_back();
    order.m_FleetId = fleetId;
    order.m_Layout = layout;
}

void PlayerOrders::AddCancelBuild(int32_t systemId, int32_t buildOrderId)
{
    // The queue order is trimmed first, whether the build is from this turn or already on the
    // server, so it does not go on naming a cancelled build. Erasing the entry invalidates the
    // iterator, so the loop must break before the increment.
    for (auto queue = m_BuildQueues.begin(); queue != m_BuildQueues.end(); ++queue) {
        if (queue->m_SystemId != systemId)
            continue;
        std::erase(queue->m_BuildOrderIds, buildOrderId);
        if (queue->m_BuildOrderIds.empty())
            m_BuildQueues.erase(queue);
        break;
    }

    // The build order id alone identifies the build; the system id is not compared.
    auto build = std::find_if(m_Builds.begin(), m_Builds.end(), [buildOrderId](const BuildShipsOrder& order) {
        return order.m_BuildOrderId == buildOrderId;
    });
    if (build == m_Builds.end()) {
        // Member order again: the build order id comes first, although it is the second parameter.
        m_CancelBuilds.push_back({buildOrderId, systemId});
        return;
    }
    // A build of this turn never reached the server: drop it instead.
    const int32_t designId = build->m_DesignId;
    // The design id was copied above because this destroys the entry. Erasing before the checks
    // below also keeps the cancelled build from counting as one that still needs the design.
    m_Builds.erase(build);
    auto sameDesign = [designId](const auto& entry) { return entry.m_DesignId == designId; };
    const bool created = std::any_of(m_CreateDesigns.begin(), m_CreateDesigns.end(), sameDesign);
    const bool removed =
        std::find(m_RemoveDesigns.begin(), m_RemoveDesigns.end(), designId) != m_RemoveDesigns.end();
    const bool stillBuilt = std::any_of(m_Builds.begin(), m_Builds.end(), sameDesign);
    // Say design 40 is created here, built as orders 7 and 8, and pending removal. Cancelling 7
    // changes nothing more, because 8 still needs the design; cancelling 8 drops the creation, the
    // removal and the weapon groups. A design with no pending removal stays.
    if (created && removed && !stillBuilt) {
        // The design was kept only for this build and is already given up.
        EraseFirst(m_CreateDesigns, sameDesign);
        EraseFirst(m_RemoveDesigns, [designId](int32_t id) { return id == designId; });
        EraseFirst(m_WeaponGroups, sameDesign);
    }
}

void PlayerOrders::ForEachInCommandOrder(std::span<PlayerOrders> records,
                                         const std::function<void(OrderKind, PlayerOrders&)>& apply)
{
    // Steps form the outer loop, so every player's orders of one step are applied before anyone's
    // next step. In the research step, the first record goes through its three kinds before the
    // second record starts.
    for (const OrderStep& step : kCommandOrder) {
        for (PlayerOrders& record : records) {
            // The count matters: unused slots of m_Kinds are zero, which is ORDER_NOTES, so
            // walking all three would apply the notes again. The handler is also called for empty
            // lists and unset settings, so it has to check the flags itself.
            for (int32_t i = 0; i < step.m_KindCount; ++i)
                apply(step.m_Kinds[i], record);
        }
    }
}

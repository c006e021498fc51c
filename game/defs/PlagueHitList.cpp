/*
 * Counts plague hits per player and kind, and moves the list to and from a data stream.
 * PlagueHitSequence is a short-lived adapter that points at a vector to write from or read into;
 * the Read and Write functions wrap it, and PlagueHitList uses them so that a failed load leaves
 * its old hits in place.
 */
#include "game/defs/PlagueHitList.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"
#include "engine/core/Log.h"
#include "game/defs/PlagueTypes.h"

// The fields carry no labels, so their order here matters to stored data.
template <class F> void PlagueHit::Fields(F& f)
{
    f.Int(nullptr, m_Player);
    f.Int(nullptr, m_Kind);
    f.Int(nullptr, m_Hits);
}

DEFINE_FIELD_SAVE_LOAD(PlagueHit)

void PlagueHitSequence::Save(IDataStream& stream)
{
    // A sequence with nothing to write from is stored as a count of 0.
    static const std::vector<PlagueHit> s_None;
    const std::vector<PlagueHit>& hits = m_pWriteFrom ? *m_pWriteFrom : s_None;
    stream.WriteInt(nullptr, static_cast<int32_t>(hits.size()));
    for (const PlagueHit& hit : hits) {
        // WriteObject is handed a pointer to a changeable object, while the source list is const.
        PlagueHit copy = hit;
        stream.WriteObject(nullptr, &copy);
    }
}

void PlagueHitSequence::Load(IDataStream& stream)
{
    if (!m_pReadInto)
        return;
    int32_t count = 0;
    if (!stream.ReadInt(nullptr, count))
        count = 0;
    // Checked before the resize, where -1 would turn into an enormous size.
    if (count < 0 || count > kMaxHits) {
        LogWarning("PlagueHitSequence: %d plague hits (0 to %d allowed); the list is refused\n", count,
                   kMaxHits);
        stream.MarkFailed();
        return;
    }
    m_pReadInto->resize(static_cast<size_t>(count));
    // A failure part way leaves the target partly filled, so callers must discard it.
    for (PlagueHit& hit : *m_pReadInto) {
        if (!stream.ReadObject(nullptr, &hit) || stream.HasFailed()) {
            LogWarning("PlagueHitSequence: the list of %d plague hits is cut short; it is refused\n", count);
            stream.MarkFailed();
            return;
        }
    }
}

bool ReadPlagueHitSequence(IDataStream& stream, const char* label, std::vector<PlagueHit>* hits)
{
    if (!hits)
        return stream.ReadObject(label, nullptr);
    PlagueHitSequence sequence(hits, nullptr);
    return stream.ReadObject(label, &sequence);
}

bool WritePlagueHitSequence(IDataStream& stream, const char* label, const std::vector<PlagueHit>& hits)
{
    PlagueHitSequence sequence(nullptr, &hits);
    return stream.WriteObject(label, &sequence);
}

void PlagueHitList::AddHit(int32_t player, int32_t kind)
{
    // One record per pair: hitting twice with player 2 and kind 1 leaves one record with a count
    // of 2.
    for (PlagueHit& hit : m_Hits) {
        if (hit.m_Kind == kind && hit.m_Player == player) {
            ++hit.m_Hits;
            return;
        }
    }
    m_Hits.emplace_back(player, kind, 1);
}

void PlagueHitList::Save(IDataStream& stream)
{
    WritePlagueHitSequence(stream, nullptr, m_Hits);
}

void PlagueHitList::Load(IDataStream& stream)
{
    if (stream.HasFailed())
        return;
    // Read aside and moved in only after full success.
    std::vector<PlagueHit> fresh;
    const bool read = ReadPlagueHitSequence(stream, nullptr, &fresh);
    if (!read || stream.HasFailed())
        return;
    m_Hits = std::move(fresh);
}

bool IsPlagueHitApplicable(const PlagueHit& hit, int32_t playerCount, const char* who)
{
    // Player numbers start at 0, so with three players number 3 is refused. Zero hits pass.
    if (hit.m_Player < 0 || hit.m_Player >= playerCount || hit.m_Kind < 0 ||
        hit.m_Kind >= PLAGUE_TYPE_COUNT || hit.m_Hits < 0) {
        LogWarning("%s: skipping %d hits of plague kind %d by player %d (of %d)\n", who ? who : "PlagueHit",
                   hit.m_Hits, hit.m_Kind, hit.m_Player, playerCount);
        return false;
    }
    return true;
}

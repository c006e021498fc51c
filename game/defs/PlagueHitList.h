#pragma once
// The plague hits one planet takes in a battle: one record per attacking
// player and plague kind with the number of hits that pair scored, in the
// order each pair was first counted. The combat planet and the automatic
// resolution count hits into one; the combat result record carries a copy back
// to the strategy layer, which applies each record to the planet's colony.
//
// The list travels as one child object: the record count, then each record as
// an unlabelled child object of three integers (player, kind, hits), so
// 4 + 12 n bytes on the bit stream. It comes from saved games and peers: the
// count is bounded, and a cut or over-long list fails the read and leaves the
// list as it was. The values are checked where the hits are applied
// (IsPlagueHitApplicable).
#include "engine/core/ISerializable.h"

#include <cstdint>
#include <vector>

class IDataStream;

class PlagueHit : public ISerializable {
public:
    PlagueHit() = default;
    PlagueHit(int32_t player, int32_t kind, int32_t hits) : m_Player(player), m_Kind(kind), m_Hits(hits) {}

    template <class F> void Fields(F& f);
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;
    bool operator==(const PlagueHit& other) const
    {
        return m_Player == other.m_Player && m_Kind == other.m_Kind && m_Hits == other.m_Hits;
    }

    int32_t m_Player = -1; // the attacking player's index among the battle's players
    int32_t m_Kind = -1;   // the plague kind, 0 to 5 (PlagueType)
    int32_t m_Hits = 0;
};

// The temporary child object through which a list's records are read (into
// m_pReadInto) or written (from m_pWriteFrom).
class PlagueHitSequence : public ISerializable {
public:
    static constexpr int32_t kMaxHits = 1024;

    PlagueHitSequence(std::vector<PlagueHit>* readInto, const std::vector<PlagueHit>* writeFrom)
        : m_pReadInto(readInto), m_pWriteFrom(writeFrom)
    {
    }
    // A count outside 0 to kMaxHits or a cut record marks the stream failed.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

private:
    std::vector<PlagueHit>* m_pReadInto = nullptr;
    const std::vector<PlagueHit>* m_pWriteFrom = nullptr;
};

// One child object under the label; a null array skips the stored object.
bool ReadPlagueHitSequence(IDataStream& stream, const char* label, std::vector<PlagueHit>* hits);
bool WritePlagueHitSequence(IDataStream& stream, const char* label, const std::vector<PlagueHit>& hits);

class PlagueHitList : public ISerializable {
public:
    // One hit of the kind by the player: the pair's record counts it, a new
    // pair is appended. Neither value is checked here.
    void AddHit(int32_t player, int32_t kind);

    // Reads into a fresh list; this list changes only when the read succeeds.
    void Load(IDataStream& stream) override;
    void Save(IDataStream& stream) override;

    const std::vector<PlagueHit>& GetHits() const { return m_Hits; }
    bool IsEmpty() const { return m_Hits.empty(); }
    void Clear() { m_Hits.clear(); }
    bool operator==(const PlagueHitList& other) const { return m_Hits == other.m_Hits; }

private:
    std::vector<PlagueHit> m_Hits;
};

// True for a hit whose player is one of the battle's players and whose kind is
// a plague kind, with hits not below 0; otherwise false with a log line that
// names the caller.
bool IsPlagueHitApplicable(const PlagueHit& hit, int32_t playerCount, const char* who);

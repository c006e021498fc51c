/*
 * Holds the field lists of the records about other players, and the rules that keep reports and
 * gifts consistent. A report pairs its figures with a bit mask, and merging updates both together,
 * so a figure counts as knowledge only while its bit is set. A gift pairs an amount with a turn
 * count and runs only while both are positive. Loading neither merges nor normalizes; those are
 * separate calls.
 */
#include "game/strategy/model/PlayerRelationRecords.h"

#include "engine/core/FieldWalk.h"
#include "engine/core/IDataStream.h"

#include <algorithm>
#include <cmath>

namespace {

// A level the newer report knows: the higher of both when this one knew it too.
void MergeLevel(int32_t& mine, int32_t newer, bool knewBefore)
{
    mine = knewBefore ? std::max(mine, newer) : newer;
}

} // namespace

template <class F> void DiplomacyStats::Fields(F& f)
{
    f.Int("other", m_OtherId);
    f.Int("lastnap", m_LastNap);
    f.Int("lastnapbty", m_LastNapBty);
    f.Int("bknnap", m_BrokenNap);
    f.Int("btynap", m_BtyNap);
    f.Int("lastally", m_LastAlly);
    f.Int("lastallybty", m_LastAllyBty);
    f.Int("bknally", m_BrokenAlly);
    f.Int("btyally", m_BtyAlly);
    f.Int("deadhome", m_DeadHome);
}
DEFINE_FIELD_SAVE_LOAD(DiplomacyStats)

void PlayerReport::SetKnown(int32_t bit, bool on)
{
    // Takes a bit number, not a KnownBit mask: KNOWN_HOME is 0x8, so its number is 3. Shifting by
    // a negative count or by 32 would be undefined.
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
    // Kept from before the merge, because the mask changes below while later steps still ask what
    // was known at the start.
    const int32_t before = m_KnownMask;
    // Savings follow the newer report even when it doesn't know them: the bit is then cleared,
    // unlike the other figures, which keep older knowledge.
    m_KnownMask = (m_KnownMask & ~KNOWN_SAVINGS) | (theirs & KNOWN_SAVINGS);
    m_Savings = newer.m_Savings;

    if (theirs & KNOWN_EXACT) {
        m_ExactFigure = newer.m_ExactFigure;
        // An exact figure displaces the estimate, and a later estimate can't replace it.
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
            // A known level 5 meeting a newer 3 stays 5; if it was not known before, the stored
            // number is ignored and 3 is taken.
            MergeLevel(this->*field.member, newer.*field.member, (before & field.bit) != 0);
            m_KnownMask |= field.bit;
        }
    }
}

template <class F> void PlayerReport::Fields(F& f)
{
    f.Int("oid", m_ObserverId);
    f.Int("pid", m_PlayerId);
    f.Int("flds", m_KnownMask);
    f.Int("sav", m_Savings);
    f.Float("isc", m_ExactFigure);
    f.Float("ise", m_Estimate);
    f.Int("home", m_HomeSystemId);
    f.Int("ncol", m_Colonies);
    f.Int("mpwr", m_EngineLevel);
    f.Int("mcls", m_ShipClassLevel);
    f.Optional().Int("mmsl", m_MissileLevel);
    f.Int("nshp", m_Ships);
    f.Int("nsat", m_Satellites);
}
DEFINE_FIELD_SAVE_LOAD(PlayerReport)

template <class F> void ObservedDesign::Fields(F& f)
{
    f.Optional().Int("otnF", m_FirstTurn);
    f.Optional().Int("otnL", m_LastTurn);
    f.Int("odid", m_DesignId);
    f.Int("opid", m_OwnerId);
}
DEFINE_FIELD_SAVE_LOAD(ObservedDesign)

bool AidRecord::IsActive() const
{
    // kEndless needs no special case here, being simply a large turn count.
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
    // Clearing runs both ways, as either half may be the missing one: a share of 150 with -2 turns
    // is first cut to 100, then the turns become 0 and so does the share.
    if (m_ResearchTurns == 0)
        m_ResearchShare = 0;
    m_SavingsTurns = std::max(m_SavingsTurns, 0);
    if (m_SavingsTurns == 0)
        m_Savings = 0;
}

template <class F> void AidRecord::Fields(F& f)
{
    f.Int("aidto", m_RecipientId);
    f.Int("aidsa", m_Savings);
    f.Int("aidst", m_SavingsTurns);
    // Older files hold the research share as a fraction; "aidrai" replaces it
    // where both are present.
    float fraction = 0.0f;
    if (f.Legacy().Float("aidra", fraction) && std::isfinite(fraction)) {
        // Clamped as a double before the cast, since converting an out-of-range value to int32_t
        // is undefined; a fraction of 0.259 gives 25.
        const double percent = std::clamp(static_cast<double>(fraction) * 100.0, -2147483648.0, 2147483647.0);
        m_ResearchShare = static_cast<int32_t>(std::trunc(percent));
    }
    f.Optional().Int("aidrai", m_ResearchShare);
    f.Int("aidrt", m_ResearchTurns);
}
DEFINE_FIELD_SAVE_LOAD(AidRecord)

template <class F> void NameCounterRecord::Fields(F& f)
{
    // ServerPlayer::Fields passes its own counter through a temporary record, so this label also
    // fixes the player's saved form.
    f.Int("FNGNum", m_Counter);
}
DEFINE_FIELD_SAVE_LOAD(NameCounterRecord)

#pragma once
// The automatic resolution of an encounter that no client fights: the host
// runs it once per such encounter and sends its result with the others. The
// handle owns the resolver (AutoResolver) for one encounter and names the
// battle in the result's descriptor.
#include <cstdint>
#include <memory>

class AutoResolver;
class CombatParticipantList;
class CombatResultRecord;
class RandomSource;
class TurnEncounter;

// The process-wide source the host's automatic resolutions draw from, seeded
// from the clock once; no other machine draws from it.
RandomSource& AutoResolveRandom();

class AutoResolverHandle {
public:
    // The source, the encounter, the sides' decisions and the result to fill
    // must outlive the handle.
    AutoResolverHandle(RandomSource& random, const TurnEncounter& encounter,
                       const CombatParticipantList& decisions, CombatResultRecord& result);
    ~AutoResolverHandle();
    AutoResolverHandle(const AutoResolverHandle&) = delete;
    AutoResolverHandle& operator=(const AutoResolverHandle&) = delete;

    // Resolves the encounter into the result; the turn number stamps the
    // battle. False, filling nothing, when it has run already.
    bool Run(int32_t turn);

private:
    const TurnEncounter& m_Encounter;
    CombatResultRecord& m_Result;
    std::unique_ptr<AutoResolver> m_pResolver;
    bool m_bDone = false;
};

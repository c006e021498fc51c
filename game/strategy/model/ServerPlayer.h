#pragma once
// The player of the strategy server that every machine runs: the player's
// complete state, written into saved games and game-state transfers. It keeps
// the research-error-roll flag, files the tech tree's events in its own log and
// owns the statistics record the turn's snapshot copies.
//
// The stream is the player's labelled saved form. Loading reads into a player
// the game's loader made fresh and keeps only when the whole game was read:
// absent fields that older files lack keep their defaults, references resolve
// through the id map of the game being loaded.
#include "engine/core/ISerializable.h"
#include "game/strategy/model/PlayerStats.h"
#include "game/strategy/model/StrategyPlayer.h"

#include <cstdint>
#include <string>

class ServerPlayer : public StrategyPlayer, public ISerializable {
public:
    // Player indexes run from 0 to 13: the per-player tables have this many entries.
    static constexpr int32_t kMaxPlayers = 14;

    explicit ServerPlayer(IStrategySim* sim = nullptr);
    ~ServerPlayer() override;

    void SetResearchErrorRoll() override { m_bResearchErrorRoll = true; }
    void ClearResearchErrorRoll() override { m_bResearchErrorRoll = false; }
    // Posts the completion event unless silent and applies the tech's fixed
    // effect on the player, its cures and its follow-up grants.
    void OnResearchComplete(Tech* tech, bool silent) override;
    // The tech tree's events go into the player's log, with no location.
    void PostEvent(const char* eventLabel, const char* summary, const char* message, int32_t turn) override;
    PlayerStats* GetTurnStatistics() override { return &m_Statistics; }

    // The saved form, with the password's salted hash.
    void Save(IDataStream& stream) override;
    // The same stream with an empty password: only the host checks it, so a
    // player sent to a client never carries it.
    void SaveForClient(IDataStream& stream);
    void Load(IDataStream& stream) override { ReadSavedForm(stream); }
    // Whether the player was read whole; a damaged or cut-off player is logged
    // and fails the stream.
    bool ReadSavedForm(IDataStream& stream);

    // The statistics of the turn, copied into the history by the turn's snapshot.
    PlayerStats m_Statistics;

private:
    // The saved form's fields, walked by a writer or a reader; the writer
    // leaves the password out unless asked for it.
    template <class F> void Fields(F& f, bool withPassword = true);
    void WriteSavedForm(IDataStream& stream, bool withPassword);
    bool LoadFailed(IDataStream& stream);
    bool SetPasswordHashFromSave(IDataStream& stream, const std::string& text);
    // The saved references through the id map of the game being loaded.
    void ResolveReferences();
};

// The traffic per gate ("PrGtTrf") that the two gate techs raise a player to
// (Data/Strategy/StrategyVars.txt).
extern int32_t g_PerGateTrafficTpGate;
extern int32_t g_PerGateTrafficGatAmp;
// How many constants the research effects register; calling it keeps their
// registration in programs that link the model library.
int32_t ResearchEffectTunableCount();

/*
 * Turns a pair of species and event into one played recording. Play either queues the event or
 * hands it to TryPlay, which applies the event's repeat limit and calls PlayNow; that picks a
 * record from the loaded table and passes its sound file to the player hook. Update drains the
 * queue through the same TryPlay, at most one entry a call. All of it shares one SpeechState, so
 * nothing is heard until Init has loaded a table.
 */
#include "game/defs/SpeechEvents.h"

#include "engine/core/CsvReader.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"
#include "game/defs/SpeciesInfo.h"

#include <chrono>
#include <cstring>
#include <deque>
#include <strings.h>

namespace {

// A name's position is its event id, so the order must agree with the case numbers below; a name
// inserted in the middle shifts all later ids. One name too few would leave a null pointer for
// strcasecmp in the row reader.
const char* const kEventNames[kSpeechEventCount] = {
    "SPEECH_MOVE_FLEET",
    "SPEECH_CANCEL_ORDER",
    "SPEECH_COLONIZE",
    "SPEECH_ABANDON",
    "SPEECH_DEPLOY_GATE",
    "SPEECH_DUMPORE",
    "SPEECH_MINE",
    "SPEECH_REFINE",
    "SPEECH_SCUTTLE",
    "SPEECH_DUMPSLAVES",
    "SPEECH_REFUEL",
    "SPEECH_REPAIR",
    "SPEECH_START_RESEARCH",
    "SPEECH_CANCEL_RESEARCH",
    "SPEECH_FLEET_STRANDED",
    "SPEECH_RESUME_PLAYING",
    "SPEECH_25_VICTORIES",
    "SPEECH_DESIGN_SAVED",
    "SPEECH_RESEARCH_DONE",
    "SPEECH_RESEARCH_DONE_EARLY",
    "SPEECH_BUILD_CONFIRM",
    "SPEECH_PLANET_NO_RESOURCES",
    "SPEECH_COLONY_LOST",
    "SPEECH_COLONIES_LOST",
    "SPEECH_ENEMY_FLEET_DETECTED_SMALL",
    "SPEECH_ENEMY_FLEET_DETECTED_AVERAGE",
    "SPEECH_ENEMY_FLEET_DETECTED_BIGGER",
    "SPEECH_ENEMY_FLEET_DETECTED_REALBIG",
    "SPEECH_ENEMY_FLEET_DETECTED_UNKNOWN",
    "SPEECH_UNKNOWN_FLEET_DETECTED",
    "SPEECH_TUNNEL_FAILING",
    "SPEECH_TUNNEL_FAILED",
    "SPEECH_MINING_FULL",
    "SPEECH_REFINERY_FULL",
    "SPEECH_CANNOT_MINE_REFINE_NORESOURCES",
    "SPEECH_CANNOT_MINE_REFINE_FULL",
    "SPEECH_ORE_DUMP_COMPLETE",
    "SPEECH_REFINERY_EMPTY",
    "SPEECH_MONEY_RECEIVED",
    "SPEECH_RESEARCH_RECEIVED",
    "SPEECH_EARLY_RESEARCH",
    "SPEECH_OVERHARVEST_WARNING",
    "SPEECH_NAP_ACCEPT",
    "SPEECH_ALLIANCE_ACCEPT",
    "SPEECH_NAP_DECLINE",
    "SPEECH_ALLIANCE_DECLINE",
    "SPEECH_NAP_BREAK",
    "SPEECH_ALLIANCE_BREAK",
    "SPEECH_NAP_ACCEPT_OVERHEAR",
    "SPEECH_ALLIANCE_ACCEPT_OVERHEAR",
    "SPEECH_NAP_DECLINE_OVERHEAR",
    "SPEECH_ALLIANCE_DECLINE_OVERHEAR",
    "SPEECH_NAP_BREAK_OVERHEAR",
    "SPEECH_ALLIANCE_BREAK_OVERHEAR",
    "SPEECH_TUNNEL_SHIPSLOST",
    "SPEECH_TUNNEL_BEGIN",
    "SPEECH_TUNNEL_COMPLETE",
    "SPEECH_TAC_CNC_ATTACKED",
    "SPEECH_TAC_CNC_ATTACKED_HEAVY",
    "SPEECH_TAC_REINFORCEMENT",
    "SPEECH_TAC_MOVE",
    "SPEECH_TAC_STOP",
    "SPEECH_TAC_MY_DE_FRAGGED",
    "SPEECH_TAC_MY_CR_FRAGGED",
    "SPEECH_TAC_MY_DN_FRAGGED",
    "SPEECH_TAC_TARGET_ACQUIRE",
    "SPEECH_TAC_SCREAM",
    "SPEECH_TAC_INCOMING_UNKNOWN",
    "SPEECH_TAC_INCOMING_SHUTTLE",
    "SPEECH_TAC_INCOMING_SHUTTLE_HIT",
    "SPEECH_TAC_INCOMING_BIO",
    "SPEECH_TAC_INCOMING_BIO_HIT",
    "SPEECH_TAC_INCOMING_BIO_DUD",
    "SPEECH_TAC_INCOMING_ASTEROIDS",
    "SPEECH_TAC_CNC_FRAGGED",
    "SPEECH_TAC_ENEMY_CLOAK",
    "SPEECH_TAC_ENEMY_HITS",
    "SPEECH_TAC_PLANET_LOSE_100M",
    "SPEECH_TAC_PLANET_DEAD",
    "SPEECH_TAC_MINE_START",
    "SPEECH_TAC_MINES_SPOTTED",
    "SPEECH_TAC_NO_JUMP",
    "SPEECH_TAC_CANNOT_JUMP",
    "SPEECH_TAC_CAN_JUMP",
    "SPEECH_TAC_JUMPING",
    "SPEECH_TAC_SHIELDS_DOWN",
    "SPEECH_TAC_SHIELDS_UP",
    "SPEECH_TAC_MY_CLOAK_ON",
    "SPEECH_TAC_MY_CLOAK_OFF",
    "SPEECH_TAC_MY_BIO_LAUNCH",
    "SPEECH_TAC_MY_SHUTTLE_LAUNCH",
    "SPEECH_TAC_MY_BIO_FRAGGED",
    "SPEECH_TAC_MY_SHUTTLE_FRAGGED",
    "SPEECH_TAC_PLAYER_WINS",
    "SPEECH_TAC_DRAW",
    "SPEECH_TAC_SILQUEEN",
    "SPEECH_TAC_SPACECLOUD",
    "SPEECH_TAC_CORROSIVE",
    "SPEECH_TAC_GRAPPLED",
    "SPEECH_TAC_GRAP_FAIL",
    "SPEECH_TAC_GRAP_WARNING",
    "SPEECH_TAC_GRAP_SUCCESS",
    "SPEECH_TAC_SLAVERY_50M_GAINED",
    "SPEECH_TAC_SLAVERY_50M_LOST",
    "SPEECH_TAC_SLAVERY_GAINED",
    "SPEECH_TAC_SLAVERY_LOST",
    "SPEECH_TAC_BOARDING_PODLAUNCH",
    "SPEECH_TAC_BOARDING_PODLAUNCH_WARNING",
    "SPEECH_TAC_BOARDING_START",
    "SPEECH_TAC_BOARDING_WARNING",
    "SPEECH_TAC_BOARDING_SUCCESS",
    "SPEECH_TAC_BOARDING_SHIP_LOST",
    "SPEECH_TAC_BOARDING_FAILURE",
    "SPEECH_TAC_BOARDING_REPELLED",
    "SPEECH_TAC_ENEMY_COLONY_DESTROYED",
    "SPEECH_TAC_CLOUD_GAS",
    "SPEECH_TAC_CLOUD_KILLCREW",
};

// Events that wait in the queue instead of being dropped while another
// announcement plays.
bool IsQueuedEvent(int32_t event)
{
    switch (event) {
    case 14:
    case 15:
    case 16:
    case 18:
    case 19:
    case 38:
    case 39:
    case 40:
    case 41:
    case 54:
    case 56:
    case 57:
    case 58:
    case 67:
    case 68:
    case 70:
    case 93:
    case 94:
    case 102:
    case 103:
    case 104:
    case 105:
        return true;
    default:
        // Runs from SPEECH_PLANET_NO_RESOURCES to SPEECH_ORE_DUMP_COMPLETE; 37,
        // SPEECH_REFINERY_EMPTY, falls just outside and is not queued.
        return event >= 21 && event <= 36;
    }
}

// Seconds before the same event may play again, without the random extra. The ids index
// kEventNames: 68 and 70, the incoming shuttle and bio calls, give 60, while an id not listed
// gives 6.
double MinimumInterval(int32_t event)
{
    switch (event) {
    case 57:
        return 10.0;
    case 58:
        return 15.0;
    case 68:
    case 70:
        return 60.0;
    case 75:
        return 150.0;
    case 76:
        return 10.0;
    case 80:
        return 45.0;
    case 81:
        return 150.0;
    case 82:
        return 15.0;
    case 83:
        return 150.0;
    case 102:
    case 103:
    case 104:
    case 105:
        return 15.0;
    case 115:
    case 116:
        return 1.0;
    default:
        return 6.0;
    }
}

constexpr double kRandomExtraInterval = 2.0;

struct QueueEntry {
    int32_t m_Species;
    int32_t m_Event;
    // Seconds since the last queued announcement was taken, not since this entry was queued.
    double m_Delay;
};

// The steady clock never runs backwards, but its zero point is arbitrary: only the difference
// between two readings means anything.
double SteadySeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

struct SpeechState {
    std::unique_ptr<SpeechTable> m_pTable;
    uint32_t m_Counter = RandomSeedFromTime();
    // The repeat limits' random extra has its own generator, so that it does
    // not move the recording selector.
    uint32_t m_RandomSeed = RandomSeedFromTime() ^ 0x5EEDu;
    // Clock time from which each event may play again. The limit belongs to the event alone, so an
    // announcement by one species also holds back the same event for another.
    double m_NextAllowed[kSpeechEventCount] = {};
    std::deque<QueueEntry> m_Queue;
    double m_LastQueuedPlay = 0.0;
    bool m_bEnabled = true;
    std::function<double()> m_Clock = SteadySeconds;
    std::function<void(const std::string&)> m_Play = [](const std::string& file) {
        PlaySoundOnce(file.c_str(), kSpeechSoundCategory, 0, 1.0f);
    };
    std::function<bool()> m_IsPlaying = [] { return CountPlayingSounds(kSpeechSoundCategory) > 0; };
};

SpeechState& State()
{
    static SpeechState s_State;
    return s_State;
}

// Fills the caller's vector through a reference and keeps the bare path pointer, so both must
// outlive the reader.
class SpeechRowReader : public CsvRowHandler {
public:
    SpeechRowReader(std::vector<SpeechRecord>& records, const char* path) : m_Records(records), m_Path(path)
    {
    }
    int GetColumnCount() override { return 4; }
    bool ParseRow(char** cells, const char*, int lineNumber) override
    {
        SpeechRecord record;
        record.m_Label = cells[0];
        bool valid = SpeciesFromName(cells[1], &record.m_Species);
        record.m_Event = kSpeechEventCount;
        for (int32_t id = 0; id < kSpeechEventCount; ++id) {
            if (strcasecmp(kEventNames[id], cells[2]) == 0) {
                record.m_Event = id;
                break;
            }
        }
        record.m_Sound = cells[3];
        valid = valid && record.m_Event < kSpeechEventCount && !record.m_Sound.empty();
        if (valid) {
            m_Records.push_back(std::move(record));
            return true;
        }
        std::string line = std::string(cells[0]) + "," + cells[1] + "," + cells[2] + "," + cells[3];
        if (line.size() > 100)
            line.resize(100);
        LogWarning("SpeechTable: Error in %s line %i (%s).\n", m_Path, lineNumber, line.c_str());
        return true;
    }

private:
    std::vector<SpeechRecord>& m_Records;
    const char* m_Path;
};

} // namespace

const char* GetSpeechEventName(int32_t id)
{
    if (id < 0 || id >= kSpeechEventCount) {
        LogWarning("SpeechEvents: No name found for ID %d.\n", id);
        return "";
    }
    return kEventNames[id];
}

double GetSpeechEndDelay(int32_t species, int32_t event)
{
    // The non-player index, 4, lies inside the range and needs its own test. Event 94 below is
    // SPEECH_TAC_DRAW.
    const bool playable = species >= 0 && species < SPECIES_COUNT && species != SPECIES_NPC;
    return event == 94 && playable ? 4.0 : 1.0;
}

bool SpeechTable::Load(const char* path)
{
    m_Records.clear();
    SpeechRowReader reader(m_Records, path ? path : "");
    const bool opened = path && ParseCSVFile(path, reader);
    if (!opened)
        LogWarning("SpeechTable: Failed to load %s.\n", path ? path : "");
    // The lists hold pointers into m_Records, so they are built only after the last row is in: a
    // push_back that reallocates would leave them dangling. The reader keeps only rows whose
    // species name was recognised, which keeps the subscript in range.
    m_BySpecies.assign(SPECIES_COUNT, {});
    for (const SpeechRecord& record : m_Records)
        m_BySpecies[record.m_Species].push_back(&record);
    return opened;
}

const std::vector<const SpeechRecord*>& SpeechTable::GetSpeciesRecords(int32_t species) const
{
    static const std::vector<const SpeechRecord*> s_None;
    if (species < 0 || species >= static_cast<int32_t>(m_BySpecies.size()))
        return s_None;
    return m_BySpecies[species];
}

// Gathers the pair's records in file order, then takes one by remainder: with three records,
// selector 7 gives index 1, the second. The pointer refers into the loaded table and is valid only
// as long as that table.
const SpeechRecord* FindSpeechRecords(uint32_t selector, int32_t species, int32_t event)
{
    const SpeechTable* table = State().m_pTable.get();
    if (!table)
        return nullptr;
    const std::vector<const SpeechRecord*>& records = table->GetSpeciesRecords(species);
    std::vector<const SpeechRecord*> matches;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i]->m_Event != event)
            continue;
        matches.push_back(records[i]);
        // The limit is reported only while records of the species remain unread, so a 200th match
        // on the last record passes without a warning.
        if (static_cast<int32_t>(matches.size()) == kMaxSpeechRecords && i + 1 < records.size()) {
            LogWarning("FindSpeechRecords: maxRecords (%i)\n", kMaxSpeechRecords);
            break;
        }
    }
    if (matches.empty())
        return nullptr;
    return matches[selector % matches.size()];
}

bool SpeechEvents::Init(const std::string& language)
{
    SpeechState& state = State();
    if (state.m_pTable) {
        LogWarning("SpeechEvents: Not shut down before re-initializing.\n");
        return false;
    }
    state.m_pTable = std::make_unique<SpeechTable>();
    const std::string path = "Locale/" + language + "/SpeechEvents.csv";
    if (!state.m_pTable->Load(path.c_str())) {
        // Dropping the table lets a later Init try again; one left here would make it refuse.
        state.m_pTable.reset();
        return false;
    }
    return true;
}

void SpeechEvents::Shutdown()
{
    State().m_pTable.reset();
}

void SpeechEvents::PlayNow(int32_t species, int32_t event)
{
    SpeechState& state = State();
    if (!state.m_bEnabled)
        return;
    // Moving the counter first makes successive plays step through a pair's recordings. All events
    // share it, so other plays in between also move the choice on.
    ++state.m_Counter;
    if (const SpeechRecord* record = FindSpeechRecords(state.m_Counter, species, event))
        state.m_Play(record->m_Sound);
}

void SpeechEvents::TryPlay(int32_t species, int32_t event)
{
    if (event < 0 || event >= kSpeechEventCount)
        return;
    SpeechState& state = State();
    const double now = state.m_Clock();
    if (now < state.m_NextAllowed[event])
        return;
    // Set whether or not a recording is then found. Event 57 let through at 100 s with a random
    // factor of 0.5 is held back until 100 + 10 + 0.5 * 2 = 111 s.
    state.m_NextAllowed[event] =
        now + MinimumInterval(event) + RandomFloat(state.m_RandomSeed) * kRandomExtraInterval;
    PlayNow(species, event);
}

void SpeechEvents::Play(int32_t species, int32_t event)
{
    if (event < 0 || event >= kSpeechEventCount)
        return;
    SpeechState& state = State();
    if (IsQueuedEvent(event)) {
        // An event waits only once, whatever the species: a second request is dropped while the
        // first is still queued.
        for (const QueueEntry& entry : state.m_Queue)
            if (entry.m_Event == event)
                return;
        // An entry that finds the queue empty needs no gap; one behind others must come 3 s, or 5
        // s for SPECIES_RORU, after the previous queued one was taken. Update also waits for
        // silence, so the gap matters only after a shorter recording.
        const double delay = state.m_Queue.empty() ? 0.0 : (species == SPECIES_RORU ? 5.0 : 3.0);
        state.m_Queue.push_back({species, event, delay});
        return;
    }
    if (!state.m_IsPlaying())
        TryPlay(species, event);
}

void SpeechEvents::Update()
{
    SpeechState& state = State();
    if (state.m_Queue.empty() || state.m_IsPlaying())
        return;
    const double now = state.m_Clock();
    const QueueEntry entry = state.m_Queue.front();
    if (now - state.m_LastQueuedPlay < entry.m_Delay)
        return;
    // The entry is used up even when the repeat limit holds it back, and the gap to the next one
    // still counts from now.
    TryPlay(entry.m_Species, entry.m_Event);
    state.m_LastQueuedPlay = now;
    state.m_Queue.pop_front();
}

// While speech is off, queued entries still leave through Update, but PlayNow returns before
// choosing a recording.
void SpeechEvents::SetSpeechEnabled(bool enabled)
{
    State().m_bEnabled = enabled;
}

// An empty function brings back the steady clock. Stored times are not converted, so a clock with
// another zero point should be set before the first play.
void SpeechEvents::SetClock(std::function<double()> clock)
{
    State().m_Clock = clock ? std::move(clock) : SteadySeconds;
}

// An empty argument leaves that hook as it was, unlike SetClock, so either one can be replaced
// alone.
void SpeechEvents::SetPlayer(std::function<void(const std::string&)> play, std::function<bool()> isPlaying)
{
    SpeechState& state = State();
    if (play)
        state.m_Play = std::move(play);
    if (isPlaying)
        state.m_IsPlaying = std::move(isPlaying);
}

const SpeechTable* SpeechEvents::GetTable()
{
    return State().m_pTable.get();
}

size_t SpeechEvents::GetQueueLength()
{
    return State().m_Queue.size();
}

// Replaces the whole state: table, queue, repeat limits and hooks go, and both seeds are drawn
// anew from the time.
void SpeechEvents::Reset()
{
    State() = SpeechState();
}

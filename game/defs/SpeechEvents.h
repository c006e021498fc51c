#pragma once
// Spoken announcements in the voice of a species: order acknowledgements,
// turn reports, diplomacy replies and battle callouts. Code names an event and
// a species; the speech table lists the recordings of each pair, each event
// has a repeat limit, the important ones wait in a queue while another plays,
// and the chosen file plays once in the speech category.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int32_t kSpeechEventCount = 117;
// The speech category of the sound system.
constexpr int kSpeechSoundCategory = 5;

// "SPEECH_MOVE_FLEET" ... "SPEECH_TAC_CLOUD_KILLCREW"; "" (with a warning)
// for an id outside 0-116.
const char* GetSpeechEventName(int32_t id);
// Seconds the battle waits after announcing its end: 4 for a draw announced
// by a playable species, 1 otherwise.
double GetSpeechEndDelay(int32_t species, int32_t event);

struct SpeechRecord {
    int32_t m_Event = kSpeechEventCount;
    std::string m_Label;
    int32_t m_Species = 0;
    std::string m_Sound;
};

class SpeechTable {
public:
    // Reads the four-column table (label, species, event, sound file). Bad
    // rows are logged with their line and skipped. False when the file does
    // not open.
    bool Load(const char* path);
    const std::vector<SpeechRecord>& GetRecords() const { return m_Records; }
    // The species' records in file order (empty for an unknown species).
    const std::vector<const SpeechRecord*>& GetSpeciesRecords(int32_t species) const;

private:
    std::vector<SpeechRecord> m_Records;
    std::vector<std::vector<const SpeechRecord*>> m_BySpecies;
};

// At most this many recordings of one species and event are told apart.
constexpr int32_t kMaxSpeechRecords = 200;
// Recording number selector mod n of the species' records of the event, or
// null when there is none (or no table).
const SpeechRecord* FindSpeechRecords(uint32_t selector, int32_t species, int32_t event);

class SpeechEvents {
public:
    // Loads "Locale/<language>/SpeechEvents.csv"; false when a table is
    // already loaded or the file does not open.
    static bool Init(const std::string& language);
    static void Shutdown();
    // Plays the queue's next announcement when its time has come; once per
    // frame, first in the frame's update.
    static void Update();
    // The entry point of the game: queued events wait their turn, others play
    // at once when no announcement is playing, or are dropped.
    static void Play(int32_t species, int32_t event);

    // Plays one recording of the pair when the "speech" setting is on.
    static void PlayNow(int32_t species, int32_t event);
    // PlayNow unless the event's repeat limit holds it back.
    static void TryPlay(int32_t species, int32_t event);

    static void SetSpeechEnabled(bool enabled);
    // The application's clock in seconds (a monotonic clock until set).
    static void SetClock(std::function<double()> clock);
    // Plays a sound file in the speech category and tells whether one is
    // playing (the sound system until set; tests put their own).
    static void SetPlayer(std::function<void(const std::string&)> play, std::function<bool()> isPlaying);
    static const SpeechTable* GetTable();
    static size_t GetQueueLength();
    // Back to the state of program start (tests).
    static void Reset();
};

// SpeechEvents::Play under the name the rest of the game uses.
inline void PlaySpeechEvent(int32_t species, int32_t event)
{
    SpeechEvents::Play(species, event);
}

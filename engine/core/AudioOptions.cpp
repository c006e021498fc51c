/*
 * Keeps the sound settings and moves them to and from a text file of one key and value per line.
 * The file name has to be set first, since loading and saving both stop with a warning without it.
 * Loading overwrites only the settings whose keys it finds, and saving writes them all. The key
 * names in the two methods must therefore stay in step.
 */
#include "engine/core/AudioOptions.h"

#include "platform/system/AtomicFileWriter.h"
#include "engine/core/Log.h"
#include "engine/core/ScriptReader.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr size_t kMaxFileName = 31;

} // namespace

// A null name becomes an empty one, which counts as not set. Longer names are cut to 31
// characters, and Load and Save both use the cut form.
void AudioOptions::SetFileName(const char* name)
{
    m_FileName = name ? name : "";
    if (m_FileName.size() > kMaxFileName)
        m_FileName.resize(kMaxFileName);
}

void AudioOptions::Load()
{
    if (m_FileName.empty()) {
        LogWarning("AudioOptionsFilename not set, cannot load\n");
        return;
    }
    ScriptReader reader;
    // When the file cannot be opened, the current values stay as they are, without a warning.
    if (!reader.Open(m_FileName))
        return;
    // Each table pairs a key with the member it fills, so a new float or int setting needs a row
    // here and a line in Save.
    static const ScriptKey<AudioOptions, float> floatKeys[] = {
        {"SFXVolume", &AudioOptions::m_SFXVolume},       {"GUIVolume", &AudioOptions::m_GUIVolume},
        {"SpeechVolume", &AudioOptions::m_SpeechVolume}, {"MusicVolume", &AudioOptions::m_MusicVolume},
        {"MasterVolume", &AudioOptions::m_MasterVolume},
    };
    static const ScriptKey<AudioOptions, int> intKeys[] = {
        {"Frequency", &AudioOptions::m_Frequency},
        {"BitRate", &AudioOptions::m_BitRate},
        {"Channels", &AudioOptions::m_Channels},
    };
    ForEachScriptValue(reader, [this](const ScriptEntry& entry) {
        ApplyScriptKeys(entry, *this, floatKeys);
        ApplyScriptKeys(entry, *this, intKeys);
        // atoi gives 0 for text that is not a number, so "1" turns this on while "0" and "true"
        // both turn it off.
        if (strcasecmp(entry.m_Key, "HardwareAudio") == 0)
            m_HardwareAudio = atoi(entry.m_Value) != 0;
    });
}

bool AudioOptions::Save() const
{
    if (m_FileName.empty()) {
        LogWarning("AudioOptionsFilename not set, not saving\n");
        return false;
    }
    // Written beside the old file and renamed over it, so that a crash while
    // saving never leaves the settings cut short.
    AtomicFileWriter writer;
    if (!writer.Open(m_FileName.c_str())) {
        LogWarning("AudioOptions::Save: could not create %s\n", m_FileName.c_str());
        return false;
    }
    FILE* f = writer.GetFile();
    // Two decimals are kept, so a volume of 0.456 is loaded back as 0.46.
    fprintf(f, "MasterVolume %.2f\n", m_MasterVolume);
    fprintf(f, "SFXVolume %.2f\n", m_SFXVolume);
    fprintf(f, "GUIVolume %.2f\n", m_GUIVolume);
    fprintf(f, "SpeechVolume %.2f\n", m_SpeechVolume);
    fprintf(f, "MusicVolume %.2f\n", m_MusicVolume);
    fprintf(f, "Frequency %d\n", m_Frequency);
    fprintf(f, "BitRate %d\n", m_BitRate);
    fprintf(f, "Channels %d\n", m_Channels);
    fprintf(f, "HardwareAudio %d\n", m_HardwareAudio ? 1 : 0);
    // The old file is replaced only at this point, so success is reported only once Commit has
    // succeeded.
    if (!writer.Commit()) {
        LogWarning("AudioOptions::Save: could not write %s\n", m_FileName.c_str());
        return false;
    }
    return true;
}

// With a sound manager nothing changes; without one every setting drops to zero or off, and a
// later Save would write those zeros to the file.
void AudioOptions::ClearWithoutSound(bool haveSoundManager)
{
    if (haveSoundManager)
        return;
    m_SFXVolume = m_GUIVolume = m_SpeechVolume = m_MusicVolume = m_MasterVolume = 0.0f;
    m_Frequency = m_BitRate = m_Channels = 0;
    m_HardwareAudio = false;
}

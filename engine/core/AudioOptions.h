#pragma once
// Sound settings: category volumes (0..100), master volume (0..1) and the sound
// format choices, read from and written to a small file such as "audio.cfg".
#include <string>

class AudioOptions {
public:
    // Reads the file named by SetFileName through the file system; a file that
    // does not open changes nothing.
    void Load();
    // Writes the file in the current directory, replacing the old one whole or
    // not at all.
    bool Save() const;
    // Keeps at most 31 characters.
    void SetFileName(const char* name);
    const std::string& GetFileName() const { return m_FileName; }
    // Silences everything when the game runs without a sound manager.
    void ClearWithoutSound(bool haveSoundManager);

    std::string m_FileName;
    float m_SFXVolume = 100.0f;
    float m_GUIVolume = 100.0f;
    float m_SpeechVolume = 85.0f;
    float m_MusicVolume = 80.0f;
    float m_MasterVolume = 1.0f;
    int m_Frequency = 1; // choices, not hertz or bits
    int m_BitRate = 1;
    int m_Channels = 1;
    bool m_HardwareAudio = false;
};

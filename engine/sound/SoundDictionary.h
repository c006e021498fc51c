#pragma once
// The sound dictionary: one WaveFile per file name (the exact name, case
// included), shared by every sound buffer made from it and dropped with the
// last of them. The sound manager owns it.
#include "engine/core/ResourceDictionary.h"
#include "engine/sound/WaveFile.h"

#include <string>

struct SoundKey {
    std::string m_Name;
    bool operator<(const SoundKey& other) const { return m_Name < other.m_Name; }
    const std::string& ToString() const { return m_Name; }
};

class SoundDictionary : public ResourceDictionary<SoundKey, WaveFile> {
public:
    SoundDictionary() : ResourceDictionary("Sound Dictionary") {}
    ~SoundDictionary() override = default;
    // How many files the dictionary has read (each load reads one).
    int GetLoadCount() const { return m_LoadCount; }

protected:
    // The reader is kept even when the file did not open: it then has data size 0.
    WaveFile* CreateResource(const SoundKey& key, intptr_t) override
    {
        auto* wave = new WaveFile();
        ++m_LoadCount;
        wave->Open(key.m_Name);
        return wave;
    }
    void DestroyResource(WaveFile* wave) override
    {
        wave->Close();
        delete wave;
    }

private:
    int m_LoadCount = 0;
};

#pragma once
// The "Speaker" entity: a looping ambient sound that a battle's environment
// script places with a block such as
//   Speaker { sound "Sounds/Ambient/hum.wav"  pos "0 400 0"  minrange 50  channel 1 }
// It starts its sound once its keys have been read (placed in space for the 3D
// categories, flat for music) and stops it when destroyed. Speakers only play
// sound: they change nothing of the battle, and without a sound device their
// keys are still read and the speaker stays silent.
#include "engine/core/Math.h"
#include "engine/core/sim/Entity.h"

#include <cstdint>
#include <string>

class Sound3D;
class ScriptReader;

class Speaker : public InfoEntity {
public:
    Speaker() = default;
    // Stops the sound with release and lets go of it.
    ~Speaker() override;

    const ClassDesc& GetClassDesc() const override { return s_ClassDesc; }
    bool ReadScriptBlock(ScriptReader& reader) override { return ParseKeys(reader) == 0; }

    // Reads the block's keys up to its "}" and starts the sound. Returns the
    // reader's result: 0 at the block's end, else the status that stopped it.
    int ParseKeys(ScriptReader& reader);

    // The sound category of a channel: 1 engine (2), 2 explosion (3), 3 music
    // (6), any other the weapon category (1).
    static int CategoryOfChannel(int32_t channel);

    const Vec3& GetPosition() const { return m_Position; }
    const std::string& GetSoundName() const { return m_SoundName; }
    float GetMinRange() const { return m_MinRange; }
    float GetMaxRange() const { return m_MaxRange; }
    int32_t GetChannel() const { return m_Channel; }
    Sound3D* GetSound() const { return m_pSound; }

    static EntityBase* Create() { return new Speaker(); }
    static ClassDesc s_ClassDesc;

private:
    Vec3 m_Position;
    std::string m_SoundName;
    float m_MinRange = 1.0f;
    float m_MaxRange = 1000000000.0f;
    int32_t m_Channel = 0;
    Sound3D* m_pSound = nullptr;
};

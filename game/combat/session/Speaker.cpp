/*
 * Turns a script block into one playing sound owned by the entity. Registration under the name
 * "Speaker" ties the factory to the class, and ParseKeys then gathers the keys into members before
 * it makes the sound from them. The sound pointer is the state that ParseKeys and the destructor
 * share, and null means silent.
 */
#include "game/combat/session/Speaker.h"

#include "engine/core/ScriptReader.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundOnce.h"

#include <strings.h>

#include <cstdlib>
#include <memory>

namespace {

const EntityFactoryOf<Speaker> s_SpeakerFactory;

bool IsKey(const ScriptEntry& entry, const char* key)
{
    return strcasecmp(entry.m_Key, key) == 0;
}

} // namespace

// Must stay below s_SpeakerFactory: statics of one source file are constructed in order, so the
// factory exists before its address is handed over.
ClassDesc Speaker::s_ClassDesc("Speaker", "InfoEntity", &s_SpeakerFactory);

Speaker::~Speaker()
{
    if (m_pSound) {
        m_pSound->Stop(true);
        m_pSound->Release();
        m_pSound = nullptr;
    }
}

int Speaker::CategoryOfChannel(int32_t channel)
{
    switch (channel) {
    case 1:
        return SOUND_CATEGORY_ENGINE;
    case 2:
        return SOUND_CATEGORY_EXPLOSION;
    case 3:
        return SOUND_CATEGORY_MUSIC;
    // Also takes the default channel 0, which is what atoi yields for text that isn't a number.
    default:
        return SOUND_CATEGORY_WEAPON;
    }
}

int Speaker::ParseKeys(ScriptReader& reader)
{
    auto entry = std::make_unique<ScriptEntry>();
    int result = SCRIPT_OK;
    for (;;) {
        result = reader.ReadEntry(*entry);
        if (result != SCRIPT_OK)
            break;
        if (entry->m_Kind == SCRIPT_ENTRY_BLOCK_CLOSE)
            break;
        // A nested block is skipped whole, so its closing brace can't be mistaken for the end of
        // this one.
        if (entry->m_Kind == SCRIPT_ENTRY_BLOCK_OPEN) {
            result = reader.SkipBlock(1);
            if (result != SCRIPT_OK)
                break;
            continue;
        }
        if (entry->m_Kind != SCRIPT_ENTRY_VALUE)
            continue;
        if (IsKey(*entry, "pos"))
            ParseVec3(entry->m_Value, m_Position);
        else if (IsKey(*entry, "sound"))
            m_SoundName = entry->m_Value;
        else if (IsKey(*entry, "minrange"))
            m_MinRange = static_cast<float>(atof(entry->m_Value));
        else if (IsKey(*entry, "maxrange"))
            m_MaxRange = static_cast<float>(atof(entry->m_Value));
        else if (IsKey(*entry, "channel"))
            m_Channel = atoi(entry->m_Value);
    }

    // A speaker read again lets go of its earlier sound first.
    if (m_pSound) {
        m_pSound->Stop(true);
        m_pSound->Release();
        m_pSound = nullptr;
    }
    // No name, no device or a file that cannot be loaded: a silent speaker.
    m_pSound = CreateSound(m_SoundName.c_str(), CategoryOfChannel(m_Channel), true, 0);
    // A missing sound is no read error: the caller still gets the reader's status.
    if (!m_pSound)
        return result;
    if (m_pSound->Is3D()) {
        m_pSound->SetMinDistance(m_MinRange);
        m_pSound->SetMaxDistance(m_MaxRange);
        // Row 3 holds the translation, so a position of (0, 400, 0) puts 400 in local(3, 1);
        // UpdateWorld follows the writes to carry them into the world transform before playback.
        Mat4& local = m_pSound->GetToParentMatrix();
        local(3, 0) = m_Position.x;
        local(3, 1) = m_Position.y;
        local(3, 2) = m_Position.z;
        m_pSound->UpdateWorld();
    }
    m_pSound->Play(1.0f);
    return result;
}

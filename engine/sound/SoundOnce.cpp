/*
 * Turns a file name and category into a Sound3D by choosing buffer flags from the category,
 * loading the buffer and wrapping it; the one-shot call plays the result and drops its own
 * reference.
 */
#include "engine/sound/SoundOnce.h"

#include "engine/sound/Sound.h"
#include "engine/sound/SoundBuffer.h"
#include "engine/sound/SoundManager.h"

Sound3D* CreateSound(const char* name, int category, bool looping, uint32_t priority)
{
    // Runs before the arguments are checked, so even a refused request prunes the lists.
    PruneSounds();
    if (!name || !name[0] || category < 0 || category >= kSoundCategoryCount)
        return nullptr;
    uint32_t flags = kSoundGlobalFocus | kSoundCtrlVolume;
    if (Is3DCategory(category))
        flags |= kSoundCtrl3D;
    if (HasRandomPitch(category))
        flags |= kSoundCtrlFrequency;
    SoundBuffer* buffer = LoadSound(name, flags);
    if (!buffer)
        return nullptr;
    return new Sound3D(buffer, looping, priority, category);
}

void PlaySoundOnce(const char* name, int category, uint32_t priority, float gain)
{
    Sound3D* sound = CreateSound(name, category, false, priority);
    if (!sound)
        return;
    sound->Play(gain);
    sound->Release();
}

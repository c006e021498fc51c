/*
 * Plays keyframe animation into caller-owned buffers that share one key layout. Init must succeed
 * first, since it fixes the layout, the number of tracks and the room for outputs. Sets and
 * outputs may then be registered in either order, as each is matched by name against what the
 * other side already holds, but a set must be registered before it is bound to a track. Advance
 * moves the enabled tracks, fires the callback keys they pass and mixes their samples into the
 * outputs, so later tracks build on what earlier ones wrote.
 */
#include "engine/render/AnimController.h"

#include "engine/core/Log.h"
#include "engine/render/AnimSet.h"

#include <strings.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

// The offsets mirror SRTKey, so the two must change together: the last element starts at 32 and
// takes 12 bytes, which gives the 44-byte key.
const AnimKeyElement kSRTKeyDecl[5] = {
    {0, AnimKeyDecl::TYPE_FLOAT1, AnimKeyDecl::USAGE_TIME},
    {4, AnimKeyDecl::TYPE_FLOAT3, AnimKeyDecl::USAGE_SCALE},
    {16, AnimKeyDecl::TYPE_FLOAT4, AnimKeyDecl::USAGE_ROTATION},
    {32, AnimKeyDecl::TYPE_FLOAT3, AnimKeyDecl::USAGE_TRANSLATION},
    {-1, 0, 0},
};

int AnimKeyDecl::TypeSize(int32_t type)
{
    switch (type) {
    case TYPE_FLOAT1:
        return 4;
    case TYPE_FLOAT3:
        return 12;
    case TYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

void AnimKeyDecl::Clear()
{
    m_Elements.clear();
    m_Count = 0;
    m_KeySize = 0;
    m_TimeOffset = 0;
    m_bValid = false;
}

// Clears first, so a rejected list leaves the layout invalid with a key size of 0, and GetKeyCount
// then reports no keys.
bool AnimKeyDecl::SetDecl(const AnimKeyElement* elements)
{
    Clear();
    if (!elements)
        return false;
    int keySize = 0;
    int timeOffset = 0;
    int timeCount = 0;
    int count = 0;
    for (const AnimKeyElement* e = elements; e->m_Offset != -1; ++e, ++count) {
        if (e->m_Usage == USAGE_TIME && e->m_Type != TYPE_FLOAT1)
            return false;
        if (e->m_Usage == USAGE_ROTATION && e->m_Type != TYPE_FLOAT4)
            return false;
        // Offsets come from code, but a negative one would reach before the key.
        if (e->m_Offset < 0)
            return false;
        keySize = std::max(keySize, e->m_Offset + TypeSize(e->m_Type));
        if (keySize > kMaxKeySize) {
            LogDebug("AnimKeyDecl::SetDecl: MAX_ANIMKEY_SIZE\n");
            return false;
        }
        if (e->m_Usage == USAGE_TIME) {
            timeOffset = e->m_Offset;
            ++timeCount;
        }
    }
    if (timeCount != 1) {
        LogDebug("AnimKeyDecl::SetDecl: requires exactly one key time element\n");
        return false;
    }
    m_Elements.assign(elements, elements + count + 1);
    m_Count = count;
    m_KeySize = keySize;
    m_TimeOffset = timeOffset;
    m_bValid = true;
    return true;
}

float AnimKeyDecl::TimeOf(const uint8_t* key) const
{
    float time = 0.0f;
    memcpy(&time, key + m_TimeOffset, sizeof(time));
    return time;
}

// Each element is copied to locals before its result is written, which is what lets out and a be
// the same buffer. The time element is blended like the rest.
void AnimKeyDecl::Blend(uint8_t* out, const uint8_t* a, const uint8_t* b, float t) const
{
    for (int i = 0; i < m_Count; ++i) {
        const AnimKeyElement& e = m_Elements[size_t(i)];
        int n = TypeSize(e.m_Type) / 4;
        float va[4], vb[4], vo[4];
        memcpy(va, a + e.m_Offset, size_t(n) * 4);
        memcpy(vb, b + e.m_Offset, size_t(n) * 4);
        for (int k = 0; k < n; ++k)
            vo[k] = va[k] + (vb[k] - va[k]) * t;
        // A straight blend of two unit quaternions can come out shorter than 1, so it is scaled
        // back. Halfway between opposite ones the length is near 0, and zeros are written instead
        // of dividing by it.
        if (e.m_Usage == USAGE_ROTATION) {
            float length = std::sqrt(vo[0] * vo[0] + vo[1] * vo[1] + vo[2] * vo[2] + vo[3] * vo[3]);
            for (int k = 0; k < 4; ++k)
                vo[k] = length < FLT_EPSILON ? 0.0f : vo[k] / length;
        }
        memcpy(out + e.m_Offset, vo, size_t(n) * 4);
    }
}

// Walks forward from the hint to the pair of keys around time, so small steps test only a key or
// two. Times before the first key give the first key and times past the last give the last;
// nothing is extrapolated.
const uint8_t* AnimTrack::Sample(const AnimKeyDecl& decl, const uint8_t* hint, float time, uint8_t* out) const
{
    const size_t size = size_t(decl.GetKeySize());
    const size_t count = GetKeyCount(decl);
    if (count == 0 || time < 0.0f)
        return nullptr;
    const uint8_t* first = m_Keys.data();
    const uint8_t* last = first + (count - 1) * size;
    // A hint from another track (or none) starts the walk at the first key.
    const uint8_t* k =
        hint && hint >= first && hint <= last && size_t(hint - first) % size == 0 ? hint : first;
    if (time < decl.TimeOf(first)) {
        memcpy(out, first, size);
        return first;
    }
    for (;;) {
        // The last key has no next one to blend with, so an earlier time sends the walk back to
        // the first key.
        if (k == last) {
            if (time >= decl.TimeOf(k)) {
                memcpy(out, k, size);
                return k;
            }
            k = first;
            continue;
        }
        const uint8_t* next = k + size;
        float t0 = decl.TimeOf(k);
        float t1 = decl.TimeOf(next);
        if (t0 <= time && time < t1) {
            if (t1 - t0 < FLT_EPSILON)
                memcpy(out, k, size);
            else
                decl.Blend(out, k, next, (time - t0) / (t1 - t0));
            return k;
        }
        // Behind the hint: keys are ascending, so start again from the first.
        k = time < t0 ? first : next;
    }
}

AnimController::~AnimController() = default;

// Dropping the bindings goes together with replacing the tracks, because a track points at its
// binding. Negative counts are taken as 0.
bool AnimController::Init(const AnimKeyElement* elements, int outputCount, int trackCount)
{
    if (!m_Decl.SetDecl(elements))
        return false;
    m_Bindings.clear();
    m_Outputs.clear();
    m_OutputCapacity = size_t(std::max(outputCount, 0));
    m_Outputs.reserve(m_OutputCapacity);
    m_Tracks.assign(size_t(std::max(trackCount, 0)), Track());
    m_Time = 0.0f;
    return true;
}

// Connects one output to the track of the same name; FindTrack ignores case and takes the first
// match. The channel points into the set's track list, so a registered set must outlive its use
// here.
void AnimController::AddChannels(Binding& binding, size_t output)
{
    int index = -1;
    if (binding.m_pSet->FindTrack(m_Outputs[output].m_Name.c_str(), index))
        binding.m_Channels.push_back(Channel{&binding.m_pSet->GetTracks()[size_t(index)], output, nullptr});
}

void AnimController::RegisterAnimSet(AnimSet* set)
{
    if (!set)
        return;
    for (const auto& binding : m_Bindings)
        if (binding->m_pSet == set)
            return;
    set->ComputeDuration(this);
    auto binding = std::make_unique<Binding>();
    binding->m_pSet = set;
    for (size_t i = 0; i < m_Outputs.size(); ++i)
        AddChannels(*binding, i);
    m_Bindings.push_back(std::move(binding));
}

void AnimController::RegisterAnimOutput(const char* name, void* data, int dataSize)
{
    bool full = m_Outputs.size() >= m_OutputCapacity;
    bool small = dataSize < m_Decl.GetKeySize();
    if (full)
        LogDebug("AnimController::RegisterAnimOutput: max outputs\n");
    if (small)
        LogDebug("AnimController::RegisterAnimOutput: output size too small\n");
    if (full || small || !data)
        return;
    m_Outputs.push_back(Output{name ? name : "", static_cast<uint8_t*>(data)});
    for (const auto& binding : m_Bindings)
        AddChannels(*binding, m_Outputs.size() - 1);
}

bool AnimController::FindAnimSet(const char* name, int& outIndex) const
{
    for (size_t i = 0; name && i < m_Bindings.size(); ++i) {
        if (strcasecmp(m_Bindings[i]->m_pSet->GetName().c_str(), name) == 0) {
            outIndex = int(i);
            return true;
        }
    }
    return false;
}

AnimSet* AnimController::GetAnimSet(int index) const
{
    return index >= 0 && size_t(index) < m_Bindings.size() ? m_Bindings[size_t(index)]->m_pSet : nullptr;
}

// Relies on callback keys in ascending time. With keys at 0.5 and 1.0, position 0.6 gives index 1
// and position 1.2 gives -1.
int AnimController::FirstKeyAtOrAfter(const AnimSet& set, float position)
{
    const auto& keys = set.GetCallbackKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        if (keys[i].m_Time >= position)
            return int(i);
    return -1;
}

void AnimController::BindAnimSet(int trackIndex, AnimSet* set)
{
    if (trackIndex < 0 || size_t(trackIndex) >= m_Tracks.size())
        return;
    Binding* found = nullptr;
    for (const auto& binding : m_Bindings)
        if (set && binding->m_pSet == set)
            found = binding.get();
    if (!found) {
        LogDebug("AnimController::BindAnimSet: animset not registered\n");
        return;
    }
    Track& track = m_Tracks[size_t(trackIndex)];
    track.m_pBinding = found;
    track.m_LastFired = -1;
    track.m_NextKey = FirstKeyAtOrAfter(*set, track.m_Desc.m_Position);
}

void AnimController::SetTrackDesc(int trackIndex, const AnimTrackDesc* desc)
{
    if (!desc)
        return;
    if (trackIndex < 0 || size_t(trackIndex) >= m_Tracks.size()) {
        LogDebug("AnimController::SetTrackDesc: index out of range\n");
        return;
    }
    Track& track = m_Tracks[size_t(trackIndex)];
    // Only a changed position resets the callback cursor; a new weight or speed must not fire keys
    // again that were already passed.
    bool moved = desc->m_Position != track.m_Desc.m_Position;
    track.m_Desc = *desc;
    if (moved && track.m_pBinding) {
        track.m_LastFired = -1;
        track.m_NextKey = FirstKeyAtOrAfter(*track.m_pBinding->m_pSet, desc->m_Position);
    }
}

AnimTrackDesc AnimController::GetTrackDesc(int trackIndex) const
{
    return trackIndex >= 0 && size_t(trackIndex) < m_Tracks.size() ? m_Tracks[size_t(trackIndex)].m_Desc
                                                                   : AnimTrackDesc();
}

// Fires the keys from m_NextKey up to and including time, then leaves m_NextKey on the first one
// not reached. With keys at 0.2, 0.5 and 0.9 and m_NextKey 0, time 0.6 fires the first two and
// leaves 2.
void AnimController::FireKeys(int trackIndex, Track& track, float time, IAnimCallbackHandler& handler)
{
    if (track.m_NextKey < 0 || track.m_NextKey == track.m_LastFired)
        return;
    const auto& keys = track.m_pBinding->m_pSet->GetCallbackKeys();
    size_t k = size_t(track.m_NextKey);
    for (; k < keys.size() && keys[k].m_Time <= time; ++k) {
        if (keys[k].m_pRecord)
            handler.OnCallbackKey(trackIndex, *keys[k].m_pRecord);
        track.m_LastFired = int(k);
    }
    // Past the last key the walk stops until the track wraps.
    track.m_NextKey = k < keys.size() ? int(k) : -1;
}

void AnimController::PlayTrack(int trackIndex, Track& track, float elapsed, IAnimCallbackHandler* handler)
{
    const AnimSet& set = *track.m_pBinding->m_pSet;
    const float length = set.GetDuration();
    float position = elapsed * track.m_Desc.m_Speed + track.m_Desc.m_Position;
    // With length 2.0, position 1.8 and a step of 0.5, a looping track lands on 0.3, while one
    // that does not loop stops at 2.0. Length 0 is handled apart because fmod by 0 gives NaN.
    if (track.m_Desc.m_bLoop)
        position = length == 0.0f ? 0.0f : std::fmod(position, length);
    else
        position = std::min(position, length);
    if (handler) {
        // A smaller position is taken as a wrap: the keys left before the end fire first, then the
        // cursor returns to key 0. In the example above that covers 1.8 to 2.0 and then 0 to 0.3.
        if (position < track.m_Desc.m_Position) {
            FireKeys(trackIndex, track, length, *handler);
            track.m_LastFired = -1;
            track.m_NextKey = set.GetCallbackKeys().empty() ? -1 : 0;
        }
        FireKeys(trackIndex, track, position, *handler);
    }
    track.m_Desc.m_Position = position;
    const float weight = track.m_Desc.m_Weight;
    // Hints sit in the binding, so tracks that play the same set share them. That costs longer
    // walks at most, as Sample starts over when a hint is ahead of its time.
    for (Channel& channel : track.m_pBinding->m_Channels) {
        uint8_t* out = m_Outputs[channel.m_Output].m_pData;
        if (weight == 1.0f) {
            const uint8_t* hint = channel.m_pTrack->Sample(m_Decl, channel.m_pHint, position, out);
            if (hint)
                channel.m_pHint = hint;
            continue;
        }
        alignas(4) uint8_t sampled[AnimKeyDecl::kMaxKeySize];
        const uint8_t* hint = channel.m_pTrack->Sample(m_Decl, channel.m_pHint, position, sampled);
        if (!hint)
            continue; // a track without keys leaves its output alone
        channel.m_pHint = hint;
        // The weight mixes against what the output holds now: with 10 there, a sample of 20 and a
        // weight of 0.25 leave 12.5. Weights are not normalised across tracks.
        m_Decl.Blend(out, out, sampled, weight);
    }
}

void AnimController::Advance(float elapsed, IAnimCallbackHandler* handler)
{
    m_Time += elapsed;
    // Layer 0 is finished before layer 1 goes over it, and within a layer tracks run by index, so
    // this order decides the blended result. A track with another layer number does not play.
    for (int32_t layer = 0; layer < 2; ++layer)
        for (size_t i = 0; i < m_Tracks.size(); ++i) {
            Track& track = m_Tracks[i];
            if (track.m_Desc.m_bEnabled && track.m_pBinding && track.m_Desc.m_Layer == layer)
                PlayTrack(int(i), track, elapsed, handler);
        }
}

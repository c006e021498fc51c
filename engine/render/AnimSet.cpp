/*
 * Turns the animation data of a model file into sets of keyed tracks and shares them through a
 * global dictionary. A record asks the dictionary by key; when a set has to be created, the
 * request travels through CreateResource to Load, which reads each Animation child into separate
 * scale, rotation and translation lists and merges them into SRTKey tracks. Load_Finalize can then
 * attach callback keys, which needs a loaded set.
 */
#include "engine/render/AnimSet.h"

#include "engine/core/Log.h"
#include "engine/render/XFile.h"

#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

std::unique_ptr<AnimSetDictionary> g_pAnimSetDictionary;

// Names longer than this do not fit the reader's buffers.
constexpr size_t kMaxNameLength = 511;
// Ticks to the intermediate time, and that to seconds.
constexpr float kTickScale = 0.00625f;
// Together the two scales take tick 4800 to 30 and then to about 1 second. Source lists keep the
// intermediate time, and only merged keys are in seconds.
constexpr float kSecondsScale = 0.033333335f;
constexpr float kScaleTolerance = 0.00001f;

// A source array of floats (time first) as a track with a layout of its own.
struct SourceTrack {
    AnimKeyDecl m_Decl;
    AnimTrack m_Track;
    size_t m_Floats = 0;
    size_t m_Count = 0;
    size_t m_Cursor = 0;
    const uint8_t* m_pHint = nullptr;

    // The key size follows from the type, so a float3 source has 4 floats per key and a float4
    // source 5. Floats left over after the last whole key are dropped.
    SourceTrack(const std::vector<float>& keys, int32_t type, int32_t usage)
    {
        const AnimKeyElement elements[3] = {
            {0, AnimKeyDecl::TYPE_FLOAT1, AnimKeyDecl::USAGE_TIME}, {4, type, usage}, {-1, 0, 0}};
        m_Decl.SetDecl(elements);
        m_Floats = size_t(m_Decl.GetKeySize()) / 4;
        m_Count = keys.size() / m_Floats;
        m_Track.m_Keys.resize(m_Count * m_Floats * 4);
        if (m_Count)
            memcpy(m_Track.m_Keys.data(), keys.data(), m_Track.m_Keys.size());
    }
    bool IsPresent() const { return m_Count > 0; }
    bool HasTime() const { return m_Cursor < m_Count; }
    float CurrentTime() const { return m_Decl.TimeOf(m_Track.m_Keys.data() + m_Cursor * m_Floats * 4); }
    // The values after the time, sampled at time; false when nothing was written.
    bool SampleValues(float time, float* values)
    {
        float key[5] = {};
        const uint8_t* hint = m_Track.Sample(m_Decl, m_pHint, time, reinterpret_cast<uint8_t*>(key));
        if (!hint)
            return false;
        m_pHint = hint;
        memcpy(values, key + 1, (m_Floats - 1) * 4);
        return true;
    }
};

} // namespace

AnimSet::AnimSet(const std::string& name, size_t trackCount) : m_Name(name), m_Tracks(trackCount)
{
}

bool AnimSet::FindTrack(const char* name, int& outIndex) const
{
    for (size_t i = 0; name && i < m_Tracks.size(); ++i) {
        if (strcasecmp(m_Tracks[i].m_Name.c_str(), name) == 0) {
            outIndex = int(i);
            return true;
        }
    }
    return false;
}

void AnimSet::SetTrackName(int index, const std::string& name)
{
    if (index >= 0 && size_t(index) < m_Tracks.size())
        m_Tracks[size_t(index)].m_Name = name;
}

void AnimSet::SetTrackKeys(int index, const uint8_t* bytes, size_t length)
{
    if (index < 0 || size_t(index) >= m_Tracks.size())
        return;
    std::vector<uint8_t>& keys = m_Tracks[size_t(index)].m_Keys;
    if (bytes)
        keys.assign(bytes, bytes + length);
    else
        keys.clear();
    ComputeDuration(m_pDurationOwner);
}

// The records behind the keys are not copied, so they must outlive their use by the set. A null
// list with a count above 0 returns false.
bool AnimSet::SetCallbackKeys(const CallbackKey* keys, size_t count)
{
    if (keys)
        m_CallbackKeys.assign(keys, keys + count);
    else
        m_CallbackKeys.clear();
    return m_CallbackKeys.size() == count;
}

// The duration is the latest end of the tracks, taking the last key as the latest: tracks ending
// at 1.5 and 2.0 give 2.0. The controller is remembered so that SetTrackKeys can work it out
// again; null resets both and counts as success.
bool AnimSet::ComputeDuration(const AnimController* controller)
{
    m_Duration = 0.0f;
    m_pDurationOwner = nullptr;
    if (!controller)
        return true;
    const AnimKeyDecl& decl = controller->GetDecl();
    if (!decl.IsValid())
        return false;
    m_pDurationOwner = controller;
    for (const AnimTrack& track : m_Tracks) {
        size_t count = track.GetKeyCount(decl);
        if (count == 0)
            continue;
        float last = decl.TimeOf(track.m_Keys.data() + (count - 1) * size_t(decl.GetKeySize()));
        if (last > m_Duration)
            m_Duration = last;
    }
    return true;
}

// Reads a type, a count and then the keys, and fills out only at the end, so an unreadable object
// leaves it as it was. Type 0 is rotation, 1 scale and 2 translation.
void ReadXAnimationKey(const XObject& object, XAnimation& out)
{
    const std::vector<double>& n = object.m_Numbers;
    if (n.size() < 2)
        return;
    const int type = int(n[0]);
    if (type < 0 || type > 2) {
        LogDebug("Animation doesn't support Matrix keys, please re-export as SRT keys\n");
        return;
    }
    const size_t values = type == 0 ? 4 : 3;
    // Kept as a double so that a huge count is compared with the numbers present before it is cast
    // or reserved. Two rotation keys need 2 * (4 + 2) = 12 numbers after the first two.
    const double count = n[1];
    // Every key is its time, its value count and the values: a count the
    // numbers cannot hold, or a key of the wrong size, makes the whole key unreadable.
    if (count < 0 || count * double(values + 2) > double(n.size() - 2))
        return;
    std::vector<float> keys;
    keys.reserve(size_t(count) * (values + 1));
    size_t at = 2;
    for (size_t k = 0; k < size_t(count); ++k) {
        if (n[at + 1] != double(values))
            return;
        float time = float(n[at]) * kTickScale;
        const double* v = &n[at + 2];
        keys.push_back(time);
        if (type == 0) {
            // The source puts w first and SRTKey puts it last. Negating w alone gives the inverse
            // rotation of a unit quaternion, so 1 0 0 0 is stored as 0 0 0 -1.
            keys.push_back(float(v[1]));
            keys.push_back(float(v[2]));
            keys.push_back(float(v[3]));
            keys.push_back(-float(v[0]));
        } else {
            for (size_t i = 0; i < 3; ++i)
                keys.push_back(float(v[i]));
        }
        at += values + 2;
    }
    if (type == 0) {
        out.m_Rotation = std::move(keys);
    } else if (type == 2) {
        out.m_Translation = std::move(keys);
    } else {
        // Scaling is not played: the keys are only checked for the log, and one key of 1 1 1 at
        // time 0 takes their place.
        for (size_t k = 0; k + 3 < keys.size(); k += 4)
            if (std::fabs(keys[k + 1] - 1.0f) > kScaleTolerance ||
                std::fabs(keys[k + 2] - 1.0f) > kScaleTolerance ||
                std::fabs(keys[k + 3] - 1.0f) > kScaleTolerance)
                LogDebug("REMOVED scaling from animation\n");
        out.m_Scale = {0.0f, 1.0f, 1.0f, 1.0f};
    }
}

bool ReadXAnimation(const XObject& object, XAnimation& out)
{
    if (object.m_Name.size() > kMaxNameLength)
        return false;
    out.m_Name = object.m_Name;
    // The last name wins, and child frames are read after the references, so they take precedence.
    for (const std::string& reference : object.m_References) {
        if (reference.size() > kMaxNameLength)
            return false;
        out.m_FrameName = reference;
    }
    for (const XObject& child : object.m_Children) {
        if (child.m_Template == "AnimationKey")
            ReadXAnimationKey(child, out);
        else if (child.m_Template == "Frame" && !child.m_Name.empty()) // an inline frame names it too
            out.m_FrameName = child.m_Name;
    }
    return true;
}

// Walks the source times in order and samples all three sources at each. With rotation at 0, 10
// and 20 and translation at 0 and 20, the result has keys at 0, 10 and 20, the middle one with the
// translation halfway. A source without keys leaves the defaults of SRTKey.
bool MergeSRTKeys(AnimSet& set, int trackIndex, const std::string& frameName, const std::vector<float>& scale,
                  const std::vector<float>& rotation, const std::vector<float>& translation)
{
    SourceTrack sources[3] = {
        SourceTrack(scale, AnimKeyDecl::TYPE_FLOAT3, AnimKeyDecl::USAGE_SCALE),
        SourceTrack(rotation, AnimKeyDecl::TYPE_FLOAT4, AnimKeyDecl::USAGE_ROTATION),
        SourceTrack(translation, AnimKeyDecl::TYPE_FLOAT3, AnimKeyDecl::USAGE_TRANSLATION)};
    const size_t capacity = sources[0].m_Count + sources[1].m_Count + sources[2].m_Count;
    std::vector<SRTKey> merged;
    merged.reserve(capacity);
    float t = 0.0f;
    for (;;) {
        bool found = false;
        float next = 0.0f;
        for (const SourceTrack& source : sources) {
            if (!source.IsPresent() || !source.HasTime())
                continue;
            float time = source.CurrentTime();
            if (time >= t && (!found || time < next)) {
                next = time;
                found = true;
            }
        }
        if (!found)
            break;
        // Each round moves at least one cursor on, so the key count stays within the sum of the
        // three sources.
        if (merged.size() >= capacity)
            return false;
        SRTKey key;
        key.m_Time = next * kSecondsScale;
        if (sources[0].IsPresent())
            sources[0].SampleValues(next, key.m_Scale);
        if (sources[1].IsPresent())
            sources[1].SampleValues(next, key.m_Rotation);
        if (sources[2].IsPresent())
            sources[2].SampleValues(next, key.m_Translation);
        // A quaternion and its negative are the same rotation, but Blend goes straight from one to
        // the other. Flipping to the side of the previous key keeps it on the short way: after 0 0
        // 0 1, a key of 0 0 0 -1 has a dot product of -1 and becomes 0 0 0 1. Unflipped, the
        // halfway blend would be all zeros.
        if (!merged.empty()) {
            const float* p = merged.back().m_Rotation;
            float* r = key.m_Rotation;
            if (p[0] * r[0] + p[1] * r[1] + p[2] * r[2] + p[3] * r[3] < 0.0f)
                for (int i = 0; i < 4; ++i)
                    r[i] = -r[i];
        }
        merged.push_back(key);
        t = next;
        // Sources that share this time move on together, so equal times from different sources
        // give one key.
        for (SourceTrack& source : sources)
            if (source.IsPresent() && source.HasTime() && source.CurrentTime() <= next)
                ++source.m_Cursor;
    }
    set.SetTrackName(trackIndex, frameName);
    set.SetTrackKeys(trackIndex, reinterpret_cast<const uint8_t*>(merged.data()),
                     merged.size() * sizeof(SRTKey));
    return true;
}

bool AnimSetRecord::UniqueAnimationSet::Load(const Request& request)
{
    m_bFinalised = false;
    m_Key = request.m_Key;
    if (!request.m_pObject || !LoadFromX(*request.m_pObject))
        return false;
    m_SetName = m_pSet->GetName();
    return true;
}

// An animation that cannot be read is left out, so track indices count only those kept, and
// m_FrameNames follows the same order. m_pSet is replaced only once all tracks have merged.
bool AnimSetRecord::UniqueAnimationSet::LoadFromX(const XObject& object)
{
    if (object.m_Name.size() > kMaxNameLength)
        return false;
    std::vector<XAnimation> animations;
    animations.reserve(64);
    for (const XObject& child : object.m_Children) {
        if (child.m_Template != "Animation")
            continue;
        XAnimation animation;
        if (ReadXAnimation(child, animation))
            animations.push_back(std::move(animation));
    }
    auto set = std::make_unique<AnimSet>(object.m_Name, animations.size());
    for (size_t i = 0; i < animations.size(); ++i) {
        const XAnimation& a = animations[i];
        if (!MergeSRTKeys(*set, int(i), a.m_FrameName, a.m_Scale, a.m_Rotation, a.m_Translation))
            return false;
    }
    m_FrameNames.clear();
    for (const XAnimation& a : animations)
        m_FrameNames.push_back(a.m_FrameName);
    m_pSet = std::move(set);
    return true;
}

// The callback keys point at the elements of m_CallbackRecords, so the records are copied there
// first, and that vector must not be resized while the set uses them. With no keys nothing
// changes, the flag included.
void AnimSetRecord::UniqueAnimationSet::Load_Finalize(const CallbackKeyRecord* keys, size_t count)
{
    if (!m_pSet) {
        LogDebug("AnimSetRecord::UniqueAnimationSet::Load_Finalize: no animset\n");
        return;
    }
    if (!keys || count == 0)
        return;
    m_CallbackRecords.assign(keys, keys + count);
    std::vector<AnimSet::CallbackKey> callbackKeys;
    for (const CallbackKeyRecord& record : m_CallbackRecords)
        callbackKeys.push_back(AnimSet::CallbackKey{record.m_Time, &record});
    m_pSet->SetCallbackKeys(callbackKeys.data(), callbackKeys.size());
    m_bFinalised = true;
}

AnimSetRecord::~AnimSetRecord()
{
    Release();
}

void AnimSetRecord::Release()
{
    if (!m_pUnique)
        return;
    // The key is copied out because the resource that holds it may be gone once the dictionary
    // lets go.
    AnimSetKey key{m_pUnique->m_Key};
    m_pUnique = nullptr;
    if (g_pAnimSetDictionary)
        g_pAnimSetDictionary->Release(key);
}

bool AnimSetRecord::CreateFromX(const XObject& animationSet, const std::string& modelFileName, int n)
{
    char key[512];
    snprintf(key, sizeof(key), "%s:ANIM%i", modelFileName.c_str(), n);
    return Acquire(Request{key, &animationSet});
}

bool AnimSetRecord::Acquire(const Request& request)
{
    Release();
    if (!InitAnimSetDictionary())
        return false;
    // The address of the request travels as a plain integer, and CreateResource casts it back. The
    // request belongs to the caller, so the address must not be kept after this call.
    m_pUnique = g_pAnimSetDictionary->Acquire(AnimSetKey{request.m_Key}, reinterpret_cast<intptr_t>(&request),
                                              nullptr);
    return m_pUnique != nullptr;
}

// Unlike Acquire this does not set up a dictionary, as a new one would hold nothing to find.
bool AnimSetRecord::AcquireByName(const std::string& key)
{
    Release();
    if (!g_pAnimSetDictionary)
        return false;
    // Param 0: an unknown key creates nothing.
    m_pUnique = g_pAnimSetDictionary->Acquire(AnimSetKey{key}, 0, nullptr);
    return m_pUnique != nullptr;
}

AnimSetRecord::UniqueAnimationSet* AnimSetDictionary::CreateResource(const AnimSetKey& key, intptr_t param)
{
    const auto* request = reinterpret_cast<const AnimSetRecord::Request*>(param);
    if (!request)
        return nullptr;
    auto unique = std::make_unique<AnimSetRecord::UniqueAnimationSet>();
    if (!unique->Load(*request))
        return nullptr;
    // Ownership leaves the unique_ptr here and ends in DestroyResource; when Load fails, the
    // unique_ptr frees the object itself.
    return unique.release();
}

void AnimSetDictionary::DestroyResource(AnimSetRecord::UniqueAnimationSet* resource)
{
    delete resource;
}

// Can be called again: an existing dictionary is kept together with its sets.
bool InitAnimSetDictionary()
{
    if (!g_pAnimSetDictionary)
        g_pAnimSetDictionary = std::make_unique<AnimSetDictionary>();
    return g_pAnimSetDictionary != nullptr;
}

void ShutdownAnimSetDictionary()
{
    g_pAnimSetDictionary.reset();
}

AnimSetDictionary* GetAnimSetDictionary()
{
    return g_pAnimSetDictionary.get();
}

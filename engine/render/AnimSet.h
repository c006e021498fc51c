#pragma once
// Animation sets: one AnimationSet object of a model's .X file as key tracks
// in the SRT layout (AnimController.h), one per animated frame, plus the
// set's callback keys. Sets are shared through the Animation Set Dictionary
// under "<model file>:ANIM<n>" (n counts the file's sets from 1); each user
// holds an AnimSetRecord handle. Main thread only.
#include "engine/core/ResourceDictionary.h"
#include "engine/render/AnimController.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct XObject;

// One key of a callback keys file (Model::ParseKeyframeFile).
struct CallbackKeyRecord {
    float m_Time = 0.0f;
    std::string m_Name;
};

class AnimSet {
public:
    struct CallbackKey {
        float m_Time = 0.0f;
        const CallbackKeyRecord* m_pRecord = nullptr;
    };

    AnimSet(const std::string& name, size_t trackCount);
    virtual ~AnimSet() = default;

    // The first track of that name, ignoring case.
    bool FindTrack(const char* name, int& outIndex) const;
    void SetTrackName(int index, const std::string& name);
    // Copies the key bytes, then measures the duration again.
    void SetTrackKeys(int index, const uint8_t* bytes, size_t length);
    bool SetCallbackKeys(const CallbackKey* keys, size_t count);
    // Duration from the last key of every track, read with the controller's
    // layout; a null controller resets it to 0 and succeeds.
    bool ComputeDuration(const AnimController* controller);

    const std::string& GetName() const { return m_Name; }
    const std::vector<AnimTrack>& GetTracks() const { return m_Tracks; }
    const std::vector<CallbackKey>& GetCallbackKeys() const { return m_CallbackKeys; }
    float GetDuration() const { return m_Duration; }

private:
    std::string m_Name;
    std::vector<AnimTrack> m_Tracks;
    std::vector<CallbackKey> m_CallbackKeys;
    const AnimController* m_pDurationOwner = nullptr;
    float m_Duration = 0.0f;
};

// The keys of one .X Animation object as read, before merging.
struct XAnimation {
    std::string m_Name;
    std::string m_FrameName;
    std::vector<float> m_Rotation;    // time x y z w
    std::vector<float> m_Scale;       // time x y z
    std::vector<float> m_Translation; // time x y z
};

// Reads one Animation object; false drops it.
bool ReadXAnimation(const XObject& object, XAnimation& out);
// Reads one AnimationKey object into the animation's key arrays.
void ReadXAnimationKey(const XObject& object, XAnimation& out);
// Merges the three key arrays into SRT keys of track trackIndex of the set.
bool MergeSRTKeys(AnimSet& set, int trackIndex, const std::string& frameName, const std::vector<float>& scale,
                  const std::vector<float>& rotation, const std::vector<float>& translation);

class AnimSetRecord {
public:
    struct Request {
        std::string m_Key;
        const XObject* m_pObject = nullptr;
    };

    class UniqueAnimationSet {
    public:
        bool Load(const Request& request);
        bool LoadFromX(const XObject& object);
        // Attaches callback keys (copied) and marks the set finalised; nothing
        // for no keys.
        void Load_Finalize(const CallbackKeyRecord* keys, size_t count);

        std::string m_Key;
        std::string m_SetName;
        std::vector<std::string> m_FrameNames;
        std::unique_ptr<AnimSet> m_pSet;
        std::vector<CallbackKeyRecord> m_CallbackRecords;
        bool m_bFinalised = false;
    };

    AnimSetRecord() = default;
    virtual ~AnimSetRecord();
    AnimSetRecord(const AnimSetRecord&) = delete;
    AnimSetRecord& operator=(const AnimSetRecord&) = delete;

    bool CreateFromX(const XObject& animationSet, const std::string& modelFileName, int n);
    bool Acquire(const Request& request);
    // An entry that already exists; false and empty for an unknown key.
    bool AcquireByName(const std::string& key);
    void Release();

    UniqueAnimationSet* GetUnique() const { return m_pUnique; }
    AnimSet* GetSet() const { return m_pUnique ? m_pUnique->m_pSet.get() : nullptr; }
    // The dictionary key, empty when nothing is held.
    std::string GetKey() const { return m_pUnique ? m_pUnique->m_Key : std::string(); }

private:
    UniqueAnimationSet* m_pUnique = nullptr;
};

struct AnimSetKey {
    std::string m_Name;
    bool operator<(const AnimSetKey& other) const { return m_Name < other.m_Name; }
    std::string ToString() const { return m_Name; }
};

class AnimSetDictionary : public ResourceDictionary<AnimSetKey, AnimSetRecord::UniqueAnimationSet> {
public:
    AnimSetDictionary() : ResourceDictionary("Animation Set Dictionary") {}

protected:
    // param is the AnimSetRecord::Request, or 0 for a lookup that must not create.
    AnimSetRecord::UniqueAnimationSet* CreateResource(const AnimSetKey& key, intptr_t param) override;
    void DestroyResource(AnimSetRecord::UniqueAnimationSet* resource) override;
};

bool InitAnimSetDictionary();
void ShutdownAnimSetDictionary();
// Null before InitAnimSetDictionary.
AnimSetDictionary* GetAnimSetDictionary();

#pragma once
// Keyframe animation playback. A key layout (AnimKeyDecl) describes the bytes
// of one key; animation sets (AnimSet.h) hold one key track per animated
// frame; the controller binds sets to a few playback tracks, advances their
// positions, samples every bound set's tracks into named outputs (caller
// memory), blends them by track weight and layer, and fires callback keys.
// Main thread only. Advance allocates nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class AnimSet;
struct CallbackKeyRecord;

// One element of a key layout; a list of them ends with offset -1.
struct AnimKeyElement {
    int32_t m_Offset = -1;
    int32_t m_Type = 0;
    int32_t m_Usage = 0;
};

class AnimKeyDecl {
public:
    static constexpr int kMaxKeySize = 256; // MAX_ANIMKEY_SIZE
    enum Type { TYPE_FLOAT1 = 0, TYPE_FLOAT3 = 1, TYPE_FLOAT4 = 2 };
    enum Usage { USAGE_TIME = 0, USAGE_TRANSLATION = 1, USAGE_ROTATION = 2, USAGE_SCALE = 3 };

    // Validates and copies a list ended by offset -1: exactly one time element
    // (type float1), rotations of type float4, keys of at most 256 bytes.
    bool SetDecl(const AnimKeyElement* elements);
    void Clear();

    // Bytes of a type: 4, 12, 16, else 0.
    static int TypeSize(int32_t type);
    // out = a + (b - a) t per element; rotations are renormalised. out may be a.
    void Blend(uint8_t* out, const uint8_t* a, const uint8_t* b, float t) const;
    float TimeOf(const uint8_t* key) const;

    const std::vector<AnimKeyElement>& GetElements() const { return m_Elements; }
    int GetCount() const { return m_Count; }
    int GetKeySize() const { return m_KeySize; }
    int GetTimeOffset() const { return m_TimeOffset; }
    bool IsValid() const { return m_bValid; }

private:
    std::vector<AnimKeyElement> m_Elements; // with the end marker
    int m_Count = 0;
    int m_KeySize = 0;
    int m_TimeOffset = 0;
    bool m_bValid = false;
};

// The layout models use: time, scale x y z, rotation x y z w, translation x y z.
struct SRTKey {
    float m_Time = 0.0f;
    float m_Scale[3] = {1.0f, 1.0f, 1.0f};
    float m_Rotation[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float m_Translation[3] = {0.0f, 0.0f, 0.0f};
};
static_assert(sizeof(SRTKey) == 44);
extern const AnimKeyElement kSRTKeyDecl[5];

// The keys of one animated frame, ascending in time.
class AnimTrack {
public:
    std::string m_Name;
    std::vector<uint8_t> m_Keys;

    size_t GetKeyCount(const AnimKeyDecl& decl) const
    {
        return decl.GetKeySize() > 0 ? m_Keys.size() / size_t(decl.GetKeySize()) : 0;
    }
    // Writes the key at time into out, walking on from hint (the last key
    // sampled, or null); returns the new hint. Nothing is written, and null
    // returned, for a track without keys or a negative time.
    const uint8_t* Sample(const AnimKeyDecl& decl, const uint8_t* hint, float time, uint8_t* out) const;
};

struct AnimTrackDesc {
    int32_t m_Layer = 0;
    float m_Weight = 1.0f;
    float m_Speed = 1.0f;
    float m_Position = 0.0f;
    bool m_bEnabled = false;
    bool m_bLoop = true;
};

class IAnimCallbackHandler {
public:
    virtual ~IAnimCallbackHandler() = default;
    virtual void OnCallbackKey(int trackIndex, const CallbackKeyRecord& key) = 0;
};

class AnimController {
public:
    AnimController() = default;
    virtual ~AnimController();
    AnimController(const AnimController&) = delete;
    AnimController& operator=(const AnimController&) = delete;

    bool Init(const AnimKeyElement* elements, int outputCount, int trackCount);
    void RegisterAnimSet(AnimSet* set);
    // data must hold at least the key size and outlive the controller.
    void RegisterAnimOutput(const char* name, void* data, int dataSize);
    bool FindAnimSet(const char* name, int& outIndex) const;
    AnimSet* GetAnimSet(int index) const;
    int GetAnimSetCount() const { return int(m_Bindings.size()); }
    void BindAnimSet(int trackIndex, AnimSet* set);
    void SetTrackDesc(int trackIndex, const AnimTrackDesc* desc);
    // The track's description; the default one for a bad index.
    AnimTrackDesc GetTrackDesc(int trackIndex) const;
    void Advance(float elapsed, IAnimCallbackHandler* handler);

    const AnimKeyDecl& GetDecl() const { return m_Decl; }
    int GetOutputCount() const { return int(m_Outputs.size()); }
    int GetTrackCount() const { return int(m_Tracks.size()); }
    float GetTime() const { return m_Time; }

private:
    struct Channel {
        const AnimTrack* m_pTrack = nullptr;
        size_t m_Output = 0;
        const uint8_t* m_pHint = nullptr;
    };
    struct Binding {
        AnimSet* m_pSet = nullptr;
        std::vector<Channel> m_Channels;
    };
    struct Output {
        std::string m_Name;
        uint8_t* m_pData = nullptr;
    };
    struct Track {
        AnimTrackDesc m_Desc;
        int m_LastFired = -1; // callback key indices; -1 for none
        int m_NextKey = -1;
        Binding* m_pBinding = nullptr;
    };

    void AddChannels(Binding& binding, size_t output);
    static int FirstKeyAtOrAfter(const AnimSet& set, float position);
    void FireKeys(int trackIndex, Track& track, float time, IAnimCallbackHandler& handler);
    void PlayTrack(int trackIndex, Track& track, float elapsed, IAnimCallbackHandler* handler);

    AnimKeyDecl m_Decl;
    std::vector<std::unique_ptr<Binding>> m_Bindings;
    std::vector<Output> m_Outputs;
    size_t m_OutputCapacity = 0;
    std::vector<Track> m_Tracks;
    float m_Time = 0.0f;
};

// Key layouts, sampling, the animation controller's tracks, weights, layers
// and callback keys, and animation sets read from .X text and shared through
// their dictionary.
#include "engine/render/AnimController.h"
#include "engine/render/AnimSet.h"
#include "engine/render/XFile.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The search goes on one character after each hit, so overlapping matches count too: "aa" is found
// twice in "aaa".
int Count(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// Makes a key that moves along x and turns about z; rotation is stored as x, y, z, w, so the
// defaults give no turn. The other fields keep what SRTKey starts with.
SRTKey Key(float time, float tx, float rz = 0.0f, float rw = 1.0f)
{
    SRTKey key;
    key.m_Time = time;
    key.m_Translation[0] = tx;
    key.m_Rotation[2] = rz;
    key.m_Rotation[3] = rw;
    return key;
}

void SetKeys(AnimSet& set, int track, const std::string& name, const std::vector<SRTKey>& keys)
{
    set.SetTrackName(track, name);
    // The keys go in as raw bytes, so the memory layout of SRTKey must match the key declaration
    // used for sampling.
    set.SetTrackKeys(track, reinterpret_cast<const uint8_t*>(keys.data()), keys.size() * sizeof(SRTKey));
}

class Recorder : public IAnimCallbackHandler {
public:
    void OnCallbackKey(int trackIndex, const CallbackKeyRecord& key) override
    {
        // Names are kept in the order they fire, so a test can check order and repeats in one
        // comparison.
        m_Names.push_back(key.m_Name);
    }
    std::vector<std::string> m_Names;
};

TEST(AnimKeyDeclTest, TimeElementsAndTheSizeLimit)
{
    struct Case {
        // An element is an offset, a value type and a usage, and offset -1 ends the list. {240, 2,
        // 1} puts a 16-byte value at 240, so the key ends at 256, the largest size allowed.
        std::vector<AnimKeyElement> elements;
        bool ok;
        // Null where only the refusal is checked and not the text logged.
        const char* message;
    };
    const Case cases[] = {
        {{{0, 0, 0}, {4, 0, 0}, {-1, 0, 0}}, false, "requires exactly one key time element"},
        {{{0, 1, 1}, {-1, 0, 0}}, false, "requires exactly one key time element"},
        {{{-1, 0, 0}}, false, "requires exactly one key time element"},
        {{{0, 0, 0}, {241, 2, 1}, {-1, 0, 0}}, false, "MAX_ANIMKEY_SIZE"}, // 257 bytes
        {{{0, 0, 0}, {240, 2, 1}, {-1, 0, 0}}, true, nullptr},             // 256 bytes
        {{{0, 1, 0}, {-1, 0, 0}}, false, nullptr},                         // time must be one float
        {{{0, 0, 0}, {4, 1, 2}, {-1, 0, 0}}, false, nullptr},              // rotation must be four
    };
    for (const Case& c : cases) {
        AnimKeyDecl decl;
        bool ok = true;
        std::string log = qvtest::Logged([&] { ok = decl.SetDecl(c.elements.data()); });
        EXPECT_EQ(ok, c.ok) << c.elements.size();
        EXPECT_EQ(decl.IsValid(), c.ok);
        if (c.message) {
            EXPECT_TRUE(Contains(log, c.message)) << log;
        }
        if (c.ok) {
            // Holds for the one accepted row; another valid row of a different size would need its
            // own expected value.
            EXPECT_EQ(decl.GetKeySize(), 256);
        }
    }
    AnimKeyDecl srt;
    ASSERT_TRUE(srt.SetDecl(kSRTKeyDecl));
    // Eleven floats: one for the time, three each for scale and translation, and four for the
    // rotation.
    EXPECT_EQ(srt.GetKeySize(), 44);
    EXPECT_EQ(srt.GetCount(), 4);
    EXPECT_FALSE(srt.SetDecl(nullptr));
}

TEST(AnimTrackTest, SamplesKeysBlendsBetweenThemAndWalksFromTheHint)
{
    AnimKeyDecl decl;
    ASSERT_TRUE(decl.SetDecl(kSRTKeyDecl));
    AnimSet set("s", 1);
    // The middle key is half a turn about z, the outer two have no turn, and the first key does
    // not lie at time 0.
    SetKeys(set, 0, "f", {Key(0.5f, 0.0f), Key(1.0f, 10.0f, 1.0f, 0.0f), Key(2.0f, 20.0f)});
    const AnimTrack& track = set.GetTracks()[0];
    SRTKey out;
    struct Case {
        float time;
        float tx;
    };
    // 0.75 lies halfway between the keys at 0.5 and 1.0 and gives 5. Times outside the keys hold
    // the nearest one: 0.0 gives the first key's 0 and 9.0 the last key's 20.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{0.75f, 5.0f}, Case{1.0f, 10.0f}, Case{1.5f, 15.0f},
                          Case{2.0f, 20.0f}, Case{9.0f, 20.0f}}) {
        const uint8_t* hint = track.Sample(decl, nullptr, c.time, reinterpret_cast<uint8_t*>(&out));
        ASSERT_NE(hint, nullptr);
        EXPECT_FLOAT_EQ(out.m_Translation[0], c.tx) << c.time;
    }
    // Halfway between identity and a half turn about z: normalised.
    track.Sample(decl, nullptr, 0.75f, reinterpret_cast<uint8_t*>(&out));
    // The mean of (0, 0, 0, 1) and (0, 0, 1, 0) is (0, 0, 0.5, 0.5); divided by its length, the
    // root of 0.5, both parts become that root.
    EXPECT_FLOAT_EQ(out.m_Rotation[2], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(out.m_Rotation[3], std::sqrt(0.5f));

    // A hint past the time restarts the walk; the result is the same.
    const uint8_t* last = track.Sample(decl, nullptr, 9.0f, reinterpret_cast<uint8_t*>(&out));
    // The hint returned for 9.0 belongs to the end of the track, later than 0.75.
    track.Sample(decl, last, 0.75f, reinterpret_cast<uint8_t*>(&out));
    EXPECT_FLOAT_EQ(out.m_Translation[0], 5.0f);

    // 42 marks the buffer: a negative time and a track without keys must both return null and
    // write nothing.
    SRTKey untouched = Key(0.0f, 42.0f);
    EXPECT_EQ(track.Sample(decl, nullptr, -1.0f, reinterpret_cast<uint8_t*>(&untouched)), nullptr);
    EXPECT_EQ(AnimTrack().Sample(decl, nullptr, 1.0f, reinterpret_cast<uint8_t*>(&untouched)), nullptr);
    EXPECT_FLOAT_EQ(untouched.m_Translation[0], 42.0f);
}

// Gives each test a two-second set that moves "Arm" from 0 to 20, five callback keys, and a
// controller with room for three outputs, two of them taken.
class ControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetKeys(m_Set, 0, "Arm", {Key(0.0f, 0.0f), Key(2.0f, 20.0f)});
        m_Records = {{0.0f, "start"}, {0.25f, "a"}, {1.0f, "b"}, {1.75f, "c"}, {1.9f, "d"}};
        std::vector<AnimSet::CallbackKey> keys;
        // The callback keys point into m_Records, so that vector must not grow after this loop;
        // growing could move the records and leave the pointers dangling.
        for (const CallbackKeyRecord& record : m_Records)
            keys.push_back({record.m_Time, &record});
        ASSERT_TRUE(m_Set.SetCallbackKeys(keys.data(), keys.size()));
        ASSERT_TRUE(m_Controller.Init(kSRTKeyDecl, 3, 2));
        // The output before the set, the set before the second output: both link up.
        m_Controller.RegisterAnimOutput("ARM", &m_Out, sizeof(m_Out));
        // The track is called "Arm" and the output "ARM", so the two link only because names match
        // without regard to case.
        m_Controller.RegisterAnimSet(&m_Set);
        // No track in the set has this name, so this output should stay where it is.
        m_Controller.RegisterAnimOutput("Leg", &m_Leg, sizeof(m_Leg));
        m_Controller.BindAnimSet(0, &m_Set);
    }
    // Replaces the track's whole description, so the position starts afresh and settings not
    // passed here return to their defaults.
    void Play(float position, bool loop, float weight = 1.0f, int track = 0, int layer = 0)
    {
        AnimTrackDesc desc;
        desc.m_Position = position;
        desc.m_bLoop = loop;
        desc.m_bEnabled = true;
        desc.m_Weight = weight;
        desc.m_Layer = layer;
        m_Controller.SetTrackDesc(track, &desc);
    }

    AnimSet m_Set{"Walk", 1};
    std::vector<CallbackKeyRecord> m_Records;
    AnimController m_Controller;
    // The controller writes straight into these through the addresses registered in SetUp.
    SRTKey m_Out, m_Leg;
};

TEST_F(ControllerTest, LoopingTrackWrapsAndFiresTheKeysOnBothSides)
{
    EXPECT_FLOAT_EQ(m_Set.GetDuration(), 2.0f);
    int index = -1;
    ASSERT_TRUE(m_Controller.FindAnimSet("walk", index));
    EXPECT_EQ(m_Controller.GetAnimSet(index), &m_Set);
    Play(1.5f, true);
    Recorder recorder;
    // 1.5 + 1.0 = 2.5 wraps to 0.5. The keys after 1.5 fire first, at 1.75 and 1.9, then those
    // from the start, at 0.0 and 0.25.
    m_Controller.Advance(1.0f, &recorder);
    EXPECT_FLOAT_EQ(m_Controller.GetTrackDesc(0).m_Position, 0.5f);
    EXPECT_EQ(recorder.m_Names, (std::vector<std::string>{"c", "d", "start", "a"}));
    EXPECT_FLOAT_EQ(m_Out.m_Translation[0], 5.0f);
    EXPECT_FLOAT_EQ(m_Leg.m_Translation[0], 0.0f) << "no track drives the leg";

    // On to the end of the set: the later keys, each once.
    recorder.m_Names.clear();
    // From 0.5 this reaches 1.95 and passes the keys at 1.0, 1.75 and 1.9; the next step, to 1.96,
    // must not fire them again.
    m_Controller.Advance(1.45f, &recorder);
    m_Controller.Advance(0.01f, &recorder);
    EXPECT_EQ(recorder.m_Names, (std::vector<std::string>{"b", "c", "d"}));
    // Without a handler nothing fires and the walk does not move.
    m_Controller.Advance(0.5f, nullptr);
    m_Controller.Advance(0.0f, &recorder);
    // The step without a handler passed the start of the set, and its keys are not made up for
    // once a handler is back.
    EXPECT_EQ(recorder.m_Names.size(), 3u);
}

TEST_F(ControllerTest, NonLoopingTrackStopsAtTheEnd)
{
    Play(1.5f, false);
    Recorder recorder;
    // The first step already reaches the end at 2.0; the other two check that "c" and "d" do not
    // fire again while the track rests there.
    for (int i = 0; i < 3; ++i)
        m_Controller.Advance(1.0f, &recorder);
    EXPECT_FLOAT_EQ(m_Controller.GetTrackDesc(0).m_Position, 2.0f);
    EXPECT_FLOAT_EQ(m_Out.m_Translation[0], 20.0f);
    EXPECT_EQ(recorder.m_Names, (std::vector<std::string>{"c", "d"}));
}

TEST_F(ControllerTest, WeightsMixTowardsThePoseAndLayerOneGoesOnTop)
{
    // Track 0 at weight 0.5 holding the first key (0), from 8: 4, then 2.
    Play(0.0f, false, 0.5f);
    m_Out.m_Translation[0] = 8.0f;
    // The pose is mixed into whatever the output holds, so an advance by zero time still changes
    // it: 8 goes to 4, and a repeat takes it to 2.
    m_Controller.Advance(0.0f, nullptr);
    EXPECT_FLOAT_EQ(m_Out.m_Translation[0], 4.0f);
    m_Controller.Advance(0.0f, nullptr);
    EXPECT_FLOAT_EQ(m_Out.m_Translation[0], 2.0f);

    // Track 1 on layer 1 at full weight wins over layer 0, whatever its index.
    AnimSet other("Other", 1);
    // A single key holds its value at any time, so this set always gives 100.
    SetKeys(other, 0, "arm", {Key(0.0f, 100.0f)});
    m_Controller.RegisterAnimSet(&other);
    m_Controller.BindAnimSet(1, &other);
    Play(0.0f, true, 1.0f, 1, 1);
    // Alone, this track would put the arm at 0, so 100 shows that layer 1 was applied after layer
    // 0.
    Play(0.0f, false, 1.0f, 0, 0);
    m_Controller.Advance(0.0f, nullptr);
    EXPECT_FLOAT_EQ(m_Out.m_Translation[0], 100.0f);
}

TEST_F(ControllerTest, RefusalsLogAndChangeNothing)
{
    SRTKey spare;
    std::string log = qvtest::Logged([&] {
        // 40 bytes cannot hold the 44-byte key. Two of the three places are taken, so only the
        // size is at fault and "max outputs" must not be logged.
        m_Controller.RegisterAnimOutput("Arm", &spare, 40);
        // A null set gets the same message as the unregistered one below, hence the count of 2.
        m_Controller.BindAnimSet(0, nullptr);
        AnimSet stranger("Stranger", 0);
        m_Controller.BindAnimSet(1, &stranger);
        m_Controller.SetTrackDesc(0, nullptr);
        AnimTrackDesc desc;
        m_Controller.SetTrackDesc(7, &desc);
    });
    EXPECT_TRUE(Contains(log, "AnimController::RegisterAnimOutput: output size too small")) << log;
    EXPECT_FALSE(Contains(log, "max outputs")) << log;
    EXPECT_EQ(Count(log, "AnimController::BindAnimSet: animset not registered"), 2) << log;
    EXPECT_TRUE(Contains(log, "AnimController::SetTrackDesc: index out of range")) << log;
    EXPECT_EQ(m_Controller.GetOutputCount(), 2);

    // At capacity and too small: both messages.
    m_Controller.RegisterAnimOutput("Spare", &spare, sizeof(spare));
    // All three places are now taken, so both checks fail, and both are reported rather than just
    // the first.
    log = qvtest::Logged([&] { m_Controller.RegisterAnimOutput("Arm", &spare, 40); });
    EXPECT_TRUE(Contains(log, "max outputs")) << log;
    EXPECT_TRUE(Contains(log, "output size too small")) << log;
    EXPECT_EQ(m_Controller.GetOutputCount(), 3);
}

// An animation set of two frames: Body turns and moves, Lid only scales.
const char* const kAnimText = R"(xof 0303txt 0032
AnimTicksPerSecond { 4800; }
AnimationSet Open {
  Animation {
    { Body }
    AnimationKey { 0; 2; 0;4;1.0,0.0,0.0,0.0;;, 4800;4;0.0,0.0,0.0,1.0;;; }
    AnimationKey { 2; 3; 0;3;0.0,0.0,0.0;;, 2400;3;1.0,0.0,0.0;;, 4800;3;4.0,0.0,0.0;;; }
  }
  Animation Lid {
    { Lid }
    AnimationKey { 1; 2; 0;3;2.0,2.0,2.0;;, 4800;3;2.0,2.0,2.0;;; }
    AnimationKey { 4; 1; 0;16;1,0,0,0,0,1,0,0,0,0,1,0,0,0,0,1;;; }
  }
  Animation Broken { { Body } AnimationKey { 2; 5; 0;3;0,0,0;;; } }
}
AnimationSet Flip {
  Animation { { Body }
    AnimationKey { 0; 2; 0;4;1.0,0.0,0.0,0.0;;, 4800;4;-1.0,0.0,0.0,0.0;;; } }
}
)";

// Reads the text above before each test and checks after it that no animation set is still held.
class AnimSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // A fatal failure here makes gtest skip the test body, so the tests can index m_Objects
        // without checking its size.
        ASSERT_TRUE(ReadXFile(kAnimText, strlen(kAnimText), m_Objects, error)) << error;
    }
    void TearDown() override
    {
        // Runs after the test body's own records are destroyed, so an entry still counted here was
        // never given back. The dictionary may not exist, and it must be looked at before it is
        // shut down.
        EXPECT_EQ(GetAnimSetDictionary() ? GetAnimSetDictionary()->GetEntryCount() : 0u, 0u);
        ShutdownAnimSetDictionary();
    }
    // In file order: 0 is AnimTicksPerSecond, 1 the set "Open" and 2 the set "Flip"; the tests
    // pick sets by these numbers.
    std::vector<XObject> m_Objects;
};

TEST_F(AnimSetTest, KeysMergeIntoSecondsWithBlendsAndIdentityScale)
{
    AnimSetRecord record;
    std::string log = qvtest::Logged([&] { ASSERT_TRUE(record.CreateFromX(m_Objects[1], "M/box.x", 1)); });
    EXPECT_EQ(Count(log, "REMOVED scaling from animation"), 2) << log;
    EXPECT_EQ(Count(log, "Animation doesn't support Matrix keys, please re-export as SRT keys"), 1) << log;
    // The key joins the file's path and the index passed to CreateFromX, which is how a set is
    // found again by name.
    EXPECT_EQ(record.GetKey(), "M/box.x:ANIM1");
    AnimSet* set = record.GetSet();
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->GetName(), "Open");
    EXPECT_EQ(record.GetUnique()->m_SetName, "Open");
    ASSERT_EQ(set->GetTracks().size(), 3u) << "the broken key leaves its animation without keys";
    // "Body" is listed twice because the broken animation names it too; the names run parallel to
    // the tracks.
    EXPECT_EQ(record.GetUnique()->m_FrameNames, (std::vector<std::string>{"Body", "Lid", "Body"}));
    EXPECT_TRUE(set->GetTracks()[2].m_Keys.empty());

    const AnimTrack& body = set->GetTracks()[0];
    // Rotation has keys at 0 and 4800 and translation at 0, 2400 and 4800; merged by time they
    // make three full keys.
    ASSERT_EQ(body.m_Keys.size(), 3 * sizeof(SRTKey));
    SRTKey keys[3];
    memcpy(keys, body.m_Keys.data(), sizeof(keys));
    EXPECT_FLOAT_EQ(keys[0].m_Time, 0.0f);
    // 2400 ticks at 4800 a second.
    EXPECT_NEAR(keys[1].m_Time, 0.5f, 1e-6f);
    EXPECT_NEAR(keys[2].m_Time, 1.0f, 1e-6f);
    // The file's (w, x, y, z) = (1, 0, 0, 0) is stored as (0, 0, 0, -1); the
    // middle key is the normalised blend of its neighbours.
    EXPECT_FLOAT_EQ(keys[0].m_Rotation[3], -1.0f);
    // The neighbours are (0, 0, 0, -1) and (0, 0, 1, 0); their mean (0, 0, 0.5, -0.5) is scaled to
    // length one.
    EXPECT_FLOAT_EQ(keys[1].m_Rotation[2], std::sqrt(0.5f));
    EXPECT_FLOAT_EQ(keys[1].m_Rotation[3], -std::sqrt(0.5f));
    // The file's own key at 2400, not a blend; halfway between 0 and 4 would give 2.
    EXPECT_FLOAT_EQ(keys[1].m_Translation[0], 1.0f);
    EXPECT_FLOAT_EQ(keys[2].m_Translation[0], 4.0f);
    EXPECT_FLOAT_EQ(keys[1].m_Scale[0], 1.0f) << "a channel without keys";

    const AnimTrack& lid = set->GetTracks()[1];
    // The file's scaling and matrix keys are dropped, so one key with unit scale is left for this
    // frame.
    ASSERT_EQ(lid.m_Keys.size(), sizeof(SRTKey));
    SRTKey lidKey;
    memcpy(&lidKey, lid.m_Keys.data(), sizeof(lidKey));
    EXPECT_FLOAT_EQ(lidKey.m_Scale[0], 1.0f);
    EXPECT_FLOAT_EQ(lidKey.m_Scale[2], 1.0f);

    AnimController controller;
    ASSERT_TRUE(controller.Init(kSRTKeyDecl, 1, 1));
    controller.RegisterAnimSet(set);
    // The last key lies at 4800 ticks, which is one second.
    EXPECT_NEAR(set->GetDuration(), 1.0f, 1e-6f);
}

TEST_F(AnimSetTest, NeighbouringRotationsStayInOneHemisphere)
{
    AnimSetRecord record;
    ASSERT_TRUE(record.CreateFromX(m_Objects[2], "M/box.x", 2));
    SRTKey keys[2];
    ASSERT_EQ(record.GetSet()->GetTracks()[0].m_Keys.size(), sizeof(keys));
    memcpy(keys, record.GetSet()->GetTracks()[0].m_Keys.data(), sizeof(keys));
    // (-1, 0, 0, 0) reads as (0, 0, 0, 1) and is merged as (0, 0, 0, -1).
    EXPECT_FLOAT_EQ(keys[0].m_Rotation[3], -1.0f);
    // A quaternion and its negative are the same rotation. With opposite signs, a blend halfway
    // between these two keys would be all zeros and could not be normalised.
    EXPECT_FLOAT_EQ(keys[1].m_Rotation[3], -1.0f);
}

TEST_F(AnimSetTest, SetsAreSharedByKeyAndLiveWhileHeld)
{
    // On the heap so that this holder can be destroyed in the middle of the test while the others
    // live on.
    auto first = std::make_unique<AnimSetRecord>();
    AnimSetRecord second, byName, unknown;
    qvtest::Logged([&] {
        ASSERT_TRUE(first->CreateFromX(m_Objects[1], "M/box.x", 1));
        ASSERT_TRUE(second.CreateFromX(m_Objects[1], "M/box.x", 1));
    });
    // The second CreateFromX finds the entry under the same key and shares it.
    EXPECT_EQ(first->GetUnique(), second.GetUnique());
    EXPECT_TRUE(byName.AcquireByName("M/box.x:ANIM1"));
    EXPECT_EQ(byName.GetSet(), first->GetSet());
    // The three holders are first, second and byName.
    EXPECT_EQ(GetAnimSetDictionary()->GetRefCount(AnimSetKey{"M/box.x:ANIM1"}), 3);
    // Looking up a name never creates a set: a key that is not there leaves the record empty.
    EXPECT_FALSE(unknown.AcquireByName("M/box.x:ANIM9"));
    EXPECT_EQ(unknown.GetUnique(), nullptr);

    // One user going leaves the set intact for the others.
    first.reset();
    ASSERT_NE(second.GetSet(), nullptr);
    EXPECT_EQ(second.GetSet()->GetTracks().size(), 3u);
    second.Release();
    // This was the last holder, so the entry leaves the dictionary with it.
    byName.Release();
    EXPECT_EQ(GetAnimSetDictionary()->GetEntryCount(), 0u);

    // Callback keys: attached once, copied, in order.
    AnimSetRecord record;
    ASSERT_TRUE(record.CreateFromX(m_Objects[2], "M/box.x", 2));
    AnimSetRecord::UniqueAnimationSet& unique = *record.GetUnique();
    // An empty list does not count as finalising, so real keys can still be attached afterwards.
    unique.Load_Finalize(nullptr, 0);
    EXPECT_FALSE(unique.m_bFinalised);
    const CallbackKeyRecord keys[] = {{0.1f, "x"}, {0.2f, "y"}};
    unique.Load_Finalize(keys, 2);
    EXPECT_TRUE(unique.m_bFinalised);
    ASSERT_EQ(record.GetSet()->GetCallbackKeys().size(), 2u);
    EXPECT_EQ(record.GetSet()->GetCallbackKeys()[1].m_pRecord->m_Name, "y");
    // The set must not point into this local array, which goes away when the test ends.
    EXPECT_NE(record.GetSet()->GetCallbackKeys()[1].m_pRecord, &keys[1]) << "a copy";

    // Made directly and not through a record, so it has no set to attach the keys to.
    AnimSetRecord::UniqueAnimationSet empty;
    std::string log = qvtest::Logged([&] { empty.Load_Finalize(keys, 2); });
    EXPECT_TRUE(Contains(log, "AnimSetRecord::UniqueAnimationSet::Load_Finalize: no animset")) << log;
}

} // namespace

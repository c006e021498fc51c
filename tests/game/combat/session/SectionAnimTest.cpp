// Section animation sequences: the "anim" blocks of a section definition,
// the sequences played on a model's animation controller with speeds and
// start frames drawn from the battle's seed, the built-in sequences, and
// ships whose gate, mine and rider sections play them in battle, alike with
// and without a display.
#include "game/defs/SectionAnim.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/Random.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/render/AnimController.h"
#include "engine/render/AnimSet.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/SectionAnimSequence.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipSectionInstance.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/defs/Weapon.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;

// A reader over text in memory, standing right after the first "{".
struct SectionAnimTestReader {
    // The text must begin with the head of a block: the one ReadEntry call takes that head, so a
    // block parser given m_Reader starts on the contents. Release gives up the constructor's own
    // reference to the file, and everything after it goes through m_Reader.
    explicit SectionAnimTestReader(const std::string& text, const char* name = "Test/Anims.shipsection")
    {
        auto* file = new MemoryFile(static_cast<uint32_t>(text.size()));
        std::memcpy(file->GetData(), text.data(), text.size());
        m_Reader.OpenMemory(name, file);
        file->Release();
        ScriptEntry entry;
        m_Reader.ReadEntry(entry);
    }
    ScriptReader m_Reader;
};

// Each call starts from a fresh SectionAnim, so nothing carries over from an earlier body. The
// capture begins after the reader has been built, so the log holds the parser's own lines. The
// status is checked with EXPECT because ASSERT macros cannot be used in a function that returns a
// value.
SectionAnim ParseAnimText(const std::string& body, std::string& log)
{
    SectionAnim anim;
    SectionAnimTestReader reader("anim\n{\n" + body + "}\n");
    LogCapture capture(4);
    EXPECT_EQ(ParseSectionAnim(anim, reader.m_Reader), SCRIPT_OK);
    log = capture.Text();
    return anim;
}

TEST(SectionAnimTest, AnimBlocksReadRangesEventsAndLoops)
{
    std::string log;
    // The quotes keep "10 end" together as one value with two parts, while the lone 0.5 must fill
    // both ends of its range. The nested event comes after the outer one, so a parser that read
    // into nested blocks would end with StartIdle.
    SectionAnim anim = ParseAnimText("name Spin\nspeed_scale 0.5\nstart_frame \"10 end\"\n"
                                     "event deploymine\nnested { event StartIdle }\n",
                                     log);
    EXPECT_EQ(anim.m_Name, "Spin");
    EXPECT_EQ(anim.m_SpeedScale[0], 0.5);
    EXPECT_EQ(anim.m_SpeedScale[1], 0.5);
    EXPECT_EQ(anim.m_StartFrame[0], 10.0);
    // The largest finite double stands for "end". It is only a marker here, because the real last
    // frame depends on the length of the set that is played.
    EXPECT_EQ(anim.m_StartFrame[1], 1.7976931348623157e308);
    EXPECT_EQ(anim.m_Event, ANIMEVENT_DEPLOYMINE) << "nested blocks are skipped";
    EXPECT_FALSE(anim.m_bForever);
    // Both messages expected in the table below contain "anim", so searching for that one word
    // covers them.
    EXPECT_EQ(log.find("anim"), std::string::npos) << log;

    struct Case {
        const char* body;
        bool forever;
        int32_t event;
        const char* logged; // null: nothing
    };
    // The rows fix what happens on repeats. The last loop line wins, and a refused "loop 2" still
    // clears an earlier "forever". An unknown event name is logged and leaves the earlier event as
    // it was.
    const Case cases[] = {
        {"loop forever\n", true, ANIMEVENT_NONE, nullptr},
        {"loop forever\nloop 1\n", false, ANIMEVENT_NONE, nullptr},
        {"loop forever\nloop 2\n", false, ANIMEVENT_NONE,
         "ShipSection anim.loop=2: Only '1' and 'forever' are permitted at this time.\n"},
        {"event StartIdle\nevent Dance\n", false, ANIMEVENT_STARTIDLE, "  [Dance] unrecognized anim event\n"},
        {"event Dance\n", false, ANIMEVENT_NONE, "  [Dance] unrecognized anim event\n"},
    };
    for (const Case& c : cases) {
        anim = ParseAnimText(c.body, log);
        EXPECT_EQ(anim.m_bForever, c.forever) << c.body;
        EXPECT_EQ(anim.m_Event, c.event) << c.body;
        if (c.logged)
            EXPECT_NE(log.find(c.logged), std::string::npos) << c.body << log;
        else
            EXPECT_EQ(log.find("anim"), std::string::npos) << c.body << log;
    }
}

TEST(SectionAnimTest, RangesTakeOneOrTwoNumbersAndEventsTheirNames)
{
    struct Case {
        const char* text;
        bool frames;
        double first;
        double second;
    };
    // A range need not ascend: "end 4" keeps the last frame as its first value and 4 as its
    // second. Blank text differs from unreadable text: blank changes nothing, while "end" in a
    // plain range reads as zero for both ends.
    const Case cases[] = {
        {"0.98 1.02", false, 0.98, 1.02},
        {"\t3\n", false, 3.0, 3.0},
        {"", false, 7.0, 8.0}, // untouched
        {"  ", true, 7.0, 8.0},
        {"END", true, SectionAnim::kLastFrame, SectionAnim::kLastFrame},
        {"end 4", true, SectionAnim::kLastFrame, 4.0},
        {"end", false, 0.0, 0.0}, // only frame ranges know "end"
    };
    for (const Case& c : cases) {
        // The starting values 7 and 8 differ from each other and from zero, so an untouched range
        // can be told from one that was filled with one number or with zeros.
        double values[2] = {7.0, 8.0};
        if (c.frames)
            ParseFrameRange(c.text, values);
        else
            ParseRange(c.text, values);
        EXPECT_EQ(values[0], c.first) << "'" << c.text << "'";
        EXPECT_EQ(values[1], c.second) << "'" << c.text << "'";
    }
    // Names match without regard to case but only as a whole, so the prefix "Deploy" finds
    // nothing. Unknown and null names both give -1. The literal numbers also pin the enum's
    // values.
    EXPECT_EQ(AnimEventFromName("DEPLOYGATE"), 0);
    EXPECT_EQ(AnimEventFromName("deployweapon"), 4);
    EXPECT_EQ(AnimEventFromName("Deploy"), -1);
    EXPECT_EQ(AnimEventFromName(nullptr), -1);
}

TEST(SectionAnimTest, ASectionKeepsThreeNamedAnimsAndSkipsAFourthWithTheLine)
{
    std::string text = "shipsection\n{\n";
    // Six blocks lead to three entries. "One" takes track 0, the empty name and "one" are dropped,
    // "Two" and "Three" take tracks 1 and 2, and "Four" meets the limit. Dropped blocks must not
    // use up a track, or "Two" would not land on 1.
    for (const char* name : {"One", "", "one", "Two", "Three", "Four"})
        text += std::string("anim { name \"") + name + "\" event DeployRider }\n";
    text += "}\n";
    SectionAnimTestReader reader(text, "Species/Test/sections/DEBusy.shipsection");
    SectionDictionary::Section section;
    int status = SCRIPT_OK;
    LogCapture capture(4);
    // The section object is given no name here. The [DEBusy] in the expected log line can only
    // come from the path handed to the reader, stripped of its folders and extension.
    SectionDictionary::ParseSectionChunk(reader.m_Reader, section, status, nullptr);
    const std::string log = capture.Text();
    ASSERT_EQ(section.m_Anims.size(), 3u) << log;
    const char* const names[3] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(section.m_Anims[i].m_Name, names[i]) << "an empty or repeated name is not added";
        EXPECT_EQ(section.m_Anims[i].m_Track, i);
        EXPECT_EQ(section.m_Anims[i].m_Event, ANIMEVENT_DEPLOYRIDER);
    }
    EXPECT_NE(log.find("  [DEBusy] too many concurrent anims (max 3)!\n"), std::string::npos) << log;
    // Lookup ignores case and returns a pointer into the vector itself, so such a pointer is good
    // only until the vector is changed.
    EXPECT_EQ(FindAnimSequence(section.m_Anims, "TWO"), &section.m_Anims[1]);
    EXPECT_EQ(FindAnimSequence(section.m_Anims, "Four"), nullptr);
}

// A controller with sets of the given names and lengths (seconds), each
// moving one frame.
class SectionAnimControllerTest : public ::testing::Test {
protected:
    // The first key keeps its default time and the second stands at the given seconds, which makes
    // that the length of the set. The controller gets a raw pointer while m_Sets keeps ownership;
    // moving the unique_ptr, or growing the vector, does not move the AnimSet. m_Sets is declared
    // before m_Controller, so the controller is destroyed first.
    void AddSet(const char* name, float seconds)
    {
        auto set = std::make_unique<AnimSet>(name, 1);
        set->SetTrackName(0, "Arm");
        SRTKey keys[2];
        keys[1].m_Time = seconds;
        keys[1].m_Translation[0] = 1.0f;
        set->SetTrackKeys(0, reinterpret_cast<const uint8_t*>(keys), sizeof(keys));
        m_Controller.RegisterAnimSet(set.get());
        m_Sets.push_back(std::move(set));
    }
    void SetUp() override
    {
        // Init comes before any AddSet call, so sets are registered on a ready controller. The
        // output name "Arm" has to match the track name that AddSet gives each set.
        ASSERT_TRUE(m_Controller.Init(kSRTKeyDecl, 1, 3));
        m_Controller.RegisterAnimOutput("Arm", &m_Output, sizeof(m_Output));
    }

    std::vector<std::unique_ptr<AnimSet>> m_Sets;
    AnimController m_Controller;
    SRTKey m_Output;
};

TEST_F(SectionAnimControllerTest, PlayingDrawsTheSpeedThenTheStartFrameFromTheSeed)
{
    AddSet("Unfold", 2.0f);
    SectionAnim sequence;
    // The lower-case name also checks that a set is found without regard to case.
    sequence.m_Name = "unfold";
    sequence.m_Track = 2;
    sequence.m_SpeedScale[0] = 0.5;
    sequence.m_SpeedScale[1] = 1.5;
    sequence.m_StartFrame[0] = 6.0;
    sequence.m_StartFrame[1] = SectionAnim::kLastFrame; // 2 s: frame 60
    sequence.m_bForever = true;

    for (uint32_t start : {1u, 99u, 123456789u}) {
        // The expected seed runs through the same two draws beside the real one. They are separate
        // statements because the order counts: the first draw sets the speed, the second the start
        // frame. Swapping them would leave the final seed equal but change both values.
        uint32_t seed = start;
        uint32_t expected = start;
        const double u = RandomFloat(expected);
        const double v = RandomFloat(expected);
        ASSERT_TRUE(PlayAnimSequence(&m_Controller, seed, sequence));
        EXPECT_EQ(seed, expected) << "two draws";
        const AnimTrackDesc desc = m_Controller.GetTrackDesc(2);
        // With u = 0.5 the speed is 0.5 + 0.5 * 1.0 = 1.0. With v = 0.5 the start is frame 6 + 27
        // = 33, which is 1.1 seconds. The comparisons are exact, so the sums are done in double
        // and narrowed to float once, at the end.
        EXPECT_EQ(desc.m_Speed, static_cast<float>(0.5 + u * 1.0));
        EXPECT_EQ(desc.m_Position, static_cast<float>((6.0 + v * 54.0) * 0.033333335f));
        EXPECT_TRUE(desc.m_bEnabled);
        EXPECT_TRUE(desc.m_bLoop);
        EXPECT_EQ(desc.m_Weight, 1.0f);
        EXPECT_FALSE(m_Controller.GetTrackDesc(0).m_bEnabled) << "only the sequence's track";
    }

    uint32_t seed = 5;
    sequence.m_Name = "Fold";
    LogCapture capture(4);
    // The set is looked up before anything is drawn. A draw for a sequence that cannot play would
    // shift every later random number taken from the same seed.
    EXPECT_FALSE(PlayAnimSequence(&m_Controller, seed, sequence));
    EXPECT_FALSE(PlayAnimSequence(nullptr, seed, sequence));
    EXPECT_EQ(seed, 5u) << "nothing drawn for a missing set";
    EXPECT_NE(capture.Text().find("  [Fold] animation set not found.\n"), std::string::npos)
        << capture.Text();
}

TEST_F(SectionAnimControllerTest, BuiltInSequencesPlayOnlyWhereTheSectionDefinesNone)
{
    AddSet("MineDeploy", 1.0f);
    AddSet("Idle", 3.0f);
    AddSet("Hatch", 1.0f);
    std::vector<SectionAnim> none;

    uint32_t seed = 42;
    // With an empty list the event falls back to its built-in sequence, which plays once on track
    // 0 at normal speed from the start.
    PlayEventAnims(&m_Controller, seed, none, ANIMEVENT_DEPLOYMINE);
    AnimTrackDesc desc = m_Controller.GetTrackDesc(0);
    EXPECT_TRUE(desc.m_bEnabled) << "the model's MineDeploy set plays";
    EXPECT_EQ(desc.m_Speed, 1.0f);
    EXPECT_EQ(desc.m_Position, 0.0f);
    EXPECT_FALSE(desc.m_bLoop);

    // Idle: a random frame of the set, looping at a random speed near 1.
    uint32_t expected = 77;
    const double u = RandomFloat(expected);
    const double v = RandomFloat(expected);
    seed = 77;
    PlayEventAnims(&m_Controller, seed, none, ANIMEVENT_STARTIDLE);
    desc = m_Controller.GetTrackDesc(0);
    // The width is written as 1.02 - 0.98 because that difference in double is not exactly 0.04,
    // and the comparison is exact. The set lasts 3 seconds, or 90 frames, so v = 0.5 would start
    // at frame 45, which is 1.5 seconds.
    EXPECT_EQ(desc.m_Speed, static_cast<float>(0.98 + u * (1.02 - 0.98)));
    EXPECT_EQ(desc.m_Position, static_cast<float>(v * 90.0 * 0.033333335f));
    EXPECT_TRUE(desc.m_bLoop);

    // Riders have a built-in sequence but this model lacks its set: no
    // warning, no draw.
    seed = 9;
    std::string log;
    {
        LogCapture capture(4);
        PlayEventAnims(&m_Controller, seed, none, ANIMEVENT_DEPLOYRIDER);
        PlayEventAnims(nullptr, seed, none, ANIMEVENT_DEPLOYMINE);
        log = capture.Text();
    }
    EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    EXPECT_EQ(seed, 9u);

    // A section with its own mine sequence never plays the built-in one, even
    // when its own set is missing.
    SectionAnim hatch;
    hatch.m_Name = "Hatch";
    hatch.m_Track = 1;
    hatch.m_Event = ANIMEVENT_DEPLOYMINE;
    SectionAnim lost = hatch;
    lost.m_Name = "Lost";
    // Both sequences answer the same event on track 1. The missing set of the second must be
    // logged without stopping the first, and without bringing back the built-in sequence.
    const std::vector<SectionAnim> own = {hatch, lost};
    // Track 0 still loops the idle set from above. Starting the controller anew clears it, so the
    // final check on track 0 can show that no built-in sequence began. The sets have to be
    // registered again afterwards.
    ASSERT_TRUE(m_Controller.Init(kSRTKeyDecl, 1, 3));
    for (const auto& set : m_Sets)
        m_Controller.RegisterAnimSet(set.get());
    {
        LogCapture capture(4);
        PlayEventAnims(&m_Controller, seed, own, ANIMEVENT_DEPLOYMINE);
        log = capture.Text();
    }
    EXPECT_NE(log.find("  [Lost] animation set not found.\n"), std::string::npos) << log;
    EXPECT_TRUE(m_Controller.GetTrackDesc(1).m_bEnabled);
    EXPECT_FALSE(m_Controller.GetTrackDesc(0).m_bEnabled) << "no built-in MineDeploy";
}

TEST_F(SectionAnimControllerTest, WeaponDeploymentPlaysTheNamedSetThenTheSectionsWeaponSequences)
{
    AddSet("Recoil", 0.5f);
    AddSet("Vents", 2.0f);
    SectionAnim vents;
    vents.m_Name = "Vents";
    vents.m_Track = 1;
    vents.m_Event = ANIMEVENT_DEPLOYWEAPON;
    vents.m_bForever = true;
    uint32_t seed = 3;
    // The named set plays once on track 0 while the section's own sequence loops on track 1, so
    // each can be checked by itself. The name again matches without regard to case.
    PlayWeaponDeploy(&m_Controller, seed, {vents}, "RECOIL");
    EXPECT_TRUE(m_Controller.GetTrackDesc(0).m_bEnabled);
    EXPECT_FALSE(m_Controller.GetTrackDesc(0).m_bLoop);
    EXPECT_EQ(m_Controller.GetTrackDesc(0).m_Speed, 1.0f);
    EXPECT_TRUE(m_Controller.GetTrackDesc(1).m_bLoop);
}

// Ships in battle: the gate section's deployment, and many ships with gate,
// mine and rider sections in lockstep with and without a display.
class SectionAnimBattleTest : public ::testing::Test {
protected:
    // Loading the definitions is done once for the whole suite. The file system is shut down first
    // so that it starts on the test data whatever ran before, and the constants are loaded ahead
    // of the definitions. Success is only recorded here; SetUp checks it for each test, and a
    // fatal failure there keeps the test body from running.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            LogCapture quiet(0);
            GlobalConsts::LoadAll();
        }
        s_pDefinitions = std::make_unique<GameDefinitions>();
        LogCapture quiet(0);
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bLoaded);
        battletest::RegisterCommandsOnce();
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
};

std::unique_ptr<GameDefinitions> SectionAnimBattleTest::s_pDefinitions;
bool SectionAnimBattleTest::s_bLoaded = false;

// The mission section always comes first, followed by command and engine; the tests rely on this
// when they ask for GetSection(0). The first letter of the mission picks the matching pair:
// "CRGate" gives CRGate, CRCommand and CRFusion, while "DEMinelayer" gives DEMinelayer, DECommand
// and DEFusion.
ShipLaunchParams SectionAnimShip(int32_t player, const char* mission, bool deployed)
{
    ShipLaunchParams record;
    record.m_DesignName = "Animated";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    record.m_bDeployed = deployed;
    const bool cruiser = mission[0] == 'C';
    for (const std::string& path : {std::string(mission), std::string(cruiser ? "CRCommand" : "DECommand"),
                                    std::string(cruiser ? "CRFusion" : "DEFusion")}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = "Species/Human/sections/" + path + ".shipsection";
        record.m_Sections.push_back(entry);
    }
    return record;
}

// The position is the translation in row 3 of the node's matrix. A node that is not in the model
// gives a default Vec3 rather than a failure.
Vec3 SectionAnimNodePosition(const ShipSectionInstance& section, const char* node)
{
    const NamedFrame* frame = section.GetCurrentModel()->FindFrame(node, 1);
    if (!frame)
        return Vec3();
    const Mat4& m = frame->GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

TEST_F(SectionAnimBattleTest, AGateShipPlaysItsGateDeploymentDeployedOrUnfolding)
{
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
    ASSERT_NE(battle, nullptr);
    LogCapture capture(2);
    ShipBase* deployed = battle->SpawnShip(SectionAnimShip(0, "CRGate", true), Vec3(), Quat());
    ShipBase* folded =
        battle->SpawnShip(SectionAnimShip(0, "CRGate", false), Vec3(400.0f, 0.0f, 0.0f), Quat());
    ASSERT_NE(deployed, nullptr);
    ASSERT_NE(folded, nullptr);
    const AnimController* animation = deployed->GetSection(0)->GetAnimation();
    ASSERT_NE(animation, nullptr);
    AnimTrackDesc desc = animation->GetTrackDesc(0);
    EXPECT_TRUE(desc.m_bEnabled);
    EXPECT_FALSE(desc.m_bLoop);
    EXPECT_EQ(desc.m_Speed, 1.0f);
    // A time in seconds becomes a frame number (times 30) and then seconds again. The expected
    // value takes the same path so that its rounding agrees in an exact comparison.
    EXPECT_EQ(desc.m_Position, static_cast<float>(SHIP_GATE_DEPLOYED_ANIM_TIME * 30.0 * 0.033333335f))
        << "the deployed pose at once";
    desc = folded->GetSection(0)->GetAnimation()->GetTrackDesc(0);
    EXPECT_TRUE(desc.m_bEnabled);
    EXPECT_EQ(desc.m_Position, 0.0f);
    EXPECT_EQ(folded->GetSection(1)->GetAnimation()->GetTrackDesc(0).m_bEnabled, false)
        << "the command section is no gate";

    // The mounts of the unfolding gate move and come to the deployed pose.
    deployed->SetInvulnerable(true);
    folded->SetInvulnerable(true);
    // The IDs are taken while both ships are known to exist. Looking them up after the battle has
    // run shows that the pointers still refer to living ships before they are used again.
    const uint32_t ids[2] = {deployed->GetID(), folded->GetID()};
    const Vec3 start = SectionAnimNodePosition(*folded->GetSection(0), "Mount01");
    {
        LogCapture quiet(0);
        // 150 steps of a thirtieth of a second give the gate five seconds to unfold.
        for (int frame = 0; frame < 150; ++frame)
            battle->Update(1.0f / 30.0f, true);
    }
    ASSERT_EQ(battle->FindActor(ids[0]), deployed);
    ASSERT_EQ(battle->FindActor(ids[1]), folded);
    const Vec3 open = SectionAnimNodePosition(*folded->GetSection(0), "Mount01");
    const Vec3 shown = SectionAnimNodePosition(*deployed->GetSection(0), "Mount01");
    EXPECT_GT(std::fabs(open.x - start.x) + std::fabs(open.z - start.z), 1.0f) << "the mount moved";
    // Each mount is measured from its own ship's Hull node, so only the pose is compared and not
    // where either ship stands.
    EXPECT_NEAR(open.z - SectionAnimNodePosition(*folded->GetSection(0), "Hull").z,
                shown.z - SectionAnimNodePosition(*deployed->GetSection(0), "Hull").z, 1e-3f);
}

TEST_F(SectionAnimBattleTest, AGunWhoseWeaponNamesAnAnimPlaysItOnItsSectionWhenABurstStarts)
{
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
    ASSERT_NE(battle, nullptr);
    ShipBase* ship = nullptr;
    {
        LogCapture quiet(0);
        ship = battle->SpawnShip(SectionAnimShip(0, "DEMinelayer", false), Vec3(), Quat());
        if (ship)
            ship->SetInvulnerable(true);
        for (int frame = 0; frame < 30; ++frame) // the launchers get ready
            battle->Update(1.0f / 30.0f, true);
    }
    ASSERT_NE(ship, nullptr);
    Gun* laser = nullptr;
    // Slots can be null and guns can lack a weapon, so both are tested first. Only section 0
    // counts, because its model carries the MineDeploy set used below. There is no break, so the
    // last match is kept.
    for (Gun* gun : ship->GetTurrets()) {
        if (gun && gun->GetSectionIndex() == 0 && gun->GetWeapon() &&
            gun->GetWeapon()->m_PayloadKind != PAYLOAD_MINE)
            laser = gun;
    }
    ASSERT_NE(laser, nullptr);
    const AnimController* animation = ship->GetSection(0)->GetAnimation();
    // The track must be idle beforehand, or finding it enabled after the volley would prove
    // nothing.
    ASSERT_FALSE(animation->GetTrackDesc(0).m_bEnabled);
    // The shipped weapons name no anim: this one borrows the bay's set.
    Weapon& weapon = const_cast<Weapon&>(*laser->GetWeapon());
    // The weapon is not the test's own, so its name is put back straight after the volley. No
    // assertion stands between the change and the restore, since a failing one would return early
    // and leave the borrowed name behind.
    const std::string saved = weapon.m_Anim;
    weapon.m_Anim = "MineDeploy";
    const uint32_t before = battle->GetSeed();
    laser->StartVolley(0.0f, true);
    weapon.m_Anim = saved;
    const AnimTrackDesc desc = animation->GetTrackDesc(0);
    EXPECT_TRUE(desc.m_bEnabled);
    EXPECT_EQ(desc.m_Speed, 1.0f);
    EXPECT_EQ(desc.m_Position, 0.0f);
    EXPECT_FALSE(desc.m_bLoop);
    EXPECT_NE(battle->GetSeed(), before) << "drawn from the battle's seed";
}

// Gate, mine-laying and rider ships of two sides for 450 frames: per frame the
// battle's checksum and the world positions of every section model's frames.
// played counts the mine and rider sections that played a sequence.
std::vector<uint32_t> RunAnimatedShips(int& played)
{
    // The count starts again with each run, so the caller sees that of its latest run. If the
    // battle or a ship cannot be created the list comes back empty, which the caller's check for
    // 450 entries catches.
    played = 0;
    std::vector<uint32_t> sums;
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
    if (!battle)
        return sums;
    const char* const missions[4] = {"CRGate", "DEMinelayer", "CRCarrier", "CRBoarding"};
    std::vector<ShipBase*> ships;
    // Each mission appears twice, once per side. For i = 5 this gives CRCarrier (5 / 2 = 2) for
    // player 2 at (300, 600, 0). Only ship 0 starts deployed, so the other gate ship covers the
    // unfolding case.
    for (int i = 0; i < 8; ++i) {
        const int32_t player = i % 2 == 0 ? 0 : 2;
        ShipBase* ship =
            battle->SpawnShip(SectionAnimShip(player, missions[i / 2], i == 0),
                              Vec3(static_cast<float>(i % 2) * 300.0f, i * 120.0f, 0.0f), Quat());
        if (!ship)
            return {};
        ship->SetInvulnerable(true);
        ships.push_back(ship);
    }
    for (int frame = 0; frame < 450; ++frame) {
        // The mine and rider guns start a burst, as they would on a target:
        // their fire listener plays the sections' deploy events.
        if (frame == 60) {
            for (ShipBase* ship : ships) {
                for (Gun* gun : ship->GetTurrets()) {
                    // An empty slot or a gun without a weapon becomes -1, which is neither of the
                    // two payload kinds sought.
                    const int32_t kind = gun && gun->GetWeapon() ? gun->GetWeapon()->m_PayloadKind : -1;
                    if (kind == PAYLOAD_MINE || kind == PAYLOAD_RIDER)
                        gun->StartVolley(0.0f, true);
                }
            }
        }
        battle->Update(1.0f / 30.0f, true);
        uint32_t sum = battle->SyncLogState();
        for (ShipBase* ship : ships) {
            for (const ShipSectionInstance& section : ship->GetSections()) {
                const Model* model = section.GetCurrentModel();
                if (!model)
                    continue;
                // Multiplying by 31 before each addition makes the order of the values count: from
                // 1, adding 2 then 3 gives 1026, while 3 then 2 gives 1056. The raw bits are
                // added, so even a difference in the last bit of a float shows. Unsigned overflow
                // simply wraps.
                for (const auto& node : model->GetFrames())
                    for (float value : node->GetToRootMatrix().m)
                        sum = sum * 31u + std::bit_cast<uint32_t>(value);
            }
        }
        sums.push_back(sum);
    }
    // The count starts at 2 to pass over the two gate ships, whose sequence begins when they are
    // spawned and not with a volley. It reads track 0 of the mission section after the last frame.
    for (size_t i = 2; i < ships.size(); ++i) {
        const AnimController* animation = ships[i]->GetSection(0)->GetAnimation();
        played += animation && animation->GetTrackDesc(0).m_bEnabled ? 1 : 0;
    }
    return sums;
}

TEST_F(SectionAnimBattleTest, AnimatedShipsGiveTheSameFramesAndChecksumsWithADisplayAndHeadless)
{
    const RenderSettings saved = GetRenderSettings();
    RenderSettings headless = saved;
    // Object detail is set in two places, the render settings and ModelPair, and both must change
    // together here and in the display run below.
    headless.m_ObjectDetail = 0;
    SetRenderSettings(headless);
    ModelPair::SetObjectDetail(false);
    std::vector<uint32_t> withoutDisplay;
    std::vector<uint32_t> again;
    int played = 0;
    {
        LogCapture quiet(0);
        // Two runs under equal conditions come first. Unless these agree, a difference between the
        // display and headless runs would say nothing about the display.
        withoutDisplay = RunAnimatedShips(played);
        again = RunAnimatedShips(played);
    }
    EXPECT_EQ(again, withoutDisplay) << "two battles of one seed";

    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("anim frames", 64, 64);
    ASSERT_NE(window, nullptr);
    // The device has to exist before the effect library, which is built on it, and both before the
    // ships load their models with full detail.
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(InitEffectLibrary(device));
    RenderSettings display = saved;
    display.m_ObjectDetail = 2;
    SetRenderSettings(display);
    ModelPair::SetObjectDetail(true);
    std::vector<uint32_t> withDisplay;
    {
        LogCapture quiet(0);
        withDisplay = RunAnimatedShips(played);
    }
    // Detail and settings go back to their earlier state for later tests. The effect library is
    // shut down before the device it was created with is released.
    ModelPair::SetObjectDetail(false);
    SetRenderSettings(saved);
    ShutdownEffectLibrary();
    SafeRelease(device);

    // The number is that of the display run, the last to set it: eight ships less the two gates.
    EXPECT_EQ(played, 6) << "every mine layer and rider carrier played its deploy sequence";
    ASSERT_EQ(withoutDisplay.size(), 450u);
    ASSERT_EQ(withDisplay.size(), 450u);
    // The size checks above make the indexing valid and rule out two empty lists comparing equal.
    // Going frame by frame stops at the first difference, which names the moment the two battles
    // part.
    for (size_t frame = 0; frame < withDisplay.size(); ++frame)
        ASSERT_EQ(withDisplay[frame], withoutDisplay[frame]) << "frame " << frame;
}

} // namespace

// Ships built from launch records and from a script's creation keys: their
// sections, guns, banks, options and force limits, sections meeting at their
// sockets, section health and loss, orders and stances, carriers' runways,
// and many ships of every species in lockstep on two processes.
#include "game/combat/entities/Ship.h"
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/MathOps.h"
#include "engine/core/ScriptReader.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/EffectLibrary.h"
#include "engine/render/Model.h"
#include "engine/render/RenderSettings.h"
#include "game/combat/entities/AsteroidField.h"
#include "game/combat/entities/Gun.h"
#include "game/combat/entities/Moon.h"
#include "game/combat/entities/NodePoint.h"
#include "game/combat/entities/ShipConstants.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SectionDictionary.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "HiddenWindow.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using battletest::LogCapture;
using battletest::MakeLaunch;
using battletest::ReadSums;
using battletest::WriteSums;

// One battle step is a thirtieth of a second, so 30 updates make one second of battle and 300 make
// ten.
constexpr float kShipFrame = 1.0f / 30.0f;
// The three paths fill the mission, command and engine places of a ship in that order, which are
// section indices 0, 1 and 2 throughout these tests.
const char* const kScout = "Species/Human/sections/DEScout.shipsection";
const char* const kCommand = "Species/Human/sections/DECommand.shipsection";
const char* const kEngine = "Species/Human/sections/DEFusion.shipsection";

// Builds the base record that most tests start from and then alter. The order of the loop matters:
// the tests address the mission section as 0, the command section as 1 and the engine as 2. The
// player index counts from 0 here, while a script's player key counts from 1.
ShipLaunchParams HumanDestroyer(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path : {kScout, kCommand, kEngine}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

// Reads the translation from the fourth row of the frame's root matrix, so two frames can be
// compared in one space even when they belong to different models.
Vec3 WorldPosition(const Frame& frame)
{
    const Mat4& m = frame.GetToRootMatrix();
    return Vec3(m(3, 0), m(3, 1), m(3, 2));
}

float Distance(const Vec3& a, const Vec3& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// The game definitions are loaded once and shared by the whole suite, while each test gets a fresh
// battle in SetUp and drops it in TearDown. A test that needs another battle, or none, resets
// m_pBattle itself.
class ShipTest : public ::testing::Test {
protected:
    // The file system has to point at the data directory before anything is loaded from it. The
    // result of the last load is kept in s_bLoaded, so a failure shows up in the SetUp of each
    // test.
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        {
            // The inner braces end this capture before the second one below starts, so the two
            // never overlap.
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
        m_pBattle = GameCombatSim::Create(MakeLaunch(), 0);
        ASSERT_NE(m_pBattle, nullptr);
    }
    // The battle goes after each test and therefore before TearDownTestSuite releases the
    // definitions it was built with.
    void TearDown() override { m_pBattle.reset(); }

    // The cast is unchecked: it is right only for records that spawn a Ship. A null result stays
    // null through the cast, so callers can still test for it.
    Ship* Make(const ShipLaunchParams& record, const Vec3& at = Vec3())
    {
        return static_cast<Ship*>(m_pBattle->SpawnShip(record, at, Quat()));
    }

    // A ship of the class read from a scripted block.
    template <class T> T* FromKeys(const std::string& block, bool spawn = true)
    {
        // The entity is made without spawning because its keys must be read first; Spawn then
        // works on a ship that already has its sections, options and position.
        auto* ship = static_cast<T*>(m_pBattle->CreateEntity(&T::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
        // The buffer is exactly as long as the text and gets no terminating zero.
        auto* file = new MemoryFile(static_cast<uint32_t>(block.size()));
        std::memcpy(file->GetData(), block.data(), block.size());
        ScriptReader reader;
        reader.OpenMemory("ship block", file);
        file->Release();
        ScriptEntry entry;
        // ParseKeys expects to start inside the block. Without this read it would meet the opening
        // line, such as "ship {", as if it were a key.
        reader.ReadEntry(entry); // the block's opening line
        EXPECT_EQ(ship->ParseKeys(reader), SCRIPT_OK);
        // A caller that passes false sees the state exactly as the keys left it and has to call
        // Spawn itself.
        if (spawn)
            ship->Spawn();
        return ship;
    }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    std::unique_ptr<GameCombatSim> m_pBattle;
};

std::unique_ptr<GameDefinitions> ShipTest::s_pDefinitions;
bool ShipTest::s_bLoaded = false;

// Builds one destroyer by both routes and compares the results member by member. The script names
// the same three sections, the same option and the same position as the record, so a difference
// can only come from the way the ship was built.
TEST_F(ShipTest, ALaunchRecordAndScriptKeysBuildTheSameShipWhoseSectionsMeetAtTheirSockets)
{
    ShipLaunchParams record = HumanDestroyer(0);
    // The record carries the technology as a bit mask on each section, while the script names it
    // once for the ship with its option key. The mask is therefore added to all three entries to
    // make the two ships equal.
    const CombatTechMask armour = CombatTechVars::FindByName("IND_PlyAlloy");
    for (ShipSectionEntry& entry : record.m_Sections)
        entry.m_CombatTechMask |= armour;
    Ship* launched = Make(record, Vec3(100.0f, 50.0f, 0.0f));
    ASSERT_NE(launched, nullptr);
    // The script's player 1 is the record's player 0, which is why both ships must answer 0 in the
    // loop below.
    Ship* scripted = FromKeys<Ship>(std::string("ship {\n player 1\n species Human\n section_mission ") +
                                    kScout + "\n section_command " + kCommand + "\n section_engine " +
                                    kEngine + "\n option IND_PlyAlloy\n pos \"100 50 0\"\n}\n");
    ASSERT_NE(scripted, nullptr);

    for (Ship* ship : {launched, scripted}) {
        ASSERT_EQ(ship->GetSectionCount(), 3);
        EXPECT_EQ(ship->GetShipClass(), ShipBase::kClassDestroyer);
        EXPECT_EQ(ship->GetPlayerIndex(), 0);
        EXPECT_TRUE(ship->IsSpawned());
        EXPECT_GT(ship->GetTurrets().size(), 0u);
        // The command section's aft socket sits on the mission section's
        // fore socket, the engine's fore socket on the mission's aft socket.
        for (const SectionJoint& joint : ShipBase::kDefaultJoints) {
            // The current model is used because it is the one on show. Both named frames are then
            // compared by their root positions, which agree only if the child section was moved to
            // fit its parent.
            const Model* child = ship->GetSection(joint.m_Child)->GetCurrentModel();
            const Model* parent = ship->GetSection(joint.m_Parent)->GetCurrentModel();
            const NamedFrame* childNode = child->FindFrame(joint.m_pChildNode, 5);
            const NamedFrame* parentNode = parent->FindFrame(joint.m_pParentNode, 5);
            ASSERT_TRUE(childNode && parentNode) << joint.m_Child;
            EXPECT_LT(Distance(WorldPosition(*childNode), WorldPosition(*parentNode)), 1e-5f)
                << joint.m_Child;
        }
        EXPECT_FLOAT_EQ(WorldPosition(ship->GetShipFrame()).x, 100.0f);
    }
    EXPECT_EQ(launched->m_AllCTFOptions.ctf, scripted->m_AllCTFOptions.ctf);
    EXPECT_NE(launched->m_AllCTFOptions.ctf & armour.m_Low, 0u) << "\"option\" reaches every section";
    EXPECT_EQ(launched->m_AllCTFOptions.ctf2, scripted->m_AllCTFOptions.ctf2);
    // These comparisons are exact, with no tolerance: the same sections and options have to give
    // the same limits down to the last bit.
    EXPECT_EQ(launched->m_forceLimits.m_MaxSpeed, scripted->m_forceLimits.m_MaxSpeed);
    EXPECT_EQ(launched->m_forceLimits.m_Forces.y, scripted->m_forceLimits.m_Forces.y);
    ASSERT_EQ(launched->GetTurrets().size(), scripted->GetTurrets().size());
    for (size_t t = 0; t < launched->GetTurrets().size(); ++t) {
        const Gun* a = launched->GetTurrets()[t];
        const Gun* b = scripted->GetTurrets()[t];
        // A turret slot may be null, but then it must be null in both ships. The weapons are
        // compared only where there is a gun.
        ASSERT_EQ(a == nullptr, b == nullptr) << t;
        if (a) {
            EXPECT_EQ(a->GetWeapon(), b->GetWeapon()) << t;
            // The part code is the base plus the slot number, so slot 3 has code kTurretPartBase +
            // 3 whether or not the slots before it are filled.
            EXPECT_EQ(a->GetPartIndex(), kTurretPartBase + static_cast<int32_t>(t));
        }
    }
    ASSERT_EQ(launched->GetWeapons()->GetBanks().size(), scripted->GetWeapons()->GetBanks().size());
    EXPECT_EQ(launched->GetWeapons()->GetBankSet(), scripted->GetWeapons()->GetBankSet());
    EXPECT_EQ(launched->GetSectionHealths().GetTotal(), scripted->GetSectionHealths().GetTotal());
    EXPECT_EQ(launched->GetActiveThrusters().size(), 2u) << "the engine's two thrusters hang on its model";
}

TEST_F(ShipTest, LoadEdgeCases)
{
    // A record health list whose total is 0 leaves every section at its
    // maximum; otherwise each section takes its value.
    ShipLaunchParams record = HumanDestroyer(0);
    // Section 1 gets 40 and later goes back to 0, so the list has held a real value but ends with
    // a total of 0. That total, not the mere presence of entries, decides whether the healths are
    // used.
    record.m_Health.Set(1, 40.0f);
    record.m_Health.Set(0, 0.0f);
    record.m_Health.Set(2, 0.0f);
    record.m_Health.Set(1, 0.0f);
    Ship* full = Make(record);
    const float max = full->GetSection(0)->GetDefinition()->m_Health;
    EXPECT_EQ(full->GetSection(0)->GetHealth(), max);

    // The total is now above 0, so each entry counts, the zero included: section 0 has 10, section
    // 1 is barely alive and section 2 starts out dead, with no options in effect.
    record.m_Health.Set(0, 10.0f);
    record.m_Health.Set(1, 1.1920929e-7f);
    record.m_Health.Set(2, 0.0f);
    record.m_Prisoners.SetCapacity(0);
    Ship* hurt = Make(record);
    EXPECT_EQ(hurt->GetSection(0)->GetHealth(), 10.0f);
    EXPECT_TRUE(hurt->GetSection(1)->IsAlive()) << "2^-23 counts as alive";
    EXPECT_FALSE(hurt->GetSection(2)->IsAlive());
    EXPECT_EQ(hurt->GetSection(2)->m_EffectiveOptions.m_Low, 0u);

    // An owner outside the battle's players is refused with a log line.
    Ship* strayShip = nullptr;
    Ship* farShip = nullptr;
    std::string text;
    {
        // The capture covers just the two spawns, and its text is copied out before the scope
        // ends.
        LogCapture log(2);
        strayShip = Make(HumanDestroyer(-1));
        farShip = Make(HumanDestroyer(9));
        text = log.Text();
    }
    EXPECT_NE(text.find("ShipBase::Load: player out of range\n"), std::string::npos) << text;
    // Both ships are still built. The index 9 is not kept but replaced by -1, the same value the
    // other ship was given.
    EXPECT_EQ(strayShip->GetPlayerIndex(), -1);
    EXPECT_EQ(farShip->GetPlayerIndex(), -1);

    // An unknown first section: no class, no node missile, yet the ship
    // spawns and costs nothing.
    ShipLaunchParams unknown = HumanDestroyer(0);
    // The first section decides the ship's class, so only this path is spoiled; the command and
    // engine sections remain valid and do not supply a class in its place.
    unknown.m_Sections[0].m_SectionPath = "Species/Human/sections/NoSuchSection.shipsection";
    Ship* odd = Make(unknown);
    ASSERT_NE(odd, nullptr);
    EXPECT_TRUE(odd->IsSpawned());
    EXPECT_EQ(odd->GetShipClass(), ShipBase::kClassNone);
    EXPECT_FALSE(odd->m_bNodeMissile);
    EXPECT_EQ(odd->GetCommandCost(), 0);
    EXPECT_EQ(odd->GetSection(0)->GetDefinition(), nullptr);

    // A turret health of 0 gives no turret there; later turrets keep their
    // part codes.
    ShipLaunchParams turrets = HumanDestroyer(0);
    // The first number of each pair is the health of the turret in that slot: 0 leaves slot 0
    // empty and 55 goes to the turret in slot 1.
    turrets.m_ValuePairs = {{0.0f, 0.0f}, {55.0f, 0.0f}};
    Ship* scarred = Make(turrets);
    ASSERT_GE(scarred->GetTurrets().size(), 2u);
    EXPECT_EQ(scarred->GetTurrets()[0], nullptr);
    ASSERT_NE(scarred->GetTurrets()[1], nullptr);
    // The empty slot stays in the list as a null. If it were dropped, this gun would move to slot
    // 0 and its part code would name another turret.
    EXPECT_EQ(scarred->GetTurrets()[1]->GetPartIndex(), kTurretPartBase + 1);
    EXPECT_EQ(scarred->GetTurrets()[1]->GetTurretHealth(), 55.0f);
}

TEST_F(ShipTest, SectionsSwitchTheirTechsAsHealthCrossesZeroAndLostSectionsShowTheirWreck)
{
    ShipLaunchParams record = HumanDestroyer(0);
    for (ShipSectionEntry& entry : record.m_Sections)
        entry.m_CombatTechMask |= CombatTechVars::FindByName("IND_PlyAlloy");
    Ship* ship = Make(record);
    ShipSectionInstance* section = ship->GetSection(1);
    // The section is brought to 50 before the capture starts, so the log below begins from a
    // living section.
    section->SetHealth(50.0f);
    std::string text;
    {
        LogCapture log(3);
        // Three changes follow but only two cross zero: 50 to 0 removes the techs, 0 to 0 does
        // nothing, and 0 to 2^-23 restores them. Hence one line of each kind is expected.
        section->SetHealth(0.0f);
        section->SetHealth(0.0f);
        section->SetHealth(1.1920929e-7f);
        text = log.Text();
    }
    // Counts how often a line occurs, moving one character past each match, so a repeated message
    // is noticed where a plain find would not tell one from two.
    auto count = [&](const char* line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("Ship section destroyed, all related techs removed.\n"), 1u) << text;
    EXPECT_EQ(count("Ship section revived, all related techs restored.\n"), 1u) << text;

    // The engine goes: its guns go, the wreck model replaces it and still
    // meets the mission section.
    const size_t gunsBefore = std::count_if(ship->GetTurrets().begin(), ship->GetTurrets().end(),
                                            [](const Gun* gun) { return gun != nullptr; });
    // Health alone does not carry the loss through this test: the loss is also queued, and the
    // Update after it is what handles the queue. The wreck and the guns are looked at only then.
    ship->GetSection(2)->SetHealth(0.0f);
    m_pBattle->QueueSectionDestroyed(ship, 2);
    m_pBattle->Update(kShipFrame, true);
    ShipSectionInstance* engine = ship->GetSection(2);
    EXPECT_TRUE(engine->IsDestroyedModelShown());
    EXPECT_EQ(engine->GetCurrentModel(), engine->m_pDestroyedModel.get());
    EXPECT_EQ(engine->m_EffectiveOptions.m_Low, 0u);
    // The guns are counted by their non-null slots, since the length of the list says nothing
    // about how many are left.
    const size_t gunsAfter = std::count_if(ship->GetTurrets().begin(), ship->GetTurrets().end(),
                                           [](const Gun* gun) { return gun != nullptr; });
    EXPECT_LT(gunsAfter, gunsBefore);
    for (const Gun* gun : ship->GetTurrets())
        EXPECT_TRUE(!gun || gun->GetSectionIndex() != 2);
    // The wreck model needs a frame named "fore" just as the whole engine does; it is the socket
    // that holds it to the mission section's "aft".
    const NamedFrame* fore = engine->GetCurrentModel()->FindFrame("fore", 5);
    const NamedFrame* aft = ship->GetSection(0)->GetCurrentModel()->FindFrame("aft", 5);
    ASSERT_TRUE(fore && aft);
    EXPECT_LT(Distance(WorldPosition(*fore), WorldPosition(*aft)), 1e-4f);
    EXPECT_EQ(ship->GetActiveThrusters().size(), 0u) << "the wreck has no working thrusters";

    // A dreadnought keeps its options and its model when a section dies.
    ShipLaunchParams big = HumanDestroyer(0);
    big.m_Sections[0].m_SectionPath = "Species/Human/sections/DNArmor.shipsection";
    big.m_Sections[0].m_CombatTechMask = CombatTechVars::FindByName("IND_PlyAlloy");
    // Only the mission section stays, because the other two entries of the base record are
    // destroyer sections.
    big.m_Sections.resize(1);
    Ship* dread = Make(big);
    ASSERT_EQ(dread->GetShipClass(), ShipBase::kClassDreadnought);
    Model* before = dread->GetSection(0)->GetCurrentModel();
    dread->GetSection(0)->SetHealth(0.0f);
    // The loss is reported to the ship directly, without the battle's queue, so the model and
    // options can be checked at once with no Update between.
    dread->OnSectionLost(0);
    EXPECT_EQ(dread->GetSection(0)->GetCurrentModel(), before);
    EXPECT_NE(dread->GetSection(0)->m_EffectiveOptions.m_Low, 0u);
}

TEST_F(ShipTest, OrdersStancesCostsAndPartCodes)
{
    int32_t stance = -1;
    EXPECT_TRUE(StanceFromName("normal", &stance));
    EXPECT_EQ(stance, STANCE_NORMAL);
    // The name must match as a whole, so a trailing space is refused, but case does not matter, as
    // the next call shows. The output pointer may be null when only the answer is wanted.
    EXPECT_FALSE(StanceFromName("normal ", &stance));
    EXPECT_TRUE(StanceFromName("RETREAT", nullptr));
    int32_t index = -1;
    // Turret codes start at 100000, which gives slot 0, and 200000 already lies outside their
    // range. Section codes are the plain section indices, so -1 is none.
    EXPECT_TRUE(IsTurretPart(100000, &index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(IsTurretPart(200000, nullptr));
    EXPECT_FALSE(IsSectionPart(-1, nullptr));
    EXPECT_TRUE(SectionIndexFromKey(index, "section_engine"));
    EXPECT_EQ(index, 2);
    // A key that is not known leaves the index as it was, so the 2 of the call before must
    // survive.
    EXPECT_FALSE(SectionIndexFromKey(index, "section_aft"));
    EXPECT_EQ(index, 2);

    Ship* ship = Make(HumanDestroyer(0));
    // The shield belongs to no section and gives -1, a section's code gives the section itself,
    // and a turret's code gives the section its gun sits on.
    EXPECT_EQ(ship->GetSectionOfPart(kShieldPart), -1);
    EXPECT_EQ(ship->GetSectionOfPart(1), 1);
    EXPECT_EQ(ship->GetSectionOfPart(kTurretPartBase), ship->GetTurrets()[0]->GetSectionIndex());

    // The same stance does not re-issue the order; a new one does.
    ship->SetStance(STANCE_NORMAL);
    // The flags are cleared by hand so that an order issued again would leave a trace. They stay 0
    // for the repeated stance and are filled once the stance really changes.
    ship->m_nav.m_LastOrderFlags = 0;
    ship->SetStance(STANCE_NORMAL);
    EXPECT_EQ(ship->m_nav.m_LastOrderFlags, 0u);
    ship->SetStance(STANCE_AGGRESSIVE);
    EXPECT_EQ(ship->m_nav.m_LastOrderFlags, ShipMovement::ORDER_AVOID_PLANET | ShipMovement::ORDER_FLATTEN);
    EXPECT_EQ(ship->GetStance(), STANCE_AGGRESSIVE);

    // Only the first immobilize request stops the body.
    ship->GetRigidBody().m_NetForce = Vec3(5.0f, 0.0f, 0.0f);
    ship->SetImmobilized(true);
    EXPECT_EQ(ship->GetRigidBody().m_NetForce.x, 0.0f);
    ship->GetRigidBody().m_NetForce = Vec3(5.0f, 0.0f, 0.0f);
    ship->SetImmobilized(true);
    EXPECT_EQ(ship->GetRigidBody().m_NetForce.x, 5.0f);
    // There are three releases for two requests. The extra one must do no harm, and the ship ends
    // up free.
    ship->SetImmobilized(false);
    ship->SetImmobilized(false);
    ship->SetImmobilized(false);
    EXPECT_FALSE(ship->IsImmobilized());

    // Costs by class; a ship that started as a deployed gate costs nothing.
    struct Case {
        const char* path;
        int32_t cost;
    };
    // One mission section is enough to settle the class and so the cost: 2 for a destroyer, 6 for
    // a cruiser and 18 for a dreadnought.
    for (const Case& c : {Case{kScout, 2}, Case{"Species/Human/sections/CRCarrier.shipsection", 6},
                          Case{"Species/Human/sections/DNArmor.shipsection", 18}}) {
        ShipLaunchParams one = HumanDestroyer(0);
        one.m_Sections.resize(1);
        one.m_Sections[0].m_SectionPath = c.path;
        EXPECT_EQ(Make(one)->GetCommandCost(), c.cost) << c.path;
    }
    ShipLaunchParams gate = HumanDestroyer(0);
    gate.m_bDeployed = true;
    Ship* gateShip = Make(gate);
    EXPECT_EQ(gateShip->GetCommandCost(), 0);
    EXPECT_FALSE(gateShip->AcceptsMoveOrders());
}

TEST_F(ShipTest, QueriesDetailAndTheSmallRules)
{
    // Damage level: the worst hurt section for destroyers and cruisers, the
    // whole for dreadnoughts.
    Ship* picket = Make(HumanDestroyer(0));
    const float max = picket->GetSection(0)->GetDefinition()->m_Health;
    // Only section 0 is hurt, to 30 percent, and the other two are whole. Level 0 therefore shows
    // that the worst section decides and not the average.
    picket->GetSection(0)->SetHealth(max * 0.3f);
    EXPECT_EQ(picket->GetDamageLevel(), 0);
    ShipLaunchParams big = HumanDestroyer(0);
    big.m_Sections[0].m_SectionPath = "Species/Human/sections/DNArmor.shipsection";
    big.m_Sections[1].m_SectionPath = "Species/Human/sections/DNCommand.shipsection";
    big.m_Sections[2].m_SectionPath = "Species/Human/sections/DNFusion.shipsection";
    Ship* dread = Make(big);
    float total = 0.0f;
    for (const ShipSectionInstance& section : dread->GetSections())
        total += section.GetHealth();
    // Half of the ship's total is taken from one section, which needs that section to hold more
    // than half. With healths of 60, 20 and 20 it would fall to 10 and leave the ship at 50 of
    // 100.
    dread->GetSection(0)->SetHealth(dread->GetSection(0)->GetHealth() - total * 0.5f);
    EXPECT_EQ(dread->GetDamageLevel(), 1) << "half the total, though two sections are untouched";

    // Detail: a destroyer shows hit effects at level 0 only, decals to level
    // 1; a cruiser one level more. Without multi-level meshes the distance
    // from the camera decides the hit effects.
    const Vec3 nearCamera = picket->GetRigidBody().m_ActiveConfig.m_Centroid;
    const Vec3 farCamera(nearCamera.x + SHIP_NOLOD_DECAL_FADE_DISTANCE * 2.0f, nearCamera.y, nearCamera.z);
    picket->UpdateSectionDetail(&nearCamera, true);
    EXPECT_TRUE(picket->GetSection(0)->m_bHitEffectsShown);
    EXPECT_TRUE(picket->GetSection(0)->m_bDecalsShown);
    picket->UpdateSectionDetail(&farCamera, false);
    EXPECT_FALSE(picket->GetSection(0)->m_bHitEffectsShown);
    EXPECT_TRUE(picket->GetSection(0)->m_bDecalsShown);
    picket->UpdateSectionDetail(&nearCamera, false);
    EXPECT_TRUE(picket->GetSection(0)->m_bHitEffectsShown);

    // Wraiths kept from retreating.
    auto* wraith =
        static_cast<Wraith*>(m_pBattle->CreateEntity(&Wraith::s_ClassDesc, CombatSim::CREATE_NO_SPAWN));
    struct Case {
        uint8_t flags;
        bool canRetreat;
    };
    // Flag 0x1 alone forbids the retreat, 0x2 beside it allows it again, and 0x4 beside it changes
    // nothing. With no flag set the wraith is free to go.
    for (const Case& c : {Case{0x1, false}, Case{0x3, true}, Case{0x5, false}, Case{0x0, true}}) {
        wraith->m_WraithFlags = c.flags;
        EXPECT_EQ(wraith->CanRetreat(), c.canRetreat) << int(c.flags);
    }

    // A ship whose boarders and own crew number nobody keeps its own colour.
    Ship* host = Make(HumanDestroyer(0));
    Ship* guest = Make(HumanDestroyer(2));
    host->AddAttachedShip(guest);
    // Attaching the same guest twice counts once, so the single removal below brings the count
    // back to 0.
    host->AddAttachedShip(guest);
    EXPECT_EQ(host->GetAttachedShipCount(), 1);
    host->SetCrew(0);
    guest->SetCrew(0);
    float own[4], blended[4];
    // The qualified call takes the base class's version, which gives the ship's own colour. The
    // plain call on the next line may mix in the guest's, and with both crews at 0 there is nobody
    // to weigh the mix by.
    host->ShipBase::GetTeamColour(own);
    host->GetTeamColour(blended);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(blended[i], own[i]);
    host->RemoveAttachedShip(guest);
    EXPECT_EQ(host->GetAttachedShipCount(), 0);

    // Retreat geometry.
    EXPECT_FALSE(IsPointWithinRadius(nullptr, Vec3()));
    EXPECT_FALSE(IsAlignedForExit(Vec3(), Vec3(), nullptr, Vec3(0.0f, -1.0f, 0.0f)));
    // The height is dropped before the direction is scaled: (3, 4) has length 5, so the unit
    // direction is (0.6, 0.8), and at a distance of 100000 that gives (60000, 80000, 0).
    const Vec3 far = FarPointInDirection(Vec3(3.0f, 4.0f, 9.0f));
    EXPECT_NEAR(far.x, 60000.0f, 0.5f);
    EXPECT_NEAR(far.y, 80000.0f, 0.5f);
    EXPECT_EQ(far.z, 0.0f);

    // A hard knock sets the ship drifting.
    CollisionInfo knock;
    // The speed is exactly the threshold, so the limit itself must already count as a hard knock.
    knock.m_Speed = SHIP_COLL_DRIFT_SPEED_THRESHOLD;
    picket->OnCollision(knock);
    EXPECT_GT(picket->m_nav.GetResumeTime(), 0.0f);
}

TEST_F(ShipTest, BoardersFightTheCrewAboardEveryFiveSecondsOfTheBattle)
{
    // Clear of the planet and of each other: neither wrecks before the fight.
    Ship* prize = Make(HumanDestroyer(0), Vec3(0.0f, 6000.0f, 0.0f));
    Ship* pod = Make(HumanDestroyer(2), Vec3(400.0f, 6000.0f, 0.0f));
    const int32_t crew = prize->GetCrew();
    ASSERT_GT(crew, 0);
    // Either may leave the battle meanwhile: both are watched through references.
    NetworkObjectRef ship(prize);
    NetworkObjectRef party(pod);
    const float start = m_pBattle->GetTime();
    prize->AttachBoardingParty(pod);
    // True as long as both ships are present, the prize still has its full starting crew and the
    // pod has somebody left. The first casualty among the defenders, the end of the boarders or
    // the loss of either ship ends the wait.
    auto fighting = [&] {
        const auto* a = ship.GetAs<Ship>();
        const auto* b = party.GetAs<Ship>();
        return a && b && a->GetCrew() == crew && b->GetCrew() > 0;
    };
    // The limit of 300 frames is ten seconds of battle, time enough for two boarding steps, so a
    // fight that never starts fails the test and does not hang it.
    for (int frame = 0; frame < 300 && fighting(); ++frame)
        m_pBattle->Update(kShipFrame, true);
    EXPECT_FALSE(fighting()) << "a boarding step ran in the battle";
    // Two frames of slack are allowed, because the time moves in whole steps and adds up in
    // floating point. The fight may thus end from about 4.93 seconds on.
    EXPECT_GE(m_pBattle->GetTime() - start, 5.0f - 2.0f * kShipFrame)
        << "the defenders had five seconds first";
}

TEST_F(ShipTest, ACarrierBlockIsReadTwiceSoItsRunwaysNameNodesOfItsSectionModels)
{
    // Only the first of the three runways can be built. The second names a node that the model
    // lacks, and the third asks for the engine section, which this block never fills.
    const std::string block = std::string("carrier {\n player 1\n species Human\n") +
                              " section_mission Species/Human/sections/CRCarrier.shipsection\n"
                              " section_command Species/Human/sections/CRCommand.shipsection\n"
                              " stance aggressive\n ai_player_enable false\n"
                              " runway {\n origin Runway01\n length 40\n section mission\n }\n"
                              " runway {\n origin NoSuchNode\n length 40\n section mission\n }\n"
                              " runway {\n origin Runway02\n section engine\n }\n"
                              "}\n";
    Carrier* carrier = nullptr;
    std::string text;
    {
        LogCapture log(2);
        // The carrier is left unspawned, since the stance from the block can be seen only before
        // Spawn replaces it.
        carrier = FromKeys<Carrier>(block, false);
        // Section index 7 does not exist. The call is refused, and as there is no name to print
        // for it, the log line shows a question mark.
        EXPECT_FALSE(carrier->AddRunway(7, "Runway01", 10.0f, 0));
        text = log.Text();
    }
    // The runways are already in place before Spawn, so their origins were looked up while the
    // block was being read.
    ASSERT_EQ(carrier->GetRunways().size(), 1u) << text;
    EXPECT_EQ(carrier->GetRunways()[0]->m_Length, 40.0f);
    EXPECT_NE(text.find("Carrier runway origin frame (NoSuchNode) not found.\n"), std::string::npos);
    EXPECT_NE(text.find("Carrier runway origin frame (Runway02) not found.\n"), std::string::npos)
        << "the engine section is empty";
    EXPECT_NE(text.find("Carrier runway attaches to non-existant ship section (?).\n"), std::string::npos);
    EXPECT_EQ(carrier->GetStance(), STANCE_AGGRESSIVE);
    carrier->Spawn();
    EXPECT_EQ(carrier->GetStance(), STANCE_NORMAL) << "spawning takes the owner's default stance";
    EXPECT_TRUE(carrier->GetShipFlags() & ShipBase::SHIPFLAG_AI_DISABLED);
    EXPECT_EQ(carrier->LaunchFighters(0, 0), 0);

    // Losing the mission section frees its runways.
    carrier->OnSectionDestroyed(0);
    EXPECT_TRUE(carrier->GetRunways().empty());
}

TEST_F(ShipTest, ShipsOfABattlesEnvironmentScriptAreBuiltAndSpawnedWithIt)
{
    // The battle from SetUp is released first, before the file system under it is shut down and
    // started with other directories.
    m_pBattle.reset();
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    // The current directory joins the data directory, so the script can be found by its bare name
    // while the sections still come from the game data.
    FileSystem::Initialise({".", qvtest::DataDir().string()});
    // The first block leaves out the command section and names its species, player 3 becomes index
    // 2, and the runway in the second block names no section. All of these have to work without an
    // error.
    qvtest::WriteFile("ships.combat", std::string("Ship\n{\n  player 3\n  species Rezid\n") +
                                          "  section_mission " + kScout + "\n  section_engine " + kEngine +
                                          "\n  pos \"3000 -40 0\"\n}\n"
                                          "Carrier\n{\n  player 1\n  pos \"-3000 0 0\"\n"
                                          "  section_mission Species/Human/sections/CRCarrier.shipsection\n"
                                          "  runway\n  {\n    origin Runway02\n    length 25\n  }\n}\n");
    {
        LogCapture quiet(0);
        m_pBattle = GameCombatSim::Create(battletest::MakeLaunchWithoutShips("ships.combat"), 0);
    }
    ASSERT_NE(m_pBattle, nullptr);
    std::vector<Ship*> ships;
    // The battle's list holds other entities too, so each one is tested by its type. A Carrier
    // passes as a Ship, which is how both blocks are found, in the order of the script.
    for (EntityBase* entity : m_pBattle->GetSpawned()) {
        if (auto* ship = dynamic_cast<Ship*>(entity))
            ships.push_back(ship);
    }
    ASSERT_EQ(ships.size(), 2u);
    EXPECT_EQ(ships[0]->GetPlayerIndex(), 2);
    EXPECT_EQ(ships[0]->GetSpecies(), 1);
    EXPECT_EQ(ships[0]->GetSection(1)->GetDefinition(), nullptr) << "no command section was named";
    EXPECT_FLOAT_EQ(WorldPosition(ships[0]->GetShipFrame()).x, 3000.0f);
    auto* carrier = dynamic_cast<Carrier*>(ships[1]);
    ASSERT_NE(carrier, nullptr);
    EXPECT_EQ(carrier->GetShipClass(), ShipBase::kClassCruiser);
    EXPECT_EQ(carrier->GetRunways().size(), 1u);
    // One second of battle shows that ships built from the script also survive ordinary updates.
    for (int frame = 0; frame < 30; ++frame)
        m_pBattle->Update(kShipFrame, true);
    EXPECT_TRUE(ships[0]->IsSpawned() && carrier->IsSpawned());
    // The battle goes before its file system again, and the suite's own directory is restored,
    // because the tests after this one rely on it and do not set it themselves.
    m_pBattle.reset();
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

// Six species' worth of ships built from launch records, section healths
// changed on a schedule drawn from the battle's own random source and
// sections lost: the per-frame checksums of one run.
std::vector<uint32_t> RunManyShips(const std::vector<uint8_t>& bytes, int32_t localPlayer, int frames)
{
    // The launch parameters are read from bytes and not shared as an object, so both processes
    // begin from the same saved form. If they cannot be read, the empty result fails the size
    // check in the caller.
    BitStream in(static_cast<const void*>(bytes.data()), static_cast<int32_t>(bytes.size()));
    CombatLaunchParams launch;
    if (!launch.Read(in))
        return {};
    std::vector<ShipLaunchParams> records;
    const SectionDictionary* dictionary = GameDefinitions::GetCurrent()->GetSectionDictionary();
    for (int32_t species : {0, 1, 2, 3, 4, 5}) {
        // The sections of the species by class and type, in dictionary order.
        std::map<std::pair<int32_t, int32_t>, std::vector<const SectionDictionary::Section*>> byKind;
        for (const auto& section : dictionary->GetSections()) {
            // Sections whose number is 0 or below are left out. Within each kind the dictionary's
            // order is kept, so every process picks the same section for the same ship.
            if (section->m_Species == species && section->m_Number > 0)
                byKind[{section->m_ShipClass, section->m_SectionType}].push_back(section.get());
        }
        for (int i = 0; i < 100; ++i) {
            ShipLaunchParams record;
            record.m_DesignName = "Many";
            record.m_CombatPlayerIndex = i % 3;
            record.m_Species = species;
            // Class and owner both come from i % 3, so within a species each player has ships of
            // one class.
            const int32_t shipClass = i % 3;
            for (int32_t type = 0; type < 3; ++type) {
                // The lookup creates an empty list for a kind the species lacks. The record then
                // ends at that gap, since a later type would otherwise slip into the wrong section
                // index; with no first section there is no record at all.
                const auto& list = byKind[{shipClass, type}];
                if (list.empty())
                    break;
                ShipSectionEntry entry;
                // The index wraps around the list so that different sections get used. For class
                // 0, i runs 0, 3, 6, 9, and a list of four gives entries 0, 3, 2, 1.
                entry.m_SectionPath = list[static_cast<size_t>(i) % list.size()]->m_FilePath;
                record.m_Sections.push_back(entry);
            }
            if (!record.m_Sections.empty())
                records.push_back(record);
        }
    }
    std::vector<uint32_t> sums;
    LogCapture quiet(0);
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(launch, localPlayer);
    if (!battle)
        return {};
    std::vector<ShipBase*> ships;
    for (size_t i = 0; i < records.size(); ++i) {
        // The ships stand in rows of 30, 150 apart. Ship 31, for example, is second in the second
        // row, at x = 150 - 2000 = -1850 and y = 150 - 1500 = -1350.
        const Vec3 at(static_cast<float>(i % 30) * 150.0f - 2000.0f,
                      static_cast<float>(i / 30) * 150.0f - 1500.0f, 0.0f);
        if (ShipBase* ship = battle->SpawnShip(records[i], at, Quat())) {
            // They fire at each other, but the test holds them all to the end.
            ship->SetInvulnerable(true);
            ships.push_back(ship);
        }
    }
    for (int frame = 0; frame < frames; ++frame) {
        // Every fifth frame one section of one ship is changed, which makes 24 changes in a run of
        // 120 frames.
        if (frame % 5 == 0 && !ships.empty()) {
            // The draws come from the battle's own source, so they are part of the state being
            // compared. Once the two runs differ in a single draw, later choices differ as well
            // and the checksums part.
            RandomSource& random = battle->GetRandom();
            ShipBase* ship =
                ships[static_cast<size_t>(random.IntInRange(0, static_cast<int>(ships.size()) - 1))];
            // The lower bound of 0 keeps the range valid for a ship without sections; the null
            // check on the next line then skips it.
            const int32_t index = random.IntInRange(0, std::max(ship->GetSectionCount() - 1, 0));
            if (ShipSectionInstance* section = ship->GetSection(index)) {
                // One draw in three kills the section and queues its loss. Otherwise its health is
                // halved, which weakens it but leaves the ship's sections as they are.
                const bool kill = random.IntInRange(0, 2) == 0;
                section->SetHealth(kill ? 0.0f : section->GetHealth() * 0.5f);
                if (kill)
                    battle->QueueSectionDestroyed(ship, index);
            }
        }
        battle->Update(kShipFrame, true);
        sums.push_back(battle->SyncLogState());
    }
    // The number of ships goes last, after one checksum per frame, so the result has one entry
    // more than there were frames.
    sums.push_back(static_cast<uint32_t>(ships.size()));
    return sums;
}

// The child process plays as local player 2 and the parent as player 0, both from the same launch
// bytes. Equal checksums show that the battle's state does not depend on whose screen it runs for.
TEST_F(ShipTest, TwoProcessesSpawnAHundredShipsOfEverySpeciesAndLoseSectionsInLockstep)
{
    CombatLaunchParams launch = MakeLaunch();
    BitStream out;
    launch.Save(out);
    const std::vector<uint8_t> bytes(out.GetData(), out.GetData() + out.GetSize());
    constexpr int kFrames = 120;
    // The fixture's battle is dropped before the fork, so neither process carries a second battle
    // beside the one it runs.
    m_pBattle.reset();

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        const bool ok = WriteSums(fds[1], RunManyShips(bytes, 2, kFrames));
        close(fds[1]);
        // The child leaves with _exit so that it runs neither the exit handlers nor the rest of
        // the test program it inherited. Its exit code tells the parent whether the sums were
        // written.
        _exit(ok ? 0 : 1);
    }
    // The parent gives up its own write end at once. A pipe reports its end only when no writer is
    // left, so holding this one open could keep a read waiting after the child has gone.
    close(fds[1]);
    std::vector<uint32_t> theirs;
    // The sums are read before the child is waited for. In the other order a child blocked on a
    // full pipe and a waiting parent would hold each other up.
    ASSERT_TRUE(ReadSums(fds[0], theirs));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    const std::vector<uint32_t> ours = RunManyShips(bytes, 0, kFrames);
    ASSERT_EQ(ours.size(), static_cast<size_t>(kFrames) + 1);
    ASSERT_EQ(theirs.size(), ours.size());
    // There can be at most 600 ships, 100 for each of six species. The floor of 500 keeps the test
    // from passing on a battle that is nearly empty.
    EXPECT_GE(ours.back(), 500u) << "ships of every species were built";
    for (size_t frame = 0; frame < ours.size(); ++frame)
        ASSERT_EQ(ours[frame], theirs[frame]) << "frame " << frame;
}

// A dozen ships of three classes drifting for 600 frames, one losing a
// section: per frame the battle's checksum and the world positions of every
// section model's frames, which the guns and thrusters read.
std::vector<uint32_t> RunDriftingShips()
{
    std::vector<uint32_t> sums;
    std::unique_ptr<GameCombatSim> battle = GameCombatSim::Create(MakeLaunch(), 0);
    if (!battle)
        return sums;
    std::vector<ShipBase*> ships;
    std::vector<uint32_t> ids;
    const char* const missions[3] = {kScout, "Species/Human/sections/CRCarrier.shipsection",
                                     "Species/Human/sections/DNArmor.shipsection"};
    for (int i = 0; i < 12; ++i) {
        ShipLaunchParams record = HumanDestroyer(i % 3);
        record.m_Sections[0].m_SectionPath = missions[i % 3];
        // Only the destroyers, at every third index, keep all three sections. The command and
        // engine entries are destroyer parts, so the cruisers and dreadnoughts go with their
        // mission section alone.
        if (i % 3 != 0)
            record.m_Sections.resize(1);
        ShipBase* ship = battle->SpawnShip(record, Vec3(i * 200.0f, 0.0f, 0.0f), Quat());
        if (!ship)
            return {};
        // Each ship gets its own momentum along y, from 3 for the first to 36 for the last, so the
        // frames change in every ship and by a different amount.
        ship->GetRigidBody().m_ActiveConfig.m_Momentum = Vec3(0.0f, 3.0f * static_cast<float>(i + 1), 0.0f);
        // The ships fire at each other (their turrets turn and their frames
        // with them) but none is lost.
        ship->SetInvulnerable(true);
        ships.push_back(ship);
        ids.push_back(ship->GetID());
    }
    for (int frame = 0; frame < 600; ++frame) {
        // Ship 0 is a destroyer with all its sections, so index 1 is its command section. Losing
        // it at frame 200 puts a model change into the middle of the compared run.
        if (frame == 200) {
            ships[0]->GetSection(1)->SetHealth(0.0f);
            battle->QueueSectionDestroyed(ships[0], 1);
        }
        battle->Update(kShipFrame, true);
        uint32_t sum = battle->SyncLogState();
        // Some ships die during the run: only the living are read.
        for (size_t k = 0; k < ships.size(); ++k) {
            // The ship is looked up by its ID, and the stored pointer is only compared until the
            // two match. A ship that has left the battle is never read.
            if (battle->FindActor(ids[k]) != ships[k])
                continue;
            for (const ShipSectionInstance& section : ships[k]->GetSections()) {
                const Model* model = section.GetCurrentModel();
                if (!model)
                    continue;
                for (const auto& node : model->GetFrames()) {
                    const Mat4& m = node->GetToRootMatrix();
                    // The bits of each value are mixed in, not a rounded number, so even a
                    // difference in the last bit shows. The multiplication makes the order of
                    // values count, and the unsigned sum simply wraps round.
                    for (float value : m.m)
                        sum = sum * 31u + std::bit_cast<uint32_t>(value);
                }
            }
        }
        sums.push_back(sum);
    }
    return sums;
}

// Runs the same battle without a display at detail 0 and with one at detail 2, and expects equal
// results. What is drawn, and how finely, must not reach the positions that guns and thrusters
// work from.
TEST_F(ShipTest, WithADisplayAndHeadlessTheSameShipsGiveTheSameFramesAndChecksums)
{
    m_pBattle.reset();
    const RenderSettings saved = GetRenderSettings();
    RenderSettings headless = saved;
    headless.m_ObjectDetail = 0;
    SetRenderSettings(headless);
    ModelPair::SetObjectDetail(false);
    // This run comes first, while no window, device or effect library has been created by the
    // test.
    const std::vector<uint32_t> withoutDisplay = RunDriftingShips();

    std::unique_ptr<platform::Window> window = qvtest::CreateHiddenWindow("ship frames", 64, 64);
    ASSERT_NE(window, nullptr);
    // The device needs the window, and the effect library needs the device. They are taken down
    // the other way round below, after the run has already released its battle.
    DrawDevice* device = DrawDevice::Create(window.get(), 64, 64, 0, 0, true, true);
    ASSERT_NE(device, nullptr);
    ASSERT_TRUE(InitEffectLibrary(device));
    RenderSettings display = saved;
    display.m_ObjectDetail = 2;
    SetRenderSettings(display);
    ModelPair::SetObjectDetail(true);
    const std::vector<uint32_t> withDisplay = RunDriftingShips();
    ModelPair::SetObjectDetail(false);
    SetRenderSettings(saved);
    ShutdownEffectLibrary();
    SafeRelease(device);

    // A run that could not build its battle or a ship returns nothing, so the sizes are checked
    // before any entry is read.
    ASSERT_EQ(withoutDisplay.size(), 600u);
    ASSERT_EQ(withDisplay.size(), 600u);
    // Two frames in a row must differ, or else two runs of one constant checksum would pass the
    // comparison below.
    EXPECT_NE(withoutDisplay[100], withoutDisplay[101]) << "the ships move";
    for (size_t frame = 0; frame < withDisplay.size(); ++frame)
        ASSERT_EQ(withDisplay[frame], withoutDisplay[frame]) << "frame " << frame;
}

} // namespace

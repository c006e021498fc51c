// An asteroid as a bank's fallback target: any ship's bank takes the nearest
// one when nothing else is in reach, but a defence platform's bank takes one
// only when ordered to.
#include "engine/core/FileSystem.h"
#include "engine/core/GlobalConsts.h"
#include "engine/core/sim/SceneObject.h"
#include "engine/core/sim/SceneTestModel.h"
#include "game/combat/entities/Ship.h"
#include "game/combat/entities/ShipWeapons.h"
#include "game/combat/session/GameCombatSim.h"
#include "game/defs/GameDefinitions.h"
#include "game/defs/SpeciesInfo.h"
#include "game/strategy/model/ShipLaunchParams.h"

#include "BattleTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace bankasteroidtest {

using battletest::LogCapture;

// A rock with one box object, of the class asteroids are made of.
class BankTestRock : public Actor {
public:
    // The model, frame and scene object are members of the rock, so the pointers wired up here
    // stay good as long as the rock stays at its address. The object gets its model and frame
    // before it is attached.
    BankTestRock()
    {
        m_Object.m_Model.m_pModel = &m_Model;
        m_Object.m_Model.m_pFrame = &m_Frame;
        SetRootFrame(&m_Frame);
        PhysicalEntity::AttachObject(this, &m_Object);
        SetTargetable(true);
    }
    // Attaching to a null owner undoes the constructor's attachment while m_Object still exists;
    // members are destroyed after this body has run.
    ~BankTestRock() override { PhysicalEntity::AttachObject(nullptr, &m_Object); }
    // Dereferences the static pointer, so a fixture must have set it before anything asks a rock
    // for its class.
    const ClassDesc& GetClassDesc() const override { return *s_pClassDesc; }
    // Moves the rock by hand, in a fixed order: the body's centroid and the frame's translation
    // get the same point, the frame's world matrix follows, then the object's bounds are renewed
    // from it. Leaving out a step would let the simulation and the scene disagree about where the
    // rock is.
    void PlaceAt(const Vec3& at)
    {
        GetRigidBody().m_ActiveConfig.m_Centroid = at;
        Mat4& m = m_Frame.GetToParentMatrix();
        m(3, 0) = at.x;
        m(3, 1) = at.y;
        m(3, 2) = at.z;
        m_Frame.UpdateWorld();
        m_Object.UpdateBounds();
        if (CombatSim* world = GetWorld()) {
            // Taken out and put back after the bounds changed, so that the partition files the
            // object by its new place and not the old one.
            world->GetPartition().Remove(&m_Object);
            world->GetPartition().Insert(&m_Object);
        }
    }

    qvtest::BoxModel m_Model{20.0f};
    Frame m_Frame;
    SceneObject m_Object;
    static const ClassDesc* s_pClassDesc;
};
const ClassDesc* BankTestRock::s_pClassDesc = nullptr;
const EntityFactoryOf<BankTestRock> s_BankTestRockFactory;

ShipLaunchParams Picket(int32_t player)
{
    ShipLaunchParams record;
    record.m_DesignName = "Picket";
    record.m_CombatPlayerIndex = player;
    record.m_Species = 0;
    for (const char* path :
         {"Species/Human/sections/DEScout.shipsection", "Species/Human/sections/DECommand.shipsection",
          "Species/Human/sections/DEFusion.shipsection"}) {
        ShipSectionEntry entry;
        entry.m_SectionPath = path;
        record.m_Sections.push_back(entry);
    }
    return record;
}

class BankAsteroidTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({qvtest::DataDir().string()});
        SpeciesInfo::Init();
        LogCapture quiet(0);
        GlobalConsts::LoadAll();
        s_pDefinitions = std::make_unique<GameDefinitions>();
        // The result is kept, not asserted here; the test asserts it first.
        s_bLoaded = s_pDefinitions->LoadGameDefinitions();
    }
    static void TearDownTestSuite() { s_pDefinitions.reset(); }

    // The static pointer borrows this fixture's own descriptor, which is already built when the
    // body runs. The destructor clears it again so that it can't outlive m_RockClass.
    BankAsteroidTest() { BankTestRock::s_pClassDesc = &m_RockClass; }
    ~BankAsteroidTest() override { BankTestRock::s_pClassDesc = nullptr; }

    static std::unique_ptr<GameDefinitions> s_pDefinitions;
    static bool s_bLoaded;
    // The factory ties this descriptor to BankTestRock, which is what makes the static_cast after
    // CreateEntity valid.
    ClassDesc m_RockClass{"Asteroid", "Actor", &s_BankTestRockFactory};
};

std::unique_ptr<GameDefinitions> BankAsteroidTest::s_pDefinitions;
bool BankAsteroidTest::s_bLoaded = false;

TEST_F(BankAsteroidTest, AShipFallsBackOnAnAsteroidAPlatformOnlyWhenOrdered)
{
    ASSERT_TRUE(s_bLoaded);
    battletest::RegisterCommandsOnce();
    for (const bool platform : {false, true}) {
        SCOPED_TRACE(platform ? "defence platform" : "ship");
        std::unique_ptr<GameCombatSim> battle =
            GameCombatSim::Create(battletest::MakeLaunchWithoutShips(), 0);
        ASSERT_NE(battle, nullptr);
        ShipBase* ship = battle->SpawnShip(Picket(0), Vec3(0.0f, 8000.0f, 0.0f), Quat());
        ASSERT_TRUE(ship && ship->GetWeapons());
        // Set on an otherwise identical ship, so the flag is the one difference between the two
        // passes.
        ship->m_bDefencePlatform = platform;
        auto* rock = static_cast<BankTestRock*>(battle->CreateEntity(&m_RockClass, 0));
        ASSERT_NE(rock, nullptr);
        // Straight along y from the ship: 8400 - 8000 = 400 units away.
        rock->PlaceAt(Vec3(0.0f, 8400.0f, 0.0f));
        battle->Update(1.0f / 30.0f, true);
        ShipWeapons& weapons = *ship->GetWeapons();
        weapons.m_bIgnoreFiringSolutionConstraints = true;
        WeaponBank* bank = nullptr;
        // Keeps the first bank that has live guns and isn't point defence; the !bank test stops
        // later ones from replacing it.
        for (WeaponBank& candidate : weapons.GetBanks())
            if (candidate.m_LiveGuns > 0 && !candidate.IsPointDefence() && !bank)
                bank = &candidate;
        ASSERT_NE(bank, nullptr);
        bank->Think();
        // Checked before any order is given, so the target can only be the bank's own choice.
        EXPECT_EQ(bank->m_Target.GetActor(), platform ? nullptr : rock);
        TargetRef order;
        order.Set(rock, Vec3(0.0f, 0.0f, 0.0f), 0.0f, false);
        EXPECT_TRUE(bank->OrderTarget(order)) << "an ordered asteroid is valid for everyone";
        EXPECT_EQ(bank->GetFrontActor(), rock);
        battle.reset();
    }
}

} // namespace bankasteroidtest

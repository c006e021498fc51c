// The model's small shared records: the ship snapshot, weapon references,
// special armour technologies and flagged entries.
#include "game/strategy/model/ModelHelpers.h"
#include "ShippedDefinitions.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"
#include "game/defs/WeaponDictionary.h"

#include <gtest/gtest.h>

using namespace modeltest;

// The scalar fields get values that differ from one another, so two fields exchanged on the way
// out or in would show up.
TEST(ModelHelpers, ShipSnapshotCopiesThePersistentValuesBothWays)
{
    StarShip ship;
    ship.m_Plague = 2;
    ship.m_Action = 6;
    ship.m_Range = 3.5f;
    ship.m_Health = TripleSum(1.0f, 2.0f, 3.0f);
    ship.m_Flags = 0x44;
    ship.m_MountHealth = {MountHealth{0.5f, 1.0f}};
    ship.m_RefuelCapacity = 4.0f;
    ship.m_RepairCapacity = 5.0f;
    ship.m_MiningCapacity = 7;
    ship.m_bDeployed = true;
    ship.m_EncounterId = 9;
    ShipStateSnapshot snapshot;
    snapshot.CopyOut(ship);
    StarShip other;
    snapshot.CopyIn(other);
    EXPECT_EQ(other.m_Plague, 2);
    EXPECT_EQ(other.m_Action, 6);
    EXPECT_EQ(other.m_Range, 3.5f);
    // 6 is 1 + 2 + 3; reading the last part as well shows that the parts were carried and not just
    // their sum.
    EXPECT_EQ(other.m_Health.GetTotal(), 6.0f);
    EXPECT_EQ(other.m_Health.Get(2), 3.0f);
    EXPECT_EQ(other.m_Flags, 0x44u);
    ASSERT_EQ(other.m_MountHealth.size(), 1u);
    EXPECT_EQ(other.m_MountHealth[0].m_Current, 0.5f);
    EXPECT_EQ(other.m_RefuelCapacity, 4.0f);
    EXPECT_EQ(other.m_RepairCapacity, 5.0f);
    EXPECT_EQ(other.m_MiningCapacity, 7);
    EXPECT_TRUE(other.m_bDeployed);
    EXPECT_EQ(other.m_EncounterId, 9);
}

TEST(ModelHelpers, WeaponReferencesAndTheirGroups)
{
    GameDefinitions* definitions = ShippedDefinitions();
    ASSERT_NE(definitions, nullptr);
    // The references below are given no dictionary, so the test first makes sure the shipped
    // definitions are the current ones.
    ASSERT_EQ(GameDefinitions::GetCurrent(), definitions);
    const WeaponDictionary* weapons = definitions->GetWeaponDictionary();
    ASSERT_GE(weapons->GetCount(), 2u);
    const Weapon* first = weapons->GetWeapons()[0].get();
    const Weapon* second = weapons->GetWeapons()[1].get();

    WeaponRef ref;
    ref.Set(first->m_Number);
    EXPECT_EQ(ref.m_WeaponId, first->m_Number);
    EXPECT_EQ(ref.m_Name, first->m_Name);
    // An id without a weapon is still stored, but the name left by the previous Set must be
    // cleared.
    ref.Set(987654);
    EXPECT_EQ(ref.m_WeaponId, 987654);
    EXPECT_EQ(ref.m_Name, "");

    WeaponRefGroups groups;
    WeaponRef a, b, gone;
    a.Set(second->m_Number);
    b.Set(first->m_Number);
    gone.Set(987654);
    // The second weapon stands before the first, with an unresolvable reference between them: the
    // result has to keep this order and drop the gap.
    groups.m_Refs[1] = {a, gone, b};
    std::vector<const Weapon*> out = {first};
    groups.GetWeapons(1, out);
    EXPECT_EQ(out, (std::vector<const Weapon*>{second, first}));
    groups.GetWeapons(0, out);
    EXPECT_TRUE(out.empty());
    // The list is filled again because the call before left it empty, and an empty result would
    // then prove nothing.
    out = {first};
    groups.GetWeapons(3, out);
    EXPECT_TRUE(out.empty());
}

TEST(ModelHelpers, SpecialArmourTechnologiesOfATree)
{
    GameDefinitions* definitions = ShippedDefinitions();
    TechTree tree(nullptr, definitions->GetMasterTechTree());
    // The null entry is there to be thrown away: a size of 1 afterwards means the list was cleared
    // before it was filled.
    std::vector<const Tech*> techs = {nullptr};
    GetSpecialArmourTechs(&tree, techs);
    ASSERT_EQ(techs.size(), 1u);
    EXPECT_EQ(techs[0], definitions->GetMasterTechTree()->FindTech("IND_StlthArm"));
    // Without a tree the list is still cleared, so no technology of the earlier call remains.
    GetSpecialArmourTechs(nullptr, techs);
    EXPECT_TRUE(techs.empty());
}

// An entry is taken only if it has all bits of the mask. With mask 0x3, flags 0x3 and 0x7 match,
// while 0x1 and 0x2 have one bit each and stay behind. Both lists keep the original order.
TEST(ModelHelpers, FlaggedEntriesMoveOutInOrder)
{
    struct Entry {
        int32_t m_Id;
        uint32_t m_Flags;
    };
    std::vector<Entry> list = {{1, 0x3}, {2, 0x1}, {3, 0x7}, {4, 0x2}};
    auto flags = [](const Entry& e) { return e.m_Flags; };
    std::vector<Entry> taken = TakeFlaggedEntries(list, 0x3, flags);
    ASSERT_EQ(taken.size(), 2u);
    EXPECT_EQ(taken[0].m_Id, 1);
    EXPECT_EQ(taken[1].m_Id, 3);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].m_Id, 2);
    EXPECT_EQ(list[1].m_Id, 4);
    // No entry left has bit 0x8, so nothing is taken and the list keeps its two entries.
    EXPECT_EQ(TakeFlaggedEntries(list, 0x8, flags).size(), 0u);
    EXPECT_EQ(list.size(), 2u);
}

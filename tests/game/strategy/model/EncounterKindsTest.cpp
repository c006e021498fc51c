/*
 * Pins down the tables that describe encounter kinds: names, groups, ordered lists with their bit
 * masks, and which kind leads when a battle mixes several. It then checks the functions that
 * forward to whatever SetEncounterLinks installed, and the report makers added through
 * RegisterEncounterReport. Both registrations are shared by the whole process, so the test that
 * installs them also removes them, and the test of the uninstalled state depends on that. The last
 * test checks the display names players see.
 */
#include "game/strategy/model/EncounterKinds.h"
#include "ModelFakes.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "engine/core/ISerializable.h"
#include "game/strategy/model/CombatResultRecord.h"
#include "game/strategy/model/EncounterLinks.h"
#include "game/strategy/model/StarShip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Kind k becomes bit k, so kinds 2 and 3 give 4 + 8 = 12. Kinds must lie between 0 and 31 for the
// shift to be valid.
uint32_t Bits(std::initializer_list<int32_t> kinds)
{
    uint32_t mask = 0;
    for (int32_t kind : kinds)
        mask |= 1u << kind;
    return mask;
}

TEST(EncounterKinds, NamesAndGroups)
{
    // The position in this array is the kind's number, and the same holds for the groups below.
    // The loop runs up to kEncounterKindCount, so both arrays need an entry for each new kind or
    // the loop reads past their end.
    const char* names[] = {"Standard",   "VonNeumann",   "Meteor",       "Swarm",        "Derelict",
                           "Monitor",    "Pirate",       "SystemKiller", "PuppetMaster", "SlaversRefuel",
                           "SwarmQueen", "GasCloud",     "CrowsNest",    "GravTrap",     "Locust",
                           "Berserker",  "CrowDefenders"};
    const int32_t groups[] = {0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 1, 1, 1, 2, 0, 0};
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind) {
        EXPECT_STREQ(EncounterKindName(kind), names[kind]);
        EXPECT_EQ(EncounterKindGroup(kind), groups[kind]) << kind;
    }
    // 17 is the first number past the last kind. Such numbers get group 0, the same as many real
    // kinds, so the group alone cannot tell whether a kind exists.
    for (int32_t kind : {-1, 17, 1000}) {
        EXPECT_STREQ(EncounterKindName(kind), "") << kind;
        EXPECT_EQ(EncounterKindGroup(kind), 0);
        EXPECT_FALSE(IsSystemEncounterKind(kind));
        EXPECT_FALSE(IsRoamingEncounterKind(kind));
        EXPECT_FALSE(IsStarMapEncounterKind(kind));
    }
    std::vector<int32_t> mapKinds;
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind)
        if (IsStarMapEncounterKind(kind))
            mapKinds.push_back(kind);
    // These are the three roaming kinds 7, 8 and 14, plus kind 10, which is on the star map
    // without being a roaming kind.
    EXPECT_EQ(mapKinds, (std::vector<int32_t>{7, 8, 10, 14}));
}

TEST(EncounterKinds, ListsInOrderAndTheirMasks)
{
    struct Case {
        std::span<const int32_t> kinds;
        // A function pointer rather than a value, so that the loop can call it twice and compare
        // both results.
        uint32_t (*mask)();
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {FleetEncounterKinds(), &FleetEncounterMask, {11, 2, 1, 6}},
        {TrapEncounterKinds(), &TrapEncounterMask, {12, 13}},
        {SystemEncounterKinds(), &SystemEncounterMask, {3, 4, 5, 9}},
        {RoamingEncounterKinds(), &RoamingEncounterMask, {7, 8, 14}},
        {UnplacedEncounterKinds(), &UnplacedEncounterMask, {6, 9}},
    };
    for (const Case& c : cases) {
        // The order within a list is part of what is checked: the fleet kinds are expected as 11,
        // 2, 1, 6 and not sorted.
        EXPECT_EQ(std::vector<int32_t>(c.kinds.begin(), c.kinds.end()), c.expected);
        uint32_t expectedMask = 0;
        for (int32_t kind : c.expected)
            expectedMask |= 1u << kind;
        // The first call builds the mask; later calls give the same.
        EXPECT_EQ(c.mask(), expectedMask);
        // Repeated because a mask that is built once and kept must not change when it is asked for
        // again.
        EXPECT_EQ(c.mask(), expectedMask);
    }
    EXPECT_TRUE(IsSystemEncounterKind(ENCOUNTER_SLAVERSREFUEL));
    EXPECT_FALSE(IsSystemEncounterKind(ENCOUNTER_SWARMQUEEN));
    EXPECT_TRUE(IsRoamingEncounterKind(ENCOUNTER_LOCUST));

    // The 99 shows that the copy replaces what the vector held instead of adding to it.
    std::vector<int32_t> placeable = {99};
    CopyPlaceableKinds(FleetEncounterKinds(), placeable);
    // Kind 6 is on the unplaced list, so it is dropped from 11, 2, 1, 6 and the rest keep their
    // order. Kind 9 is dropped from the system kinds in the same way.
    EXPECT_EQ(placeable, (std::vector<int32_t>{11, 2, 1}));
    CopyPlaceableKinds(SystemEncounterKinds(), placeable);
    EXPECT_EQ(placeable, (std::vector<int32_t>{3, 4, 5}));

    ASSERT_NE(FindSystemEncounterFlag(ENCOUNTER_GRAVTRAP), nullptr);
    EXPECT_EQ(FindSystemEncounterFlag(ENCOUNTER_GRAVTRAP)->m_Flag, 1);
    ASSERT_NE(FindSystemEncounterFlag(ENCOUNTER_DERELICT), nullptr);
    // 0 is a real flag value, so a kind without a flag is reported by a null pointer and not by a
    // zero.
    EXPECT_EQ(FindSystemEncounterFlag(ENCOUNTER_DERELICT)->m_Flag, 0);
    EXPECT_EQ(FindSystemEncounterFlag(ENCOUNTER_METEOR), nullptr);
}

TEST(EncounterKinds, LeadingKindOfABattle)
{
    struct Case {
        uint32_t mask;
        int32_t kind;
    };
    // The leading kind follows its own ranking, not the lowest bit: kind 13 wins over 5, and 15
    // over 1. The standard kind leads only when no other kind is in the mask, which includes an
    // empty mask.
    const Case cases[] = {
        {0, ENCOUNTER_STANDARD},
        {Bits({ENCOUNTER_STANDARD}), ENCOUNTER_STANDARD},
        {Bits({ENCOUNTER_METEOR, ENCOUNTER_SWARM}), ENCOUNTER_METEOR},
        {Bits({ENCOUNTER_SWARM, ENCOUNTER_DERELICT}), ENCOUNTER_SWARM},
        {Bits({ENCOUNTER_GRAVTRAP, ENCOUNTER_MONITOR}), ENCOUNTER_GRAVTRAP},
        {Bits({ENCOUNTER_VONNEUMANN, ENCOUNTER_BERSERKER}), ENCOUNTER_BERSERKER},
        {Bits({ENCOUNTER_SWARMQUEEN, ENCOUNTER_LOCUST}), ENCOUNTER_SWARMQUEEN},
        {Bits({ENCOUNTER_STANDARD, ENCOUNTER_CROWSNEST, ENCOUNTER_GASCLOUD}), ENCOUNTER_GASCLOUD},
        {Bits({ENCOUNTER_PIRATE, ENCOUNTER_GASCLOUD}), ENCOUNTER_PIRATE},
        // Bits above the last kind are not kinds.
        {0x80000000u | Bits({ENCOUNTER_MONITOR}), ENCOUNTER_MONITOR},
        {0xFFFFFFFFu, ENCOUNTER_SYSTEMKILLER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PickEncounterKindFromMask(c.mask), c.kind) << std::hex << c.mask;
}

// Does nothing when loaded or saved. It exists only so that MakeReport has an object to return.
class Report : public ISerializable {
public:
    void Load(IDataStream&) override {}
    void Save(IDataStream&) override {}
};

std::unique_ptr<ISerializable> MakeReport()
{
    return std::make_unique<Report>();
}

TEST(EncounterLinks, AnswerNoneUntilInstalled)
{
    modeltest::FakeSystem system;
    StarShip ship;
    CombatResultRecord result;
    // An unusual starting value shows that a failed parse leaves the caller's variable untouched.
    int32_t id = -5;
    EXPECT_EQ(EncounterObjectOfNode(&system), nullptr);
    EXPECT_EQ(EncounterObjectOfCombatObject(&ship), nullptr);
    EXPECT_EQ(EncounterOutcome(result, ENCOUNTER_METEOR), ENCOUNTER_OUTCOME_UNRESOLVED);
    EXPECT_EQ(GetNPCScenarioObject(), nullptr);
    EXPECT_FALSE(ParseScenarioId("Anything", id));
    EXPECT_EQ(id, -5);
    EXPECT_FALSE(SwarmHasActivePresence(&system));
    EXPECT_FALSE(ScenarioActionHook(&ship, 3));
    // Only the strategy model's own outcome records have makers.
    for (int32_t kind : {-1, 0, 11, 12, 13, kEncounterKindCount})
        EXPECT_EQ(EncounterReportFactory(kind), nullptr) << kind;
}

// One object plays all four roles, and its getters return the object itself, so a single installed
// pointer answers each kind of query.
class Links : public IEncounterLinks,
              public IScenarioObject,
              public ISwarmEncounter,
              public IEncounterObject {
public:
    IEncounterObject* GetObjectOfNode(const StarMapNode* node) const override
    {
        // The getters are const but must return a non-const pointer. The cast is valid because the
        // test creates its Links object as non-const.
        return node == m_pNode ? const_cast<Links*>(this) : nullptr;
    }
    IScenarioObject* GetScenarioObject() const override { return const_cast<Links*>(this); }
    ISwarmEncounter* GetSwarm() const override { return const_cast<Links*>(this); }
    bool ParseScenarioId(const char* name, int32_t& outId) const override
    {
        // A std::string cannot be built from a null pointer, so the free ParseScenarioId has to
        // turn a null name away before it gets here. The test below passes one to check that.
        if (std::string(name) != "Invasion")
            return false;
        outId = 4;
        return true;
    }
    int32_t GetScenarioKind() const override { return m_ScenarioKind; }
    void HookShipAction(StarShip* ship, int32_t action, bool& ioHandled) override { ioHandled = action == 4; }
    bool HasActivePresence(const IStarSystem* system) const override { return system == m_pNode; }
    int32_t GetEncounterKind() const override { return ENCOUNTER_SWARM; }

    const StarMapNode* m_pNode = nullptr;
    // With this default the object counts as the NPC scenario. The test changes it to see
    // GetNPCScenarioObject answer null.
    int32_t m_ScenarioKind = IScenarioObject::kNPCPlayerKind;
};

TEST(EncounterLinks, InstalledLinksAndReportMakersAnswer)
{
    modeltest::FakeSystem system;
    modeltest::FakeSystem other;
    StarShip ship;
    Links links;
    links.m_pNode = &system;
    // Installs a pointer to a local variable, so it has to be removed again before the test
    // returns.
    SetEncounterLinks(&links);

    ASSERT_NE(EncounterObjectOfNode(&system), nullptr);
    EXPECT_EQ(EncounterObjectOfNode(&system)->GetEncounterKind(), ENCOUNTER_SWARM);
    EXPECT_EQ(EncounterObjectOfNode(&other), nullptr);
    EXPECT_EQ(EncounterObjectOfNode(nullptr), nullptr);
    EXPECT_TRUE(SwarmHasActivePresence(&system));
    EXPECT_FALSE(SwarmHasActivePresence(&other));
    int32_t id = 0;
    EXPECT_TRUE(ParseScenarioId("Invasion", id));
    EXPECT_EQ(id, 4);
    EXPECT_FALSE(ParseScenarioId(nullptr, id));
    EXPECT_TRUE(ScenarioActionHook(&ship, 4));
    EXPECT_FALSE(ScenarioActionHook(&ship, 3));
    EXPECT_FALSE(ScenarioActionHook(nullptr, 4));
    EXPECT_EQ(GetNPCScenarioObject(), &links);
    // The links are still installed here, so the null answer comes from the scenario kind alone.
    links.m_ScenarioKind = 2;
    EXPECT_EQ(GetNPCScenarioObject(), nullptr);
    // Besides ending the use of the local object, this brings back the state in which lookups
    // answer null.
    SetEncounterLinks(nullptr);
    EXPECT_EQ(EncounterObjectOfNode(&system), nullptr);

    modeltest::LogCapture log;
    // The count is one past the last kind, so it is refused, and the log names the number.
    EXPECT_FALSE(RegisterEncounterReport(kEncounterKindCount, &MakeReport));
    EXPECT_NE(log.Err().find("RegisterEncounterReport: no encounter kind 17"), std::string::npos)
        << log.Err();
    EXPECT_TRUE(RegisterEncounterReport(ENCOUNTER_CROWSNEST, &MakeReport));
    EXPECT_NE(EncounterReportFactory(ENCOUNTER_CROWSNEST), nullptr);
    EXPECT_EQ(EncounterReportFactory(ENCOUNTER_GRAVTRAP), nullptr);
    // Registering a null maker is accepted and removes the earlier one. That leaves the kind
    // without a maker, as AnswerNoneUntilInstalled expects to find it.
    EXPECT_TRUE(RegisterEncounterReport(ENCOUNTER_CROWSNEST, nullptr));
    EXPECT_EQ(EncounterReportFactory(ENCOUNTER_CROWSNEST), nullptr);
}

} // namespace

namespace {

// The kinds' names as players read them come from the string table.
TEST(EncounterKinds, DisplayNamesAreTheirLabelsTexts)
{
    // Asserted first because the names below are looked up in the shipped texts, and without those
    // the later checks would tell nothing.
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    EXPECT_STREQ(EncounterKindDisplayName(ENCOUNTER_SWARM), "Swarm Hive");
    EXPECT_STREQ(EncounterKindDisplayName(ENCOUNTER_CROWDEFENDERS), "Crow Defenders");
    // Catches a kind that was added without a text for its label.
    for (int32_t kind = 0; kind < kEncounterKindCount; ++kind)
        EXPECT_STRNE(EncounterKindDisplayName(kind), "") << kind;
    // Numbers just outside either end of the range give an empty string, not null.
    EXPECT_STREQ(EncounterKindDisplayName(-1), "");
    EXPECT_STREQ(EncounterKindDisplayName(kEncounterKindCount), "");
}

} // namespace

// The combat technology table: its lookups, the start-up reading of
// ctechvars.txt (shipped, missing, hand-written), the mask of a tech tree and
// the listing of a mask.
#include "game/strategy/model/CombatTechVars.h"
#include "ModelTestSupport.h"
#include "ShippedDefinitions.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "game/defs/MasterTechTree.h"
#include "game/defs/TechTree.h"

#include <gtest/gtest.h>

#include <strings.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Puts the variables back as they were when the test ends.
class SavedVariables {
public:
    // The variables are shared by the whole process, so the copy has to be taken before the test
    // sets its own.
    SavedVariables() : m_Saved(CombatTechVars::GetVariables()) {}
    ~SavedVariables() { CombatTechVars::SetVariables(m_Saved); }

private:
    CombatTechVariables m_Saved;
};

// Mounts only the given folder while alive.
class ScopedMount {
public:
    explicit ScopedMount(const std::filesystem::path& path)
    {
        // Drops whatever an earlier test mounted; otherwise a file from that mount could be found
        // in place of the one under test.
        FileSystem::Shutdown();
        FileSystem::Initialise({path.string()});
    }
    ~ScopedMount() { FileSystem::Shutdown(); }
};

TEST(CombatTechVars, BuiltInValuesDecideTheShieldAndDriveEdgeCases)
{
    SavedVariables saved;
    // Starts from the built-in values, whatever the process held before.
    CombatTechVars::SetVariables(CombatTechVariables());
    const uint32_t mkTwo = CombatTechVars::FindByName("SLD_MkTwo").m_Low;
    for (int32_t shipClass = 0; shipClass < 3; ++shipClass)
        EXPECT_EQ(CombatTechVars::GetShieldHealth(mkTwo, 0, shipClass), 0.0f);
    // The built-in mark two has 0 health in each of the three ship classes, yet still has a
    // recharge time of 60.
    EXPECT_EQ(CombatTechVars::GetShieldRecharge(mkTwo, 0), 60.0f);
    // With no shield or cloak bit the recharge time is FLT_MAX, in effect never, and not 0, which
    // would read as instant.
    EXPECT_EQ(CombatTechVars::GetShieldRecharge(0, 0), FLT_MAX);
    EXPECT_EQ(CombatTechVars::GetCloakRecharge(0), FLT_MAX);
    EXPECT_EQ(CombatTechVars::FindByName("sld_clk"), (CombatTechMask{0x2000, 0}));

    // Distinct values show which variable a lookup takes.
    CombatTechVariables distinct;
    distinct.m_DefRecharge = 11.0f;
    distinct.m_MkFourRecharge = 12.0f;
    distinct.m_MkFourHealth = 100.0f;
    distinct.m_MesShldHealth = 7.0f;
    distinct.m_HyperFTLPrepTime = 1.0f;
    distinct.m_HyprFldFTLPrepTime = 2.0f;
    distinct.m_WarpFTLPrepTime = 3.0f;
    distinct.m_NodPathFTLPrepTime = 4.0f;
    distinct.m_NodeFTLPrepTime = 5.0f;
    distinct.m_FlickerFTLPrepTime = 6.0f;
    distinct.m_StrWrpFTLPrepTime = 7.0f;
    distinct.m_RadFTLPrepTime = 8.0f;
    distinct.m_RipFTLPrepTime = 9.0f;
    CombatTechVars::SetVariables(distinct);

    // Deflector and mark four: the deflector's recharge, the mark's health and type.
    const uint32_t defAndMkFour = 0x80 | 0x1000;
    EXPECT_EQ(CombatTechVars::GetShieldRecharge(defAndMkFour, 0), 11.0f);
    // Health grows with the ship class: class 2 gives 100 x 3 = 300 here, and class 1 gives 7 x 2
    // = 14 for the meson shield below.
    EXPECT_EQ(CombatTechVars::GetShieldHealth(defAndMkFour, 0, 2), 300.0f);
    EXPECT_EQ(CombatTechVars::GetShieldType(defAndMkFour, 0), 5);
    EXPECT_TRUE(CombatTechVars::HasShieldTech(defAndMkFour, 0));
    // The meson shield counts as a shield from the high word.
    EXPECT_EQ(CombatTechVars::GetShieldHealth(0, 0x200, 1), 14.0f);
    EXPECT_TRUE(CombatTechVars::HasShieldTech(0, 0x200));
    // Neither bit is a shield: 0x100 in the low word is SLD_ErgAb, which shares the SLD prefix
    // without counting as one.
    EXPECT_FALSE(CombatTechVars::HasShieldTech(0x100, 0x800));

    struct Case {
        uint32_t m_High;
        float m_Expected;
    };
    // Each row but the last two sets two drive bits, and the expected number names the variable
    // that wins. A lone 0x1000 gives its own 9, and 0x8000, which is not a drive, gives 0.
    const Case drives[] = {
        {0x40 | 0x100, 1.0f},    // hyper before warp
        {0x80 | 0x100, 2.0f},    // hyper field before warp
        {0x4 | 0x1, 4.0f},       // node path before node
        {0x1 | 0x20, 5.0f},      // node drives before the warp family
        {0x8 | 0x20, 6.0f},      // flicker first within its family
        {0x8 | 0x40, 7.0f},      // the warp family before hyper drives
        {0x1000 | 0x4000, 8.0f}, // the rift drives: highest bit first
        {0x1000, 9.0f},          {0x8000, 0.0f},
    };
    for (const Case& c : drives)
        EXPECT_EQ(CombatTechVars::GetFTLPrepTime(c.m_High), c.m_Expected) << std::hex << c.m_High;
}

TEST(CombatTechVars, WarheadsAndPlayerModifiersTakeTheBestBit)
{
    SavedVariables saved;
    CombatTechVars::SetVariables(CombatTechVariables());
    // The same mask gives 9.0 for a missile warhead and 0.25 for a mine, so the two lookups do not
    // share their values.
    EXPECT_EQ(CombatTechVars::GetWarheadDamageMod(0x20000 | 0x100000), 9.0f);
    EXPECT_EQ(CombatTechVars::GetMineWarheadDamageMod(0x20000 | 0x100000), 0.25f);
    EXPECT_EQ(CombatTechVars::GetMineWarheadDamageMod(0x40000 | 0x20000), 0.5f);
    EXPECT_EQ(CombatTechVars::GetCommandMod(CTLOW_COMBAT_ALGORITHMS | CTLOW_HOLO_TACTICAL), 4);

    const CombatTechMask fusion{0x80000, 0};
    float mods[3] = {};
    std::string out;
    {
        modeltest::LogCapture log(4);
        // A null mask is allowed and gives a modifier of 0, as if no warhead were known.
        mods[0] = TacGetMissileDamageMod(nullptr);
        mods[1] = TacGetMissileDamageMod(&fusion);
        mods[2] = GetNukeMineDamageMod(&fusion);
        out = log.Out();
    }
    EXPECT_EQ(mods[0], 0.0f);
    EXPECT_EQ(mods[1], 2.0f);
    EXPECT_EQ(mods[2], 0.0f);
    // The log shows the modifier times 100, so 2.0 prints as 200.00%. The same fusion mask that
    // doubles missile damage gives mines 0.
    EXPECT_EQ(out, "TacGetMissileDamageMod: missile damage modifier 0.00%\n"
                   "TacGetMissileDamageMod: missile damage modifier 200.00%\n"
                   "Mine::GetNukeMineDamageMod: mine damage modifier 0.00%\n");
}

// Each key sets its own member, and the members stand in the record's order.
TEST(CombatTechVars, KeysFollowTheRecordOrder)
{
    CombatTechVariables variables;
    int32_t value = 100;
    // Each key in turn gets the next number from 100 up, so the value found later tells which key
    // wrote it. The key is lowered first to show that names match regardless of case.
    for (const CombatTechVars::VariableKey& key : CombatTechVars::kVariableKeys) {
        std::string lower = key.m_Key;
        for (char& c : lower)
            c = static_cast<char>(tolower(c));
        EXPECT_TRUE(
            CombatTechVars::SetVariableFromText(variables, lower.c_str(), std::to_string(value++).c_str()));
    }
    EXPECT_FALSE(CombatTechVars::SetVariableFromText(variables, "SLD_Unknown", "1"));
    // The read-back below takes member i from byte offset 4 * i. That holds only while each
    // variable is four bytes wide and there is no padding or extra member, which this checks at
    // compile time.
    static_assert(sizeof(CombatTechVariables) == CombatTechVars::kVariableCount * 4);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&variables);
    for (int32_t i = 0; i < CombatTechVars::kVariableCount; ++i) {
        const CombatTechVars::VariableKey& key = CombatTechVars::kVariableKeys[i];
        // A key with m_pInt set names an integer member; the others are floats. The bytes have to
        // be read as the right type: key 3 holds 103 at offset 12, but the bits of an integer 103
        // read as a float would be a different number.
        if (key.m_pInt) {
            int32_t read = 0;
            memcpy(&read, bytes + 4 * i, 4);
            EXPECT_EQ(read, 100 + i) << key.m_Key;
        } else {
            float read = 0.0f;
            memcpy(&read, bytes + 4 * i, 4);
            EXPECT_EQ(read, static_cast<float>(100 + i)) << key.m_Key;
        }
    }
}

// Runs start-up three times against the same folder: with no file, with a file that lacks the
// block, and with a block that mixes good, nested and unknown keys.
TEST(CombatTechVars, StartUpReadsTheBlockOrKeepsTheDefaults)
{
    SavedVariables saved;
    qvtest::ScopedTempDir dir;
    // Declared after the folder, so it is destroyed first and the file system lets go of the
    // folder before the folder object ends.
    ScopedMount mount(dir.Path());
    CombatTechVariables changed;
    // A value that differs from the built-in 0 shows that a failed read puts the defaults back and
    // does not leave the earlier variables in place.
    changed.m_MkOneHealth = 5.0f;
    CombatTechVars::SetVariables(changed);
    bool read = true;
    std::string warnings;
    {
        modeltest::LogCapture log;
        read = CTInitStatic();
        warnings = log.Warnings();
    }
    EXPECT_FALSE(read);
    EXPECT_NE(warnings.find("CTInitStatic: combattechvars read failed\n"), std::string::npos) << warnings;
    EXPECT_EQ(CombatTechVars::GetVariables().m_MkOneHealth, 0.0f);
    EXPECT_EQ(CombatTechVars::GetVariables().m_ClkSpdMod, -0.15f);

    std::filesystem::create_directories("Data/Combat");
    // The key is valid but stands in another block. The file was read, so start-up succeeds
    // without a warning, and the 9 must not reach the variables. The relative path has to fall
    // inside the mounted folder for start-up to find the file.
    qvtest::WriteFile("Data/Combat/ctechvars.txt", "other { SLD_MKONE_Health 9 }\n");
    {
        modeltest::LogCapture log;
        read = CTInitStatic();
        warnings = log.Warnings();
    }
    EXPECT_TRUE(read);
    EXPECT_EQ(warnings, "");
    EXPECT_EQ(CombatTechVars::GetVariables().m_MkOneHealth, 0.0f);

    // A key counts only directly inside the CombatTechVars block, so the mark two health in the
    // nested block is skipped. The lower-case key still matches, and NOT_A_KEY does not make the
    // read fail.
    qvtest::WriteFile("Data/Combat/ctechvars.txt", "CombatTechVars\n{\n"
                                                   "  sld_mkone_health 125.5\n"
                                                   "  nested { SLD_MKTWO_Health 9 }\n"
                                                   "  CCC_CMBTALG_CMDMOD 3\n"
                                                   "  NOT_A_KEY 4\n"
                                                   "  SLD_CLK_SpdMod 0.2\n"
                                                   "}\n");
    EXPECT_TRUE(CTInitStatic());
    const CombatTechVariables& v = CombatTechVars::GetVariables();
    EXPECT_EQ(v.m_MkOneHealth, 125.5f);
    EXPECT_EQ(v.m_MkTwoHealth, 0.0f);
    EXPECT_EQ(v.m_CmbtAlgCmdMod, 3);
    EXPECT_EQ(v.m_ClkSpdMod, 0.2f);
    // A key the file does not name keeps its built-in value.
    EXPECT_EQ(v.m_DefRecharge, 60.0f);
}

// The shipped file names every variable, with values a battle can play with.
TEST(CombatTechVars, ShippedFileIsPlayable)
{
    SavedVariables saved;
    const std::string text = qvtest::ReadFile(qvtest::DataDir() / CombatTechVars::kFileName);
    // The trailing space makes the whole key match; without it, a key that merely begins a longer
    // name would pass.
    for (const CombatTechVars::VariableKey& key : CombatTechVars::kVariableKeys)
        EXPECT_NE(text.find(std::string(key.m_Key) + " "), std::string::npos) << key.m_Key;
    ScopedMount mount(qvtest::DataDir());
    // Stops here on failure, because the checks below would otherwise judge the built-in values
    // and not the file.
    ASSERT_TRUE(CTInitStatic());
    const CombatTechVariables& v = CombatTechVars::GetVariables();
    // The built-in health of marks one and two is 0, so a value above 0 has to come from the file.
    for (float health : {v.m_MkOneHealth, v.m_MkTwoHealth, v.m_MkThreeHealth, v.m_MkFourHealth,
                         v.m_MesShldHealth, v.m_GrvShldHealth})
        EXPECT_GT(health, 0.0f);
    // FLT_MAX is finite, so isfinite alone would let it through; the upper bound rules it out.
    for (float ricochet : {v.m_RefCoatRicMod, v.m_ImpRfCtRicMod, v.m_PlyAlloyRicMod, v.m_MagLatRicMod,
                           v.m_QrkResRicMod, v.m_AdmAlyRicMod, v.m_DefRicMod})
        EXPECT_TRUE(std::isfinite(ricochet) && ricochet < 1.0e6f) << ricochet;
    // speed x (1 - value) slows a cloaked or intangible ship.
    EXPECT_GT(v.m_ClkSpdMod, 0.0f);
    // Staying between 0 and 1 keeps the speed positive and reduced: 0.2 leaves 0.8 of it, while
    // the built-in -0.15 would give 1.15 and speed the ship up.
    EXPECT_LT(v.m_ClkSpdMod, 1.0f);
    EXPECT_GT(v.m_IntangSpdMod, 0.0f);
    EXPECT_LT(v.m_IntangSpdMod, 1.0f);
}

// Builds the mask from a full tree and from a tree with one technology, then checks the order and
// format in which a mask is listed.
TEST(CombatTechVars, TreeMaskAndListing)
{
    // The shipped tree holds every combat technology: no warning.
    const MasterTechTree* master = modeltest::ShippedDefinitions()->GetMasterTechTree();
    TechTree tree(nullptr, master);
    ASSERT_TRUE(tree.AcquireByName("SLD_Clk", true, true));
    ASSERT_TRUE(tree.AcquireByName("DRV_Node", true, true));
    CombatTechMask mask;
    std::string warnings;
    {
        modeltest::LogCapture log;
        mask = ComputeCombatTechMask(tree);
        warnings = log.Warnings();
    }
    // Acquiring may bring prerequisites: the mask is the bits of every researched tech.
    CombatTechMask expected;
    for (const auto& tech : master->GetTechsInFileOrder())
        if (tree.IsResearched(tech.get()))
            expected |= CombatTechVars::FindByName(tech->GetName().c_str());
    EXPECT_EQ(mask, expected);
    // 0x2000 is the cloak's bit. Only this bit of the low word is checked, since prerequisites may
    // set others there, while the high word must hold the node drive's bit alone.
    EXPECT_EQ(mask.m_Low & 0x2000, 0x2000u);
    EXPECT_EQ(mask.m_High, 0x1u);
    EXPECT_EQ(warnings, "");

    // A master without the names warns of each one, in listing order.
    const char* const tiny = "tech\n{\n    name SLD_Def\n    family SLD\n}\n";
    // The size is the text length without its terminating zero, and exactly that many bytes are
    // copied.
    MemoryFile* file = new MemoryFile(static_cast<uint32_t>(strlen(tiny)));
    memcpy(file->GetData(), tiny, strlen(tiny));
    MasterTechTree small("tiny.tech", file);
    // Gives up the test's own reference once the master tree has been built from the file; without
    // this the file would leak.
    file->Release();
    TechTree smallTree(nullptr, &small);
    ASSERT_TRUE(smallTree.AcquireByName("SLD_Def", true, true));
    {
        modeltest::LogCapture log;
        mask = ComputeCombatTechMask(smallTree);
        warnings = log.Warnings();
    }
    // The single known technology still sets its bit, 0x80, although the other names are missing.
    EXPECT_EQ(mask, (CombatTechMask{0x80, 0}));
    // Position 0 means the warnings open with IND_RefCoat. A name further down the list is
    // reported too, and SLD_Def, which exists, is not.
    EXPECT_EQ(warnings.find("Combat tech: \"IND_RefCoat\" does not exist in tech tree\n"), 0u) << warnings;
    EXPECT_NE(warnings.find("\"BIO_ConNan\""), std::string::npos);
    EXPECT_EQ(warnings.find("\"SLD_Def\""), std::string::npos);

    std::string listing;
    {
        modeltest::LogCapture log(4);
        // SLD_ErgAb (0x100) lists before SLD_Def (0x80); each list starts afresh.
        LogCombatTechs(0x1 | 0x80 | 0x100, 0x4 | 0x8000, 4);
        // The capture is opened with 4 and this call logs with 5, so its name must not appear in
        // the listing.
        LogCombatTechs(0x1, 0, 5);
        listing = log.Out();
    }
    // Names are joined by commas within a word, but nothing separates the low word's list from the
    // high word's, so SLD_Def runs straight into DRV_NodPath.
    EXPECT_EQ(listing, "IND_RefCoat,SLD_ErgAb,SLD_DefDRV_NodPath,BIO_ConNan");
}

} // namespace

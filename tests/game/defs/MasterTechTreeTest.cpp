/*
 * Loads small tech scripts from memory and checks the catalogue built from them together with the
 * warnings written on the way. Techs, branches, groups and requirements may refer to names defined
 * further down, so the checks look at the finished tree rather than at single parse steps.
 * Requirements must end up free of cycles, while branches may lead back to their source. Faulty
 * input is expected to cost the faulty item and a message, not the rest of the tree. Two tests
 * also set up the file system, and one installs a static sprite check that it must remove again.
 */
#include "TechTestSupport.h"
#include "engine/core/StringTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>

using techtest::Contains;
using techtest::LoadWarnings;
using techtest::TreeFromText;

namespace {

// True when following requirements from any tech comes back to a tech still
// being followed.
bool HasCycle(const MasterTechTree& tree)
{
    // Depth-first search marks: 0 is unseen, 1 is on the path being followed, 2 is finished.
    std::map<const Tech*, int> state;
    std::function<bool(const Tech*)> visit = [&](const Tech* tech) {
        // Indexing inserts 0 for a new tech. The reference stays valid while the recursion adds
        // more techs, since std::map does not move its elements.
        int& s = state[tech];
        // With A requiring B and B requiring A, both are marked 1, and the second visit to A ends
        // here.
        if (s == 1)
            return true;
        // A tech reached by two separate paths is no cycle, and stopping here avoids following its
        // requirements again.
        if (s == 2)
            return false;
        s = 1;
        // Walks the entries of all groups alike, so a cycle through just one of several
        // alternatives counts as well.
        for (const TechSet::Entry& entry : tech->m_Requires.GetEntries())
            if (visit(entry.m_pTech))
                return true;
        state[tech] = 2;
        return false;
    };
    // Starts from each tech in turn, because one start may not reach unconnected parts of the
    // tree.
    for (const auto& tech : tree.GetTechsInFileOrder())
        if (visit(tech.get()))
            return true;
    return false;
}

} // namespace

TEST(MasterTechTreeTest, BranchTextGivesCostAndOddsPerSpecies)
{
    // One branch text with the expected cost and odds; the odds are indexed by species in the
    // order given below.
    struct Case {
        const char* m_Text;
        int m_Cost;
        float m_Odds[6]; // Human, Rezid, Rededo, Roru, _NPC, Varu
    };
    // Odds are written as percentages and stored as fractions held between 0 and 1: Roru:50 gives
    // 0.5, Human:250 gives 1 and Varu:-3 gives 0. Species not named keep 1. A negative cost
    // becomes 0, 12.5 is cut to 12, and 7x is read as 7, giving 0.07. Spaces around the colon and
    // stray words do no harm.
    const Case cases[] = {
        {"BIO_Plg RP:300 Varu:0 Roru:50", 300, {1, 1, 1, 0.5f, 1, 0}},
        {"BIO_Plg RP:-5", 0, {1, 1, 1, 1, 1, 1}},
        {"BIO_Plg Human:250", 0, {1, 1, 1, 1, 1, 1}},
        {"BIO_Plg RP : 120  rezid:30 _NPC:0", 120, {1, 0.3f, 1, 1, 0, 1}},
        {"BIO_Plg RP:12.5 Rededo:7x", 12, {1, 1, 0.07f, 1, 1, 1}},
        {"BIO_Plg stray RP:40 Varu:-3", 40, {1, 1, 1, 1, 1, 0}},
        {"BIO_Plg", 0, {1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_Text);
        // The target tech is defined after the branch naming it, so the link can be made only once
        // both are known.
        auto tree = TreeFromText(std::string("tech { name BIO_GnMod allows \"") + c.m_Text +
                                 "\" }\ntech { name BIO_Plg }\n");
        // A branch is named after its source and target, joined by a slash.
        const TechBranch* branch = tree->FindBranchByName("BIO_GnMod/BIO_Plg");
        ASSERT_NE(branch, nullptr);
        EXPECT_EQ(branch->m_ResearchCost, c.m_Cost);
        for (int species = 0; species < 6; ++species)
            EXPECT_FLOAT_EQ(branch->m_Odds[species], c.m_Odds[species]) << "species " << species;
        EXPECT_EQ(branch->m_pFrom, tree->FindTech("BIO_GnMod"));
        EXPECT_EQ(branch->m_pTo, tree->FindTech("BIO_Plg"));
    }
}

TEST(MasterTechTreeTest, BadBranchesAreReportedAndDropped)
{
    std::unique_ptr<MasterTechTree> tree;
    // The two faults differ in weight: an unknown target drops the whole branch, while an unknown
    // parameter is skipped and its branch keeps the cost of 9.
    const std::string warnings =
        LoadWarnings("tech { name A_One allows \"Nope RP:5\" allows \"B_Two Foo:3 RP:9\" }\n"
                     "tech { name B_Two }\n",
                     &tree);
    EXPECT_TRUE(Contains(warnings, "A_One cannot allow Nope.  Nope not found.\n"));
    EXPECT_TRUE(Contains(warnings, "\"Nope RP:5\" is not a valid branch string for tech A_One\n"));
    EXPECT_TRUE(Contains(warnings, "Unknown 'allows' param 'Foo:3' will be ignored for A_One.\n"));
    ASSERT_EQ(tree->GetBranches().size(), 1u);
    EXPECT_EQ(tree->GetBranches()[0]->m_ResearchCost, 9);
    // The source tech's own list must agree with the tree's list, so the dropped branch may not
    // linger there.
    EXPECT_EQ(tree->FindTech("A_One")->m_Allows.size(), 1u);
}

TEST(MasterTechTreeTest, RequirementsAndGroups)
{
    std::unique_ptr<MasterTechTree> tree;
    // Tech and group names are spelled with varying case on purpose: b_two must find B_Two, and
    // Trio, trio and TRIO must form one group.
    const std::string warnings = LoadWarnings("tech { name A_One requires C_Three requires b_two }\n"
                                              "tech { name B_Two group Trio }\n"
                                              "tech { name C_Three group trio group Pair }\n"
                                              "tech { name D_Four group TRIO }\n"
                                              "tech { name E_Five requires grp_Trio requires grp_Gone "
                                              "requires Nothing }\n",
                                              &tree);
    Tech* a = tree->FindTech("A_One");
    Tech* b = tree->FindTech("B_Two");
    Tech* c = tree->FindTech("C_Three");
    Tech* d = tree->FindTech("D_Four");
    Tech* e = tree->FindTech("E_Five");

    // Two lines naming single techs: two groups, tech defined further down included.
    ASSERT_EQ(a->m_Requires.GetGroupCount(), 2u);
    EXPECT_EQ(a->m_Requires.GetGroupTech(0, 0), c);
    EXPECT_EQ(a->m_Requires.GetGroupTech(1, 0), b);

    // A group of three members: one group of three alternatives, in member order.
    ASSERT_EQ(e->m_Requires.GetGroupCount(), 1u);
    // E_Five has three requires lines but ends with one group, because a missing group or an
    // unknown name adds no empty group.
    ASSERT_EQ(e->m_Requires.GetGroupSize(0), 3);
    EXPECT_EQ(e->m_Requires.GetGroupTech(0, 0), b);
    EXPECT_EQ(e->m_Requires.GetGroupTech(0, 1), c);
    EXPECT_EQ(e->m_Requires.GetGroupTech(0, 2), d);

    EXPECT_TRUE(Contains(warnings, "Tech group Gone required by E_Five not found.\n"));
    EXPECT_TRUE(Contains(warnings,
                         "Ignoring 'requires' entry for E_Five. 'Nothing' is not a valid tech or group.  "
                         "(File: test.tech)\n"));

    ASSERT_EQ(tree->GetGroups().size(), 2u);
    // Pair comes first although Trio appears earlier in the file, so groups are not kept in order
    // of appearance.
    EXPECT_EQ(tree->GetGroups()[0]->m_Name, "Pair");
    EXPECT_EQ(tree->FindGroup("TRIO")->m_Members.size(), 3u);
    // C_Three belongs to both groups; joining a second one does not take it out of the first.
    EXPECT_EQ(tree->FindGroup("pair")->m_Members[0], c);
    EXPECT_EQ(tree->FindGroup("Quartet"), nullptr);
}

TEST(MasterTechTreeTest, FieldValuesAndTheirChecks)
{
    std::unique_ptr<MasterTechTree> tree;
    // The first tech carries the rejected values and the second the accepted ones. In the first,
    // threat 2 comes before the name, so there is no tech to hold it yet, and the later threat 5
    // is refused as well.
    const std::string warnings = LoadWarnings(
        "tech { threat 2 name A_One option_cost 0.5 threat 5 type Q name Z_Two }\n"
        "tech { name B_Two option_cost 1.25 threat 3 type P unlock_explicitly true family bio }\n",
        &tree);
    const Tech* a = tree->FindTech("A_One");
    const Tech* b = tree->FindTech("B_Two");
    // A refused value leaves the field at its default: cost 1.0, threat 0 and type 0.
    EXPECT_FLOAT_EQ(a->m_OptionCost, 1.0f);
    EXPECT_EQ(a->m_Threat, 0);
    EXPECT_EQ(a->m_Type, 0);
    EXPECT_FALSE(a->m_bUnlockExplicitly);
    // The second name neither renames the tech nor creates another.
    EXPECT_EQ(tree->FindTech("Z_Two"), nullptr);
    EXPECT_FLOAT_EQ(b->m_OptionCost, 1.25f);
    EXPECT_EQ(b->m_Threat, 3);
    EXPECT_EQ(b->m_Type, Tech::TYPE_P);
    EXPECT_TRUE(b->m_bUnlockExplicitly);
    // A family written in the script keeps its spelling, here in lower case.
    EXPECT_EQ(b->m_Family, "bio");

    EXPECT_TRUE(
        Contains(warnings, "Field 'threat' precedes 'name' field and will be ignored in test.tech.\n"));
    EXPECT_TRUE(Contains(warnings, "Option A_One cost modifier 0.5 is invalid.  Must be > 1.\n"));
    EXPECT_TRUE(Contains(warnings, "Ignoring threat for tech A_One, 5 is not a valid threat value.\n"));
    EXPECT_TRUE(Contains(warnings, "TechType Q is not recognized.\n"));
    EXPECT_TRUE(Contains(warnings, "Ignoring second 'name' for tech A_One in test.tech\n"));
}

TEST(MasterTechTreeTest, FamiliesComeFromNamesAndAreChecked)
{
    // Stands in for the sprite table: it reports each icon as present except the one for ENG.
    MasterTechTree::SetSpriteNameTest(
        [](const char* name) { return strcmp(name, "TECHICON_ENG_ROOT") != 0; });
    std::unique_ptr<MasterTechTree> tree;
    const std::string warnings = LoadWarnings("tech { name WEP_Gauss }\n"
                                              "tech { name ENG_Hull }\n"
                                              "tech { name BIO_Plg }\n"
                                              "tech { name WEP_RedLas family NRG }\n",
                                              &tree);
    // The check is static and outlives the tree, so it is removed here lest trees loaded by later
    // tests use it.
    MasterTechTree::SetSpriteNameTest(nullptr);

    // The WEP prefix is not taken as a family, unlike ENG and BIO below, so such a tech has to
    // name one itself.
    EXPECT_EQ(tree->FindTech("WEP_Gauss")->m_Family, "");
    // The warning about the missing icon does not clear the family.
    EXPECT_EQ(tree->FindTech("ENG_Hull")->m_Family, "ENG");
    EXPECT_EQ(tree->FindTech("BIO_Plg")->m_Family, "BIO");
    EXPECT_EQ(tree->FindTech("WEP_RedLas")->GetFamilyIconName(), "TECHICON_NRG_ROOT");
    EXPECT_TRUE(Contains(warnings, "MasterTechTree: No family specified for WEP_Gauss.\n"));
    EXPECT_TRUE(Contains(warnings, "MasterTechTree: ENG for ENG_Hull is not a recoginized tech family.\n"));
    EXPECT_TRUE(
        Contains(warnings, "MasterTechTree: TECHICON_ENG_ROOT not found for ENG in sprite table..\n"));
    // Families whose icon is present must pass without a message, whether taken from the name or
    // given in the script.
    EXPECT_FALSE(Contains(warnings, "for BIO"));
    EXPECT_FALSE(Contains(warnings, "for NRG"));
}

TEST(MasterTechTreeTest, LookupsAndIndexOrder)
{
    // BIO_Root has two branches to the same tech, one spelled in lower case, and the other names
    // probe sorting and the rule for roots.
    auto tree = TreeFromText("tech { name zed_Last allows \"BIO_Plg RP:5\" }\n"
                             "tech { name BIO_Root allows \"BIO_Plg RP:10\" allows \"bio_plg RP:20\" }\n"
                             "tech { name BIO_Plg }\n"
                             "tech { name Ab_root }\n"
                             "tech { name Root }\n"
                             "tech { name A_B_Root }\n");
    ASSERT_EQ(tree->GetTechCount(), 6);
    // Sorting ignores case by comparing lower-case letters. The underscore sorts before 'b' but
    // after 'B', so comparing in upper case would swap the first two names.
    const char* sorted[] = {"A_B_Root", "Ab_root", "BIO_Plg", "BIO_Root", "Root", "zed_Last"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(tree->GetTech(i)->m_Name, sorted[i]);
        EXPECT_EQ(tree->GetTech(i)->m_Index, i);
    }
    // An index outside the list gives null at both ends.
    EXPECT_EQ(tree->GetTech(-1), nullptr);
    EXPECT_EQ(tree->GetTech(6), nullptr);
    EXPECT_EQ(tree->FindTech("bio_plg"), tree->FindTechByName("BIO_Plg"));
    EXPECT_EQ(tree->FindTech("Nope"), nullptr);

    // A root is a single prefix followed by _Root in any case. Root has no prefix and A_B_Root has
    // a second underscore, so neither counts.
    ASSERT_EQ(tree->GetRootTechs().size(), 2u);
    // Roots keep file order, unlike the sorted index: BIO_Root is declared before Ab_root.
    EXPECT_EQ(tree->GetRootTechs()[0]->m_Name, "BIO_Root");
    EXPECT_EQ(tree->GetRootTechs()[1]->m_Name, "Ab_root");

    const Tech* plague = tree->FindTech("BIO_Plg");
    const Tech* root = tree->FindTech("BIO_Root");
    // Arguments are the source index and then the target index. Direction matters, so the swapped
    // pair below finds nothing.
    const TechBranch* branch = tree->FindBranch(root->m_Index, plague->m_Index);
    ASSERT_NE(branch, nullptr);
    EXPECT_EQ(branch->m_Name, "BIO_Root/BIO_Plg");
    EXPECT_EQ(tree->FindBranch(plague->m_Index, root->m_Index), nullptr);
    EXPECT_EQ(tree->FindBranch(-1, plague->m_Index), nullptr);
    EXPECT_EQ(tree->FindBranchByName("bio_root/BIO_PLG"), branch);

    std::vector<Tech*> sources;
    tree->ListBranchSources(plague, sources);
    // Lists one source per branch, so BIO_Root appears twice for its two branches. The result
    // follows the sorted order, putting zed_Last at the end although it is declared first.
    ASSERT_EQ(sources.size(), 3u);
    EXPECT_EQ(sources[0]->m_Name, "BIO_Root");
    EXPECT_EQ(sources[1]->m_Name, "BIO_Root");
    EXPECT_EQ(sources[2]->m_Name, "zed_Last");
}

TEST(MasterTechTreeTest, SubBlocksTextsAndSkippedBlocks)
{
    qvtest::ScopedTempDir dir;
    // The quoted field holds a comma, which must stay part of the description instead of starting
    // a new column.
    qvtest::WriteFile("strings.csv", "TECHNAME_A_One,First Tech\nTECHDESC_A_One,\"Does things, well.\"\n"
                                     "BEN_A,Faster ships\n");
    // Drops any roots set earlier, so that the strings are read from the temporary directory.
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    ASSERT_TRUE(StringTable::LoadStrings("strings.csv"));
    // The file system is needed just for reading; the loaded strings are still found below.
    FileSystem::Shutdown();

    std::unique_ptr<MasterTechTree> tree;
    // Places known words where they must be ignored: a name outside any tech, a tech inside an
    // unknown block, a ship block before the name, a name inside display, and entries nested one
    // level too deep.
    const std::string warnings = LoadWarnings("name Stray\n"
                                              "other { tech { name Hidden } }\n"
                                              "tech {\n"
                                              "  ship { section Early }\n"
                                              "  name A_One\n"
                                              "  display { name Inner }\n"
                                              "  strategy { inc BEN_A dec BEN_MISSING deep { inc BEN_A } }\n"
                                              "  weapon { filename a.txt filename b.txt }\n"
                                              "  ship { section S1 section S2 nested { section S3 } }\n"
                                              "}\n"
                                              "tech { name B_Two }\n",
                                              &tree);

    // Two techs means that Hidden, inside the unknown block, was skipped with its surroundings.
    ASSERT_EQ(tree->GetTechCount(), 2);
    const Tech* a = tree->FindTech("A_One");
    EXPECT_EQ(a->m_DisplayName, "First Tech");
    EXPECT_EQ(a->m_Description, "Does things, well.");
    EXPECT_TRUE(a->m_bHasStrategyTexts);
    EXPECT_EQ(a->m_IncreaseTexts, std::vector<std::string>{"Faster ships"});
    EXPECT_EQ(a->m_IncreaseLabels, std::vector<std::string>{"BEN_A"});
    // A label without a string is kept while its text is left out. The label and text lists can
    // thus differ in length, so an index into one may not fit the other.
    EXPECT_TRUE(a->m_DecreaseTexts.empty());
    EXPECT_EQ(a->m_DecreaseLabels, std::vector<std::string>{"BEN_MISSING"});
    EXPECT_TRUE(a->m_bHasWeapon);
    // With two file names given, the last one wins.
    EXPECT_EQ(a->m_WeaponFileName, "b.txt");
    EXPECT_TRUE(a->m_bHasShip);
    // Early is absent because its block came before the name, and S3 because it sits in a nested
    // block.
    EXPECT_EQ(a->m_ShipSections, (std::vector<std::string>{"S1", "S2"}));

    const Tech* b = tree->FindTech("B_Two");
    EXPECT_FALSE(b->m_bHasStrategyTexts || b->m_bHasWeapon || b->m_bHasShip);
    // Without a string, the display name falls back to the key with an @ in front.
    EXPECT_EQ(b->m_DisplayName, "@TECHNAME_B_Two");
    EXPECT_TRUE(Contains(warnings, "StringTable: String BEN_MISSING for A_One not found.\n"));
    EXPECT_TRUE(Contains(warnings, "Tech name @TECHNAME_B_Two not localized.\n"));
    EXPECT_TRUE(Contains(warnings, "Tech description @TECHDESC_B_Two not localized.\n"));
    EXPECT_FALSE(Contains(warnings, "@TECHNAME_A_One"));
}

TEST(MasterTechTreeTest, CyclesAreReportedAndBroken)
{
    // Covers a pair, a tech requiring itself, a cycle through a group, and one with several paths.
    // In the third, A_One requires group G, whose member B_Two requires C_Three, which leads back
    // to A_One.
    const char* cycles[] = {
        "tech { name A_One requires B_Two }\ntech { name B_Two requires A_One }\n",
        "tech { name A_One requires A_One }\n",
        "tech { name A_One requires grp_G }\ntech { name B_Two group G requires C_Three }\n"
        "tech { name C_Three requires A_One }\n",
        "tech { name A_One requires B_Two requires C_Three }\ntech { name B_Two requires C_Three }\n"
        "tech { name C_Three requires grp_Top }\ntech { name D_Four group Top requires A_One }\n",
    };
    for (const char* text : cycles) {
        SCOPED_TRACE(text);
        std::unique_ptr<MasterTechTree> tree;
        const std::string warnings = LoadWarnings(text, &tree);
        EXPECT_TRUE(Contains(warnings, "MasterTechTree: Requirement cycle:"));
        // The message alone is not enough: the search above confirms that the links left behind
        // really are free of cycles.
        EXPECT_FALSE(HasCycle(*tree));
    }

    // Shared requirements are not a cycle.
    std::unique_ptr<MasterTechTree> tree;
    // A_One reaches D_Four through both B_Two and C_Three. D_Four also has branches back to A_One
    // and B_Two, which must not count as requirements.
    const std::string warnings =
        LoadWarnings("tech { name A_One requires B_Two requires C_Three }\n"
                     "tech { name B_Two requires D_Four }\ntech { name C_Three requires D_Four }\n"
                     "tech { name D_Four allows A_One allows B_Two }\n",
                     &tree);
    EXPECT_FALSE(Contains(warnings, "cycle"));
    // Both requirements survive, so nothing was cut without a message.
    EXPECT_EQ(tree->FindTech("A_One")->m_Requires.GetGroupCount(), 2u);
}

// Branches are ways in, not requirements: techs that lead to each other, or a
// tech that requires the target of its own branch, keep every declared link.
TEST(MasterTechTreeTest, BranchesThatLeadBackAreNotCycles)
{
    const char* texts[] = {
        "tech { name A_One allows B_Two }\ntech { name B_Two allows A_One }\n",
        "tech { name A_One allows B_Two requires B_Two }\ntech { name B_Two }\n",
        "tech { name A_One allows B_Two }\ntech { name B_Two allows C_Three }\n"
        "tech { name C_Three allows A_One requires B_Two }\n",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::unique_ptr<MasterTechTree> tree;
        const std::string warnings = LoadWarnings(text, &tree);
        EXPECT_FALSE(Contains(warnings, "cycle"));
        size_t allows = 0;
        // Counts the declared links by searching the script itself. Advancing by one character
        // keeps the same match from being found again, and a null result ends the loop.
        for (const char* line = text; (line = strstr(line, "allows")); ++line)
            ++allows;
        EXPECT_EQ(tree->GetBranches().size(), allows);
        size_t requirements = 0;
        for (const char* line = text; (line = strstr(line, "requires")); ++line)
            ++requirements;
        size_t entries = 0;
        for (const auto& tech : tree->GetTechsInFileOrder())
            entries += tech->m_Requires.GetEntryCount();
        // Holds because each requires line here names one tech and so adds one entry; a group
        // would add one per member.
        EXPECT_EQ(entries, requirements);
    }
    std::unique_ptr<MasterTechTree> tree;
    LoadWarnings(texts[0], &tree);
    EXPECT_NE(tree->FindBranchByName("A_One/B_Two"), nullptr);
    EXPECT_NE(tree->FindBranchByName("B_Two/A_One"), nullptr);
    EXPECT_EQ(tree->FindTech("A_One")->m_Allows.size(), 1u);
    EXPECT_EQ(tree->FindTech("B_Two")->m_Allows.size(), 1u);
}

TEST(MasterTechTreeTest, BrokenFilesLoadWithoutHarm)
{
    // Covers blocks cut off at various points, surplus braces, huge numbers, empty names and bytes
    // outside ASCII. The last text contains zero bytes, so its length of 35 is passed explicitly;
    // otherwise the string would end at the first of them.
    const std::string corpus[] = {
        "",
        "tech",
        "tech {",
        "tech { name",
        "tech { name A_One allows",
        "tech { name A_One allows \"B_Two RP:",
        "}}}} tech { name A_One } }",
        "tech { { { name A_One",
        "tech { name A_One allows \"A_One RP:99999999999999999999 Human:99999999999999 Varu:-\" }",
        "tech { name A_One allows \":::: RP: : Human:\" requires grp_ requires \"\" group \"\" }",
        "tech { strategy { inc } name A_One strategy { inc",
        "tech { name A_One } tech { name a_one requires A_ONE }",
        std::string("tech { name \x01\xff\x7f allows \"\xfe\xfd\" }\0\0tech", 35),
    };
    // No particular content is expected. What must hold after any of these texts is that indices
    // match positions and that requirements have no cycle, as with the names differing just in
    // case, where one requires the other.
    for (const std::string& text : corpus) {
        std::unique_ptr<MasterTechTree> tree;
        LoadWarnings(text, &tree);
        for (int i = 0; i < tree->GetTechCount(); ++i)
            EXPECT_EQ(tree->GetTech(i)->m_Index, i);
        EXPECT_FALSE(HasCycle(*tree));
    }
}

TEST(MasterTechTreeTest, MissingFileGivesEmptyCatalogue)
{
    // Nothing is written to this directory, so the tree is constructed with no tech file to read.
    qvtest::ScopedTempDir dir;
    FileSystem::Shutdown();
    FileSystem::Initialise({"."});
    qvtest::CaptureFd capture(2);
    MasterTechTree tree;
    capture.Restore();
    FileSystem::Shutdown();
    EXPECT_EQ(tree.GetTechCount(), 0);
    EXPECT_TRUE(tree.GetRootTechs().empty());
}

TEST(MasterTechTreeTest, FindTechIgnoresCaseAndKeepsTheFirstOfEqualNames)
{
    std::unique_ptr<MasterTechTree> tree;
    // Sorted, these stand as ARM_Plate_With_A_Long_Name at 0, WEP_Las at 1 and wep_las at 2, so
    // the duplicate stays in the list though a lookup by name does not return it.
    LoadWarnings("tech { name WEP_Las }\n"
                 "tech { name ARM_Plate_With_A_Long_Name }\n"
                 "tech { name wep_las }\n",
                 &tree);
    ASSERT_NE(tree, nullptr);
    Tech* first = tree->FindTech("WEP_Las");
    ASSERT_NE(first, nullptr);
    for (const char* name : {"wep_las", "WEP_LAS", "Wep_Las"})
        EXPECT_EQ(tree->FindTech(name), first) << name;
    // Equal names keep their file order when sorted; the first is found.
    EXPECT_EQ(first->GetName(), std::string("WEP_Las"));
    EXPECT_EQ(tree->GetTech(first->m_Index + 1)->GetName(), std::string("wep_las"));
    EXPECT_NE(tree->FindTech("arm_plate_with_a_long_name"), nullptr);
    // One name is a letter longer than a known tech and one a letter shorter, so a match on a mere
    // prefix would fail here.
    for (const char* name : {"", "WEP_Lase", "WEP_La", "Nothing"})
        EXPECT_EQ(tree->FindTech(name), nullptr) << name;
}

/*
 * Checks the saved forms of weapon references, sections and whole designs: which labels appear and
 * in what order, that each stream kind gives back what it was given, and that damaged input is
 * refused. One hand-made blueprint feeds most tests and mixes banks known by id with one known
 * only by name. A further test covers the kept form, the bytes of an earlier save that are reused
 * while the design is unchanged, by comparing it with a plain write after each edit. The last two
 * cover the section's sync log labels and checksum.
 */
#include "game/strategy/model/DesignSavedForms.h"
#include "ModelTestSupport.h"
#include "engine/core/Serializers.h"
#include "engine/net/GZFileStream.h"
#include "engine/net/SyncLog.h"
#include "game/strategy/model/ShipDesign.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using modeltest::kAllStreams;
using modeltest::StreamKind;

// The values are chosen for the tests below: id 0, a name without an id, and a second id in one
// section, and no banks in another. The key numbers 20 and 31 are searched for as plain text, so
// new fields that print those digits earlier would disturb the order test.
ShipBlueprint MakeBlueprint()
{
    ShipBlueprint blueprint;
    blueprint.m_bComputerDesign = true;
    blueprint.m_Name = "Lancer Mk 2";
    blueprint.m_Sections[0].m_Key = SectionKey(1, 4);
    blueprint.m_Sections[0].m_GunBanks = {{"", 0}, {"Weapons/Missing.txt", -1}, {"", 17}};
    blueprint.m_Sections[0].m_Options = {"IND_StlthArm", "DRV_RecFiss"};
    blueprint.m_Sections[1].m_Key = SectionKey(1, 20);
    blueprint.m_Sections[2].m_Key = SectionKey(1, 31);
    blueprint.m_Sections[2].m_GunBanks = {{"", 3}};
    return blueprint;
}

// The labels of the text form in the order they appear: the first word of each
// line that starts with a letter (BEGIN and END mark objects).
std::vector<std::string> LabelsOf(const std::string& text)
{
    std::vector<std::string> labels;
    // Starts at the first newline, so the first line of the text is never taken as a label.
    size_t at = text.find('\n');
    while (at != std::string::npos && at + 1 < text.size()) {
        size_t start = text.find_first_not_of(" \t", at + 1);
        const size_t end = text.find_first_of(" \n", start);
        const std::string word = text.substr(start, end - start);
        // Lines that hold only a number are dropped here. The cast is needed because isalpha is
        // undefined for negative char values.
        if (!word.empty() && isalpha(static_cast<unsigned char>(word[0])) && word != "BEGIN" && word != "END")
            labels.push_back(word);
        at = text.find('\n', start);
    }
    return labels;
}

// The id decides the form: a negative one is written by name under "DWf", any other by number
// under "DWi". Id 0 is in the list because it must count as a real id.
TEST(DesignSavedForms, WeaponReferences)
{
    qvtest::ScopedTempDir dir;
    for (const GunBank& bank : {GunBank{"Weapons/Gone.txt", -1}, GunBank{"", 0}, GunBank{"", 23}}) {
        GunBank copy = bank;
        std::vector<GunBank> banks = {copy};
        // Passes the two static functions to the vector serializer, which takes its save and load
        // code from a type.
        struct Io {
            static void Save(IDataStream& s, const GunBank& b) { WeaponReference::Save(s, b); }
            static void Load(IDataStream& s, GunBank& b) { WeaponReference::Load(s, b); }
        };
        StructVectorSerializer<GunBank, Io> out(banks);
        const std::string text = modeltest::SaveText(out);
        if (bank.m_WeaponId < 0) {
            EXPECT_NE(text.find("DWu"), std::string::npos);
            EXPECT_NE(text.find("DWf"), std::string::npos);
            EXPECT_EQ(text.find("DWi"), std::string::npos);
        } else {
            EXPECT_NE(text.find("DWi"), std::string::npos);
            EXPECT_EQ(text.find("DWf"), std::string::npos);
        }
        std::vector<GunBank> back;
        StructVectorSerializer<GunBank, Io> in(back);
        modeltest::LoadText(in, text);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].m_WeaponId, bank.m_WeaponId);
        EXPECT_EQ(back[0].m_WeaponName, bank.m_WeaponName);
    }
}

// Runs each stream kind with and without weapon groups, because the groups are written only when
// the design marks them valid.
TEST(DesignSavedForms, DesignsRoundTripInEveryStream)
{
    qvtest::ScopedTempDir dir;
    for (StreamKind kind : kAllStreams) {
        for (bool groups : {false, true}) {
            SCOPED_TRACE(modeltest::StreamName(kind));
            ShipDesign design;
            design.m_Blueprint = MakeBlueprint();
            design.m_CreationTurn = 12;
            design.m_bWeaponGroupsValid = groups;
            if (groups)
                design.m_WeaponGroups.SetBankGroup(0, 2, 1);
            ObjectSerializer<ShipDesign> out(design);
            ShipDesign loaded;
            ObjectSerializer<ShipDesign> in(loaded);
            {
                // Loading looks the missing weapon up when definitions are loaded.
                modeltest::LogCapture log(2);
                modeltest::RoundTrip(kind, out, in);
            }
            // Both serializers wrap their design by reference, so saving through the input one
            // writes what was just loaded. Comparing text covers each saved field at once.
            EXPECT_EQ(modeltest::SaveText(in), modeltest::SaveText(out));
            EXPECT_EQ(loaded.m_Blueprint.m_Sections[0].m_GunBanks[1].m_WeaponName, "Weapons/Missing.txt");
            EXPECT_EQ(loaded.m_CreationTurn, 12);
            EXPECT_EQ(loaded.m_bWeaponGroupsValid, groups);
        }
    }
}

// The design's kept form stands in for a walk only while every saved field
// is what the form was taken from: each edit below makes the next save walk
// the design again, and every save gives the bytes a plain write gives.
TEST(DesignSavedForms, AKeptFormIsWrittenOnlyWhileTheDesignIsUnchanged)
{
    // Wraps the design as a child object so that both lambdas below write it through the same
    // code. Load stays empty because it is only ever written.
    struct DesignChild : ISerializable {
        explicit DesignChild(ShipDesign& design) : m_Design(design) {}
        void Save(IDataStream& stream) override { m_Design.Save(stream); }
        void Load(IDataStream&) override {}
        ShipDesign& m_Design;
    };
    // The design written through its form, and how many kept forms the
    // content refers to.
    auto kept = [](ShipDesign& design, size_t& forms) {
        GZFileStream out;
        out.StartMemory();
        DesignChild child(design);
        EXPECT_TRUE(design.m_SavedForm.Write(out, "Des", design, child));
        // The count is taken before flattening, since the flat bytes no longer tell which parts
        // came from a kept form.
        GZFileStream::Content content;
        EXPECT_TRUE(out.TakeContent(content));
        forms = content.m_Forms.size();
        std::vector<uint8_t> bytes;
        content.Flatten(bytes);
        return bytes;
    };
    auto plain = [](ShipDesign& design) {
        GZFileStream out;
        out.StartMemory();
        DesignChild child(design);
        EXPECT_TRUE(out.WriteObject("Des", &child));
        std::vector<uint8_t> bytes;
        EXPECT_TRUE(out.TakeMemory(bytes));
        return bytes;
    };

    // Each entry changes one saved field. The edits pile up on the same design, so an entry must
    // produce a new value whatever the earlier ones did.
    const std::vector<std::pair<const char*, std::function<void(ShipDesign&)>>> edits = {
        {"name", [](ShipDesign& d) { d.m_Blueprint.m_Name += "I"; }},
        {"hidden", [](ShipDesign& d) { d.m_Blueprint.m_bHidden = !d.m_Blueprint.m_bHidden; }},
        {"computer",
         [](ShipDesign& d) { d.m_Blueprint.m_bComputerDesign = !d.m_Blueprint.m_bComputerDesign; }},
        {"key", [](ShipDesign& d) { d.m_Blueprint.m_Sections[2].m_Key.m_Number += 1; }},
        {"bank added",
         [](ShipDesign& d) {
             d.m_Blueprint.m_Sections[1].m_GunBanks.push_back({"", 5});
         }},
        {"bank weapon", [](ShipDesign& d) { d.m_Blueprint.m_Sections[0].m_GunBanks[2].m_WeaponId += 1; }},
        {"bank name", [](ShipDesign& d) { d.m_Blueprint.m_Sections[0].m_GunBanks[1].m_WeaponName += "x"; }},
        {"option", [](ShipDesign& d) { d.m_Blueprint.m_Sections[0].m_Options.back() = "DRV_Other"; }},
        {"creation turn", [](ShipDesign& d) { d.m_CreationTurn += 1; }},
        {"groups",
         [](ShipDesign& d) {
             // Edits a copy and hands it back through the setter, where the other entries write to
             // the fields directly.
             WeaponGroupSet groups = d.m_WeaponGroups;
             groups.SetBankGroup(0, 1, 2);
             d.SetWeaponGroups(groups);
         }},
    };
    ShipDesign design;
    design.m_Blueprint = MakeBlueprint();
    design.m_CreationTurn = 12;
    // A start value no save is expected to give, so the 0 checked below must have been written by
    // the call.
    size_t forms = 9;
    // The first save finds no kept form, walks the design and leaves a form behind for the loop.
    EXPECT_EQ(kept(design, forms), plain(design));
    EXPECT_EQ(forms, 0u);
    for (const auto& [what, edit] : edits) {
        SCOPED_TRACE(what);
        // Nothing has changed since the previous save, so this one refers to exactly one kept
        // form. In later rounds that is the form left by the save after the last edit.
        EXPECT_EQ(kept(design, forms), plain(design));
        EXPECT_EQ(forms, 1u);
        const std::vector<uint8_t> before = plain(design);
        edit(design);
        const std::vector<uint8_t> after = kept(design, forms);
        // The edit made the old form stale, so the design was walked again.
        EXPECT_EQ(forms, 0u);
        EXPECT_EQ(after, plain(design));
        // Guards the table itself: an edit that did not reach the saved bytes would prove nothing
        // about staleness.
        EXPECT_NE(after, before);
    }
    // A copy starts without the form.
    EXPECT_TRUE(design.m_SavedForm.HasBytes());
    // Copying drops the bytes, so a copied design cannot write a form taken from another object.
    DesignWrittenForm copy = design.m_SavedForm;
    EXPECT_FALSE(copy.HasBytes());
}

// Fixes the label order at both ends of the design and the order of the sections between them.
TEST(DesignSavedForms, LabelOrder)
{
    qvtest::ScopedTempDir dir;
    ShipDesign design;
    design.m_Blueprint = MakeBlueprint();
    ObjectSerializer<ShipDesign> out(design);
    const std::vector<std::string> labels = LabelsOf(modeltest::SaveText(out));
    // A design without weapon groups ends after "Dwgv".
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[labels.size() - 2], "Dtc");
    EXPECT_EQ(labels.back(), "Dwgv");
    EXPECT_EQ(labels[0], "FAIDes");
    EXPECT_EQ(labels[2], "DName");

    // The sections go command, mission, engine: the command key comes first.
    const std::string text = modeltest::SaveText(out);
    // Finds the first "20" anywhere in the text, which is the command key only as long as nothing
    // before it prints those digits.
    const size_t command = text.find("20");
    const size_t mission = text.find("Weapons/Missing.txt");
    const size_t engine = text.find("31");
    EXPECT_LT(command, mission);
    EXPECT_LT(mission, engine);
}

// Two kinds of damage are refused: text that ends too early, and a bank list that is too long.
TEST(DesignSavedForms, DamagedDesignsFail)
{
    qvtest::ScopedTempDir dir;
    ShipDesign design;
    design.m_Blueprint = MakeBlueprint();
    ObjectSerializer<ShipDesign> out(design);
    const std::string text = modeltest::SaveText(out);

    // Cut off before the engine section: the design stays as it was.
    const size_t cut = text.find("Dtc");
    ASSERT_NE(cut, std::string::npos);
    ShipDesign target;
    target.m_Blueprint.m_Name = "Untouched";
    {
        modeltest::LogCapture log(2);
        TextFileStream in;
        // Ends the text just ahead of the last "DSec" label before "Dtc", so the engine entry
        // cannot be complete.
        const std::string head = text.substr(0, text.rfind("DSec", cut));
        ASSERT_TRUE(in.OpenReadBuffer(head.data(), head.size()));
        EXPECT_FALSE(target.Load(in));
        EXPECT_TRUE(in.HasFailed());
    }
    EXPECT_EQ(target.m_Blueprint.m_Name, "Untouched");

    // More banks than a section holds.
    ShipBlueprint crowded = MakeBlueprint();
    // Saving does not refuse 51 banks; the limit is enforced on load, and that is where the
    // message comes from.
    crowded.m_Sections[1].m_GunBanks.resize(51);
    ObjectSerializer<ShipBlueprint> big(crowded);
    ShipBlueprint back;
    {
        modeltest::LogCapture log(2);
        TextFileStream in;
        const std::string bigText = modeltest::SaveText(big);
        ASSERT_TRUE(in.OpenReadBuffer(bigText.data(), bigText.size()));
        EXPECT_FALSE(back.Load(in));
        EXPECT_NE(log.Err().find("SectionBlueprint::Load"), std::string::npos);
    }
}

// Each bank and option is written under a label of its own that lasts until
// the log's label table is written at the file's end.
TEST(DesignSavedForms, SectionSyncLogLabelsNameEachBankAndOption)
{
    qvtest::ScopedTempDir dir;
    SectionBlueprint section = MakeBlueprint().m_Sections[0];
    section.m_GunBanks.resize(2);
    section.m_Options = {"BIO_SpndAni", "SLD_MkOne"};
    {
        SyncLog log;
        log.Open("design");
        log.BeginFrame(true);
        section.SyncLogState();
        log.EndFrame();
        // The files have to be closed before they are read back, because the label table is
        // written last.
        log.CloseFiles();
    }
    std::string content;
    gzFile file = gzopen("SyncLog/design-A.sync", "rb");
    ASSERT_NE(file, nullptr);
    char buffer[4096];
    int n;
    // gzread gives 0 at the end and a negative value on an error, and either one stops the loop.
    while ((n = gzread(file, buffer, sizeof(buffer))) > 0)
        content.append(buffer, static_cast<size_t>(n));
    gzclose(file);
    // The zero byte belongs to the search text, so a label must end right there and a longer one
    // with the same beginning does not match.
    for (const char* label : {"m_GunBanks[0]", "m_GunBanks[1]", "m_Options[0]", "m_Options[1]"})
        EXPECT_NE(content.find(std::string(label) + '\0'), std::string::npos) << label;
}

// The checksum can be taken without an open log. Adding an option raises it by 1, and naming a
// bank that had no name raises it by 1 again, which makes 2 in all.
TEST(DesignSavedForms, SectionChecksumCountsBanksAndOptions)
{
    SectionBlueprint section = MakeBlueprint().m_Sections[0];
    const uint32_t sum = section.SyncLogState();
    section.m_Options.push_back("BIO_SpndAni");
    EXPECT_EQ(section.SyncLogState(), sum + 1);
    section.m_GunBanks[0].m_WeaponName = "Weapons/Laser.txt";
    EXPECT_EQ(section.SyncLogState(), sum + 2);
}

} // namespace

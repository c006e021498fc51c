/*
 * Checks the path helpers, the two kinds of mount (folder and archive) and the FileSystem that
 * searches its mounts in order. Initialise builds one global file system and does nothing if there
 * already is one, so the fixture shuts it down before and after a test. Files are laid out with
 * Put or WriteZip in a temporary current directory, then looked up directly through a mount or
 * through Load, which goes by the global search. Later tests cover the choice of mounts from the
 * settings, the search beside the executable and the packed game data.
 */
#include "engine/core/FileSystem.h"
#include "engine/core/ArchiveMount.h"
#include "engine/core/DirectoryMount.h"
#include "engine/core/IniSettings.h"
#include "engine/core/PathUtil.h"

#include "TestSupport.h"
#include "ZipTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

void Put(const fs::path& path, const std::string& text)
{
    // A bare file name has an empty parent path; "." takes its place, as there is no folder to
    // create.
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    qvtest::WriteFile(path, text);
}

// Returns a marker when the load fails, so that a missing file differs from an empty one, which
// gives "".
std::string Load(const std::string& path)
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(path, file))
        return "<missing>";
    std::string text(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    // The caller gets the one reference to the file and has to release it; the text is copied out
    // first.
    EXPECT_EQ(file->GetRefCount(), 1);
    file->Release();
    return text;
}

// Each test gets a fresh current directory and builds the file system anew.
class FileSystemTest : public ::testing::Test {
protected:
    // A file system left over from elsewhere would make Initialise do nothing, and the test would
    // search the wrong mounts.
    void SetUp() override { FileSystem::Shutdown(); }
    void TearDown() override { FileSystem::Shutdown(); }
    qvtest::ScopedTempDir m_Dir;
};

TEST(PathHelpers, SplitNames)
{
    struct Case {
        const char* path;
        const char* fileName;
        const char* baseName;
        const char* extension;
        const char* directory;
    };
    // Either slash separates folders. Without a dot the extension is the whole file name, as
    // "readme" shows, and without a separator the directory is ".". Only the last dot splits:
    // "c.tar.gz" gives "c.tar" and "gz".
    const Case cases[] = {
        {"Data\\Combat/ship.txt", "ship.txt", "ship", "txt", "Data\\Combat"},
        {"readme", "readme", "readme", "readme", "."},
        {"a.b/c.tar.gz", "c.tar.gz", "c.tar", "gz", "a.b"},
        {"dir/", "", "", "", "dir"},
        {"", "", "", "", "."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PathGetFileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(PathGetBaseName(c.path), c.baseName) << c.path;
        EXPECT_EQ(PathGetExtension(c.path), c.extension) << c.path;
        EXPECT_EQ(PathGetDirectory(c.path), c.directory) << c.path;
    }
}

TEST(PathHelpers, ComparePathsIgnoresCaseAndSeparator)
{
    EXPECT_EQ(ComparePaths("Data\\Globals.TXT", "data/globals.txt"), 0);
    EXPECT_LT(ComparePaths("Maps", "Maps/a"), 0); // a prefix first
    EXPECT_GT(ComparePaths("b", "A"), 0);
    // Lower-case letters sort as upper case: "_" (0x5F) comes after "Z" but before "a".
    EXPECT_LT(ComparePaths("az", "a_"), 0);
    // The separator is compared as "/" (0x2F), which comes just before "0" (0x30). A backslash
    // (0x5C) would turn this order round.
    EXPECT_LT(ComparePaths("a/b", "a0"), 0);
}

TEST(PathHelpers, DataPathsStayInsideTheirFolder)
{
    std::string joined;
    // Doubled separators and "." parts vanish, and the parts are joined with "/".
    EXPECT_TRUE(SplitDataPath("Data\\\\Combat/./ship.txt", joined));
    EXPECT_EQ(joined, "Data/Combat/ship.txt");
    // Refused are parent steps, absolute paths with either slash, drive letters, and paths with no
    // part left once "." is removed.
    for (const char* bad : {"../x.txt", "Data/../../x", "/etc/passwd", "\\x", "C:\\x.txt", "", "./"})
        EXPECT_FALSE(SplitDataPath(bad, joined)) << bad;
}

TEST_F(FileSystemTest, MakePathRelativeRefusesOutside)
{
    std::string out = "unchanged";
    // A parent step is allowed as long as the result stays inside: "ship/.." cancels out.
    EXPECT_TRUE(MakePathRelativeToCurrentDirectory(out, "Models\\ship/../tex.tga"));
    EXPECT_EQ(out, "Models/tex.tga");
    EXPECT_TRUE(MakePathRelativeToCurrentDirectory(out, "."));
    EXPECT_EQ(out, ".");
    // An absolute path is accepted when it points below the current directory.
    EXPECT_TRUE(MakePathRelativeToCurrentDirectory(out, (fs::current_path() / "a/b").string()));
    EXPECT_EQ(out, "a/b");
    // Set again so that the check after the loop shows that refused paths leave the output as it
    // was.
    out = "unchanged";
    for (const char* bad : {"..", "../x", "a/../../x", "/etc/passwd"})
        EXPECT_FALSE(MakePathRelativeToCurrentDirectory(out, bad)) << bad;
    EXPECT_EQ(out, "unchanged");
    // A path of 300 characters is refused for its length, though it would lie inside.
    EXPECT_FALSE(MakePathRelativeToCurrentDirectory(out, std::string(300, 'a')));

    // The sprite code's form empties its output first, failing or not.
    EXPECT_TRUE(MakeRelativePath(out, (fs::current_path() / "tex.tga").string()));
    EXPECT_EQ(out, "tex.tga");
    EXPECT_TRUE(MakeRelativePath(out, fs::current_path().string()));
    EXPECT_EQ(out, ".");
    EXPECT_FALSE(MakeRelativePath(out, "/elsewhere/tex.tga"));
    EXPECT_EQ(out, "");
}

TEST_F(FileSystemTest, DirectoryMountIgnoresCaseAndSeparators)
{
    Put("data/Data/globals.txt", "FOO 1\n");
    Put("data/Data/empty.txt", "");
    Put("secret.txt", "outside");
    // Names are resolved below the mounted folder, so "Data/..." here means data/Data/... on disk.
    FileSystem::Initialise({"data"});
    EXPECT_EQ(Load("Data\\Globals.TXT"), "FOO 1\n");
    // The file exists with no content, so the load succeeds and gives an empty string.
    EXPECT_EQ(Load("DATA/EMPTY.TXT"), "");
    EXPECT_EQ(Load("Data/missing.txt"), "<missing>");
    EXPECT_TRUE(FileSystem::Get()->Exists("data/data/globals.txt")); // through the current directory
    // A path from a data file cannot leave the mount it is looked up in.
    DirectoryMount mount("data");
    EXPECT_TRUE(mount.IsValid());
    EXPECT_TRUE(mount.Exists("Data/globals.txt"));
    EXPECT_FALSE(mount.Exists("../secret.txt"));
    EXPECT_FALSE(mount.Open("Data/../../secret.txt"));
    EXPECT_FALSE(mount.Exists((fs::current_path() / "secret.txt").string()));
    EXPECT_FALSE(mount.Exists("Data")); // a folder is not a file
}

TEST_F(FileSystemTest, ArchiveMountFindsEntriesInOtherCase)
{
    // The entries include a folder, an empty file, a name that climbs out of the archive, and file
    // names in mixed case.
    ASSERT_TRUE(qvtest::WriteZip("test.gob", {{"Data/Globals.txt", "KEY 2\n"},
                                              {"Data/", ""},
                                              {"Data/Empty.txt", ""},
                                              {"../evil.txt", "no"},
                                              {"Maps/Two.map", "two"},
                                              {"Maps/one.MAP", "one"},
                                              {"Maps/Sub/three.map", "three"}}));
    ArchiveMount mount("test.gob");
    ASSERT_TRUE(mount.IsValid());
    EXPECT_TRUE(mount.Exists("data\\GLOBALS.TXT"));
    // The folder entry "Data/" is not offered as a file, and the climbing name below cannot be
    // found either.
    EXPECT_FALSE(mount.Exists("Data"));
    EXPECT_FALSE(mount.Exists("../evil.txt"));
    ASSERT_TRUE(mount.Open("DATA\\globals.txt"));
    EXPECT_EQ(mount.GetSize(), 6u);
    char buffer[16] = {};
    // More is asked for than the entry holds, so the read returns the 6 bytes there are. The
    // zeroed buffer leaves them terminated for the string comparison.
    EXPECT_EQ(mount.Read(buffer, sizeof(buffer)), 6u);
    EXPECT_STREQ(buffer, "KEY 2\n");
    mount.Close();
    EXPECT_FALSE(mount.Open("Data/missing.txt"));

    PathNameSet names;
    // The pattern matches one folder level, so Sub/three.map stays out. Case is ignored in
    // matching and in sorting, which puts "one.MAP" before "Two.map", while the names keep their
    // own spelling.
    mount.ListFiles("maps\\*.map", names);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()),
              (std::vector<std::string>{"one.MAP", "Two.map"}));

    FileSystem::Initialise({"test.gob"});
    EXPECT_EQ(Load("Data/Globals.txt"), "KEY 2\n");
    EXPECT_EQ(Load("data/empty.txt"), "");
}

TEST_F(FileSystemTest, BrokenOrMissingSourcesFindNothing)
{
    // Starts with the signature of a zip entry, so the first bytes alone do not give it away.
    Put("junk.gob", std::string("PK\3\4 this is not really a zip archive"));
    qvtest::CaptureFd out(1);
    qvtest::CaptureFd err(2);
    FileSystem::Initialise({"", "junk.gob", "absent.gob"});
    // The texts are taken before the streams are restored, so that later failure messages are
    // printed normally.
    std::string warnings = err.Text();
    std::string log = out.Text();
    out.Restore();
    err.Restore();
    EXPECT_NE(warnings.find("Invalid mount path: \n"), std::string::npos);
    EXPECT_NE(log.find("Mounting junk.gob... ERROR!\n"), std::string::npos);
    // The empty path is warned about and takes no slot. The two archives that cannot be used keep
    // theirs, but nothing is found in them.
    ASSERT_EQ(FileSystem::Get()->GetMountCount(), 3u); // current directory, junk, absent
    EXPECT_FALSE(FileSystem::Get()->Exists("anything.txt"));
    EXPECT_EQ(Load("anything.txt"), "<missing>");
    std::vector<std::string> names;
    FileSystem::Get()->ListFiles("*.txt", names);
    EXPECT_TRUE(names.empty());
    // Without a current file nothing is read.
    char c;
    EXPECT_EQ(FileSystem::Get()->SizeCurrent(), 0u);
    EXPECT_EQ(FileSystem::Get()->ReadCurrent(&c, 1), 0u);
}

// A damaged archive (cut short anywhere, or with bytes overwritten) mounts or
// fails cleanly; whatever it still indexes loads or fails without a crash.
TEST_F(FileSystemTest, DamagedArchivesNeverCrash)
{
    // Long, repetitive text, so that the entry is really compressed and damage can strike the
    // packed stream.
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "line " + std::to_string(i) + " of a compressible text file\n";
    ASSERT_TRUE(qvtest::WriteZip("good.gob", {{"Data/a.txt", text}, {"Data/b.txt", "short"}, {"c.txt", ""}}));
    const std::string good = qvtest::ReadFile("good.gob");
    ASSERT_GT(good.size(), 100u);

    std::vector<std::string> corpus;
    // Cuts at every seventh byte, starting with an empty file.
    for (size_t cut = 0; cut < good.size(); cut += 7)
        corpus.push_back(good.substr(0, cut));
    // A fixed start value makes the damage the same on every run, so a failure can be repeated.
    uint32_t state = 12345u;
    for (int i = 0; i < 200; ++i) {
        std::string damaged = good;
        // Between one and four bytes are overwritten, depending on i.
        for (int flips = 0; flips < 1 + i % 4; ++flips) {
            state = state * 1664525u + 1013904223u;
            // Middle bits of the state choose the position and the top eight bits the new byte.
            // The unsigned state wraps around on overflow, which is well defined.
            damaged[(state >> 8) % damaged.size()] = static_cast<char>(state >> 24);
        }
        corpus.push_back(damaged);
    }

    qvtest::CaptureFd out(1);
    qvtest::CaptureFd err(2);
    for (const std::string& bytes : corpus) {
        Put("damaged.gob", bytes);
        // Built anew for each damaged file and destroyed at the end of the round, before Put
        // writes the next one under the same name.
        ArchiveMount mount("damaged.gob");
        PathNameSet names;
        mount.ListFiles("Data/*.txt", names);
        for (const char* path : {"Data/a.txt", "Data/b.txt", "c.txt"}) {
            if (!mount.Open(path))
                continue;
            // A damaged directory may claim a huge size. Sizes of 1 MiB and above get an empty
            // buffer, so the test does not allocate what the archive claims.
            std::string contents(static_cast<size_t>(mount.GetSize() < 1u << 20 ? mount.GetSize() : 0), '\0');
            mount.Read(contents.data(), contents.size());
            mount.Close();
        }
    }
}

// A byte changed inside an entry's data fails the read that reaches the end of
// the entry, whether it comes whole or in pieces; the other entries still load.
TEST_F(FileSystemTest, ArchiveEntryWithWrongChecksumFailsToLoad)
{
    const std::string text = "RESEARCH_RATE 12\nBUILD_RATE 7\n";
    // The last argument, 0, has the entries stored without compression; the text must appear as it
    // is in the archive for the search below to find it.
    ASSERT_TRUE(qvtest::WriteZip("plain.gob", {{"Data/Rates.txt", text}, {"Data/Other.txt", "fine"}}, 0));
    std::string bytes = qvtest::ReadFile("plain.gob");
    const size_t at = bytes.find(text);
    ASSERT_NE(at, std::string::npos);
    // "RESEARCH_RATE " takes up offsets 0 to 13, so the digits of 12 are at 14 and 15.
    bytes[at + 15] = '9'; // "12" becomes "19": still plausible text
    Put("plain.gob", bytes);

    qvtest::CaptureFd err(2);
    {
        ArchiveMount mount("plain.gob");
        ASSERT_TRUE(mount.Open("data/rates.txt"));
        EXPECT_EQ(mount.GetSize(), text.size());
        std::string piece(10, '\0');
        // The text is 30 bytes long, so three pieces of 10 cover it. The checksum can be judged
        // only at the end, so the first two reads succeed although the second digit of the rate,
        // in the second piece, is already wrong.
        EXPECT_EQ(mount.Read(piece.data(), piece.size()), 10u); // not at the end yet
        EXPECT_EQ(mount.Read(piece.data(), piece.size()), 10u);
        EXPECT_EQ(mount.Read(piece.data(), piece.size()), 0u); // the last piece ends the entry
        mount.Close();
    }
    FileSystem::Initialise({"plain.gob"});
    // Here the entry is read whole, so the single read reaches the end and the load fails.
    EXPECT_EQ(Load("Data/Rates.txt"), "<missing>");
    EXPECT_EQ(Load("Data/Other.txt"), "fine");
    const std::string warnings = err.Text();
    err.Restore();
    const std::string line =
        "ArchiveMount::Read: Data/Rates.txt in plain.gob is damaged (checksum mismatch)\n";
    const size_t first = warnings.find(line);
    ASSERT_NE(first, std::string::npos) << warnings;
    // The line appears twice: once from the read in pieces and once from Load.
    EXPECT_NE(warnings.find(line, first + 1), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("Other.txt"), std::string::npos) << warnings;
}

TEST_F(FileSystemTest, MountOrderDecidesAndListingMerges)
{
    Put("Data/shared.txt", "disk");
    Put("Maps/alpha.map", "a");
    // The same names recur in the folder and in both archives with different contents and case, so
    // the text that is loaded tells which mount answered.
    ASSERT_TRUE(qvtest::WriteZip("qvne_local_en.gob", {{"DATA/SHARED.TXT", "local"}, {"Locale/x.csv", "l"}}));
    ASSERT_TRUE(qvtest::WriteZip("qvne.gob", {{"Data/shared.txt", "main"},
                                              {"Locale/X.CSV", "m"},
                                              {"maps/ALPHA.map", "a2"},
                                              {"Maps/beta.map", "b"}}));
    std::vector<std::string> mounts = GetConfiguredMounts(); // no qvne.ini: the defaults
    // The folder comes first, then the local archive, then the main one.
    EXPECT_EQ(mounts, (std::vector<std::string>{".", "qvne_local_en.gob", "qvne.gob"}));
    FileSystem::Initialise(mounts);
    // The current directory is already in the list as "." and is not mounted a second time.
    ASSERT_EQ(FileSystem::Get()->GetMountCount(), 3u);
    // A loose file wins over both archives; below, the local archive wins over the main one.
    EXPECT_EQ(Load("data\\shared.txt"), "disk");
    EXPECT_EQ(Load("Locale/x.csv"), "l");
    std::vector<std::string> names;
    FileSystem::Get()->ListFiles("Maps/*.map", names);
    // alpha.map is in the folder and, in other case, in the main archive. It is listed once, in
    // the spelling of the first mount, and beta.map is added from the archive.
    EXPECT_EQ(names, (std::vector<std::string>{"alpha.map", "beta.map"}));
    // Only one file is current at a time; loading leaves none.
    ASSERT_TRUE(FileSystem::Get()->Open("maps/beta.map"));
    EXPECT_EQ(FileSystem::Get()->SizeCurrent(), 1u);
    // Load takes over the current file from the Open above and closes its own when done, hence the
    // size of 0 after it.
    EXPECT_EQ(Load("Maps/alpha.map"), "a");
    EXPECT_EQ(FileSystem::Get()->SizeCurrent(), 0u);
}

TEST_F(FileSystemTest, ModulesSectionOrdersMounts)
{
    Put("mods/Data/shared.txt", "mod");
    ASSERT_TRUE(qvtest::WriteZip("pack.gob", {{"Data/shared.txt", "pack"}, {"Data/packonly.txt", "p"}}));
    // Mount1 is written before Mount0 on purpose: the number decides the order, not the place in
    // the settings file.
    ASSERT_TRUE(WriteIniString(GetSettingsFileName(), "Modules", "Mount1", "pack.gob"));
    ASSERT_TRUE(WriteIniString(GetSettingsFileName(), "Modules", "Mount0", "mods"));
    ASSERT_TRUE(WriteIniString(GetSettingsFileName(), "Modules", "Other", "ignored.gob"));
    // Key names are matched with their case here, so "mount2" is passed over just like "Other".
    ASSERT_TRUE(WriteIniString(GetSettingsFileName(), "Modules", "mount2", "ignored.gob"));
    EXPECT_EQ(GetConfiguredMounts(), (std::vector<std::string>{"mods", "pack.gob"}));
    MountDataSources();
    FileSystem* files = FileSystem::Get();
    // The current directory is added in front of the two configured mounts.
    ASSERT_EQ(files->GetMountCount(), 3u);
    // The casts show which kind of mount was made: a folder gives a DirectoryMount, an archive
    // file an ArchiveMount.
    auto* current = dynamic_cast<DirectoryMount*>(files->GetMount(0));
    ASSERT_NE(current, nullptr);
    EXPECT_NE(dynamic_cast<DirectoryMount*>(files->GetMount(1)), nullptr);
    EXPECT_NE(dynamic_cast<ArchiveMount*>(files->GetMount(2)), nullptr);
    EXPECT_EQ(Load("Data/shared.txt"), "mod");
    EXPECT_EQ(Load("Data/packonly.txt"), "p");
    // Later calls do nothing.
    FileSystem::Initialise({"elsewhere"});
    // The same object is still in place, so the second list of mounts was ignored.
    EXPECT_EQ(FileSystem::Get(), files);
}

TEST_F(FileSystemTest, LocateMountsLooksHereThenBesideTheExecutable)
{
    // The contents do not matter, and the .gob files are not real archives: this is about finding
    // paths, not mounting them.
    Put("here.gob", "h");
    Put("both.gob", "b");
    Put("mods/readme.txt", "m");
    Put("exe/both.gob", "b");
    Put("exe/there.gob", "t");
    Put("exe/extra/pack.gob", "p");
    std::string beside = (m_Dir.Path() / "exe").string();
    std::vector<std::string> paths = {".", "here.gob", "both.gob", "mods", "there.gob", "extra/pack.gob"};
    std::vector<std::string> missing;
    // The paths are rewritten in place. What exists in the current directory keeps its short form,
    // even if it is also beside the executable, as both.gob is; the rest gets the other folder in
    // front.
    EXPECT_TRUE(LocateMounts(paths, beside, missing));
    EXPECT_EQ(paths, (std::vector<std::string>{".", "here.gob", "both.gob", "mods", beside + "/there.gob",
                                               beside + "/extra/pack.gob"}));
    EXPECT_TRUE(missing.empty());

    // Absolute paths are looked up only where they point; without a folder of
    // its own only the current one counts.
    paths = {"none.gob", "there.gob", "/nonexistent/qv.gob", "."};
    EXPECT_FALSE(LocateMounts(paths, "", missing));
    // there.gob is missing this time because no second folder was given, while "." is found and so
    // not listed.
    EXPECT_EQ(missing, (std::vector<std::string>{"none.gob", "there.gob", "/nonexistent/qv.gob"}));
    // Cleared so that the list compared below holds only what this call reports.
    missing.clear();
    paths = {"none.gob", "there.gob", "/nonexistent/qv.gob"};
    EXPECT_FALSE(LocateMounts(paths, beside, missing));
    EXPECT_EQ(missing, (std::vector<std::string>{"none.gob", "/nonexistent/qv.gob"}));
}

TEST_F(FileSystemTest, MountDataSourcesFailsWithoutItsArchives)
{
    // This folder and the test program's have no qvne.gob: nothing is mounted.
    qvtest::CaptureFd err(2);
    EXPECT_FALSE(MountDataSources());
    err.Restore();
    // A missing archive stops the whole set-up; no file system is left with just some of the
    // mounts.
    EXPECT_EQ(FileSystem::Get(), nullptr);
    std::string text = err.Text();
    // Both names are reported together on a single line.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_NE(
        text.find("MountDataSources: cannot find qvne_local_en.gob, qvne.gob in \"" + m_Dir.Path().string()),
        std::string::npos)
        << text;
}

TEST_F(FileSystemTest, ResolveDataPathTriesParentsAndRender)
{
    Put("Models/tex.tga", "t");
    Put("Render/shared.tga", "r");
    Put("Models/ship/own.tga", "o");
    FileSystem::Initialise({"."});
    struct Case {
        const char* path;
        bool found;
        const char* resolved;
    };
    // The folder of the path is tried first, then its parents, then Render/ with the bare file
    // name. For Models/ship/lod/tex.tga that passes lod and ship before Models/tex.tga is found.
    const Case cases[] = {
        {"Models/ship/own.tga", true, "Models/ship/own.tga"},
        {"Models\\ship\\tex.tga", true, "Models/tex.tga"},
        {"Models/ship/lod/tex.tga", true, "Models/tex.tga"},
        {"Models/ship/shared.tga", true, "Render/shared.tga"},
        {"Models/ship/none.tga", false, ""},
        {"../../Render/shared.tga", true, "Render/shared.tga"}, // only the Render/ fallback lies inside
        {"/etc/hostname", false, ""},
    };
    for (const Case& c : cases) {
        std::string out;
        EXPECT_EQ(ResolveDataPath(out, c.path), c.found) << c.path;
        // The output is compared only on success; the rows that fail make no claim about it.
        if (c.found) {
            EXPECT_EQ(out, c.resolved) << c.path;
        }
    }
}

} // namespace

namespace {

// The build packs data/ beside the game; the packed tree must read back whole.
TEST_F(FileSystemTest, PackedArchivesHoldTheDataTree)
{
    fs::path run = fs::path(QV_BINARY_DIR) / "run";
    // The archives come from a separate build step, so the test is skipped rather than failed when
    // that has not run.
    if (!fs::exists(run / "qvne.gob"))
        GTEST_SKIP() << "the game's data archives have not been packed in " << run;
    ArchiveMount main((run / "qvne.gob").string());
    ArchiveMount local((run / "qvne_local_en.gob").string());
    ASSERT_TRUE(main.IsValid());
    // minizip refuses an archive without entries: only a locale tree makes one.
    ASSERT_EQ(local.IsValid(), fs::exists(qvtest::DataDir() / "Locale"));
    // Goes from the source tree to the archives: the files found here must turn up packed, in the
    // right place and with the same bytes.
    for (const auto& entry : fs::recursive_directory_iterator(qvtest::DataDir())) {
        if (!entry.is_regular_file())
            continue;
        // The generic form uses "/" on every platform, which the prefix checks below and the entry
        // names rely on.
        std::string relative = fs::relative(entry.path(), qvtest::DataDir()).generic_string();
        // Music is streamed, and movies are opened, from plain files beside
        // the game, outside the archives.
        if (relative.compare(0, 6, "Music/") == 0 || relative.compare(0, 7, "Movies/") == 0) {
            // Streamed files must not be packed as well, and the loose copy must match its source.
            EXPECT_FALSE(main.Exists(relative) || local.Exists(relative)) << relative;
            EXPECT_EQ(qvtest::ReadFile(run / relative), qvtest::ReadFile(entry.path())) << relative;
            continue;
        }
        // Files below Locale/ belong in the local archive and the others in the main one; a file
        // found in the wrong archive fails the test.
        bool isLocale = relative.compare(0, 7, "Locale/") == 0;
        ArchiveMount& holder = isLocale ? local : main;
        ArchiveMount& other = isLocale ? main : local;
        EXPECT_FALSE(other.Exists(relative)) << relative;
        ASSERT_TRUE(holder.Open(relative)) << relative;
        // The buffer takes its size from the archive, so a wrong length shows up in the comparison
        // with the source file.
        std::string text(holder.GetSize(), '\0');
        EXPECT_EQ(holder.Read(text.data(), text.size()), text.size());
        holder.Close();
        EXPECT_EQ(text, qvtest::ReadFile(entry.path())) << relative;
    }
}

} // namespace

// Pins the bytes the game puts on the wire and on disk, so that a change to
// how records are written (a new way of listing fields, a tidy-up) proves it
// kept every format:
// - every message class of the wire order (RegisterAllMessages), on the bit
//   stream, as a new message holds it and with sample values in every field
//   (the message reads them from SampleStream, which hands out a fixed
//   sequence of values, and writes them back);
// - the saved game of a three-person networked game at turn 20 (the
//   networked game rig, in process), text and compressed: the hash of the
//   text file, of the compressed file's content (compression itself may vary
//   with the zlib version) and of each object of the text file two levels
//   deep, so that a mismatch names the part of the game that changed.
//
// The pins live in tests/game/app/format_pins/. A deliberate format change
// regenerates them with one command (from the build folder):
//
//   QV_UPDATE_FORMAT_PINS=1 tests/test_game_app --gtest_filter='FormatPins.*'
//
// On a mismatch the test writes what this build produces to
// format_pins_current/ in its working folder (tests/ of the build): each
// message's fields as written (messages.trace) and the saved games, to diff
// against the same files from a build of the previous commit.
#include "NetworkGameRig.h"
#include "TestSupport.h"
#include "engine/core/FileSystem.h"
#include "engine/core/IDataStream.h"
#include "engine/core/ISerializable.h"
#include "engine/core/Log.h"
#include "engine/net/BitStream.h"
#include "engine/net/MessageRegistration.h"
#include "engine/net/NetMessage.h"
#include "engine/net/SyncMessages.h"
#include "engine/net/TransportMessages.h"
#include "game/app/GameMessages.h"
#include "game/strategy/model/SaveGame.h"
#include "game/strategy/model/ShippedDefinitions.h"
#include "game/strategy/server/Alliances.h"
#include "game/strategy/server/AutoResolveCombat.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using netgame::Machine;

namespace {

using Bytes = std::vector<uint8_t>;

bool UpdateMode()
{
    const char* value = std::getenv("QV_UPDATE_FORMAT_PINS");
    return value && *value && std::string(value) != "0";
}

std::filesystem::path PinDir()
{
    return std::filesystem::path(QV_SOURCE_DIR) / "tests" / "game" / "app" / "format_pins";
}

// Where a mismatch leaves what this build produced (the build's tests/ folder).
std::filesystem::path CurrentDir()
{
    return std::filesystem::path(QV_BINARY_DIR) / "tests" / "format_pins_current";
}

std::string Hash(const void* data, size_t size)
{
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof(text), "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

std::string SizeAndHash(const Bytes& bytes)
{
    return std::to_string(bytes.size()) + " " + Hash(bytes.data(), bytes.size());
}

Bytes ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The pinned lines of a file, by key (a line's first word, or words, before
// the pinned value).
std::map<std::string, std::string> ReadPins(const std::filesystem::path& path)
{
    std::map<std::string, std::string> pins;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        const size_t split = line.find(" : ");
        if (split != std::string::npos)
            pins[line.substr(0, split)] = line.substr(split + 3);
    }
    return pins;
}

// Compares the computed pins with the file's, or rewrites the file in update
// mode. Returns the keys whose pins differ (or are new or gone).
std::vector<std::string> CheckPins(const char* fileName, const char* header,
                                   const std::vector<std::pair<std::string, std::string>>& computed)
{
    const std::filesystem::path path = PinDir() / fileName;
    if (UpdateMode()) {
        std::string text = header;
        for (const auto& [key, value] : computed)
            text += key + " : " + value + "\n";
        WriteFile(path, text);
        return {};
    }
    std::map<std::string, std::string> pinned = ReadPins(path);
    EXPECT_FALSE(pinned.empty()) << path << " holds no pins; make them with QV_UPDATE_FORMAT_PINS=1";
    std::vector<std::string> differing;
    for (const auto& [key, value] : computed) {
        const auto found = pinned.find(key);
        if (found == pinned.end() || found->second != value) {
            ADD_FAILURE() << fileName << ": " << key << " is now \"" << value << "\", pinned \""
                          << (found == pinned.end() ? std::string("(none)") : found->second) << "\"";
            differing.push_back(key);
        }
        if (found != pinned.end())
            pinned.erase(found);
    }
    for (const auto& [key, value] : pinned) {
        ADD_FAILURE() << fileName << ": " << key << " is pinned but no longer made";
        differing.push_back(key);
    }
    return differing;
}

// Hands every read a value from one fixed sequence, so that a message's Load
// fills each field it reads with a value of its own: integers 1, 2, 3 over
// and over (small, so that counts stay small), floats in quarters, booleans
// alternating, texts numbered. Child objects read from the same sequence, to
// a bounded depth. Positional, like the bit stream: no older keys are read.
class SampleStream : public IDataStream {
public:
    bool ReadString(const char*, char* buffer, size_t capacity) override
    {
        if (!buffer || capacity == 0)
            return false;
        std::snprintf(buffer, capacity, "s%d", Next());
        return true;
    }
    bool ReadBool(const char*, bool& value) override
    {
        value = Next() % 2 == 1;
        return true;
    }
    bool ReadFloat(const char*, float& value) override
    {
        value = 0.25f * static_cast<float>(Next());
        return true;
    }
    bool ReadInt(const char*, int32_t& value, int) override
    {
        value = 1 + Next() % 3;
        return true;
    }
    bool ReadObject(const char*, ISerializable* object) override
    {
        if (!object || m_Depth >= kMaxDepth)
            return true;
        ++m_Depth;
        object->Load(*this);
        --m_Depth;
        return true;
    }
    bool ReadBytes(const char*, void* buffer, size_t count) override
    {
        uint8_t* bytes = static_cast<uint8_t*>(buffer);
        for (size_t i = 0; i < count; ++i)
            bytes[i] = static_cast<uint8_t>(Next());
        return true;
    }
    bool WriteString(const char*, const char*) override { return false; }
    bool WriteBool(const char*, bool) override { return false; }
    bool WriteFloat(const char*, float) override { return false; }
    bool WriteInt(const char*, int32_t, int) override { return false; }
    bool WriteObject(const char*, ISerializable*) override { return false; }
    bool WriteBytes(const char*, const void*, size_t) override { return false; }
    bool UsesLabels() const override { return false; }

private:
    static constexpr int kMaxDepth = 6;
    int Next() { return ++m_Counter; }
    int m_Counter = 0;
    int m_Depth = 0;
};

// Writes down every write as text: the readable form of a message's bytes.
class TraceStream : public IDataStream {
public:
    bool ReadString(const char*, char*, size_t) override { return false; }
    bool ReadBool(const char*, bool&) override { return false; }
    bool ReadFloat(const char*, float&) override { return false; }
    bool ReadInt(const char*, int32_t&, int) override { return false; }
    bool ReadObject(const char*, ISerializable*) override { return false; }
    bool ReadBytes(const char*, void*, size_t) override { return false; }
    bool WriteString(const char*, const char* text) override
    {
        return Add("\"" + std::string(text ? text : "") + "\"");
    }
    bool WriteBool(const char*, bool value) override { return Add(value ? "true" : "false"); }
    bool WriteFloat(const char*, float value) override
    {
        std::ostringstream text;
        text << value << "f";
        return Add(text.str());
    }
    bool WriteInt(const char*, int32_t value, int bitCount) override
    {
        return Add(std::to_string(value) + (bitCount >= 0 ? ":" + std::to_string(bitCount) : ""));
    }
    bool WriteObject(const char*, ISerializable* object) override
    {
        Add("{");
        if (object)
            object->Save(*this);
        return Add("}");
    }
    bool WriteBytes(const char*, const void* data, size_t count) override
    {
        return Add("bytes " + std::to_string(count) + " " + Hash(data, count));
    }
    bool UsesLabels() const override { return false; }
    const std::string& Text() const { return m_Text; }

private:
    bool Add(const std::string& item)
    {
        m_Text += m_Text.empty() ? item : " " + item;
        return true;
    }
    std::string m_Text;
};

Bytes WireBytes(NetMessage& message)
{
    BitStream stream;
    WriteNetMessage(stream, message);
    return Bytes(stream.GetData(), stream.GetData() + stream.GetSize());
}

// A message of that class with sample values.
NetMessagePtr SampleOf(const char* name)
{
    for (int32_t id = 0; id < kWireMessageCount; ++id) {
        if (std::string(GetWireMessageName(id)) != name)
            continue;
        NetMessagePtr message(NetMessageRegistry::Create(id));
        SampleStream values;
        if (message)
            message->Load(values);
        return message;
    }
    return nullptr;
}

using Pins = std::vector<std::pair<std::string, std::string>>;

// The pins of every message of the wire order, new and with sample values,
// and of the wrappers around a sample of another class (a relayed command, a
// message between proxies with the message it carries); outTraces receives
// each message's fields as written.
Pins MessagePins(std::string& outTraces)
{
    Pins pins;
    for (int32_t id = 0; id < kWireMessageCount; ++id) {
        char key[64];
        std::snprintf(key, sizeof(key), "%03d %s", id, GetWireMessageName(id));
        NetMessagePtr fresh(NetMessageRegistry::Create(id));
        NetMessagePtr sample(NetMessageRegistry::Create(id));
        if (IsPlaceholderMessage(id) || !fresh || !sample) {
            pins.emplace_back(key, IsPlaceholderMessage(id) ? "placeholder" : "cannot be made");
            continue;
        }
        SampleStream values;
        sample->Load(values);
        pins.emplace_back(key, "new " + SizeAndHash(WireBytes(*fresh)) + ", sample " +
                                   SizeAndHash(WireBytes(*sample)));
        TraceStream freshTrace;
        fresh->Save(freshTrace);
        TraceStream sampleTrace;
        sample->Save(sampleTrace);
        outTraces += std::string(key) + "\n  new:    " + freshTrace.Text() +
                     "\n  sample: " + sampleTrace.Text() + "\n";
    }
    NetMessagePtr chat = SampleOf("SNMChat");
    NetMessagePtr chunk = SampleOf("FNMChunk");
    if (!chat || !chunk)
        return pins;
    NMCommand command;
    command.SetCommand(chat.get());
    TNMMessage carrier;
    SampleStream values;
    carrier.Load(values);
    carrier.m_pMessage = chunk.get();
    pins.emplace_back("NMCommand around SNMChat", SizeAndHash(WireBytes(command)));
    pins.emplace_back("TNMMessage around FNMChunk", SizeAndHash(WireBytes(carrier)));
    return pins;
}

TEST(FormatPins, EveryRegisteredMessageWritesItsPinnedBytes)
{
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    RegisterGameMessages();
    // Every game installs the record alliance invitations are read into (the
    // server and the network client both do): the sample carries one, as in
    // a game, whether or not an earlier test of this process started a game.
    Alliances::InstallInvitationRecord();
    Pins pins;
    std::string traces;
    {
        // Sample values belong to no real game: the loaders' warnings about
        // them are expected.
        qvtest::CaptureFd out(1);
        qvtest::CaptureFd err(2);
        pins = MessagePins(traces);
    }
    const std::vector<std::string> differing =
        CheckPins("messages.pins",
                  "# id name : bytes and FNV-1a hash on the bit stream, new and with sample values\n", pins);
    if (!differing.empty()) {
        WriteFile(CurrentDir() / "messages.trace", traces);
        ADD_FAILURE() << "each message's fields as this build writes them: "
                      << CurrentDir() / "messages.trace";
    }
}

// The hash of the text save's objects down to two levels ("Sim/Plr#2"), in
// file order.
std::vector<std::pair<std::string, std::string>> TextSaveSections(const Bytes& file)
{
    std::vector<std::pair<std::string, std::string>> sections;
    std::istringstream in(std::string(file.begin(), file.end()));
    struct Open {
        std::string m_Path;
        std::string m_Text;
        std::map<std::string, int32_t> m_ChildCounts;
    };
    std::vector<Open> open;
    open.push_back({"", "", {}});
    std::string line;
    std::string lastLabel;
    while (std::getline(in, line)) {
        const std::string bare = line.substr(
            line.find_first_not_of('\t') == std::string::npos ? line.size() : line.find_first_not_of('\t'));
        for (Open& section : open)
            section.m_Text += line + "\n";
        if (bare == "BEGIN") {
            Open& parent = open.back();
            const std::string label = lastLabel.empty() ? "-" : lastLabel;
            const int32_t index = parent.m_ChildCounts[label]++;
            std::string path = parent.m_Path.empty() ? label : parent.m_Path + "/" + label;
            path += "#" + std::to_string(index);
            open.push_back({path, "BEGIN\n", {}});
        } else if (bare == "END" && open.size() > 1) {
            if (open.size() <= 3)
                sections.emplace_back(open.back().m_Path,
                                      std::to_string(open.back().m_Text.size()) + " " +
                                          Hash(open.back().m_Text.data(), open.back().m_Text.size()));
            open.pop_back();
        }
        // A line holding a label alone names the object that follows.
        lastLabel = bare.find(' ') == std::string::npos && bare != "BEGIN" && bare != "END" ? bare : "";
    }
    return sections;
}

// The uncompressed content of a gzip file: compression itself may differ
// between zlib versions, the format may not.
Bytes Gunzip(const std::filesystem::path& path)
{
    Bytes content;
    gzFile file = gzopen(path.string().c_str(), "rb");
    if (!file)
        return content;
    uint8_t buffer[65536];
    int read = 0;
    while ((read = gzread(file, buffer, sizeof(buffer))) > 0)
        content.insert(content.end(), buffer, buffer + read);
    gzclose(file);
    return content;
}

// Three people's networked game, in one process over the in-process
// transport, played by the rig's test players up to turn 20.
class PinnedGame {
public:
    bool Play(int32_t systems, uint32_t seed, int32_t lastTurn)
    {
        m_LaunchRandom.Seed(seed);
        for (int32_t i = 0; i < 3; ++i)
            m_Machines.push_back(std::make_unique<Machine>(i == 0));
        const GameSetupParams setup = netgame::HeadlessGameSetup(3, systems);
        if (!netgame::StartHostServer(Host(), SyncServer::MODE_LOCAL, setup, &m_LaunchRandom,
                                      [this] { return m_Now; }))
            return false;
        for (int32_t i = 0; i < 3; ++i) {
            Machine& machine = *m_Machines[static_cast<size_t>(i)];
            StringTriple address;
            address.m_LocalAddress = Host().m_pServer->GetImplStatus().m_LocalAddress;
            if (machine.m_Client.Start(SyncServer::MODE_LOCAL, address, ConnectRequestPacket()) != 0)
                return false;
            Pump();
            netgame::SendJoin(machine, i);
            if (!PumpUntil([&] { return machine.m_Client.Count("SNMJoinReply") == 1; }))
                return false;
        }
        Host().m_pServer->LaunchGame();
        if (!PumpUntil([&] { return Host().m_pServer->GetState() == StrategyNetworkServer::STATE_TURN; }))
            return false;
        for (int32_t turn = Host().Game()->GetCurrentTurn(); turn < lastTurn; ++turn) {
            m_LastTurnToPlay = turn;
            if (!PumpUntil([&] {
                    return Host().Game()->GetCurrentTurn() == turn + 1 &&
                           Host().m_pServer->GetState() == StrategyNetworkServer::STATE_TURN;
                }))
                return false;
        }
        return true;
    }
    Machine& Host() { return *m_Machines.front(); }

private:
    void Pump()
    {
        m_Now += 0.05;
        for (auto& machine : m_Machines)
            machine->m_AppHost.m_Now = m_Now;
        Host().m_pServer->Update();
        for (auto& machine : m_Machines) {
            if (machine->m_Client.IsStarted())
                machine->m_Client.Update();
            machine->m_App.Update();
            netgame::PlayTestPlayer(*machine, m_LastTurnToPlay);
        }
    }
    bool PumpUntil(const std::function<bool()>& done)
    {
        for (int32_t i = 0; i < 4000 && !done(); ++i)
            Pump();
        return done();
    }

    MersenneTwister m_LaunchRandom;
    double m_Now = 1000.0;
    int32_t m_LastTurnToPlay = 0;
    std::vector<std::unique_ptr<Machine>> m_Machines;
};

TEST(FormatPins, TheSavedGameAtTurnTwentyWritesItsPinnedBytes)
{
    qvtest::ScopedTempDir dir;
    ASSERT_NE(modeltest::ShippedDefinitions(), nullptr);
    RegisterGameMessages();
    FileSystem::Shutdown();
    FileSystem::Initialise({dir.Path().string(), qvtest::DataDir().string()});
    const unsigned verbosity = GetConsoleVerbosity();
    SetConsoleVerbosity(0);
    std::vector<std::pair<std::string, std::string>> pins;
    {
        // The host's battle source is saved with the game; a hosted game
        // seeds it from the clock, the pinned game from a fixed value.
        AutoResolveRandom().GetGenerator().Seed(77);
        PinnedGame game;
        ASSERT_TRUE(game.Play(40, 77, 20));
        ASSERT_EQ(game.Host().Game()->GetCurrentTurn(), 20);
        ASSERT_TRUE(SaveGame::Write(game.Host().Game(), "turn20.txt", false, {}));
        ASSERT_TRUE(SaveGame::Write(game.Host().Game(), "turn20.sav", true, {}));
    }
    SetConsoleVerbosity(verbosity);
    const Bytes text = ReadFile(dir.Path() / "turn20.txt");
    const Bytes content = Gunzip(dir.Path() / "turn20.sav");
    ASSERT_GT(text.size(), 1000u);
    ASSERT_GT(content.size(), 1000u);
    pins.emplace_back("text file", SizeAndHash(text));
    pins.emplace_back("compressed file, uncompressed", SizeAndHash(content));
    for (auto& section : TextSaveSections(text))
        pins.emplace_back("text " + section.first, section.second);
    const std::vector<std::string> differing = CheckPins(
        "savedgame.pins",
        "# what : bytes and FNV-1a hash of the turn-20 saved game, whole and by object (text)\n", pins);
    if (!differing.empty()) {
        std::filesystem::create_directories(CurrentDir());
        std::filesystem::copy_file(dir.Path() / "turn20.txt", CurrentDir() / "turn20.txt",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(dir.Path() / "turn20.sav", CurrentDir() / "turn20.sav",
                                   std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << "the saved games this build writes are in " << CurrentDir();
    }
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
}

} // namespace

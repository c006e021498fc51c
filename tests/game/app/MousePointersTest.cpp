// The mouse pointers the game application loads at start-up and hands to its
// draw device, and the shipped pointer images and music tracks.
#include "game/app/MousePointers.h"
#include "engine/core/FileSystem.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/ImageSurface.h"
#include "engine/ui/PanelManager.h"
#include "game/app/Application.h"
#include "game/app/MusicCues.h"

#include <gtest/gtest.h>

#include "LoggedCall.h"
#include "TestSupport.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Mounts the folder itself before the repository's data tree, so a file put
// here replaces the shipped one.
void WriteSettings()
{
    qvtest::WriteFile("qvne.ini", "[Modules]\nMount0=.\nMount1=" + qvtest::DataDir().string() + "\n");
}

int ImageRefs(int32_t id)
{
    const MousePointer* pointer = GetMousePointer(id);
    return pointer && pointer->GetImage() ? pointer->GetImage()->GetRefCount() : 0;
}

TEST(MousePointersTest, WithoutAnApplicationNothingIsSelected)
{
    ASSERT_EQ(IApplication::Get(), nullptr);
    ASSERT_EQ(GetMousePointerId(), kNoMousePointer);
    EXPECT_EQ(qvtest::Logged([] { SetMousePointer(MOUSE_POINTER_DEFAULT); }), "");
    EXPECT_EQ(GetMousePointerId(), kNoMousePointer);
}

TEST(MousePointersTest, StartUpLoadsTheTableAndTheDeviceGetsEachChangeOnce)
{
    qvtest::ScopedTempDir dir;
    WriteSettings();
    {
        Application application;
        StartupInfo info;
        info.m_ShowCommand = 0;
        std::string log;
        bool started = false;
        log = qvtest::Logged([&] { started = application.Startup(info); });
        ASSERT_TRUE(started) << log;
        EXPECT_EQ(log.find("mouse pointer"), std::string::npos) << log;
        DrawDevice* device = application.GetDrawDevice();
        ASSERT_NE(device, nullptr);

        EXPECT_EQ(GetMousePointer(MOUSE_POINTER_NONE), nullptr);
        for (int32_t id = MOUSE_POINTER_DEFAULT; id < kMousePointerCount; ++id) {
            const MousePointer* pointer = GetMousePointer(id);
            ASSERT_NE(pointer, nullptr) << id;
            ASSERT_NE(pointer->GetImage(), nullptr) << id;
            EXPECT_EQ(pointer->GetImage()->GetWidth(), 32) << id;
            EXPECT_EQ(pointer->GetCursorDesc().surface, pointer->GetImage()) << id;
            EXPECT_EQ(pointer->GetCursorDesc().hotspotX, 0) << id;
            EXPECT_EQ(pointer->GetCursorDesc().hotspotY, 0) << id;
        }
        // The default and invalid pointers are what a drag shows over an
        // accepting target and elsewhere: the panel manager holds copies.
        PanelManager* panels = application.GetPanelManager();
        ASSERT_NE(panels->GetDragCursor(false), nullptr);
        EXPECT_EQ(panels->GetDragCursor(false)->surface, GetMousePointer(MOUSE_POINTER_DEFAULT)->GetImage());
        ASSERT_NE(panels->GetDragCursor(true), nullptr);
        EXPECT_EQ(panels->GetDragCursor(true)->surface, GetMousePointer(MOUSE_POINTER_INVALID)->GetImage());
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_INVALID), 2);
        // Start-up selected the default pointer: the device holds its image too.
        EXPECT_EQ(GetMousePointerId(), MOUSE_POINTER_DEFAULT);
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_DEFAULT), 3);
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_FORCE_FIRE), 1);

        // Out of range: warned, the current pointer stays.
        EXPECT_EQ(qvtest::Logged([] { SetMousePointer(7); }),
                  "Warning: SetMousePointer: Mouse pointer ID out of range: id=7\n");
        EXPECT_EQ(GetMousePointerId(), MOUSE_POINTER_DEFAULT);

        // Selecting the current pointer again hands nothing to the device: had
        // it done so, the device would hold the image again.
        device->SetCursor(nullptr);
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_DEFAULT), 2);
        SetMousePointer(MOUSE_POINTER_DEFAULT);
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_DEFAULT), 2);

        SetMousePointer(MOUSE_POINTER_FORCE_FIRE);
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_FORCE_FIRE), 2);
        // The empty slot shows no pointer image.
        SetMousePointer(MOUSE_POINTER_NONE);
        EXPECT_EQ(GetMousePointerId(), MOUSE_POINTER_NONE);
        EXPECT_EQ(ImageRefs(MOUSE_POINTER_FORCE_FIRE), 1);

        application.Shutdown();
        EXPECT_EQ(GetMousePointerId(), kNoMousePointer);
        for (int32_t id = 0; id < kMousePointerCount; ++id)
            EXPECT_EQ(GetMousePointer(id), nullptr) << id;
    }
    // The application is gone: selecting changes nothing.
    SetMousePointer(MOUSE_POINTER_DEFAULT);
    EXPECT_EQ(GetMousePointerId(), kNoMousePointer);
}

TEST(MousePointersTest, AnUnreadableImageLeavesItsSlotEmpty)
{
    qvtest::ScopedTempDir dir;
    WriteSettings();
    std::filesystem::create_directories("GUI/Mouse");
    qvtest::WriteFile("GUI/Mouse/mouse_invalid.tga", "not an image");
    Application application;
    StartupInfo info;
    info.m_ShowCommand = 0;
    bool started = false;
    const std::string log = qvtest::Logged([&] { started = application.Startup(info); });
    ASSERT_TRUE(started) << log;
    EXPECT_NE(log.find("Warning: Failed to load mouse pointer: file=GUI/Mouse/mouse_invalid.tga, id=2\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(GetMousePointer(MOUSE_POINTER_INVALID), nullptr);
    ASSERT_NE(GetMousePointer(MOUSE_POINTER_ADD_SELECTION), nullptr);

    // A drag then shows no image where it cannot drop.
    EXPECT_EQ(application.GetPanelManager()->GetDragCursor(true), nullptr);
    // Selecting the empty slot takes the default pointer's image off the device
    // (the panel manager's drag copy keeps its own hold).
    EXPECT_EQ(ImageRefs(MOUSE_POINTER_DEFAULT), 3);
    SetMousePointer(MOUSE_POINTER_INVALID);
    EXPECT_EQ(GetMousePointerId(), MOUSE_POINTER_INVALID);
    EXPECT_EQ(ImageRefs(MOUSE_POINTER_DEFAULT), 2);

    // Loading again over the loaded slots says what it replaces.
    const std::string again = qvtest::Logged([] { LoadMousePointers(); });
    EXPECT_NE(again.find("Warning: Mouse pointer is being overwritten: id=1\n"), std::string::npos) << again;
    EXPECT_EQ(again.find("overwritten: id=2\n"), std::string::npos) << again;
    application.Shutdown();
}

// Reads a whole file of the data tree.
std::string ReadDataFile(const std::string& path)
{
    MemoryFile* file = nullptr;
    if (!LoadDataFile(path, file))
        return "";
    std::string bytes(reinterpret_cast<const char*>(file->GetData()), file->GetSize());
    file->Release();
    return bytes;
}

// Decodes an Ogg Vorbis file held in memory; its length in seconds, or -1.
double DecodedSeconds(const std::string& bytes)
{
    struct Source {
        const std::string* bytes;
        size_t position;
    } source{&bytes, 0};
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* out, size_t size, size_t count, void* data) -> size_t {
        Source* s = static_cast<Source*>(data);
        const size_t wanted = size * count;
        const size_t left = s->bytes->size() - s->position;
        const size_t n = wanted < left ? wanted : left;
        std::memcpy(out, s->bytes->data() + s->position, n);
        s->position += n;
        return size ? n / size : 0;
    };
    OggVorbis_File vorbis;
    if (ov_open_callbacks(&source, &vorbis, nullptr, 0, callbacks) != 0)
        return -1.0;
    char buffer[8192];
    long total = 0;
    int section = 0;
    long read = 0;
    while ((read = ov_read(&vorbis, buffer, sizeof(buffer), 0, 2, 1, &section)) > 0)
        total += read;
    const vorbis_info* info = ov_info(&vorbis, -1);
    const double seconds = read < 0 || !info ? -1.0 : double(total) / (2.0 * info->channels * info->rate);
    ov_clear(&vorbis);
    return seconds;
}

TEST(MousePointersTest, EveryShippedPointerAndTrackDecodes)
{
    FileSystem::Shutdown();
    FileSystem::Initialise({qvtest::DataDir().string()});
    const char* pointers[] = {"GUI/Mouse/mouse_default.tga",   "GUI/Mouse/mouse_invalid.tga",
                              "GUI/Mouse/mouse_moveplane.tga", "GUI/Mouse/mouse_rotateformation.tga",
                              "GUI/Mouse/mouse_forcefire.tga", "GUI/Mouse/mouse_addselection.tga"};
    for (const char* path : pointers) {
        const std::string bytes = ReadDataFile(path);
        ASSERT_FALSE(bytes.empty()) << path;
        ImageSurface* image =
            ImageSurface::CreateFromMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_NE(image, nullptr) << path;
        EXPECT_EQ(image->GetWidth(), 32) << path;
        EXPECT_EQ(image->GetHeight(), 32) << path;
        // A pointer, not a filled square: some pixels are see-through.
        bool clear = false;
        for (uint32_t pixel : image->GetPixels())
            clear = clear || (pixel >> 24) == 0;
        EXPECT_TRUE(clear) << path;
        image->Release();
    }
    for (int32_t i = 0; i < kMusicCueCount; ++i) {
        const char* track = GetMusicCues()[i].m_pTrack;
        const std::string bytes = ReadDataFile(track);
        ASSERT_FALSE(bytes.empty()) << track;
        const double seconds = DecodedSeconds(bytes);
        EXPECT_GT(seconds, 2.0) << track;
        EXPECT_LT(seconds, 30.0) << track;
    }
    FileSystem::Shutdown();
}

} // namespace

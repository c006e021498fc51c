#pragma once
// A movie played full screen or into a rectangle of the screen, with its
// sound. The front end opens a movie, sets its destination rectangle and
// volume, calls Update once a frame after clearing the screen, and moves on
// when IsFinished reports the end or the player skips it.
//
// Each movie frame is decoded into a texture of the movie's size (all pixels
// while forced copies remain), and every update draws that texture into the
// fitted rectangle, so the picture stays on screen between movie frames.
// Main thread only, with the draw device's GL context current.
#include "engine/core/Math.h"
#include "engine/core/RefCounted.h"
#include "engine/fx/MoviePlayer.h"
#include "engine/render/DeviceClient.h"

#include <cstdint>
#include <memory>
#include <vector>

class DrawDevice;
class VertexBatch2D;

class Movie : public RefCounted, public IDeviceClient {
public:
    // Frames copied whole after a device reset.
    static constexpr int32_t kForcedCopiesAfterReset = 10;

    // On the draw device of the texture system (the application's).
    Movie();
    // On the given device (null: the texture system's); it must outlive the movie.
    explicit Movie(DrawDevice* drawDevice);
    ~Movie() override;

    // Closes any open movie and opens the file (the name as given). False,
    // logged, for a null name, a file that does not open or a texture that
    // cannot be made.
    bool Open(const char* path);
    void Close();
    // Advances and draws one frame; call once per rendered frame.
    void Update();
    // True without an open movie, else once the last frame has been shown.
    bool IsFinished() const;
    // Percent, 0 to 100, as the game's sound volumes.
    void SetVolume(float percent);
    // Stores the rectangle and, with a movie open, fits the movie into it.
    void SetDestRect(const Rect& rect);

    void OnLostDevice() override;
    bool OnResetDevice() override;

    // The movie's size inside the destination, keeping its aspect and centred.
    static Rect FitRect(const Rect& destination, int32_t movieWidth, int32_t movieHeight);
    // The player volume (1 .. 32768) of a volume in percent.
    static int32_t PlayerVolume(float percent);

    bool IsOpen() const { return m_Player.IsOpen(); }
    const MovieSummary& GetSummary() const { return m_Player.GetSummary(); }
    const MoviePlayer& GetPlayer() const { return m_Player; }
    const Rect& GetFittedRect() const { return m_FittedRect; }
    float GetVolume() const { return m_Volume; }
    bool IsLost() const { return m_bLost; }
    int32_t GetForcedCopies() const { return m_ForcedCopies; }
    unsigned GetTexture() const { return m_Texture; }
    // Frames copied into the texture since the movie was made, and how many
    // of them were whole-frame copies forced by a reset.
    int32_t GetCopyCount() const { return m_CopyCount; }
    int32_t GetForcedCopyCount() const { return m_ForcedCopyCount; }

private:
    bool CreateSurface();
    void ReleaseSurface();
    // Decodes the due frame (or keeps the last one) and copies it into the texture.
    void CopyFrame(bool allPixels, bool decode);
    void Fit();
    void ApplyVolume();

    DrawDevice* m_pDrawDevice = nullptr;
    bool m_bRegistered = false;
    MoviePlayer m_Player;
    bool m_bLost = false;
    int32_t m_ForcedCopies = 0;
    unsigned m_Texture = 0;        // the movie surface: RGBA of the movie's size
    std::vector<uint8_t> m_Locked; // the surface's pixels while a frame is copied
    std::unique_ptr<VertexBatch2D> m_pBatch;
    float m_Volume = 1.0f;
    Rect m_DestRect;
    Rect m_FittedRect;
    int32_t m_CopyCount = 0;
    int32_t m_ForcedCopyCount = 0;
};

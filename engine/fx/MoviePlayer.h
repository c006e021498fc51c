#pragma once
// The video player under Movie: a movie file decoded with libavformat,
// libavcodec and libswscale, its sound with libswresample into queued OpenAL
// buffers. The contract is a wait test, a decode, a copy of the decoded frame
// into a locked picture, a step to the next frame, the frame counters and a
// volume per sound track. The content is probed, so any container libav reads
// plays; our movies are Matroska files. Without a sound device (no sound
// manager) the picture plays alone.
#include <cstdint>
#include <string>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;
struct SwrContext;

// What the player tells of an open movie.
struct MovieSummary {
    int32_t m_Width = 0;
    int32_t m_Height = 0;
    int32_t m_FrameCount = 0;
    double m_FramesPerSecond = 0.0;
    bool m_bHasSound = false;
};

class MoviePlayer {
public:
    static constexpr int32_t kMaxVolume = 32768;

    MoviePlayer() = default;
    ~MoviePlayer();
    MoviePlayer(const MoviePlayer&) = delete;
    MoviePlayer& operator=(const MoviePlayer&) = delete;

    // The seconds every player times its frames with: the steady clock, or a
    // test's clock (null restores the steady clock).
    static double Now();
    static void SetClock(double (*clock)());

    // Opens the file (the name as given) and its decoders; false with the
    // reason in GetError. With withSound and a sound device the first sound
    // track plays through OpenAL.
    bool Open(const char* path, bool withSound);
    void Close();
    bool IsOpen() const { return m_pFormat != nullptr; }
    // The text of the last error.
    const std::string& GetError() const { return m_Error; }

    const MovieSummary& GetSummary() const { return m_Summary; }
    int32_t GetCurrentFrame() const { return m_CurrentFrame; }
    int32_t GetFrameCount() const { return m_Summary.m_FrameCount; }

    // Back to the first frame; the clock starts again now.
    bool Goto(int32_t frame);
    // True while it is not yet time for the current frame.
    bool Wait() const;
    // Decodes the current frame (once; again it does nothing); false when it
    // cannot be decoded, and the movie then ends at this frame.
    bool DoFrame();
    // Copies the decoded frame as 8-bit RGBA rows of the pitch into
    // destination; height rows at most.
    bool CopyToBuffer(uint8_t* destination, int32_t pitch, int32_t height) const;
    void NextFrame();
    // 0 .. 32768 on a sound track (only track 0 exists); OpenAL gain is
    // volume / 32768.
    void SetVolume(int32_t track, int32_t volume);
    int32_t GetVolume(int32_t track) const { return track == 0 ? m_Volume : 0; }
    // Gives the played sound buffers back; the movie calls it every update.
    void ServiceSound();
    // Sound buffers queued on the source and not yet played.
    int32_t GetQueuedSoundBuffers() const;

private:
    bool Fail(const char* what, int code);
    bool OpenSound(int streamIndex);
    void CloseSound();
    // The source exists and its sound manager is still the running one.
    bool SoundUsable() const;
    // Reads packets until the video decoder gives a frame; sound packets met
    // on the way are decoded and queued.
    bool DecodeNextVideoFrame();
    void QueueSound(AVPacket* packet);
    int32_t CountVideoFrames();

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pVideo = nullptr;
    AVCodecContext* m_pAudio = nullptr;
    AVFrame* m_pFrame = nullptr;
    AVFrame* m_pAudioFrame = nullptr;
    AVPacket* m_pPacket = nullptr;
    SwsContext* m_pScaler = nullptr;
    SwrContext* m_pResampler = nullptr;
    int m_VideoStream = -1;
    int m_AudioStream = -1;
    bool m_bVideoDrained = false;
    MovieSummary m_Summary;
    std::vector<uint8_t> m_Pixels; // the decoded frame, RGBA rows
    int32_t m_CurrentFrame = 0;
    int32_t m_DecodedFrame = -1;
    double m_StartTime = 0.0;
    int32_t m_Volume = kMaxVolume;
    std::string m_Error;

    // Sound: one OpenAL source with the decoded packets queued as buffers.
    unsigned m_Source = 0;
    unsigned m_SoundGeneration = 0; // the sound manager the source belongs to
    int m_SoundRate = 0;
    std::vector<unsigned> m_FreeBuffers;
    std::vector<unsigned> m_AllBuffers;
};

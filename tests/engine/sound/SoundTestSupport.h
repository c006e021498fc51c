#pragma once
// Sound files made by the tests themselves, OpenAL's loopback device and a
// hand-driven sound clock, for checks of what the sound system really mixes.
#include "engine/core/AudioOptions.h"
#include "engine/core/FileSystem.h"
#include "engine/sound/Music.h"
#include "engine/sound/SoundManager.h"

#include "TestSupport.h"
#include "WavFile.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace qvtest {

// 16-bit mono samples of a sine of the frequency at the amplitude (0..1).
inline std::string SineSamples16(double frequency, int rate, int frames, double amplitude, int channels = 1)
{
    std::string out;
    for (int i = 0; i < frames; ++i) {
        const auto value =
            int16_t(std::lround(amplitude * 32767.0 * std::sin(2.0 * M_PI * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            out += LittleEndian(uint16_t(value), 2);
    }
    return out;
}

// An Ogg Vorbis file of the interleaved float samples (frames x channels),
// encoded by libvorbisenc at a fixed quality; no samples gives a stream of
// headers alone.
inline std::string EncodeOgg(const std::vector<float>& samples, int channels, int rate)
{
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.6f) != 0)
        return "";
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 7);
    std::string out;
    ogg_page page;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
    }
    const size_t frames = samples.size() / size_t(channels);
    size_t at = 0;
    bool end = false;
    while (!end) {
        const size_t chunk = std::min<size_t>(1024, frames - at);
        if (chunk == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, int(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(at + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&dsp, int(chunk));
            at += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
                    out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
                    if (ogg_page_eos(&page))
                        end = true;
                }
            }
        }
        if (chunk == 0 && !end) {
            while (ogg_stream_flush(&stream, &page) != 0) {
                out.append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
                out.append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
            }
            end = true;
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A sine tone as an Ogg file.
inline std::string SineOgg(double frequency, int rate, int frames, int channels, double amplitude = 0.5)
{
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(float(amplitude * std::sin(2.0 * M_PI * frequency * i / rate)));
    return EncodeOgg(samples, channels, rate);
}

// The sound system's clock, moved by hand.
struct ManualSoundClock {
    static double& Now()
    {
        static double s_Now = 1000.0;
        return s_Now;
    }
    static double Read() { return Now(); }
};

// A temporary folder as the current directory and the only mount, with the
// sound system started on the loopback device (44100 Hz float stereo) and
// driven by the manual clock.
class LoopbackSound {
public:
    explicit LoopbackSound(bool loopback = true)
    {
        FileSystem::Shutdown();
        FileSystem::Initialise({"."});
        SetSoundClock(&ManualSoundClock::Read);
        SoundManager::UseLoopbackDevice(loopback);
        AudioOptions options;
        options.m_SFXVolume = 100.0f;
        options.m_GUIVolume = 100.0f;
        options.m_SpeechVolume = 100.0f;
        options.m_MusicVolume = 100.0f;
        m_bStarted = SoundManager::Init(options) && SoundManager::Get();
    }
    ~LoopbackSound()
    {
        SoundManager::Shutdown();
        SoundManager::UseLoopbackDevice(false);
        SetSoundClock(nullptr);
        FileSystem::Shutdown();
    }
    bool IsStarted() const { return m_bStarted; }

    // Mixes the seconds and moves the clock on by as much; interleaved stereo.
    std::vector<float> Render(double seconds)
    {
        const int frames = int(std::lround(seconds * 44100.0));
        std::vector<float> out(size_t(frames) * 2);
        SoundManager::Get()->RenderSamples(out.data(), frames);
        ManualSoundClock::Now() += seconds;
        return out;
    }

private:
    ScopedTempDir m_Dir;
    bool m_bStarted = false;
};

// The amplitude of a frequency in the left channel of interleaved stereo
// (Goertzel over the frames from..to, Hann-windowed so other tones leak little).
inline double ToneAmplitude(const std::vector<float>& stereo, double frequency, size_t from, size_t to)
{
    const double w = 2.0 * M_PI * frequency / 44100.0;
    const double n = double(to - from);
    double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
    for (size_t i = from; i < to; ++i) {
        const double window = 0.5 - 0.5 * std::cos(2.0 * M_PI * double(i - from) / (n - 1.0));
        windowSum += window;
        const double s = window * stereo[2 * i] + 2.0 * std::cos(w) * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

// The largest absolute sample of the frames from..to (both channels).
inline double PeakOf(const std::vector<float>& stereo, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = 2 * from; i < 2 * to && i < stereo.size(); ++i)
        peak = std::max(peak, double(std::fabs(stereo[i])));
    return peak;
}

} // namespace qvtest

/*
 * Decodes a movie file into an RGBA picture and queues its sound on an OpenAL source. The caller
 * loops over Wait, DoFrame, CopyToBuffer and NextFrame; DoFrame pulls packets from the file until
 * a picture comes out, and sound packets met on the way are queued then, so decoding the picture
 * also feeds the sound. Frames are timed by the clock alone, counted from the last Goto, not by
 * the sound position. The current frame reaching the frame count marks the end, and a decode
 * failure lowers that count to stop there. Close returns the player to its unopened state but
 * keeps the volume and the last error.
 */
#include "engine/fx/MoviePlayer.h"

#include "engine/sound/SoundManager.h"

#include <AL/al.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

// Shared by all players. Start times are readings of this clock, so changing it during play shifts
// when frames fall due.
double (*s_pClock)() = nullptr;

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// Returns an opened decoder that the caller must free, or null with the reason in error.
AVCodecContext* OpenDecoder(AVStream* stream, int& error)
{
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec) {
        error = AVERROR_DECODER_NOT_FOUND;
        return nullptr;
    }
    AVCodecContext* context = avcodec_alloc_context3(codec);
    if (!context) {
        error = AVERROR(ENOMEM);
        return nullptr;
    }
    error = avcodec_parameters_to_context(context, stream->codecpar);
    if (error >= 0)
        error = avcodec_open2(context, codec, nullptr);
    // Freeing also sets the pointer to null, so the return below reports the failure.
    if (error < 0)
        avcodec_free_context(&context);
    return context;
}

} // namespace

double MoviePlayer::Now()
{
    if (s_pClock)
        return s_pClock();
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void MoviePlayer::SetClock(double (*clock)())
{
    s_pClock = clock;
}

MoviePlayer::~MoviePlayer()
{
    Close();
}

bool MoviePlayer::Fail(const char* what, int code)
{
    // The text is built before Close, which leaves m_Error alone, so the reason outlives the
    // cleanup.
    m_Error = std::string(what) + ": " + ErrorText(code);
    Close();
    return false;
}

bool MoviePlayer::Open(const char* path, bool withSound)
{
    Close();
    m_Error.clear();
    if (!path) {
        m_Error = "no file name";
        return false;
    }
    int error = avformat_open_input(&m_pFormat, path, nullptr, nullptr);
    if (error < 0) {
        // A failed open has already freed the context. IsOpen tests this pointer, so it must be
        // null.
        m_pFormat = nullptr;
        m_Error = std::string(path) + ": " + ErrorText(error);
        return false;
    }
    error = avformat_find_stream_info(m_pFormat, nullptr);
    if (error < 0)
        return Fail(path, error);
    m_VideoStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // A negative result is itself the libav error code, so it is passed on as the reason.
    if (m_VideoStream < 0)
        return Fail(path, m_VideoStream);
    AVStream* video = m_pFormat->streams[m_VideoStream];
    m_pVideo = OpenDecoder(video, error);
    if (!m_pVideo)
        return Fail(path, error);
    // The limit also keeps the sizes in range: 16384 * 16384 * 4 is 1 GiB, and a row is at most
    // 65536 bytes.
    if (m_pVideo->width <= 0 || m_pVideo->height <= 0 || m_pVideo->width > 16384 || m_pVideo->height > 16384)
        return Fail(path, AVERROR_INVALIDDATA);
    m_pFrame = av_frame_alloc();
    m_pAudioFrame = av_frame_alloc();
    m_pPacket = av_packet_alloc();
    if (!m_pFrame || !m_pAudioFrame || !m_pPacket)
        return Fail(path, AVERROR(ENOMEM));

    // The average rate is preferred, then the stream's base rate, and 25 when neither is usable,
    // so Wait can divide by it.
    AVRational rate = video->avg_frame_rate.num > 0 ? video->avg_frame_rate : video->r_frame_rate;
    m_Summary.m_Width = m_pVideo->width;
    m_Summary.m_Height = m_pVideo->height;
    m_Summary.m_FramesPerSecond = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    m_Summary.m_FrameCount =
        int32_t(video->nb_frames > 0 && video->nb_frames < INT32_MAX ? video->nb_frames : 0);
    // Counting reads the file to its end. It needs the packet allocated above, and the Goto at the
    // end of Open rewinds.
    if (m_Summary.m_FrameCount == 0)
        m_Summary.m_FrameCount = CountVideoFrames();
    m_Pixels.assign(size_t(m_Summary.m_Width) * size_t(m_Summary.m_Height) * 4, 0);

    if (withSound) {
        // Prefers a sound track that belongs with the chosen video stream. The result of OpenSound
        // is not checked: without sound the picture still plays.
        const int audio = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, m_VideoStream, nullptr, 0);
        if (audio >= 0)
            OpenSound(audio);
    }
    // The source is created after the decoder and resampler, so a nonzero name means the whole
    // sound path is ready.
    m_Summary.m_bHasSound = m_Source != 0;
    return Goto(0);
}

int32_t MoviePlayer::CountVideoFrames()
{
    // The container does not say: count the video packets, then go back.
    int32_t count = 0;
    while (av_read_frame(m_pFormat, m_pPacket) >= 0) {
        if (m_pPacket->stream_index == m_VideoStream && count < INT32_MAX)
            ++count;
        av_packet_unref(m_pPacket);
    }
    return count;
}

bool MoviePlayer::OpenSound(int streamIndex)
{
    SoundManager* manager = SoundManager::Get();
    if (!manager)
        return false;
    int error = 0;
    m_pAudio = OpenDecoder(m_pFormat->streams[streamIndex], error);
    if (!m_pAudio || m_pAudio->sample_rate <= 0) {
        m_Error = "sound track: " + ErrorText(error);
        avcodec_free_context(&m_pAudio);
        return false;
    }
    AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    // Converts any layout and sample format to interleaved 16-bit stereo, matching the buffer
    // format in QueueSound. The sample rate stays the same.
    error =
        swr_alloc_set_opts2(&m_pResampler, &stereo, AV_SAMPLE_FMT_S16, m_pAudio->sample_rate,
                            &m_pAudio->ch_layout, m_pAudio->sample_fmt, m_pAudio->sample_rate, 0, nullptr);
    if (error >= 0)
        error = swr_init(m_pResampler);
    if (error < 0) {
        m_Error = "sound track: " + ErrorText(error);
        swr_free(&m_pResampler);
        avcodec_free_context(&m_pAudio);
        return false;
    }
    // Clears an older error, so the test below judges alGenSources alone.
    alGetError();
    alGenSources(1, &m_Source);
    if (alGetError() != AL_NO_ERROR) {
        m_Source = 0;
        m_Error = "sound track: no OpenAL source";
        swr_free(&m_pResampler);
        avcodec_free_context(&m_pAudio);
        return false;
    }
    // Placed at the listener itself, so the sound does not change as the listener moves.
    alSourcei(m_Source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_Source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    // m_Volume survives Close, so a level set before this movie opened applies to its new source.
    alSourcef(m_Source, AL_GAIN, float(m_Volume) / float(kMaxVolume));
    m_SoundGeneration = SoundManager::GetGeneration();
    m_SoundRate = m_pAudio->sample_rate;
    m_AudioStream = streamIndex;
    return true;
}

bool MoviePlayer::SoundUsable() const
{
    // Names from an earlier sound manager may mean something else in the present context, so the
    // generation must match before any AL call uses them.
    return m_Source != 0 && SoundManager::Get() && m_SoundGeneration == SoundManager::GetGeneration();
}

void MoviePlayer::CloseSound()
{
    // A source of an earlier sound manager went with its context.
    if (SoundUsable()) {
        // The order matters: OpenAL refuses to delete buffers still attached to a source, so the
        // source is stopped and emptied first.
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alDeleteSources(1, &m_Source);
        if (!m_AllBuffers.empty())
            alDeleteBuffers(ALsizei(m_AllBuffers.size()), m_AllBuffers.data());
    }
    m_Source = 0;
    m_AllBuffers.clear();
    m_FreeBuffers.clear();
    swr_free(&m_pResampler);
    avcodec_free_context(&m_pAudio);
    m_AudioStream = -1;
}

// Works on a half-opened or already closed player, because the libav free calls accept null and
// empty members.
void MoviePlayer::Close()
{
    CloseSound();
    sws_freeContext(m_pScaler);
    // sws_freeContext takes the pointer by value, so it is cleared by hand, unlike the others
    // here.
    m_pScaler = nullptr;
    av_packet_free(&m_pPacket);
    av_frame_free(&m_pFrame);
    av_frame_free(&m_pAudioFrame);
    avcodec_free_context(&m_pVideo);
    avformat_close_input(&m_pFormat);
    m_VideoStream = -1;
    m_bVideoDrained = false;
    m_Summary = MovieSummary();
    m_Pixels.clear();
    m_CurrentFrame = 0;
    m_DecodedFrame = -1;
}

bool MoviePlayer::Goto(int32_t frame)
{
    // Only frame 0 can be reached; any other number fails and leaves the position unchanged.
    if (!m_pFormat || frame != 0)
        return false;
    const int error = avformat_seek_file(m_pFormat, -1, INT64_MIN, 0, 0, 0);
    if (error < 0)
        av_seek_frame(m_pFormat, m_VideoStream, 0, AVSEEK_FLAG_BACKWARD);
    // Drops frames held from the old position. A decoder that was drained at the end of the file
    // also takes packets again only after a flush.
    avcodec_flush_buffers(m_pVideo);
    if (m_pAudio)
        avcodec_flush_buffers(m_pAudio);
    if (SoundUsable()) {
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0); // unqueues every buffer
        m_FreeBuffers = m_AllBuffers;
    }
    m_bVideoDrained = false;
    m_CurrentFrame = 0;
    // No frame is decoded yet; 0 here would make DoFrame skip the first frame.
    m_DecodedFrame = -1;
    m_StartTime = Now();
    return true;
}

bool MoviePlayer::Wait() const
{
    if (!m_pFormat || m_Summary.m_FramesPerSecond <= 0.0)
        return false;
    // Each due time is computed from the start, so rounding does not build up. At 25 frames per
    // second, frame 50 is due 2.0 seconds after the start.
    const double due = m_StartTime + double(m_CurrentFrame) / m_Summary.m_FramesPerSecond;
    return Now() < due;
}

bool MoviePlayer::DecodeNextVideoFrame()
{
    for (;;) {
        // Frames already inside the decoder are taken first; EAGAIN means it needs another packet.
        int result = avcodec_receive_frame(m_pVideo, m_pFrame);
        if (result == 0)
            return true;
        if (result != AVERROR(EAGAIN)) {
            // The normal end of the stream sets no error, so callers can tell it from a broken
            // one.
            if (result != AVERROR_EOF)
                m_Error = "decode: " + ErrorText(result);
            return false;
        }
        // After draining there is no more input to give, so this stops the loop from running
        // forever.
        if (m_bVideoDrained)
            return false;
        result = av_read_frame(m_pFormat, m_pPacket);
        if (result < 0) {
            // The end of the file: let the decoder give its last frames.
            m_bVideoDrained = true;
            avcodec_send_packet(m_pVideo, nullptr);
            continue;
        }
        if (m_pPacket->stream_index == m_VideoStream) {
            result = avcodec_send_packet(m_pVideo, m_pPacket);
            if (result < 0 && result != AVERROR(EAGAIN)) {
                m_Error = "decode: " + ErrorText(result);
                av_packet_unref(m_pPacket);
                return false;
            }
        } else if (m_pPacket->stream_index == m_AudioStream) {
            QueueSound(m_pPacket);
        }
        av_packet_unref(m_pPacket);
    }
}

bool MoviePlayer::DoFrame()
{
    if (!m_pFormat)
        return false;
    // A repeated call must not decode again, or it would take the following frame from the stream.
    if (m_DecodedFrame == m_CurrentFrame)
        return true;
    if (m_CurrentFrame >= m_Summary.m_FrameCount || !DecodeNextVideoFrame()) {
        // Nothing more can be shown: the movie ends here.
        m_Summary.m_FrameCount = m_CurrentFrame;
        return false;
    }
    // m_Pixels and the caller's picture were sized from the summary, so a frame of another size is
    // not accepted.
    if (m_pFrame->width != m_Summary.m_Width || m_pFrame->height != m_Summary.m_Height) {
        m_Error = "decode: the frame size changed";
        av_frame_unref(m_pFrame);
        m_Summary.m_FrameCount = m_CurrentFrame;
        return false;
    }
    // The context is reused while size and format stay the same. Both sizes are equal, so this
    // converts pixel formats without scaling.
    m_pScaler = sws_getCachedContext(m_pScaler, m_pFrame->width, m_pFrame->height,
                                     AVPixelFormat(m_pFrame->format), m_Summary.m_Width, m_Summary.m_Height,
                                     AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
    if (!m_pScaler) {
        m_Error = "decode: no conversion to RGBA";
        av_frame_unref(m_pFrame);
        m_Summary.m_FrameCount = m_CurrentFrame;
        return false;
    }
    uint8_t* planes[4] = {m_Pixels.data(), nullptr, nullptr, nullptr};
    int pitches[4] = {m_Summary.m_Width * 4, 0, 0, 0};
    sws_scale(m_pScaler, m_pFrame->data, m_pFrame->linesize, 0, m_pFrame->height, planes, pitches);
    av_frame_unref(m_pFrame);
    m_DecodedFrame = m_CurrentFrame;
    return true;
}

bool MoviePlayer::CopyToBuffer(uint8_t* destination, int32_t pitch, int32_t height) const
{
    if (!destination || m_Pixels.empty() || pitch < m_Summary.m_Width * 4)
        return false;
    // A shorter destination gets the top rows only. A wider pitch is allowed, and the bytes past
    // each row are left untouched.
    const int32_t rows = std::min(height, m_Summary.m_Height);
    const size_t rowBytes = size_t(m_Summary.m_Width) * 4;
    for (int32_t y = 0; y < rows; ++y)
        memcpy(destination + size_t(y) * size_t(pitch), m_Pixels.data() + size_t(y) * rowBytes, rowBytes);
    return true;
}

void MoviePlayer::NextFrame()
{
    // Stops at the count itself, one past the last frame, which is the finished position.
    if (m_pFormat && m_CurrentFrame < m_Summary.m_FrameCount)
        ++m_CurrentFrame;
}

void MoviePlayer::SetVolume(int32_t track, int32_t volume)
{
    if (track != 0)
        return;
    m_Volume = std::clamp(volume, 0, kMaxVolume);
    if (SoundUsable())
        alSourcef(m_Source, AL_GAIN, float(m_Volume) / float(kMaxVolume));
}

void MoviePlayer::QueueSound(AVPacket* packet)
{
    if (!m_pAudio || !SoundUsable())
        return;
    if (avcodec_send_packet(m_pAudio, packet) < 0)
        return; // a broken sound packet is dropped; the picture goes on
    std::vector<int16_t> samples;
    while (avcodec_receive_frame(m_pAudio, m_pAudioFrame) == 0) {
        // An upper bound that includes samples the resampler still holds, counted per channel;
        // hence the factor of 2 for stereo.
        const int capacity = swr_get_out_samples(m_pResampler, m_pAudioFrame->nb_samples);
        if (capacity > 0) {
            std::vector<int16_t> out(size_t(capacity) * 2);
            uint8_t* planes[1] = {reinterpret_cast<uint8_t*>(out.data())};
            const int made = swr_convert(m_pResampler, planes, capacity,
                                         const_cast<const uint8_t**>(m_pAudioFrame->extended_data),
                                         m_pAudioFrame->nb_samples);
            // 1024 samples per channel add 2048 values, or 4096 bytes of the buffer.
            if (made > 0)
                samples.insert(samples.end(), out.begin(), out.begin() + ptrdiff_t(made) * 2);
        }
        av_frame_unref(m_pAudioFrame);
    }
    if (samples.empty())
        return;
    // Reclaims played buffers first, so they are reused before new ones are made and do not stay
    // queued when the source is started again.
    ServiceSound();
    unsigned buffer = 0;
    if (!m_FreeBuffers.empty()) {
        buffer = m_FreeBuffers.back();
        m_FreeBuffers.pop_back();
    } else {
        alGetError();
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR)
            return;
        m_AllBuffers.push_back(buffer);
    }
    alBufferData(buffer, AL_FORMAT_STEREO16, samples.data(), ALsizei(samples.size() * sizeof(int16_t)),
                 ALsizei(m_SoundRate));
    alSourceQueueBuffers(m_Source, 1, &buffer);
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // Starts the source for the first buffer, and again if it ran dry and stopped between packets.
    if (state != AL_PLAYING)
        alSourcePlay(m_Source);
}

void MoviePlayer::ServiceSound()
{
    if (!SoundUsable())
        return;
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers leave the queue oldest first. Their names stay in m_AllBuffers, which
    // CloseSound uses to delete them.
    while (processed-- > 0) {
        unsigned buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        m_FreeBuffers.push_back(buffer);
    }
}

int32_t MoviePlayer::GetQueuedSoundBuffers() const
{
    if (!SoundUsable())
        return 0;
    ALint queued = 0;
    // OpenAL counts played buffers here too until ServiceSound takes them off the queue.
    alGetSourcei(m_Source, AL_BUFFERS_QUEUED, &queued);
    return queued;
}

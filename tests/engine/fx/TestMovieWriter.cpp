/*
 * Builds a short movie by driving two encoders into one muxer: each step fills a picture with a
 * flat colour, converts it to the encoder's pixel format and writes it, then writes the sine
 * samples that fall inside that picture's time. The Output struct holds the libav objects, so a
 * return at an error releases what exists by then. The order is fixed: open the encoders, copy
 * their parameters to the streams, open the file, write the header, send frames, flush both
 * encoders, write the trailer.
 */
#include "TestMovieWriter.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libswscale/swscale.h>
}

#include <cmath>
#include <vector>

namespace qvtest {

namespace {

struct Output {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVPacket* packet = nullptr;
    // Closes the file before freeing the format context, because pb is reached through that
    // context. The streams belong to the context and go with it, so they have no free call of
    // their own. Members still null after an early return are fine for these libav calls.
    ~Output()
    {
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        if (format && format->pb)
            avio_closep(&format->pb);
        avformat_free_context(format);
    }
};

std::string Text(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    // Even for a code it does not know, av_strerror fills the buffer with a generic message, so
    // its return value is not needed.
    av_strerror(code, text, sizeof(text));
    return text;
}

// Sends one frame (null: flush) and writes every packet the encoder gives.
int Encode(Output& out, AVCodecContext* codec, AVStream* stream, AVFrame* frame)
{
    // A null frame puts the encoder into draining mode. After that it accepts no further frames,
    // so each codec is flushed once, at the very end.
    int result = avcodec_send_frame(codec, frame);
    while (result >= 0) {
        result = avcodec_receive_packet(codec, out.packet);
        // Neither code is a failure: EAGAIN means the encoder wants another frame before it gives
        // more, EOF that a flush has emptied it.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0)
            return result;
        // The muxer may replace the stream's time base when the header is written, so timestamps
        // are converted from the codec's units here. With 1/24 in the codec and milliseconds in
        // the stream, pts 1 becomes 42.
        av_packet_rescale_ts(out.packet, codec->time_base, stream->time_base);
        out.packet->stream_index = stream->index;
        // The call takes over the packet's data and leaves the packet blank, which lets the loop
        // reuse the same one.
        result = av_interleaved_write_frame(out.format, out.packet);
    }
    return result;
}

// The order of the wanted list decides, not the encoder's own order. The RGB formats come first
// because they hold the colours without a conversion to YUV.
AVPixelFormat ChooseFormat(const AVCodec* codec)
{
    const AVPixelFormat wanted[] = {AV_PIX_FMT_0RGB32, AV_PIX_FMT_GBRP, AV_PIX_FMT_YUV444P};
    for (AVPixelFormat format : wanted)
        for (const AVPixelFormat* p = codec->pix_fmts; p && *p != AV_PIX_FMT_NONE; ++p)
            if (*p == format)
                return format;
    // With none of the wanted formats on offer, take the encoder's first one; an encoder that
    // publishes no list gets YUV444P.
    return codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV444P;
}

} // namespace

bool WriteTestMovie(const std::string& path, const TestMovieDesc& desc, std::string& error)
{
    Output out;
    int result = avformat_alloc_output_context2(&out.format, nullptr, "matroska", path.c_str());
    if (result < 0 || !out.format) {
        error = "no Matroska muxer: " + Text(result);
        return false;
    }
    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    if (!videoCodec) {
        error = "no FFV1 encoder";
        return false;
    }
    out.videoStream = avformat_new_stream(out.format, nullptr);
    out.video = avcodec_alloc_context3(videoCodec);
    out.video->width = desc.width;
    out.video->height = desc.height;
    out.video->time_base = AVRational{1, desc.framesPerSecond};
    out.video->framerate = AVRational{desc.framesPerSecond, 1};
    out.video->pix_fmt = ChooseFormat(videoCodec);
    // Makes each picture a key frame, so it can be decoded without the ones before it.
    out.video->gop_size = 1;
    // Must be set before avcodec_open2, since the encoder then puts its headers in extradata,
    // which the parameter copy below hands to the stream.
    if (out.format->oformat->flags & AVFMT_GLOBALHEADER)
        out.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if ((result = avcodec_open2(out.video, videoCodec, nullptr)) < 0) {
        error = "FFV1: " + Text(result);
        return false;
    }
    avcodec_parameters_from_context(out.videoStream->codecpar, out.video);
    out.videoStream->time_base = out.video->time_base;
    out.videoStream->avg_frame_rate = out.video->framerate;

    if (desc.withSound) {
        const AVCodec* audioCodec = avcodec_find_encoder(AV_CODEC_ID_PCM_S16LE);
        if (!audioCodec) {
            error = "no PCM encoder";
            return false;
        }
        out.audioStream = avformat_new_stream(out.format, nullptr);
        out.audio = avcodec_alloc_context3(audioCodec);
        out.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        out.audio->sample_rate = desc.sampleRate;
        av_channel_layout_default(&out.audio->ch_layout, 1);
        out.audio->time_base = AVRational{1, desc.sampleRate};
        if ((result = avcodec_open2(out.audio, audioCodec, nullptr)) < 0) {
            error = "PCM: " + Text(result);
            return false;
        }
        avcodec_parameters_from_context(out.audioStream->codecpar, out.audio);
        out.audioStream->time_base = out.audio->time_base;
    }

    // The file is created only after the encoders have opened, so a missing or refusing encoder
    // leaves nothing at the path.
    if ((result = avio_open(&out.format->pb, path.c_str(), AVIO_FLAG_WRITE)) < 0) {
        error = path + ": " + Text(result);
        return false;
    }
    if ((result = avformat_write_header(out.format, nullptr)) < 0) {
        error = "header: " + Text(result);
        return false;
    }
    out.packet = av_packet_alloc();

    AVFrame* picture = av_frame_alloc();
    picture->format = out.video->pix_fmt;
    picture->width = desc.width;
    picture->height = desc.height;
    av_frame_get_buffer(picture, 0);
    SwsContext* scaler = sws_getContext(desc.width, desc.height, AV_PIX_FMT_RGBA, desc.width, desc.height,
                                        out.video->pix_fmt, SWS_POINT, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(size_t(desc.width) * size_t(desc.height) * 4);

    const int samplesPerChunk = 1024;
    AVFrame* sound = av_frame_alloc();
    int64_t samplesWritten = 0;
    for (int i = 0; i < desc.frames && result >= 0; ++i) {
        const uint32_t colour = TestMovieColour(i);
        for (size_t p = 0; p < rgba.size(); p += 4) {
            rgba[p] = uint8_t(colour >> 16);
            rgba[p + 1] = uint8_t(colour >> 8);
            rgba[p + 2] = uint8_t(colour);
            rgba[p + 3] = 255;
        }
        // The encoder may still hold a reference to the previous picture's buffer; this gives the
        // frame its own copy in that case before it is overwritten.
        av_frame_make_writable(picture);
        const uint8_t* planes[1] = {rgba.data()};
        const int pitches[1] = {desc.width * 4};
        sws_scale(scaler, planes, pitches, 0, desc.height, picture->data, picture->linesize);
        picture->pts = i;
        result = Encode(out, out.video, out.videoStream, picture);

        // The tone up to the end of this frame's time.
        const int64_t until = int64_t(i + 1) * desc.sampleRate / desc.framesPerSecond;
        while (out.audio && result >= 0 && samplesWritten < until) {
            const int count = int(std::min<int64_t>(samplesPerChunk, until - samplesWritten));
            // Drops the last chunk's buffer and resets the frame's fields, which is why the
            // format, rate and layout are set again for each chunk.
            av_frame_unref(sound);
            sound->format = AV_SAMPLE_FMT_S16;
            sound->sample_rate = desc.sampleRate;
            av_channel_layout_default(&sound->ch_layout, 1);
            sound->nb_samples = count;
            av_frame_get_buffer(sound, 0);
            int16_t* samples = reinterpret_cast<int16_t*>(sound->data[0]);
            // The phase comes from the sample's index in the whole movie, so the tone runs on
            // without a click between chunks. The peak of 12000 stays well inside 16 bits.
            for (int s = 0; s < count; ++s)
                samples[s] =
                    int16_t(12000.0 * std::sin(2.0 * M_PI * desc.toneHz * double(samplesWritten + s) /
                                               double(desc.sampleRate)));
            sound->pts = samplesWritten;
            samplesWritten += count;
            result = Encode(out, out.audio, out.audioStream, sound);
        }
    }
    // Packets still held in the encoders have to be written before the trailer; after an error
    // both flushes are skipped and the first error code is kept.
    if (result >= 0)
        result = Encode(out, out.video, out.videoStream, nullptr);
    if (result >= 0 && out.audio)
        result = Encode(out, out.audio, out.audioStream, nullptr);
    av_frame_free(&sound);
    av_frame_free(&picture);
    sws_freeContext(scaler);
    if (result < 0) {
        error = "encode: " + Text(result);
        return false;
    }
    if ((result = av_write_trailer(out.format)) < 0) {
        error = "trailer: " + Text(result);
        return false;
    }
    return true;
}

} // namespace qvtest

/*
 * Plays a movie by joining a MoviePlayer, which decodes and times the frames, to one GL texture
 * and a quad batch that draws it. Open starts the player first, because the texture and the fitted
 * rectangle both take their size from its summary. Update then copies a frame into the texture
 * when one is due and draws the texture whether or not it changed. Losing the device drops the
 * texture while the player keeps its place, and a reset builds a new one. A failed draw or rebuild
 * closes the movie, and a closed movie counts as finished.
 */
#include "engine/fx/Movie.h"

#include "engine/core/Log.h"
#include "engine/render/DrawDevice.h"
#include "engine/render/Texture.h"
#include "engine/render/VertexBatch2D.h"
#include "engine/sound/SoundManager.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>

Movie::Movie() : Movie(nullptr)
{
}

Movie::Movie(DrawDevice* drawDevice) : m_pDrawDevice(drawDevice ? drawDevice : GetTextureDevice())
{
    // With no device there is no batch either: the object exists, but CreateSurface refuses and
    // nothing is drawn.
    if (m_pDrawDevice) {
        m_bRegistered = m_pDrawDevice->RegisterClient(this);
        m_pBatch = std::make_unique<VertexBatch2D>(m_pDrawDevice);
        m_pBatch->SetClampToEdge(true);
    }
}

Movie::~Movie()
{
    // Unregistering comes first, so the device holds no pointer to a movie that is being torn
    // down.
    if (m_bRegistered && m_pDrawDevice)
        m_pDrawDevice->UnregisterClient(this);
    Close();
}

bool Movie::Open(const char* path)
{
    Close();
    if (!path)
        return false;
    // Without a sound device the picture plays alone.
    const bool sound = SoundManager::Get() != nullptr;
    if (!sound)
        LogWarning("Movie: BinkSoundUseDirectSound: %s\n", "no sound device");
    if (!m_Player.Open(path, sound)) {
        LogWarning("Movie: BinkOpen: %s\n", m_Player.GetError().c_str());
        return false;
    }
    if (!CreateSurface())
        return false; // the movie stays open until the next open or close
    Fit();
    ApplyVolume();
    // Restarts the clock, so the time spent making the texture does not make the first frames
    // late.
    m_Player.Goto(0);
    return true;
}

void Movie::Close()
{
    m_Player.Close();
    ReleaseSurface();
    m_FittedRect = Rect();
}

bool Movie::CreateSurface()
{
    if (!m_pDrawDevice) {
        LogWarning("Movie: Failed to acquire backbuffer surface (%s)", "no draw device");
        return false;
    }
    ReleaseSurface();
    const MovieSummary& summary = m_Player.GetSummary();
    // Drains errors left by earlier GL calls, so the check below sees only those raised here.
    while (glGetError() != GL_NO_ERROR) {
    }
    // The caller's texture binding is put back afterwards, since other drawing shares this
    // context.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &m_Texture);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    // Black until the first frame is copied.
    m_Locked.assign(size_t(summary.m_Width) * size_t(summary.m_Height) * 4, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, summary.m_Width, summary.m_Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 m_Locked.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    const GLenum error = glGetError();
    if (m_Texture == 0 || error != GL_NO_ERROR) {
        char text[32];
        snprintf(text, sizeof(text), "GL error 0x%04X", unsigned(error));
        LogWarning("Movie: Failed to create movie surface (%s)", text);
        ReleaseSurface();
        return false;
    }
    return true;
}

void Movie::ReleaseSurface()
{
    if (m_Texture) {
        glDeleteTextures(1, &m_Texture);
        m_Texture = 0;
    }
}

void Movie::Update()
{
    if (!m_Player.IsOpen() || m_bLost)
        return;
    m_Player.ServiceSound();
    // At most one movie frame is decoded per update, so a late movie catches up one frame per call
    // and skips none. Past the last frame nothing is copied and the texture keeps its picture.
    if (!m_Player.Wait()) {
        CopyFrame(m_ForcedCopies > 0, true);
        m_Player.NextFrame();
    } else if (m_ForcedCopies > 0) {
        // The picture on screen again: the next frame is not due yet.
        CopyFrame(true, false);
    }
    // Counts updates rather than copies, so the forced period ends even if a copy fails.
    if (m_ForcedCopies > 0)
        --m_ForcedCopies;

    if (!m_pDrawDevice) {
        LogWarning("Movie: Failed to acquire backbuffer surface (%s)", "no draw device");
        Close();
        return;
    }
    if (!m_pBatch || !m_pBatch->IsReady() || !m_Texture) {
        LogWarning("Movie: StretchRect failed (%s)\n", !m_Texture ? "no movie surface" : "no draw batch");
        Close();
        return;
    }
    // An empty rectangle draws nothing, but the movie and its sound have already advanced above.
    if (m_FittedRect.width <= 0 || m_FittedRect.height <= 0)
        return;
    const float x0 = float(m_FittedRect.x), y0 = float(m_FittedRect.y);
    const float x1 = x0 + float(m_FittedRect.width), y1 = y0 + float(m_FittedRect.height);
    const float corners[8] = {x0, y0, x1, y0, x1, y1, x0, y1};
    const float whole[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    m_pBatch->Begin();
    m_pBatch->AddQuad(corners, m_Texture, whole, 0xFFFFFFFFu);
    m_pBatch->End();
}

void Movie::CopyFrame(bool allPixels, bool decode)
{
    if (!m_Texture)
        return;
    // Without decode the player's last decoded pixels are uploaded again, which fills a texture
    // rebuilt after a reset.
    if (decode && !m_Player.DoFrame()) {
        if (!m_Player.GetError().empty())
            LogWarning("Movie: BinkDoFrame: %s\n", m_Player.GetError().c_str());
        return;
    }
    // The decoder keeps whole frames, so every copy is complete; a forced
    // copy is counted apart.
    const MovieSummary& summary = m_Player.GetSummary();
    m_Locked.resize(size_t(summary.m_Width) * size_t(summary.m_Height) * 4);
    if (!m_Player.CopyToBuffer(m_Locked.data(), summary.m_Width * 4, summary.m_Height))
        return;
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    GLint alignment = 4;
    // Unpack alignment is shared GL state, so it is saved and restored. Rows are width * 4 bytes,
    // so an alignment of 4 adds no padding.
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, m_Texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, summary.m_Width, summary.m_Height, GL_RGBA, GL_UNSIGNED_BYTE,
                    m_Locked.data());
    glBindTexture(GL_TEXTURE_2D, GLuint(previous));
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    ++m_CopyCount;
    if (allPixels)
        ++m_ForcedCopyCount;
}

bool Movie::IsFinished() const
{
    if (!m_Player.IsOpen())
        return true;
    // The frame count can shrink during play: a failed decode cuts it to the current frame, which
    // makes this true.
    return m_Player.GetCurrentFrame() >= m_Player.GetFrameCount();
}

void Movie::SetVolume(float percent)
{
    m_Volume = percent;
    ApplyVolume();
}

int32_t Movie::PlayerVolume(float percent)
{
    // Exact zero goes straight to the lowest volume. The negated test below also sends NaN to the
    // loudest.
    if (percent == 0.0f)
        return 1;
    // Above 100.1 the logarithm has no value: the loudest.
    if (!(percent < 100.0f))
        return MoviePlayer::kMaxVolume;
    // A logarithmic curve, rounded and then clamped. 50 percent gives ln(0.501) = -0.691, so 4530;
    // 99 percent gives 29556. Just below 100 the curve passes 32768, and for tiny or negative
    // input it falls below 1, hence the clamp.
    const double volume = std::floor(0.5 - 6553.4 * std::log((100.1 - double(percent)) * 0.01)) + 1.0;
    return int32_t(std::clamp(volume, 1.0, double(MoviePlayer::kMaxVolume)));
}

void Movie::ApplyVolume()
{
    // With no movie open the percentage is only stored; Open applies it later.
    if (m_Player.IsOpen())
        m_Player.SetVolume(0, PlayerVolume(m_Volume));
}

void Movie::SetDestRect(const Rect& rect)
{
    m_DestRect = rect;
    Fit();
}

Rect Movie::FitRect(const Rect& destination, int32_t movieWidth, int32_t movieHeight)
{
    Rect fitted;
    fitted.width = movieWidth;
    fitted.height = movieHeight;
    if (movieWidth != 0 && movieHeight != 0) {
        // The height the movie would have at full destination width. A 640x480 movie in 1920x1080
        // gives 1440, which is too tall, so the height becomes 1080, the width 1440 and x 240.
        const float h = float(destination.width) / float(movieWidth) * float(movieHeight);
        if (h > float(destination.height)) {
            fitted.width = int32_t(float(destination.height) / float(movieHeight) * float(movieWidth));
            fitted.height = destination.height;
        } else {
            fitted.width = destination.width;
            fitted.height = int32_t(h);
        }
    } else if (movieWidth != 0) {
        // With one movie dimension zero, that side stays zero and Update draws nothing.
        fitted.width = destination.width;
    } else if (movieHeight != 0) {
        fitted.height = destination.height;
    }
    fitted.x = destination.x + (destination.width - fitted.width) / 2;
    fitted.y = destination.y + (destination.height - fitted.height) / 2;
    return fitted;
}

void Movie::Fit()
{
    if (!m_Player.IsOpen())
        return;
    const MovieSummary& summary = m_Player.GetSummary();
    m_FittedRect = FitRect(m_DestRect, summary.m_Width, summary.m_Height);
}

void Movie::OnLostDevice()
{
    m_bLost = true;
    // The player stays open and its clock runs on, though Update does nothing until the reset.
    ReleaseSurface();
}

bool Movie::OnResetDevice()
{
    m_bLost = false;
    // The new texture starts black, so the next updates refill it even when no frame is due.
    m_ForcedCopies = kForcedCopiesAfterReset;
    if (m_Player.IsOpen() && !CreateSurface())
        Close();
    return true;
}

/*
 * Swaps the overlay's GL state in and the recorded state back out. The pair does not nest: a
 * second Save overwrites the record the first one made.
 */
#include "engine/render/OverlayGLState.h"

#include <epoxy/gl.h>

void OverlayGLState::Save(unsigned program, unsigned vertexArray)
{
    glGetIntegerv(GL_CURRENT_PROGRAM, &m_SavedProgram);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_SavedVertexArray);
    glGetIntegerv(GL_BLEND_SRC_RGB, &m_SavedBlendSource);
    glGetIntegerv(GL_BLEND_DST_RGB, &m_SavedBlendDest);
    m_bSavedBlend = glIsEnabled(GL_BLEND);
    m_bSavedDepthTest = glIsEnabled(GL_DEPTH_TEST);
    m_bSavedCull = glIsEnabled(GL_CULL_FACE);

    glUseProgram(program);
    glBindVertexArray(vertexArray);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

void OverlayGLState::Restore()
{
    glUseProgram(GLuint(m_SavedProgram));
    glBindVertexArray(GLuint(m_SavedVertexArray));
    glBlendFunc(GLenum(m_SavedBlendSource), GLenum(m_SavedBlendDest));
    // Save left blending on and both tests off, so a call is needed just where the recorded state
    // was the opposite.
    if (!m_bSavedBlend)
        glDisable(GL_BLEND);
    if (m_bSavedDepthTest)
        glEnable(GL_DEPTH_TEST);
    if (m_bSavedCull)
        glEnable(GL_CULL_FACE);
}

/*
 * Fills a vertex from a float colour and describes the vertex layout to GL, changing whichever
 * vertex array is bound at the time.
 */
#include "engine/fx/ParticleVertex.h"

#include "engine/render/DrawDevice.h"
#include "engine/render/GLFunctions.h"

#include <cstddef>

void ParticleVertex::Set(ParticleVertex& vertex, const Vec3& position, const Vec3& normal,
                         const float colour[4], float u, float v)
{
    SetPacked(vertex, position, normal, PackColour(colour), u, v);
}

void EnableParticleVertexAttributes()
{
    // The pointer arguments are byte offsets into the buffer bound now. GL records that buffer
    // with each attribute, so binding another one afterwards does not redirect them.
    const GLsizei stride = GLsizei(sizeof(ParticleVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, colour)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ParticleVertex, u)));
}

/*
 * Creates one vertex array over one vertex buffer and records the attribute layout in it; the
 * destructor deletes both. The buffer gets its name and layout here but no storage, so the drawer
 * must upload vertices through GetBuffer.
 */
#include "engine/render/FloatVertexArray.h"

#include <epoxy/gl.h>

#include <cstdint>

FloatVertexArray::~FloatVertexArray()
{
    if (m_Buffer)
        glDeleteBuffers(1, &m_Buffer);
    if (m_VertexArray)
        glDeleteVertexArrays(1, &m_VertexArray);
}

void FloatVertexArray::Create(size_t stride, std::initializer_list<FloatAttribute> attributes)
{
    GLint previousArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &previousArray);
    glGenVertexArrays(1, &m_VertexArray);
    glGenBuffers(1, &m_Buffer);
    glBindVertexArray(m_VertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    GLuint index = 0;
    for (const FloatAttribute& attribute : attributes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index, attribute.m_Count, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                              reinterpret_cast<void*>(static_cast<uintptr_t>(attribute.m_Offset)));
        // Shader locations follow the list order: the first attribute is location 0.
        ++index;
    }
    glBindVertexArray(GLuint(previousArray));
}

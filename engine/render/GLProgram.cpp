/*
 * Turns a pair of GLSL sources into a linked program, collecting the messages of whatever fails in
 * one log. The caller owns the returned program and releases it with DeleteGLProgram; shader
 * objects never outlive CompileGLProgram's own handling of them.
 */
#include "engine/render/GLProgram.h"

#include <epoxy/gl.h>

namespace {

// Returns 0 on failure, with the shader already deleted and its messages appended to log under the
// stage's name.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& log)
{
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[1024] = {};
        glGetShaderInfoLog(shader, sizeof(message) - 1, nullptr, message);
        log += stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ";
        log += message;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

unsigned CompileGLProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          std::string& log)
{
    log.clear();
    GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    // Compiled even if the vertex stage failed, so one run reports the errors of both.
    GLuint fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (!vertex || !fragment) {
        if (vertex)
            glDeleteShader(vertex);
        if (fragment)
            glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // An attached shader is only marked for deletion and goes away with the program, so this suits
    // both link outcomes.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        char message[1024] = {};
        glGetProgramInfoLog(program, sizeof(message) - 1, nullptr, message);
        log += "link: ";
        log += message;
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

void DeleteGLProgram(unsigned program)
{
    if (program)
        glDeleteProgram(program);
}

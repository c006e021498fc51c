#pragma once
// Compiling GLSL programs for the renderer's own shaders and for effect files.
// Needs the draw device's GL context to be current.
#include <string>

// A linked program of one vertex and one fragment shader, or 0 with the
// compiler's and linker's messages in log.
unsigned CompileGLProgram(const std::string& vertexSource, const std::string& fragmentSource,
                          std::string& log);
void DeleteGLProgram(unsigned program);

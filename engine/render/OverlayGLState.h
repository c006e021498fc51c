#pragma once
// The GL state a screen-space overlay changes and must put back: the program,
// the vertex array, blending and the depth and face tests. Save records them
// and sets alpha blending without depth or culling; Restore puts back what
// Save found.
class OverlayGLState {
public:
    void Save(unsigned program, unsigned vertexArray);
    void Restore();

private:
    int m_SavedProgram = 0;
    int m_SavedVertexArray = 0;
    int m_SavedBlendSource = 0;
    int m_SavedBlendDest = 0;
    bool m_bSavedBlend = false;
    bool m_bSavedDepthTest = false;
    bool m_bSavedCull = false;
};

/*
 * Turns the text of an effect file into an EffectText. ReadEffectText takes one top-level word at
 * a time from an EffectTextReader and hands techniques and samplers to their own readers, which
 * move the same reader forward. An include is read by a recursive call into the same output, so
 * its contents land at the point of the include. The error string is shared by every level: the
 * first message stops the reading, and it must be empty at the start. After a failure the output
 * may hold a part of the file.
 */
#include "engine/render/EffectText.h"

#include "engine/render/EffectInclude.h"

#include <strings.h>

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// The tokens of an effect file: words, quoted texts and braces; "//" and
// "/* */" comments are skipped. Shader bodies are taken whole, up to the brace
// that closes them.
class EffectTextReader {
public:
    explicit EffectTextReader(const std::string& text) : m_Text(text) {}

    bool ReadWord(std::string& out)
    {
        SkipSpace();
        // Cleared before anything can fail, so callers that ignore the result see an empty word at
        // the end of the text.
        out.clear();
        if (m_Pos >= m_Text.size())
            return false;
        char c = m_Text[m_Pos];
        if (c == '{' || c == '}') {
            out = c;
            ++m_Pos;
            return true;
        }
        // Quotes let a token hold spaces and braces, and may give an empty word; the quotes
        // themselves are dropped.
        if (c == '"') {
            size_t end = m_Text.find('"', m_Pos + 1);
            if (end == std::string::npos)
                return false;
            out = m_Text.substr(m_Pos + 1, end - m_Pos - 1);
            m_Pos = end + 1;
            return true;
        }
        // A plain word ends at white space, a brace or "//", so "pass{" gives "pass" and then "{".
        while (m_Pos < m_Text.size() && !isspace(uint8_t(m_Text[m_Pos])) && m_Text[m_Pos] != '{' &&
               m_Text[m_Pos] != '}' && m_Text.compare(m_Pos, 2, "//") != 0)
            out += m_Text[m_Pos++];
        return true;
    }

    // "{", then everything up to the matching "}".
    bool ReadBody(std::string& out)
    {
        std::string open;
        if (!ReadWord(open) || open != "{")
            return false;
        size_t start = m_Pos;
        // For "{a{b}c}" the depth goes 1, 2, 1, 0 and out becomes "a{b}c", without the outer pair.
        int depth = 1;
        while (m_Pos < m_Text.size()) {
            // Comments are stepped over so that a brace inside one does not change the depth; they
            // still stay in the copied body.
            if (m_Text.compare(m_Pos, 2, "//") == 0) {
                SkipLine();
                continue;
            }
            if (m_Text.compare(m_Pos, 2, "/*") == 0) {
                size_t end = m_Text.find("*/", m_Pos + 2);
                m_Pos = end == std::string::npos ? m_Text.size() : end + 2;
                continue;
            }
            char c = m_Text[m_Pos++];
            if (c == '{')
                ++depth;
            else if (c == '}' && --depth == 0) {
                out = m_Text.substr(start, m_Pos - 1 - start);
                return true;
            }
        }
        return false;
    }

    // True when the next token starts with "{" (after spaces and comments).
    bool NextIsBrace()
    {
        SkipSpace();
        return m_Pos < m_Text.size() && m_Text[m_Pos] == '{';
    }

    // True when nothing but spaces and comments is left on the current line; a
    // block comment that runs over a line end ends the line too.
    bool AtLineEnd()
    {
        for (;;) {
            while (m_Pos < m_Text.size() &&
                   (m_Text[m_Pos] == ' ' || m_Text[m_Pos] == '\t' || m_Text[m_Pos] == '\r'))
                ++m_Pos;
            // At the end of the text compare sees an empty rest and reports a difference; it
            // throws only for a position beyond the end.
            if (m_Text.compare(m_Pos, 2, "/*") != 0)
                break;
            size_t close = m_Text.find("*/", m_Pos + 2);
            size_t newline = m_Text.find('\n', m_Pos + 2);
            // m_Pos stays at the comment, which the next ReadWord skips.
            if (close == std::string::npos || (newline != std::string::npos && newline < close))
                return true;
            m_Pos = close + 2;
        }
        return m_Pos >= m_Text.size() || m_Text[m_Pos] == '\n' || m_Text.compare(m_Pos, 2, "//") == 0;
    }

private:
    void SkipLine()
    {
        size_t end = m_Text.find('\n', m_Pos);
        m_Pos = end == std::string::npos ? m_Text.size() : end + 1;
    }
    void SkipSpace()
    {
        while (m_Pos < m_Text.size()) {
            if (isspace(uint8_t(m_Text[m_Pos])))
                ++m_Pos;
            else if (m_Text.compare(m_Pos, 2, "//") == 0)
                SkipLine();
            else if (m_Text.compare(m_Pos, 2, "/*") == 0) {
                size_t end = m_Text.find("*/", m_Pos + 2);
                m_Pos = end == std::string::npos ? m_Text.size() : end + 2;
            } else
                break;
        }
    }

    // A reference, so the text must outlive the reader.
    const std::string& m_Text;
    size_t m_Pos = 0;
};

bool ParseFlag(const std::string& value)
{
    // Anything else counts as false without an error, "yes" included.
    return strcasecmp(value.c_str(), "true") == 0 || value == "1";
}

int LevelOf(const std::string& text)
{
    if (text == "High")
        return 2;
    if (text == "Medium")
        return 1;
    // Any other text is level 0 without an error; the comparison is with case, so "high" ends here
    // too.
    return 0;
}

bool BlendFactor(const std::string& name, GLenum& out)
{
    static const std::pair<const char*, GLenum> kFactors[] = {
        {"zero", GL_ZERO},           {"one", GL_ONE},
        {"srcalpha", GL_SRC_ALPHA},  {"invsrcalpha", GL_ONE_MINUS_SRC_ALPHA},
        {"srccolor", GL_SRC_COLOR},  {"invsrccolor", GL_ONE_MINUS_SRC_COLOR},
        {"destcolor", GL_DST_COLOR}, {"destalpha", GL_DST_ALPHA},
    };
    for (const auto& [text, factor] : kFactors) {
        if (name == text) {
            out = factor;
            return true;
        }
    }
    // out keeps its former value, and the failure reaches the user as a bad value for the key.
    return false;
}

bool DepthFunc(const std::string& name, GLenum& out)
{
    static const std::pair<const char*, GLenum> kFuncs[] = {
        {"never", GL_NEVER},         {"less", GL_LESS},       {"equal", GL_EQUAL},
        {"lessequal", GL_LEQUAL},    {"greater", GL_GREATER}, {"notequal", GL_NOTEQUAL},
        {"greaterequal", GL_GEQUAL}, {"always", GL_ALWAYS},
    };
    for (const auto& [text, func] : kFuncs) {
        if (name == text) {
            out = func;
            return true;
        }
    }
    return false;
}

// 0 none, 1 point, 2 linear, 3 anisotropic; -1 for a parameter name.
int FilterCode(const std::string& name)
{
    if (name == "none")
        return 0;
    if (name == "point")
        return 1;
    if (name == "linear")
        return 2;
    if (name == "anisotropic")
        return 3;
    // The comparison is with case, so "Linear" lands here too and ReadFilter stores it as a
    // parameter name.
    return -1;
}

// Deeper includes are taken for a loop.
constexpr int kMaxIncludeDepth = 16;

// Reads "name { key value ... }" for passes and samplers. apply sets one key; it returns false
// for a bad value, or for an unknown key after clearing known.
template <class Apply> bool ReadKeyBlock(EffectTextReader& reader, const std::string& kind, std::string& name,
                                         std::string& error, Apply apply)
{
    std::string word;
    // A nameless block is refused: in "pass { vertex v }" the "{" is taken as the name, and
    // "vertex" is not the brace expected next.
    if (!reader.ReadWord(name) || !reader.ReadWord(word) || word != "{") {
        error = kind + " without a name and block";
        return false;
    }
    for (;;) {
        std::string key, value;
        if (!reader.ReadWord(key)) {
            error = kind + " " + name + " is not closed";
            return false;
        }
        if (key == "}")
            return true;
        if (!reader.ReadWord(value)) {
            error = "no value for " + key;
            return false;
        }
        bool known = true;
        if (!apply(key, value, known)) {
            error = known ? "bad value " + value + " for " + key : "unknown " + kind + " key " + key;
            return false;
        }
    }
}

bool ReadPass(EffectTextReader& reader, PassText& pass, std::string& error)
{
    return ReadKeyBlock(reader, "pass", pass.m_Name, error,
                        [&pass](const std::string& key, const std::string& value, bool& known) {
                            if (key == "vertex")
                                pass.m_Vertex = value;
                            else if (key == "fragment")
                                pass.m_Fragment = value;
                            else if (key == "depthtest")
                                pass.m_bDepthTest = ParseFlag(value);
                            else if (key == "depthwrite")
                                pass.m_bDepthWrite = ParseFlag(value);
                            else if (key == "zfunc")
                                return DepthFunc(value, pass.m_DepthFunc);
                            else if (key == "depthbias") {
                                char* end = nullptr;
                                pass.m_DepthBias = strtof(value.c_str(), &end);
                                // The number must use up the whole word: "0.5x" stops at "x" and
                                // is refused. The last test refuses an empty word, where *end is 0
                                // too.
                                return end && *end == 0 && !value.empty();
                            } else if (key == "blend") {
                                // Any word but alpha and add turns blending off, with one and zero
                                // as the factors.
                                pass.m_bBlend = value == "alpha" || value == "add";
                                pass.m_SrcBlend = pass.m_bBlend ? GL_SRC_ALPHA : GL_ONE;
                                pass.m_DestBlend = value == "alpha" ? GL_ONE_MINUS_SRC_ALPHA
                                                   : value == "add" ? GL_ONE
                                                                    : GL_ZERO;
                            } else if (key == "srcblend") {
                                // Keys act in file order, so "blend alpha" followed by "srcblend
                                // one" ends with GL_ONE and GL_ONE_MINUS_SRC_ALPHA; a blend key
                                // after them would overwrite both factors.
                                pass.m_bBlend = true;
                                return BlendFactor(value, pass.m_SrcBlend);
                            } else if (key == "destblend") {
                                pass.m_bBlend = true;
                                return BlendFactor(value, pass.m_DestBlend);
                            } else if (key == "cull")
                                pass.m_bCull = value != "none";
                            else if (key == "pointsprite")
                                pass.m_bPointSprite = ParseFlag(value);
                            else {
                                // Makes ReadKeyBlock blame the key, not the value, in its message.
                                known = false;
                                return false;
                            }
                            return true;
                        });
}

bool ReadTechnique(EffectTextReader& reader, TechniqueText& technique, std::string& error)
{
    // The results of these reads are not checked: at the end of the text the word comes back empty
    // and fails the test for "{" below.
    reader.ReadWord(technique.m_Name);
    std::string next;
    reader.ReadWord(next);
    if (next == "level") {
        std::string level;
        reader.ReadWord(level);
        // Set even when the level is 0, so a written level can be told from none.
        technique.m_bHasLevel = true;
        technique.m_Level = LevelOf(level);
        reader.ReadWord(next);
    }
    if (next != "{") {
        error = "technique " + technique.m_Name + " has no block";
        return false;
    }
    for (;;) {
        std::string key;
        if (!reader.ReadWord(key)) {
            error = "technique " + technique.m_Name + " is not closed";
            return false;
        }
        if (key == "}")
            return true;
        if (key != "pass") {
            error = "unknown technique key " + key;
            return false;
        }
        PassText pass;
        if (!ReadPass(reader, pass, error))
            return false;
        technique.m_Passes.push_back(pass);
    }
}

bool ReadFilter(const std::string& value, FilterText& filter)
{
    // "point" gives code 1 and an empty parameter; "minFilter" gives code -1 and the parameter
    // "minFilter".
    filter.m_Code = FilterCode(value);
    filter.m_Parameter = filter.m_Code < 0 ? value : std::string();
    return !value.empty() && value != "{" && value != "}";
}

bool ReadSampler(EffectTextReader& reader, SamplerText& sampler, std::string& error)
{
    return ReadKeyBlock(
        reader, "sampler", sampler.m_Uniform, error,
        [&sampler](const std::string& key, const std::string& value, bool& known) {
            if (key == "filter") {
                // Sets minification and magnification together and leaves the mip filter alone; a
                // later minfilter or magfilter replaces its half.
                bool ok = ReadFilter(value, sampler.m_Min);
                sampler.m_Mag = sampler.m_Min;
                return ok;
            }
            if (key == "minfilter")
                return ReadFilter(value, sampler.m_Min);
            if (key == "magfilter")
                return ReadFilter(value, sampler.m_Mag);
            if (key == "mipfilter")
                return ReadFilter(value, sampler.m_Mip);
            if (key == "address") {
                // The codes are 0 wrap, 1 clamp and 2 mirror; -1 marks an unknown word, which is
                // reported as a bad value.
                sampler.m_Address = value == "wrap" ? 0 : value == "clamp" ? 1 : value == "mirror" ? 2 : -1;
                return sampler.m_Address >= 0;
            }
            known = false;
            return false;
        });
}

} // namespace

bool ReadEffectText(const std::string& text, const std::string* source, EffectInclude& include, int depth,
                    EffectText& out, std::string& error)
{
    EffectTextReader reader(text);
    std::string word;
    while (error.empty() && reader.ReadWord(word)) {
        if (word == "include") {
            std::string name;
            if (!reader.ReadWord(name) || name.empty()) {
                error = "include without a file name";
                break;
            }
            // A file that includes itself would otherwise recurse without end. Counting from 0, a
            // text at depth 15 may still include one at depth 16, whose own includes are refused.
            if (depth >= kMaxIncludeDepth) {
                error = "includes nested deeper than " + std::to_string(kMaxIncludeDepth) + " at " + name;
                break;
            }
            // Each Open returns a buffer of its own, so a file included twice is read twice and
            // its blocks are added again.
            const std::string* included = include.Open(name, source);
            if (!included) {
                error = "cannot read the include " + name;
                break;
            }
            // The result can be ignored because a nested failure sets error, which ends this loop
            // as well.
            ReadEffectText(*included, included, include, depth + 1, out, error);
            // The nested reader is gone by now and out took its words as copies, so the text can
            // be freed.
            include.Close(included);
        } else if (word == "shared") {
            // With a block the text itself is collected; without one the rest of the line is a
            // list of names, as in "shared LightAmbient Light1Dir".
            if (reader.NextIsBrace()) {
                std::string body;
                if (!reader.ReadBody(body))
                    error = "shared block is not closed";
                out.m_Shared += body;
                // Keeps the last line of one block from running into the first line of the next.
                out.m_Shared += '\n';
            } else {
                std::string name;
                while (!reader.AtLineEnd() && reader.ReadWord(name))
                    out.m_SharedNames.push_back(name);
            }
        } else if (word == "vertex" || word == "fragment") {
            // A later shader of the same kind and name replaces the earlier one, so a file can
            // override a shader it included above.
            std::string shaderName, body;
            if (!reader.ReadWord(shaderName) || !reader.ReadBody(body))
                error = word + " shader without a name and block";
            (word == "vertex" ? out.m_VertexShaders : out.m_FragmentShaders)[shaderName] = body;
        } else if (word == "semantic") {
            std::string semantic, uniform;
            if (!reader.ReadWord(semantic) || !reader.ReadWord(uniform) || semantic == "{" || uniform == "{")
                error = "semantic without a semantic and a uniform";
            // The file gives the semantic first, but the pair holds the uniform first: "semantic
            // WORLD uWorld" becomes (uWorld, WORLD).
            out.m_Semantics.emplace_back(uniform, semantic);
        } else if (word == "sampler") {
            SamplerText sampler;
            if (ReadSampler(reader, sampler, error))
                out.m_Samplers.push_back(sampler);
        } else if (word == "opaque") {
            std::string value;
            reader.ReadWord(value);
            // Records that the word was present, since the value alone cannot tell false from
            // absent.
            out.m_bHasOpaque = true;
            out.m_bOpaque = ParseFlag(value);
        } else if (word == "technique") {
            TechniqueText technique;
            if (ReadTechnique(reader, technique, error))
                out.m_Techniques.push_back(technique);
        } else {
            error = "unknown block " + word;
        }
    }
    // An empty text, or one without a technique, passes too.
    return error.empty();
}

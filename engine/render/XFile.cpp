/*
 * Turns the text of an .X file into a tree of XObject values in one forward pass. ReadXFile checks
 * the header, then asks XReader for tokens: a top-level word starts either a template declaration,
 * which is skipped, or a data object, which ReadObject fills by calling itself for nested ones.
 * The read position and the count of numbers live in the reader, so all levels of the recursion
 * share them. The first error ends the read, and the caller then gets a message and an empty list.
 */
#include "engine/render/XFile.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace {

// Limits for files that come from outside: nesting and the numbers of one file.
constexpr int kMaxDepth = 64;
// Counted over the whole file, not per object; 16,777,216 doubles take 128 MiB.
constexpr size_t kMaxNumbers = 16u * 1024u * 1024u;

enum class Token { End, Word, Number, String, Open, Close, Separator, Guid, Bad };

class XReader {
public:
    XReader(const char* data, size_t size) : m_pData(data), m_Size(size) {}

    // Each call clears text and sets number only when it meets a numeric token, so a caller has to
    // copy a word before it asks for the next token. Bad may leave the position where it was, so
    // reading has to stop there.
    Token Next(std::string& text, double& number)
    {
        SkipSpace();
        text.clear();
        if (m_Pos >= m_Size)
            return Token::End;
        char c = m_pData[m_Pos];
        if (c == '{' || c == '}') {
            ++m_Pos;
            return c == '{' ? Token::Open : Token::Close;
        }
        if (c == ',' || c == ';') {
            ++m_Pos;
            return Token::Separator;
        }
        if (c == '<') {
            const void* end = memchr(m_pData + m_Pos, '>', m_Size - m_Pos);
            if (!end)
                return Token::Bad;
            m_Pos = size_t(static_cast<const char*>(end) - m_pData) + 1;
            return Token::Guid;
        }
        if (c == '"') {
            // There are no escapes: the text runs to the next quote, across line ends too. An
            // opening quote as the last byte leaves zero bytes to search and gives Bad.
            const void* end = memchr(m_pData + m_Pos + 1, '"', m_Size - m_Pos - 1);
            if (!end)
                return Token::Bad;
            size_t stop = size_t(static_cast<const char*>(end) - m_pData);
            text.assign(m_pData + m_Pos + 1, stop - m_Pos - 1);
            m_Pos = stop + 1;
            return Token::String;
        }
        // Letters are taken along so that "1.5e-3" stays one token. strtod must then use up the
        // whole copy: "12abc" stops at the "a" and a lone "-" converts nothing, so both are Bad.
        if (isdigit(uint8_t(c)) || c == '-' || c == '+' || c == '.') {
            size_t start = m_Pos;
            while (m_Pos < m_Size && (isalnum(uint8_t(m_pData[m_Pos])) || m_pData[m_Pos] == '-' ||
                                      m_pData[m_Pos] == '+' || m_pData[m_Pos] == '.'))
                ++m_Pos;
            text.assign(m_pData + start, m_Pos - start);
            char* end = nullptr;
            number = strtod(text.c_str(), &end);
            return end && *end == 0 ? Token::Number : Token::Bad;
        }
        if (isalpha(uint8_t(c)) || c == '_') {
            size_t start = m_Pos;
            while (m_Pos < m_Size && (isalnum(uint8_t(m_pData[m_Pos])) || m_pData[m_Pos] == '_' ||
                                      m_pData[m_Pos] == '-' || m_pData[m_Pos] == '.'))
                ++m_Pos;
            text.assign(m_pData + start, m_Pos - start);
            return Token::Word;
        }
        return Token::Bad;
    }

    bool ReadObject(XObject& object, int depth, std::string& error)
    {
        // Top-level objects have depth 0, so 65 levels pass and the next one fails; this bounds
        // the recursion on the call stack.
        if (depth > kMaxDepth) {
            error = "objects nested too deep";
            return false;
        }
        std::string text;
        double number = 0.0;
        Token token = Next(text, number);
        if (token == Token::Word) {
            object.m_Name = text;
            token = Next(text, number);
        }
        if (token != Token::Open) {
            error = "no block after " + object.m_Template;
            return false;
        }
        for (;;) {
            token = Next(text, number);
            switch (token) {
            case Token::Close:
                return true;
            // Separators carry no structure here: "3;0,1,2;;" leaves just 3, 0, 1, 2, and the
            // counts among the numbers tell a later reader where a list ends.
            case Token::Separator:
            case Token::Guid:
                break;
            case Token::Number:
                if (++m_NumberCount > kMaxNumbers) {
                    error = "too many numbers";
                    return false;
                }
                object.m_Numbers.push_back(number);
                break;
            case Token::String:
                object.m_Strings.push_back(text);
                break;
            case Token::Open: {
                // A reference to a named object: "{ name }".
                std::string name;
                // The name goes into its own string because the second Next clears text. An empty
                // pair of braces or a quoted name fails here.
                if (Next(name, number) != Token::Word || Next(text, number) != Token::Close) {
                    error = "bad reference in " + object.m_Template;
                    return false;
                }
                object.m_References.push_back(name);
                break;
            }
            case Token::Word: {
                XObject child;
                child.m_Template = text;
                if (!ReadObject(child, depth + 1, error))
                    return false;
                object.m_Children.push_back(std::move(child));
                break;
            }
            case Token::End:
                error = object.m_Template + " is not closed";
                return false;
            case Token::Bad:
                error = "unreadable text in " + object.m_Template;
                return false;
            }
        }
    }

    // A template declaration: its name, then everything up to the brace that
    // closes its block.
    bool SkipTemplate()
    {
        std::string name;
        double number = 0.0;
        if (Next(name, number) != Token::Word)
            return false;
        SkipSpace();
        if (m_Pos >= m_Size || m_pData[m_Pos] != '{')
            return false;
        // Braces are counted on raw characters because a declaration may hold signs such as "["
        // that Next reports as Bad. The check above makes the first character a "{", so depth is 1
        // before a "}" can lower it.
        int depth = 0;
        for (; m_Pos < m_Size; ++m_Pos) {
            if (m_pData[m_Pos] == '{')
                ++depth;
            else if (m_pData[m_Pos] == '}' && --depth == 0) {
                ++m_Pos;
                return true;
            }
        }
        return false;
    }

private:
    void SkipSpace()
    {
        while (m_Pos < m_Size) {
            char c = m_pData[m_Pos];
            if (isspace(uint8_t(c))) {
                ++m_Pos;
            } else if (c == '#' || (c == '/' && m_Pos + 1 < m_Size && m_pData[m_Pos + 1] == '/')) {
                while (m_Pos < m_Size && m_pData[m_Pos] != '\n')
                    ++m_Pos;
            } else {
                break;
            }
        }
    }

    const char* m_pData;
    size_t m_Size;
    size_t m_Pos = 16; // after the header
    size_t m_NumberCount = 0;
};

} // namespace

bool ReadXFile(const char* data, size_t size, std::vector<XObject>& out, std::string& error)
{
    out.clear();
    // The size test comes first, as both header checks read fixed offsets within the first 16
    // bytes.
    if (!data || size < 16 || memcmp(data, "xof ", 4) != 0) {
        error = "not an .X file";
        return false;
    }
    if (memcmp(data + 8, "txt ", 4) != 0) {
        error = "only the text form of .X files is read";
        return false;
    }
    XReader reader(data, size);
    std::vector<XObject> objects;
    std::string text;
    double number = 0.0;
    for (;;) {
        Token token = reader.Next(text, number);
        if (token == Token::End)
            break;
        // Stray separators are ignored inside an object but are an error at the top level.
        if (token != Token::Word) {
            error = "expected an object";
            return false;
        }
        if (text == "template") {
            if (!reader.SkipTemplate()) {
                error = "bad template declaration";
                return false;
            }
            continue;
        }
        XObject object;
        object.m_Template = text;
        if (!reader.ReadObject(object, 0, error))
            return false;
        objects.push_back(std::move(object));
    }
    out = std::move(objects);
    return true;
}

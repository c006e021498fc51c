#pragma once
// Reader of the text form of .X files: the header "xof 0303txt 0032", then
// data objects "Template [name] { members... children... }", where members are
// numbers and quoted texts separated by "," and ";", children are nested data
// objects, and "{ name }" refers to an object by name. Template declarations
// are read and dropped. The result is a plain tree; what the templates mean is
// the model loader's business.
#include <string>
#include <vector>

struct XObject {
    std::string m_Template;
    std::string m_Name;
    std::vector<double> m_Numbers;
    std::vector<std::string> m_Strings;
    std::vector<std::string> m_References;
    std::vector<XObject> m_Children;
};

// Reads the data objects of a file held in memory into out. False, with the
// reason in error, for a header that is not the text form, a syntax error, or
// more nesting or numbers than a model file may hold.
bool ReadXFile(const char* data, size_t size, std::vector<XObject>& out, std::string& error);

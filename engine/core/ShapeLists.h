#pragma once
// The pair of element lists that the combat view's sphere-shaped query records
// carry: two ordered sequences, empty when made. The records' owner fills them
// and frees their elements; the lists own nothing.
#include <vector>

template <typename Element> struct ShapeLists {
    std::vector<Element*> m_First;
    std::vector<Element*> m_Second;
};

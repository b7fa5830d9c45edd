// Elements split into the moved paths and the text entries, and made again one at a time.
#include "graph/series/PLSymbolArray.h"

PLSymbolArray::PLSymbolArray(const std::vector<PLSymbolElement>& elements)
{
    paths_.reserve(elements.size());
    for (const PLSymbolElement& element : elements) {
        if (const auto* path = std::get_if<platform::BezierPath>(&element))
            paths_.append(*path);
        else
            texts_.push_back(std::get<PLPointTextEntry>(element));
    }
}

PLSymbolElement PLSymbolArray::operator[](std::size_t index) const
{
    if (index < paths_.size())
        return paths_.pathAt(index);
    return texts_[index - paths_.size()];
}

// A series' symbol array: one element a point, the path of a symbol or bar or the text
// entry of a per-point text. The paths are held as moved copies of the series' one
// symbol shape (a point costs its place, an empty path a byte), so a long series keeps
// no path object a point; an element is made when asked for.
#pragma once

#include "graph/series/PLPointTextEntry.h"

#include "platform/drawing/BezierPath.h"
#include "platform/drawing/MovedPaths.h"

#include <cstddef>
#include <iterator>
#include <variant>
#include <vector>

// One element of a series' symbol array, as made from the array.
using PLSymbolElement = std::variant<platform::BezierPath, PLPointTextEntry>;

class PLSymbolArray {
public:
    PLSymbolArray() = default;
    // The elements in order; the paths and the text entries are kept apart (the paths
    // first), as the drawing and the archive take them.
    explicit PLSymbolArray(const std::vector<PLSymbolElement>& elements);
    PLSymbolArray(platform::MovedPaths paths, std::vector<PLPointTextEntry> texts)
        : paths_(std::move(paths))
        , texts_(std::move(texts))
    {
    }

    std::size_t size() const { return paths_.size() + texts_.size(); }
    bool empty() const { return size() == 0; }
    // The element at `index`, made: the paths come before the text entries.
    PLSymbolElement operator[](std::size_t index) const;

    const platform::MovedPaths& paths() const { return paths_; }
    platform::MovedPaths& paths() { return paths_; }
    const std::vector<PLPointTextEntry>& texts() const { return texts_; }
    std::vector<PLPointTextEntry>& texts() { return texts_; }

    friend bool operator==(const PLSymbolArray& a, const PLSymbolArray& b)
    {
        return a.paths_ == b.paths_ && a.texts_ == b.texts_;
    }

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PLSymbolElement;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PLSymbolElement;
        const_iterator(const PLSymbolArray* array, std::size_t index)
            : array_(array)
            , index_(index)
        {
        }
        PLSymbolElement operator*() const { return (*array_)[index_]; }
        const_iterator& operator++()
        {
            ++index_;
            return *this;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b)
        {
            return a.index_ == b.index_;
        }

    private:
        const PLSymbolArray* array_;
        std::size_t index_;
    };
    const_iterator begin() const { return { this, 0 }; }
    const_iterator end() const { return { this, size() }; }

private:
    platform::MovedPaths paths_;
    std::vector<PLPointTextEntry> texts_;
};

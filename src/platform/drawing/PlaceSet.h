// A set of the places where marks were painted, so that a mark that lands on a place
// already painted the same way is drawn once. Keys are non-zero 64-bit numbers.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace platform {

// An open-addressed table sized for every mark of a run: a lookup costs no allocation.
class PlaceSet {
public:
    explicit PlaceSet(std::size_t count)
    {
        std::size_t size = 16;
        while (size < 2 * count)
            size *= 2;
        slots_.assign(size, 0);
    }

    // The key of a mark of shape `shape` (below 256) at the whole-numbered place (x, y),
    // each coordinate within 2^26 of zero.
    static quint64 key(std::size_t shape, long long x, long long y)
    {
        return (quint64(shape) << 56) ^ (quint64(x + (1LL << 26)) << 28) ^ quint64(y + (1LL << 26));
    }

    // False when `key` was there already.
    bool insert(quint64 key)
    {
        const std::size_t mask = slots_.size() - 1;
        // A multiplicative hash spreads neighbouring places over the table.
        std::size_t i = std::size_t((key * 0x9E3779B97F4A7C15ULL) >> 20) & mask;
        while (slots_[i] != 0) {
            if (slots_[i] == key)
                return false;
            i = (i + 1) & mask;
        }
        slots_[i] = key;
        return true;
    }

private:
    std::vector<quint64> slots_;
};

} // namespace platform

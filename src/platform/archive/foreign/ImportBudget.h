// What a rewrite of outside bytes into our archive may produce. Shared values are written
// again at every use and some values read no bytes at all, so a few hundred bytes could
// stand for gigabytes; the budget grows with the input and has a ceiling of its own, and
// a rewrite that passes it is refused rather than finished.
#pragma once

#include "platform/archive/ArchiveFormat.h"

#include <QtGlobal>

#include <algorithm>

namespace platform::foreign {

class ImportBudget {
public:
    // Every input gets this much however small it is; past that, so much per byte read.
    static constexpr qint64 kBaseBytes = qint64(1) << 20;
    static constexpr qint64 kBytesPerInputByte = 64;
    static constexpr qint64 kMaxBytes = qint64(128) * 1024 * 1024;
    static constexpr qint64 kBaseItems = qint64(64) * 1024;
    static constexpr qint64 kItemsPerInputByte = 16;
    static constexpr qint64 kMaxItems = archive::MaxItems;

    explicit ImportBudget(qint64 inputBytes)
        : bytesLeft_(std::min(kMaxBytes, kBaseBytes + kBytesPerInputByte * std::max<qint64>(0, inputBytes)))
        , itemsLeft_(std::min(kMaxItems, kBaseItems + kItemsPerInputByte * std::max<qint64>(0, inputBytes)))
    {
    }

    // Takes `bytes` written as `items` values; false once either bound is passed.
    bool spend(qint64 bytes, qint64 items = 1)
    {
        bytesLeft_ -= bytes;
        itemsLeft_ -= items;
        return bytesLeft_ >= 0 && itemsLeft_ >= 0;
    }

private:
    qint64 bytesLeft_;
    qint64 itemsLeft_;
};

} // namespace platform::foreign

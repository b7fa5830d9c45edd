// Zlib streams made by libdeflate, which writes them in about half the time zlib's fastest
// level takes and a little smaller.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// Appends the zlib stream of `bytes` at the fastest level (text of numbers loses most of
// its size at any level): libdeflate's, or zlib's where libdeflate cannot start.
void appendZlibStream(QByteArray& out, QByteArrayView bytes);

} // namespace platform

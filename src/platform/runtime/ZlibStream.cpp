// ZlibStream: one libdeflate compressor a stream, zlib where none can be made.
#include "platform/runtime/ZlibStream.h"

#include <libdeflate.h>

#include <memory>

namespace platform {

namespace {

constexpr int kLevel = 1;

struct FreeCompressor {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

} // namespace

void appendZlibStream(QByteArray& out, QByteArrayView bytes)
{
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
        libdeflate_alloc_compressor(kLevel));
    if (compressor) {
        const qsizetype at = out.size();
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), std::size_t(bytes.size()));
        out.resize(at + qsizetype(bound));
        const std::size_t written = libdeflate_zlib_compress(
            compressor.get(), bytes.data(), std::size_t(bytes.size()), out.data() + at, bound);
        if (written > 0) {
            out.resize(at + qsizetype(written));
            return;
        }
        out.resize(at);
    }
    // qCompress puts the length in four bytes before the stream.
    out += qCompress(reinterpret_cast<const uchar*>(bytes.data()), bytes.size(), kLevel).sliced(4);
}

} // namespace platform

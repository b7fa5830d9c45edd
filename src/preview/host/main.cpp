// ploria-thumbnailer: the file browser's thumbnailer for Ploria documents, in the
// freedesktop form `ploria-thumbnailer -s SIZE INPUT OUTPUT`, and the whole page as PDF or
// PNG with `--preview INPUT OUTPUT`. It draws through the PloriaPeek plug-in. Any failure
// exits non-zero; a document that cannot be read or drawn leaves OUTPUT untouched, so the
// browser records it.
#include "platform/drawing/FontSetUp.h"
#include "preview/host/PLPeekHost.h"
#include "preview/host/PLPeekTarget.h"
#include "preview/host/PLPeekWatchdog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {

enum Exit { kDone = 0, kNotDrawn = 1, kUsage = 2, kTimedOut = 3, kNotWritten = 4, kNoPlugin = 5 };

constexpr double kDefaultTimeLimit = 20.0;
// A backstop under the decoder's and the pictures' own limits; sanitizer builds reserve
// far more address space than this, so they go without it.
constexpr rlim_t kAddressSpaceLimit = rlim_t(3) * 1024 * 1024 * 1024;

struct Arguments {
    bool preview = false;
    int size = 0;
    double timeLimit = kDefaultTimeLimit;
    QString input;
    QString output;
};

void usage()
{
    std::fputs("usage: ploria-thumbnailer [--time-limit SECONDS] -s SIZE INPUT OUTPUT.png\n"
               "       ploria-thumbnailer [--time-limit SECONDS] --preview INPUT OUTPUT.pdf|OUTPUT.png\n",
        stderr);
}

std::optional<double> numberOf(const char* text)
{
    try {
        std::size_t used = 0;
        const double value = std::stod(text, &used);
        return used == std::strlen(text) ? std::optional<double>(value) : std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<Arguments> parse(int argc, char** argv)
{
    Arguments args;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "-s") == 0 && i + 1 < argc) {
            const std::optional<double> size = numberOf(argv[++i]);
            if (!size || *size < 1 || *size > PLPeekTarget::kMaxThumbnailSide || *size != int(*size))
                return std::nullopt;
            args.size = int(*size);
        } else if (std::strcmp(arg, "--preview") == 0) {
            args.preview = true;
        } else if (std::strcmp(arg, "--time-limit") == 0 && i + 1 < argc) {
            const std::optional<double> seconds = numberOf(argv[++i]);
            if (!seconds || !(*seconds >= 0))
                return std::nullopt;
            args.timeLimit = *seconds;
        } else if (arg[0] == '-' && arg[1] != '\0') {
            return std::nullopt;
        } else {
            files << QString::fromLocal8Bit(arg);
        }
    }
    if (files.size() != 2 || args.preview == (args.size > 0))
        return std::nullopt;
    args.input = files.at(0);
    args.output = files.at(1);
    return args;
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

bool writeInPlace(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool written = true;
    for (qsizetype done = 0; written && done < bytes.size();) {
        const ssize_t n
            = ::pwrite(fd, bytes.constData() + done, std::size_t(bytes.size() - done), off_t(done));
        if (n > 0)
            done += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else
            written = false;
    }
    written = written && ::ftruncate(fd, off_t(bytes.size())) == 0;
    return ::close(fd) == 0 && written;
}

// A file browser that made OUTPUT itself may read the picture back through the descriptor
// it holds (tumbler creates it with O_EXCL and reads it once the command ends); a file
// renamed over it would leave that descriptor on the old, empty file. So an existing
// regular file is rewritten in place, and only a new output is written beside and renamed
// into place. Either way the picture is complete before anything is written.
bool writeOutput(const QString& path, const QByteArray& bytes)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    if (::lstat(native.constData(), &info) == 0 && S_ISREG(info.st_mode))
        return writeInPlace(native, bytes);
    return writeAtomically(path, bytes);
}

} // namespace

int main(int argc, char** argv)
{
    const std::optional<Arguments> args = parse(argc, argv);
    if (!args) {
        usage();
        return kUsage;
    }
#if !defined(__SANITIZE_ADDRESS__)
    const rlimit limit { kAddressSpaceLimit, kAddressSpaceLimit };
    setrlimit(RLIMIT_AS, &limit);
#endif
    PLPeekWatchdog watchdog(args->timeLimit, kTimedOut);
    // File browsers run thumbnailers without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    platform::startFontSetUp();
    QGuiApplication app(argc, argv);

    PLPeekTarget::Kind kind = PLPeekTarget::Kind::Thumbnail;
    if (args->preview) {
        const QString suffix = QFileInfo(args->output).suffix().toLower();
        if (suffix != QLatin1String("pdf") && suffix != QLatin1String("png")) {
            usage();
            return kUsage;
        }
        kind = suffix == QLatin1String("pdf") ? PLPeekTarget::Kind::PagePdf : PLPeekTarget::Kind::PagePng;
    }

    PLPeekHost host;
    if (!host.load(QCoreApplication::applicationDirPath())) {
        std::fprintf(stderr, "ploria-thumbnailer: %s\n", qPrintable(host.errorString()));
        return kNoPlugin;
    }
    auto draw = [&](PLPeekTarget& target) {
        return args->preview ? host.generatePreview(target, args->input)
                             : host.generateThumbnail(target, args->input, args->size);
    };
    auto drawn = std::make_unique<PLPeekTarget>(kind, args->size);
    PLPeekStatus status = draw(*drawn);
    // Should our own series content not go into the file, the page is drawn again by Qt.
    if (status == kPLPeekNoErr && drawn->compactPageFailed()) {
        drawn = std::make_unique<PLPeekTarget>(kind, args->size, platform::PdfPageWriter::Series::Plain);
        status = draw(*drawn);
    }
    const PLPeekTarget& target = *drawn;
    if (status != kPLPeekNoErr || !target.isFlushed() || target.encoded().isEmpty()) {
        std::fprintf(stderr, "ploria-thumbnailer: %s cannot be read or drawn\n", qPrintable(args->input));
        return kNotDrawn;
    }
    if (!watchdog.claim())
        return kTimedOut;
    if (!writeOutput(args->output, target.encoded())) {
        std::fprintf(stderr, "ploria-thumbnailer: cannot write %s\n", qPrintable(args->output));
        return kNotWritten;
    }
    return kDone;
}

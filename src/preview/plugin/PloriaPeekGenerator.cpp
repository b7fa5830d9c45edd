// One request: read the document, ask the request for a context of the drawing area's
// size, draw, and hand the context back. A failure answers its code and draws nothing,
// so the host can report it instead of keeping an empty picture.
#include "preview/plugin/PloriaPeekGenerator.h"

#include "preview/plugin/PLDocument_QL.h"

#include <QString>
#include <QUrl>

#include <exception>

namespace {

QString localPath(const char* url)
{
    const QString text = QString::fromUtf8(url);
    if (text.startsWith(QLatin1String("file:")))
        return QUrl(text).toLocalFile();
    return text;
}

PLPeekStatus generateForURL(PLPeekRequest* request, const char* url, const char* contentTypeUTI)
{
    if (!request || !request->createContext || !request->flushContext || !url)
        return kPLPeekNoContextErr;
    // Nothing may escape into the host: running out of memory on a hostile file is a
    // failed read like any other.
    try {
        PLDocument_QL document;
        const QString typeName = contentTypeUTI ? QString::fromUtf8(contentTypeUTI) : QString();
        if (document.readFromURL(localPath(url), typeName) != platform::code::Success)
            return kPLPeekReadErr;
        QPainter* context
            = request->createContext(request, document.fDrawArea().width, document.fDrawArea().height);
        if (!context)
            return kPLPeekNoContextErr;
        document.drawDocumentInContext(*context);
        request->flushContext(request, context);
        return kPLPeekNoErr;
    } catch (const std::exception&) {
        return kPLPeekReadErr;
    }
}

} // namespace

PLPeekStatus GenerateThumbnailForURL(void* thisInstance, PLPeekRequest* thumbnail, const char* url,
    const char* contentTypeUTI, const void* options, PLPeekSize maxSize)
{
    // The host fits the drawing area to the size it asked for when it makes the context.
    (void)thisInstance;
    (void)options;
    (void)maxSize;
    return generateForURL(thumbnail, url, contentTypeUTI);
}

void CancelThumbnailGeneration(void* thisInstance, PLPeekRequest* thumbnail)
{
    (void)thisInstance;
    (void)thumbnail;
}

PLPeekStatus GeneratePreviewForURL(void* thisInstance, PLPeekRequest* preview, const char* url,
    const char* contentTypeUTI, const void* options)
{
    (void)thisInstance;
    (void)options;
    return generateForURL(preview, url, contentTypeUTI);
}

void CancelPreviewGeneration(void* thisInstance, PLPeekRequest* preview)
{
    (void)thisInstance;
    (void)preview;
}

// The binary interface of the web module (PloriaWeb.so), the one place Qt's network
// library is linked: the table of its operations and the name of the function that
// answers it. Both sides link the same Qt, so Qt values pass by pointer.
#pragma once

#include <QtGlobal>

class QByteArray;
class QObject;
class QString;
class QUrl;

extern "C" {

// Raised whenever an operation is added or changed; a module of another version is not used.
inline constexpr int kPLWebFetchVersion = 1;

// How a fetch ended: `document` holds the bytes, or is null with a short reason for the log.
using PLWebFetchDone = void (*)(void* context, const QByteArray* document, const QString* reason);

struct PLWebFetchTable {
    int version;
    // Starts reading `url` over HTTPS from the calling thread's event loop: no redirect to a
    // less safe address and at most three, ended after `timeoutMs` without data or past
    // `maxBytes`; when `trustedPem` holds certificates, those alone are trusted. Answers the
    // fetch, a child of `parent`: `done` is called once, from the event loop, after which the
    // fetch deletes itself; deleting it first cancels it without a call.
    QObject* (*start)(QObject* parent, const QUrl* url, int timeoutMs, qint64 maxBytes,
        const QByteArray* trustedPem, PLWebFetchDone done, void* context);
};

using PLWebFetchTableFunction = const PLWebFetchTable* (*)();
inline constexpr const char* kPLWebFetchTableName = "PloriaWebFetchTable";

} // extern "C"

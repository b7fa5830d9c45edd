// The version-information check without its window: reading the published document,
// the program's own version number, the decision with its messages, and the rule for
// which web locations may be stored and opened.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// What the published document says for one language.
struct PLVersionDocument {
    bool suspended = false; // the first <suspend> reads "YES"
    std::optional<QString> webLocation; // the last <localized> of the language
    bool webAccess = false; // the last <web_access> reads "YES"
    qint64 publishedVersion = 0; // the last <version> of the program's <software>
    std::optional<QString> neededText;
    std::optional<QString> notNeededText;
};

// The result shown in the panel.
struct PLVersionDecision {
    QString messageKey; // "PLLocalizable2" keys
    QString informationKey; // empty when `information` holds the document's own text
    QString information;
    bool webButtonEnabled = false;
    // A new web location to store, already checked with isAcceptableWebLocation.
    std::optional<QString> adoptedWebLocation;
};

class PLVersionInfo {
public:
    // The largest version document read; a longer answer is unreadable.
    static constexpr qint64 kMaxDocumentBytes = 256 * 1024;
    static constexpr const char* kSoftwareName = "Ploria";

    // Reads the document for language `lang`; nothing when it is not well-formed XML,
    // declares a document type (entities are never expanded) or is too large.
    static std::optional<PLVersionDocument> parseVersionDocument(
        const QByteArray& bytes, const QString& lang);

    // major * 100 + minor * 10 + patch of a version text such as "1.2.3" or "2.0".
    static qint64 ownVersionNumber(const QString& version);

    // The panel's message, information and web button for a document (nothing when it
    // could not be read) against the program's own number and the stored web location.
    static PLVersionDecision decide(
        const std::optional<PLVersionDocument>& document, qint64 ownNumber, const QString& storedWebLocation);

    // Only an https address with a host may be stored or opened: the address comes from
    // the network and would otherwise choose what the browser is asked to open.
    static bool isAcceptableWebLocation(const QString& location);
};

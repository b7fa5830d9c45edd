// Fuzz entry point for the version-information document read from the web: any bytes are
// read for two languages or refused, and every reading leads to a decision whose web
// location, when one is adopted, is one the rule accepts. Built as a libFuzzer target with
// clang (PLORIA_FUZZ), and run over the seed corpus by a CTest with every build.
#include "app/windows/PLVersionInfo.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QString& lang : { QStringLiteral("en"), QStringLiteral("ja") }) {
        const std::optional<PLVersionDocument> document = PLVersionInfo::parseVersionDocument(bytes, lang);
        const PLVersionDecision decision
            = PLVersionInfo::decide(document, 123, QStringLiteral("https://stored.example/"));
        // A location from the network is stored only when it passes the rule.
        if (decision.adoptedWebLocation
            && !PLVersionInfo::isAcceptableWebLocation(*decision.adoptedWebLocation))
            std::abort();
    }
    return 0;
}

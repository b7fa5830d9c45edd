// Fuzz entry point for the sibling program's documents, one program per archive kind
// (PLORIA_FUZZ_TALLYRUN_KIND 1 keyed, 2 positional): any bytes are refused or imported
// whole, the sources checked, and the imported document saved again, without a crash, a
// hang or unbounded memory. Built as a libFuzzer target with clang (PLORIA_FUZZ), and run
// over the seed corpus by a CTest with every build.
#include "FuzzDocumentEnvironment.h"
#include "document/PloriaDoc.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentEnvironment<> environment;
    (*environment.alerts)->clear();
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString type = PLORIA_FUZZ_TALLYRUN_KIND == 1 ? QStringLiteral("Tallyrun Document 2")
                                                        : QStringLiteral("Tallyrun Document");
    PloriaDoc doc;
    if (doc.readFromData(bytes, type) != 0)
        return 0;
    doc.windowControllerDidLoadNib();
    QByteArray saved;
    doc.dataOfType(PloriaDoc::PLDocumentTypeIdentifier, saved);
    return 0;
}

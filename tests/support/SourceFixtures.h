// Sources as the worksheet's check leaves them, for tests of every layer above the
// language: parsed with alerts suppressed, marked valid and identified.
#pragma once

#include "language/datasource/PLDataSource.h"

#include <gtest/gtest.h>

#include <QString>

#include <memory>

namespace fixtures {

// Parses `text` into `source` (a data or an expression source). A text that fails its
// check is a fault of the test: it is reported with its code and position.
inline std::shared_ptr<PLDataSource> checkedSource(std::shared_ptr<PLDataSource> source, const QString& text,
    const QString& identification = QStringLiteral("A"))
{
    source->setFDataBlockStrWithTerm(text);
    bool useFread = false;
    const int code = source->textToDoubleUseFread(useFread, true);
    EXPECT_EQ(code, 0) << text.toStdString() << " at " << source->fErrRange().location;
    source->setFSyntaxStatus(code == 0 ? 1 : 2);
    source->setFIdentification(identification);
    source->setFRevisedCount(1);
    return source;
}

inline std::shared_ptr<PLDataSource> parsedSource(
    const QString& text, const QString& identification = QStringLiteral("A"))
{
    return checkedSource(std::make_shared<PLDataSource>(), text, identification);
}

} // namespace fixtures

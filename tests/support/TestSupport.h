// Small helpers shared by every test executable: where fixtures live and where
// rendered output for people to look at is written.
#pragma once

#include <QString>

namespace testsupport {

// A file under tests/fixtures/.
inline QString fixturePath(const QString& name)
{
    return QStringLiteral(PLORIA_TEST_FIXTURES "/") + name;
}

// A file under <build>/test-output/, for images and PDFs a person may look at.
inline QString outputPath(const QString& name)
{
    return QStringLiteral(PLORIA_TEST_OUTPUT "/") + name;
}

} // namespace testsupport

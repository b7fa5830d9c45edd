// The string tables travel inside the program: every table of the source tree is compiled
// in, and lookups read the compiled copy, so an installed program never needs the folder
// it was built from.
#include "app/shell/PLNumberedKeys.h"
#include "TestSupport.h"

#include "platform/runtime/Strings.h"

#include <QDir>

#include <gtest/gtest.h>

TEST(ResourceTablesTest, EveryTableIsCompiledInAndLookedUpThere)
{
    const QStringList source = QDir(testsupport::fixturePath("../../resources/strings"))
                                   .entryList({ "*.strings" }, QDir::Files, QDir::Name);
    ASSERT_FALSE(source.isEmpty());
    EXPECT_EQ(QDir(":/ploria/strings").entryList({ "*.strings" }, QDir::Files, QDir::Name), source);
    EXPECT_TRUE(platform::stringsDirectory().startsWith(":/"));
    EXPECT_EQ(PLNumberedKeys::text(PLNumberedKeys::kReadMeKey), "Read Me");
}

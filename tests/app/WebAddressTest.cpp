// Only https addresses reach the browser, whatever a preference or a downloaded version
// document holds.
#include "app/shell/PLWebAddress.h"

#include <gtest/gtest.h>

TEST(WebAddressTest, OnlyPlainHttpsAddressesOpen)
{
    struct Case {
        const char* text;
        bool opens;
    };
    const Case cases[] = {
        { "https://ploria.example.org/", true },
        { "  https://ploria.example.org/download?v=2  ", true },
        { "HTTPS://ploria.example.org/", true },
        { "http://ploria.example.org/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ftp://ploria.example.org/", false },
        { "https:///no-host", false },
        { "https://user:secret@ploria.example.org/", false },
        { "ploria.example.org", false },
        { "", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PLWebAddress::openableAddress(QString::fromUtf8(c.text)).isValid(), c.opens);
    }
}

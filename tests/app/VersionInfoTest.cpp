// The version check without its window: reading the published document, the own number
// and the decision table, and the fetch against a local HTTPS server on the loopback
// address whose self-signed certificate the test trusts.
#include "TestSupport.h"
#include "app/windows/PLVersionFetcher.h"
#include "app/windows/PLVersionInfo.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray versionDocument(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<versioninfo>" + body + "</versioninfo>\n";
}

const QByteArray kSoftware
    = "<software name=\"Ploria\"><version>124</version>"
      "<information user=\"needed\"><language kind=\"en\">Get 1.2.4</language>"
      "<language kind=\"ja\">1.2.4</language></information>"
      "<information user=\"not needed\"><language kind=\"en\">Up to date</language></information>"
      "</software>";

TEST(VersionInfo, OwnNumbersWeighMajorMinorAndPatch)
{
    EXPECT_EQ(PLVersionInfo::ownVersionNumber(QStringLiteral("1.2.3")), 123);
    EXPECT_EQ(PLVersionInfo::ownVersionNumber(QStringLiteral("2.0")), 200);
    EXPECT_EQ(PLVersionInfo::ownVersionNumber(QStringLiteral("0.1")), 10);
    EXPECT_EQ(PLVersionInfo::ownVersionNumber(QStringLiteral("10.2.3")), 1023);
    EXPECT_EQ(PLVersionInfo::ownVersionNumber(QString()), 0);
}

TEST(VersionInfo, DecisionTable)
{
    struct Case {
        const char* name;
        std::optional<QByteArray> document; // nothing: the fetch failed
        const char* ownVersion;
        const char* message;
        const char* informationKey;
        const char* information;
        bool webButton;
        std::optional<QString> adopted;
    };
    const QByteArray location = "<weblocation><localized kind=\"en\">https://one.example/</localized>"
                                "<localized kind=\"ja\">https://ja.example/</localized>"
                                "<localized kind=\"en\">https://two.example/</localized></weblocation>";
    const std::vector<Case> cases = {
        { "needed", versionDocument(kSoftware), "1.2.3", "message_needed", "", "Get 1.2.4", true, {} },
        { "not needed", versionDocument(kSoftware), "1.2.4", "message_not_needed", "", "Up to date", false,
            {} },
        { "not needed with web access", versionDocument("<web_access>YES</web_access>" + kSoftware), "1.3.0",
            "message_not_needed", "", "Up to date", true, {} },
        { "suspended", versionDocument("<suspend>YES</suspend>" + location + kSoftware), "1.0.0",
            "vers_error_mess", "vers_error_reason1", "", false, {} },
        { "only the first suspend counts",
            versionDocument("<suspend>NO</suspend><suspend>YES</suspend>" + kSoftware), "1.2.3",
            "message_needed", "", "Get 1.2.4", true, {} },
        { "later localized entry wins", versionDocument(location + kSoftware), "1.2.3", "message_needed", "",
            "Get 1.2.4", true, QStringLiteral("https://two.example/") },
        { "name mismatch",
            versionDocument("<software name=\"Other\"><version>999</version></software>" + location), "1.2.3",
            "vers_error_mess", "vers_error_reason3", "", false, QStringLiteral("https://two.example/") },
        { "no information in the language",
            versionDocument("<software name=\"Ploria\"><version>200</version></software>"), "1.0.0",
            "message_needed", "", "", true, {} },
        { "unreadable document", QByteArray("<versioninfo><software>"), "1.2.3", "vers_error_mess",
            "vers_error_reason2", "", false, {} },
        { "entity declarations refused",
            QByteArray(
                "<?xml version=\"1.0\"?><!DOCTYPE v [<!ENTITY x \"124\">]><v><software name=\"Ploria\">"
                "<version>&x;</version></software></v>"),
            "1.0.0", "vers_error_mess", "vers_error_reason2", "", false, {} },
        { "failed fetch", std::nullopt, "1.2.3", "vers_error_mess", "vers_error_reason2", "", false, {} },
        { "an http location is refused",
            versionDocument(
                "<weblocation><localized kind=\"en\">http://plain.example/</localized></weblocation>"
                + kSoftware),
            "1.2.3", "message_needed", "", "Get 1.2.4", true, {} },
        { "a script location is refused",
            versionDocument(
                "<weblocation><localized kind=\"en\">javascript:alert(1)</localized></weblocation>"
                + kSoftware),
            "1.2.3", "message_needed", "", "Get 1.2.4", true, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = c.document
            ? PLVersionInfo::parseVersionDocument(*c.document, QStringLiteral("en"))
            : std::nullopt;
        const PLVersionDecision d = PLVersionInfo::decide(parsed,
            PLVersionInfo::ownVersionNumber(QString::fromLatin1(c.ownVersion)),
            QStringLiteral("https://old.example/"));
        EXPECT_EQ(d.messageKey, QString::fromLatin1(c.message));
        EXPECT_EQ(d.informationKey, QString::fromLatin1(c.informationKey));
        EXPECT_EQ(d.information, QString::fromLatin1(c.information));
        EXPECT_EQ(d.webButtonEnabled, c.webButton);
        EXPECT_EQ(d.adoptedWebLocation, c.adopted);
    }
}

TEST(VersionInfo, AStoredLocationIsNotAdoptedAgainAndOnlyHttpsIsAcceptable)
{
    const auto parsed = PLVersionInfo::parseVersionDocument(
        versionDocument("<weblocation><localized kind=\"en\">https://same.example/</localized></weblocation>"
            + kSoftware),
        QStringLiteral("en"));
    EXPECT_FALSE(
        PLVersionInfo::decide(parsed, 100, QStringLiteral("https://same.example/")).adoptedWebLocation);
    for (const char* bad :
        { "http://a.example/", "file:///etc/passwd", "https://", "https://user@a.example/", "a.example" })
        EXPECT_FALSE(PLVersionInfo::isAcceptableWebLocation(QString::fromLatin1(bad))) << bad;
    EXPECT_TRUE(
        PLVersionInfo::isAcceptableWebLocation(QStringLiteral("https://ploria.example.org/download")));
}

// A one-request HTTPS server on 127.0.0.1 with the test certificate; `respond` says what
// it answers (nothing: it keeps the connection open and silent).
class LoopbackServer {
public:
    explicit LoopbackServer(std::function<std::optional<QByteArray>()> respond)
        : respond_(std::move(respond))
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(certificate());
        QFile keyFile(testsupport::fixturePath(QStringLiteral("tls/loopback-key.pem")));
        keyFile.open(QIODevice::ReadOnly);
        config.setPrivateKey(QSslKey(keyFile.readAll(), QSsl::Rsa));
        server_.setSslConfiguration(config);
        QObject::connect(&server_, &QSslServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = server_.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] {
                    request_ += socket->readAll();
                    if (!request_.contains("\r\n\r\n"))
                        return;
                    if (const std::optional<QByteArray> body = respond_()) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nContent-Length: "
                            + QByteArray::number(body->size()) + "\r\nConnection: close\r\n\r\n" + *body);
                        socket->disconnectFromHost();
                    }
                });
            }
        });
        listening_ = server_.listen(QHostAddress::LocalHost);
    }

    static QSslCertificate certificate()
    {
        return QSslCertificate::fromPath(testsupport::fixturePath(QStringLiteral("tls/loopback-cert.pem")))
            .value(0);
    }

    bool listening() const { return listening_; }
    QUrl url(const char* scheme = "https") const
    {
        return QUrl(QStringLiteral("%1://127.0.0.1:%2/version.xml")
                        .arg(QLatin1String(scheme))
                        .arg(server_.serverPort()));
    }
    const QByteArray& request() const { return request_; }

private:
    QSslServer server_;
    std::function<std::optional<QByteArray>()> respond_;
    QByteArray request_;
    bool listening_ = false;
};

struct Answer {
    std::optional<QByteArray> document;
    QString reason;
};

Answer fetchOnce(PLVersionFetcher& fetcher, const QUrl& url, int timeoutMs = 5000)
{
    Answer answer;
    int answers = 0;
    QObject::connect(&fetcher, &PLVersionFetcher::finished, [&](std::optional<QByteArray> d, QString r) {
        answer = { std::move(d), std::move(r) };
        ++answers;
    });
    QSignalSpy spy(&fetcher, &PLVersionFetcher::finished);
    fetcher.fetch(url, timeoutMs);
    EXPECT_TRUE(spy.wait(10000));
    QTest::qWait(50);
    EXPECT_EQ(answers, 1);
    return answer;
}

class VersionFetch : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS backend";
    }
};

TEST_F(VersionFetch, ReadsTheDocumentFromALoopbackHttpsServer)
{
    const QByteArray body = versionDocument(kSoftware);
    LoopbackServer server([&] { return std::optional<QByteArray>(body); });
    ASSERT_TRUE(server.listening());
    PLVersionFetcher fetcher;
    fetcher.setTrustedCertificates(LoopbackServer::certificate().toPem());
    const Answer answer = fetchOnce(fetcher, server.url());
    ASSERT_TRUE(answer.document) << answer.reason.toStdString();
    EXPECT_EQ(*answer.document, body);
    EXPECT_TRUE(server.request().startsWith("GET /version.xml HTTP/1.1\r\n"));
    const auto parsed = PLVersionInfo::parseVersionDocument(*answer.document, QStringLiteral("en"));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->publishedVersion, 124);
}

TEST_F(VersionFetch, AnUntrustedCertificateIsRefused)
{
    LoopbackServer server([] { return std::optional<QByteArray>(versionDocument(kSoftware)); });
    ASSERT_TRUE(server.listening());
    PLVersionFetcher fetcher; // the system's trust, which does not hold the test certificate
    EXPECT_FALSE(fetchOnce(fetcher, server.url()).document);
}

TEST_F(VersionFetch, PlainHttpIsNeverRequested)
{
    LoopbackServer server([] { return std::optional<QByteArray>(versionDocument(kSoftware)); });
    ASSERT_TRUE(server.listening());
    PLVersionFetcher fetcher;
    fetcher.setTrustedCertificates(LoopbackServer::certificate().toPem());
    const Answer answer = fetchOnce(fetcher, server.url("http"));
    EXPECT_FALSE(answer.document);
    EXPECT_TRUE(server.request().isEmpty());
}

TEST_F(VersionFetch, ASilentServerTimesOut)
{
    LoopbackServer server([] { return std::optional<QByteArray>(); });
    ASSERT_TRUE(server.listening());
    PLVersionFetcher fetcher;
    fetcher.setTrustedCertificates(LoopbackServer::certificate().toPem());
    QElapsedTimer clock;
    clock.start();
    const Answer answer = fetchOnce(fetcher, server.url(), 300);
    EXPECT_FALSE(answer.document);
    EXPECT_EQ(answer.reason, QStringLiteral("timed out"));
    EXPECT_LT(clock.elapsed(), 5000);
}

} // namespace

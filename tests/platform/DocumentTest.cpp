// The document base: the edited mark, atomic saves that never damage the old file, and
// failed opens and reverts that report with an alert and leave the document as it was.
#include "platform/document/Document.h"

#include "platform/document/DocumentController.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/ErrorCodes.h"
#include "platform/runtime/Progress.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <QTemporaryDir>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Content is a text; reading fails for data starting with "bad", writing when asked to.
class TextDocument final : public platform::Document {
public:
    int readFromData(const QByteArray& data, const QString&) override
    {
        if (data.startsWith("bad"))
            return platform::code::FileReadUnknown;
        content = data;
        return 0;
    }
    int dataOfType(const QString&, QByteArray& data) override
    {
        if (failWriting)
            return platform::code::FileWriteUnknown;
        data = content;
        return 0;
    }
    bool canBeReadBack(const QByteArray& data) const override { return !data.startsWith("huge"); }
    QByteArray content;
    bool failWriting = false;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(Document, EditedMarkCountsDoneUndoneAndClears)
{
    TextDocument doc;
    EXPECT_FALSE(doc.isDocumentEdited());
    doc.updateChangeCount(platform::ChangeKind::Done);
    doc.updateChangeCount(platform::ChangeKind::Done);
    doc.updateChangeCount(platform::ChangeKind::Undone);
    EXPECT_TRUE(doc.isDocumentEdited());
    doc.updateChangeCount(platform::ChangeKind::Undone);
    EXPECT_FALSE(doc.isDocumentEdited());
    doc.updateChangeCount(platform::ChangeKind::Redone);
    doc.updateChangeCount(platform::ChangeKind::Cleared);
    EXPECT_FALSE(doc.isDocumentEdited());
}

TEST(Document, SaveAsWritesTakesLocationAndCleans)
{
    QTemporaryDir dir;
    platform::ScopedScriptedAlerts alerts;
    TextDocument doc;
    doc.content = "hello";
    doc.updateChangeCount(platform::ChangeKind::Done);
    const QString path = dir.filePath("a.doc");
    ASSERT_EQ(doc.saveDocumentAs(path, "T"), 0);
    EXPECT_EQ(readFile(path), "hello");
    EXPECT_EQ(doc.fileURL(), path);
    EXPECT_EQ(doc.fileType(), "T");
    EXPECT_FALSE(doc.isDocumentEdited());
    EXPECT_TRUE(alerts->shown().empty());
}

TEST(Document, FailedSaveKeepsOldFileAndEditedMark)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.doc");
    writeFile(path, "old");
    struct Case {
        const char* name;
        bool failWriting;
        QString target;
        // What the alert says when the system gave a reason; empty when it gave none.
        const char* reason;
    };
    const Case cases[] = {
        { "content refused", true, path, "" },
        { "folder missing", false, dir.filePath("missing/a.doc"),
            "a.doc could not be written: No such file" },
        { "no location", false, QString(), "" },
        // A document its own reader would refuse is never written.
        { "too large to read back", false, path, "" },
    };
    for (const Case& c : cases) {
        platform::ScopedScriptedAlerts alerts;
        TextDocument doc;
        doc.content = std::strcmp(c.name, "too large to read back") == 0 ? "huge" : "new";
        doc.failWriting = c.failWriting;
        doc.updateChangeCount(platform::ChangeKind::Done);
        EXPECT_NE(doc.saveDocumentAs(c.target, "T"), 0) << c.name;
        EXPECT_TRUE(doc.isDocumentEdited()) << c.name;
        EXPECT_TRUE(doc.fileURL().isEmpty()) << c.name;
        ASSERT_EQ(alerts->shown().size(), 1u) << c.name;
        EXPECT_EQ(alerts->shown()[0].title, "The document could not be saved.") << c.name;
        if (doc.content == "huge") {
            EXPECT_TRUE(alerts->shown()[0].text.contains("too large to be opened again")) << c.name;
        }
        if (*c.reason) {
            EXPECT_TRUE(alerts->shown()[0].text.contains(c.reason))
                << c.name << ": " << alerts->shown()[0].text.toStdString();
        }
        EXPECT_EQ(readFile(path), "old") << c.name;
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { "a.doc" });
}

TEST(Document, OpenAndRevertFailuresAlertAndKeepContent)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a.doc");
    writeFile(path, "first");
    platform::ScopedScriptedAlerts alerts;
    TextDocument doc;
    ASSERT_EQ(doc.openURL(path, "T"), 0);
    EXPECT_EQ(doc.content, "first");

    doc.content = "edited";
    doc.updateChangeCount(platform::ChangeKind::Done);
    writeFile(path, "bad file");
    EXPECT_NE(doc.revertDocumentToSaved(), 0);
    EXPECT_EQ(doc.content, "edited");
    EXPECT_TRUE(doc.isDocumentEdited());
    ASSERT_EQ(alerts->shown().size(), 1u);
    EXPECT_EQ(alerts->shown()[0].title, "The document could not be opened.");
    EXPECT_TRUE(alerts->shown()[0].text.contains("a.doc"));

    QFile::remove(path);
    EXPECT_NE(doc.revertDocumentToSaved(), 0);
    EXPECT_EQ(doc.content, "edited");

    writeFile(path, "second");
    EXPECT_EQ(doc.revertDocumentToSaved(), 0);
    EXPECT_EQ(doc.content, "second");
    EXPECT_FALSE(doc.isDocumentEdited());

    TextDocument other;
    EXPECT_NE(other.openURL(dir.filePath("none.doc"), "T"), 0);
    EXPECT_EQ(alerts->shown().size(), 3u);
}

TEST(Document, SpecialFilesAreRefusedWithTheReadAlertWithoutBlocking)
{
    // A FIFO with no writer would block open() for ever, a device would be read without
    // end; both, a link to the FIFO and a folder are refused at once, as unreadable.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("pipe.doc");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString link = dir.filePath("link.doc");
    ASSERT_TRUE(QFile::link(fifo, link));
    platform::DocumentController controller;
    controller.setDocumentFactory([] { return std::make_unique<TextDocument>(); });
    controller.addDocumentType({ "T", { "doc" }, "T1", "Text" });
    for (const QString& path : { fifo, link, QStringLiteral("/dev/zero"), dir.path() }) {
        SCOPED_TRACE(path.toStdString());
        platform::ScopedScriptedAlerts alerts;
        TextDocument doc;
        EXPECT_NE(doc.openURL(path, "T"), 0);
        EXPECT_EQ(controller.openDocumentWithContentsOfURL(path), nullptr);
        ASSERT_EQ(alerts->shown().size(), 2u);
        EXPECT_EQ(alerts->shown()[1].title, "The document could not be opened.");
    }
    EXPECT_TRUE(controller.documents().empty());
}

TEST(Document, OpeningRunsUnderTheControllersMonitorAndACancelShowsNoAlert)
{
    // A document whose reading polls, as decoding a large archive does.
    struct PollingDocument final : platform::Document {
        int readFromData(const QByteArray&, const QString&) override
        {
            return platform::reportProgress(0.5) ? 0 : platform::code::FileReadUnknown;
        }
        int dataOfType(const QString&, QByteArray&) override { return 0; }
    };
    struct Monitor : platform::ProgressMonitor {
        bool goOn = true;
        int* asked = nullptr;
        bool progress(double) override
        {
            ++*asked;
            return goOn;
        }
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("a.doc");
    writeFile(path, "content");
    platform::DocumentController controller;
    controller.setDocumentFactory([] { return std::make_unique<PollingDocument>(); });
    controller.addDocumentType({ "T", { "doc" }, {}, "Text" });
    int asked = 0;
    bool goOn = false;
    controller.setOpeningProgress([&] {
        auto monitor = std::make_unique<Monitor>();
        monitor->goOn = goOn;
        monitor->asked = &asked;
        return monitor;
    });
    platform::ScopedScriptedAlerts alerts;
    EXPECT_EQ(controller.openDocumentWithContentsOfURL(path), nullptr);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(alerts->shown().empty()) << "the user stopped it";
    EXPECT_TRUE(controller.documents().empty());

    goOn = true;
    EXPECT_NE(controller.openDocumentWithContentsOfURL(path), nullptr);
    EXPECT_GE(asked, 2) << "the document's own poll, and the file read's while it takes";
    EXPECT_TRUE(alerts->shown().empty());
    for (platform::Document* d : controller.documents())
        controller.closeDocument(*d);
    controller.releaseClosedDocuments();
}

} // namespace

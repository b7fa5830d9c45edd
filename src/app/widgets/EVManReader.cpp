// The manual reader window over a text browser.
#include "app/widgets/EVManReader.h"

#include "app/shell/PLHelpBook.h"

#include "platform/runtime/UserDefaults.h"
#include "platform/widgets/MainWindowTracker.h"
#include "platform/widgets/WindowPlacement.h"

#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

EVManReader* EVManReader::sharedEVManReader()
{
    static EVManReader* reader = new EVManReader;
    return reader;
}

EVManReader::EVManReader(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , readerView_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("ManualReader"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(readerView_);
    // Links between manuals stay in the reader; web links go to the browser only when the
    // user follows them, and are never fetched here.
    readerView_->setOpenExternalLinks(false);
    readerView_->setOpenLinks(true);
    resize(620, 720);
    // Kept with the user's defaults, as the other windows keep their frames.
    const QByteArray frame = platform::UserDefaults::standard().dataForKey(kFrameName);
    if (!frame.isEmpty())
        restoreGeometry(frame);
    platform::MainWindowTracker::shared().registerWindow(this, false);
    platform::keepOnScreen(this, platform::FirstPlace::BesideMainWindow);
}

EVManReader::~EVManReader() = default;

void EVManReader::readContentsFromFile(const QString& path)
{
    readerView_->clear();
    currentFile_.clear();
    QFile file(path);
    // Manuals are small; anything larger is not one and is not shown.
    if (file.size() > 4 * 1024 * 1024 || !file.open(QIODevice::ReadOnly))
        return;
    file.close();
    // Through the source, so relative links and images resolve against the manual's folder.
    readerView_->setSource(
        QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), QTextDocument::HtmlResource);
    currentFile_ = path;
}

void EVManReader::showWindow()
{
    if (!isVisible())
        show();
    raise();
    activateWindow();
}

bool EVManReader::openAnchor(const PLHelpBook& book, const QString& anchor)
{
    const QString file = book.fileOfAnchor(anchor);
    if (file.isEmpty())
        return false;
    showWindow();
    if (file != currentFile_)
        readContentsFromFile(file);
    setWindowTitle(QFileInfo(file).completeBaseName());
    readerView_->scrollToAnchor(anchor);
    return true;
}

void EVManReader::closeEvent(QCloseEvent* event)
{
    platform::UserDefaults::standard().setObject(saveGeometry(), kFrameName);
    event->accept();
}

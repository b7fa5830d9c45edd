// The manual reader: one window per process that shows one manual at a time, opened from
// the Help menu by title or by context help at an anchor.
#pragma once

#include <QString>
#include <QWidget>

class PLHelpBook;
class QTextBrowser;

class EVManReader : public QWidget {
    Q_OBJECT

public:
    // The window's frame is kept under this name between sessions.
    static inline const QString kFrameName = QStringLiteral("ManualReaderFrame");

    // The one reader, made on first use and kept for the life of the process.
    static EVManReader* sharedEVManReader();
    explicit EVManReader(QWidget* parent = nullptr);
    ~EVManReader() override;

    // Empties the view, then shows the HTML file; a file that cannot be read leaves the
    // view empty, and nothing is reported.
    void readContentsFromFile(const QString& path);
    // Shows the window when it is hidden and brings it forward.
    void showWindow();
    // Context help: the manual that defines `anchor`, scrolled to it, in the reader.
    // Answers false (and shows nothing) when no manual defines it.
    bool openAnchor(const PLHelpBook& book, const QString& anchor);

    QTextBrowser* readerView() const { return readerView_; }
    // The file shown last; empty when none could be read.
    const QString& currentFile() const { return currentFile_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTextBrowser* readerView_;
    QString currentFile_;
};

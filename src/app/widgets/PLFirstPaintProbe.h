// Watches for the first painted document window: how long start-up took to show it, and,
// when asked, a picture of it. Scripts and the program's own start-up test use it to see
// the window of a program they started, which they cannot reach otherwise.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class PLFirstPaintProbe : public QObject {
    Q_OBJECT

public:
    // The environment variable naming the PNG file to write; unset, no probe is made.
    static inline const char* const kSnapshotVariable = "PLORIA_SNAPSHOT";

    // `started` runs from the program's start. The picture is written to `pngPath`
    // atomically, so a reader that sees the file sees all of it.
    PLFirstPaintProbe(const QElapsedTimer& started, const QString& pngPath, QObject* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void capture(QWidget* window);

    QElapsedTimer started_;
    QString pngPath_;
    bool seen_ = false;
};

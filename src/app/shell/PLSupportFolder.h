// The per-user support folder's examples and sample data: copied from the program's
// resources at every launch, keeping modification times, so that an unchanged example is
// left alone, a changed one is restored and sample data the user edited stays edited.
#pragma once

#include <QString>
#include <QStringList>

class PLSupportFolder {
public:
    static inline const QString kExamplesFolder = QStringLiteral("Examples");
    static inline const QString kSampleDataFolder = QStringLiteral("Data-text (utf-8)");
    static inline const QString kExampleExtension = QStringLiteral("plox");
    static inline const QString kSampleDataExtension = QStringLiteral("txt");

    // Whether a localized title may name a file: not empty, no "/" or NUL, not "." or
    // "..", and no ".." anywhere, so a translated title can never reach outside its folder.
    static bool isSafeFileTitle(const QString& title);

    // "<support>/Examples/<title>.plox"; empty when the title is not safe.
    static QString exampleFilePath(const QString& support, const QString& title);

    // The examples and sample data named in the lists, from `resources` (the program's
    // resource folder holding "Examples" and "Data-text (utf-8)") into `support`:
    // - a folder missing in `support` is copied whole;
    // - an existing examples folder gets each listed example copied when missing and
    //   replaced when its modification time differs from the resource's;
    // - an existing sample-data folder gets each listed sample copied only when missing.
    // Failures are silent: whatever can be copied is. Unsafe titles are skipped.
    static void copyExamples(const QString& resources, const QString& support,
        const QStringList& exampleTitles, const QStringList& sampleDataTitles);

    // Copies one file, replacing nothing: the copy gets the source's modification time and
    // is writable by its owner (resources are often read-only). False when it failed; no
    // partial file is left.
    static bool copyFileKeepingTime(const QString& from, const QString& to);
    // Copies a folder with its regular files and sub-folders (symbolic links are skipped),
    // keeping modification times. False when any part failed.
    static bool copyFolderKeepingTimes(const QString& from, const QString& to);
};

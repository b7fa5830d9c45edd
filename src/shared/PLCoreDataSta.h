// The store of registered expressions, the history of plotted expressions and the named
// constants, kept in "expressions.xml" in the per-user support folder. It seeds itself
// from the older lists of the preferences, saves after every change and at quit, and
// announces each change so that lists in panels can follow it.
#pragma once

#include "shared/PLCoreDataFile.h"

#include <QDateTime>
#include <QLatin1StringView>
#include <QLocale>
#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// Posted with the new history entry (a const PLExpressionObject*) as object.
inline constexpr QLatin1StringView PLRegExpAddedNotification("PLRegExpAddedNotification");

class PLCoreDataSta : public QObject {
    Q_OBJECT

public:
    // The instance records itself in gCoreData (and gives the previous one back when it
    // is destroyed). `folder` replaces the per-user support folder, for tests.
    explicit PLCoreDataSta(const QString& folder = QString(), QObject* parent = nullptr);
    ~PLCoreDataSta() override;
    PLCoreDataSta(const PLCoreDataSta&) = delete;
    PLCoreDataSta& operator=(const PLCoreDataSta&) = delete;

    QString applicationSupportFolder() const { return folder_; }
    QString storeFilePath() const;

    // Opens the store (creating its folder and file when missing) and seeds whichever
    // entity is empty from the preferences' lists.
    void expressionAndConstantPreProcess();

    // Titles of the registered expressions and of the history, each newest first.
    void fetchExpNamesForPopUpMenuTo(QStringList& registeredTitles, QStringList& andTo);
    // The text at a recall-menu position: registered entries 0 to n - 1, the separator at
    // n, history entry j at n + 1 + j. The separator and positions outside the lists
    // answer an empty text.
    QString fetchExpressionsForSelectedIndex(int index);
    // Records a plotted expression in the history (see the .cpp for the rules).
    void saveTempExpression(const QString& text);

    // Constants, all in name order (plain UTF-16 comparison: capitals first).
    QStringList fetchConstantForPopUpMenu();
    QStringList fetchConstantNames();
    void fetchConstantNamesInto(QStringList& names, QStringList& numInto);
    int countConstants();
    // The name of constant `index`, or an empty text outside the list.
    QString fetchConstantForSelectedIndex(int index);
    // Sets the value and note of the one constant named `name`; false (and no change)
    // unless exactly one constant has that name.
    bool replacePrefsResConstant(const QString& name, const QString& numStr, const QString& noteStr);
    // Adds a constant without checks (the caller checks name and value first). The
    // answer stays valid until the constant is removed.
    const PLConstantObject* saveNewConstant(
        const QString& name, const QString& numStr, const QString& noteStr);

    // The terminate reply at quit: 0 cancel, 1 terminate now.
    int beforeTermination();

    // For views over the store (the reserved-list panels). Pointers stay valid until their
    // object is removed.
    std::vector<const PLExpressionObject*> expressionObjects();
    std::vector<const PLConstantObject*> constantObjects();
    const PLExpressionObject* expressionWithId(quint64 id) const;
    const PLConstantObject* constantWithId(quint64 id) const;
    bool setExpressionReserve(quint64 id, bool reserve);
    bool removeExpression(quint64 id);
    bool removeConstant(quint64 id);

    // An editor that may hold uncommitted input (a table cell being edited) registers how
    // to commit it; the quit asks every editor first and is cancelled when one refuses.
    void addEditor(const void* editor, std::function<bool()> commitEditing);
    void removeEditor(const void* editor);
    bool commitEditing();

    // Whether changes are not yet in the file, and writing them now.
    bool hasChanges() const { return dirty_; }
    bool save(QString& error);

    // Whether the store was opened, and whether its file was refused as unreadable (then
    // it is never written without the user's consent).
    bool isOpen() const { return opened_; }
    bool fileRefused() const { return refused_; }

    // The clock and the locale of the dates in history titles; tests fix both.
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    void setDateLocale(const QLocale& locale) { locale_ = locale; }
    // "[short date] " as a history title starts.
    QString historyTitlePrefix(const QDateTime& date) const;

    // The most history entries kept.
    static constexpr int kHistoryLimit = 24;

signals:
    void objectInserted(const QString& entity, quint64 id);
    void objectChanged(const QString& entity, quint64 id);
    // Emitted before the object is destroyed, so a view can still find it.
    void objectRemoved(const QString& entity, quint64 id);

private:
    enum class Order { NewestFirst, OldestFirst };

    void open();
    std::vector<PLExpressionObject*> fetchExpressions(int reserve, Order order);
    std::vector<PLConstantObject*> fetchConstants();
    PLExpressionObject* insertExpression(PLExpressionObject object);
    PLConstantObject* insertConstant(PLConstantObject object);
    void deleteExpression(const PLExpressionObject* object);
    void seedExpressions();
    void seedConstants();
    QDateTime nextDate();
    void changed();
    void presentOpenError(const char* textKey, const QStringList& arguments);

    QString folder_;
    std::vector<std::unique_ptr<PLExpressionObject>> expressions_;
    std::vector<std::unique_ptr<PLConstantObject>> constants_;
    std::vector<std::pair<const void*, std::function<bool()>>> editors_;
    std::function<QDateTime()> clock_;
    QLocale locale_;
    QDateTime lastDate_;
    quint64 nextId_ = 1;
    int batchDepth_ = 0;
    bool opened_ = false;
    bool refused_ = false;
    bool dirty_ = false;
};

// The process-wide store, made when the application starts; null before.
extern PLCoreDataSta* gCoreData;

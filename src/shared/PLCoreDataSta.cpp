// The expression store's operations: opening and seeding, the recall menu, the history
// of plotted expressions, the constants, saving and the answer at quit.
#include "shared/PLCoreDataSta.h"

#include "platform/runtime/Installations.h"

#include "platform/runtime/Alerts.h"
#include "platform/runtime/NotificationCenter.h"
#include "shared/PLPrefModel.h"
#include "platform/runtime/Strings.h"
#include "platform/runtime/SupportFolder.h"

#include <QFileInfo>

#include <algorithm>

PLCoreDataSta* gCoreData = nullptr;

namespace {
// Stores made later win; one destroyed out of order never leaves gCoreData dangling.
platform::Installations<PLCoreDataSta>& storeInstallations()
{
    static platform::Installations<PLCoreDataSta> list;
    return list;
}
} // namespace

namespace {

const QString kExpressionEntity = QStringLiteral("expression");
const QString kConstantEntity = QStringLiteral("constant");
const QString kErrorTable = QStringLiteral("PLErrorLocalizable");

QString errorText(const char* key)
{
    return platform::localizedString(QString::fromLatin1(key), kErrorTable, QString());
}

// Changes made inside one of these are written once, when the outermost one ends.
class Batch {
public:
    Batch(int& depth, std::function<void()> atEnd)
        : depth_(depth)
        , atEnd_(std::move(atEnd))
    {
        ++depth_;
    }
    ~Batch()
    {
        if (--depth_ == 0)
            atEnd_();
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    int& depth_;
    std::function<void()> atEnd_;
};

} // namespace

PLCoreDataSta::PLCoreDataSta(const QString& folder, QObject* parent)
    : QObject(parent)
    , folder_(folder.isEmpty() ? platform::supportFolder() : folder)
    , clock_([] { return QDateTime::currentDateTimeUtc(); })
{
    storeInstallations().install(this);
    gCoreData = storeInstallations().current();
}

PLCoreDataSta::~PLCoreDataSta()
{
    storeInstallations().remove(this);
    gCoreData = storeInstallations().current();
}

QString PLCoreDataSta::storeFilePath() const
{
    return folder_ + QStringLiteral("/expressions.xml");
}

void PLCoreDataSta::presentOpenError(const char* textKey, const QStringList& arguments)
{
    platform::Alerts::run({ errorText("errOnOpeningCoreData_01"),
        platform::substitutePlaceholders(errorText(textKey), arguments), { QStringLiteral("Ok") } });
}

// Built once, by the first operation that needs the store. A file that exists but
// cannot be read is refused: the store then lives in memory and the file is written
// over only when the user agrees at quit, so a damaged or foreign file is never lost.
void PLCoreDataSta::open()
{
    if (opened_)
        return;
    opened_ = true;
    if (!platform::makeFolder(folder_)) {
        presentOpenError("errOnOpeningCoreData_0102", { folder_ });
        return;
    }
    const QString path = storeFilePath();
    const QFileInfo info(path);
    QString error;
    if (!info.exists() && !info.isSymLink()) {
        if (!PLCoreDataFile::write(path, {}, error))
            presentOpenError("errOnOpeningCoreData_0103", { path, error });
        return;
    }
    auto contents = PLCoreDataFile::read(path, error);
    if (!contents) {
        refused_ = true;
        presentOpenError("errOnOpeningCoreData_0101", { path, error });
        return;
    }
    for (PLExpressionObject& object : contents->expressions) {
        if (!lastDate_.isValid() || object.date > lastDate_)
            lastDate_ = object.date;
        insertExpression(std::move(object));
    }
    for (PLConstantObject& object : contents->constants)
        insertConstant(std::move(object));
    dirty_ = false;
}

// Every entry gets a later time than any before it, even within one millisecond or when
// the clock has gone back, so "newest first" is always one definite order.
QDateTime PLCoreDataSta::nextDate()
{
    QDateTime date = clock_().toUTC();
    if (lastDate_.isValid() && date <= lastDate_)
        date = lastDate_.addMSecs(1);
    lastDate_ = date;
    return date;
}

void PLCoreDataSta::changed()
{
    dirty_ = true;
    if (batchDepth_ > 0 || refused_ || !opened_)
        return;
    // A failed write keeps the changes pending; the quit tries again and asks.
    QString error;
    save(error);
}

bool PLCoreDataSta::save(QString& error)
{
    if (!platform::makeFolder(folder_)) {
        error = QStringLiteral("the folder could not be created");
        return false;
    }
    PLCoreDataContents contents;
    for (const auto& object : expressions_)
        contents.expressions.push_back(*object);
    for (const auto& object : constants_)
        contents.constants.push_back(*object);
    if (!PLCoreDataFile::write(storeFilePath(), contents, error))
        return false;
    dirty_ = false;
    refused_ = false;
    return true;
}

PLExpressionObject* PLCoreDataSta::insertExpression(PLExpressionObject object)
{
    object.id = nextId_++;
    expressions_.push_back(std::make_unique<PLExpressionObject>(std::move(object)));
    PLExpressionObject* inserted = expressions_.back().get();
    emit objectInserted(kExpressionEntity, inserted->id);
    return inserted;
}

PLConstantObject* PLCoreDataSta::insertConstant(PLConstantObject object)
{
    object.id = nextId_++;
    constants_.push_back(std::make_unique<PLConstantObject>(std::move(object)));
    PLConstantObject* inserted = constants_.back().get();
    emit objectInserted(kConstantEntity, inserted->id);
    return inserted;
}

void PLCoreDataSta::deleteExpression(const PLExpressionObject* object)
{
    const auto it = std::find_if(expressions_.begin(), expressions_.end(),
        [object](const auto& held) { return held.get() == object; });
    if (it == expressions_.end())
        return;
    emit objectRemoved(kExpressionEntity, object->id);
    expressions_.erase(it);
}

// `reserve` 1 registered, 0 history, -1 both.
std::vector<PLExpressionObject*> PLCoreDataSta::fetchExpressions(int reserve, Order order)
{
    open();
    std::vector<PLExpressionObject*> found;
    for (const auto& object : expressions_)
        if (reserve < 0 || object->reserve == (reserve == 1))
            found.push_back(object.get());
    const auto older = [](const PLExpressionObject* a, const PLExpressionObject* b) {
        return a->date != b->date ? a->date < b->date : a->id < b->id;
    };
    std::sort(
        found.begin(), found.end(), [order, older](const PLExpressionObject* a, const PLExpressionObject* b) {
            return order == Order::OldestFirst ? older(a, b) : older(b, a);
        });
    return found;
}

std::vector<PLConstantObject*> PLCoreDataSta::fetchConstants()
{
    open();
    std::vector<PLConstantObject*> found;
    for (const auto& object : constants_)
        found.push_back(object.get());
    std::stable_sort(found.begin(), found.end(), [](const PLConstantObject* a, const PLConstantObject* b) {
        return QString::compare(a->name, b->name, Qt::CaseSensitive) < 0;
    });
    return found;
}

void PLCoreDataSta::expressionAndConstantPreProcess()
{
    open();
    {
        Batch batch(batchDepth_, [this] {
            if (dirty_)
                changed();
        });
        seedExpressions();
        seedConstants();
    }
}

// From the stored expression list, backwards, so that entry 0 gets the latest time and
// comes first; a sample keeps its localized title.
void PLCoreDataSta::seedExpressions()
{
    if (!gPrefs || !fetchExpressions(-1, Order::NewestFirst).empty())
        return;
    QStringList sampleTitles;
    for (int k = 1; k <= 3; ++k)
        sampleTitles.append(platform::localizedString(
            QStringLiteral("sample_exp_name0%1").arg(k), QStringLiteral("PLLocalizable2"), QString()));
    const int total = std::clamp(gPrefs->prefsTotCount(), 0, PLPrefModel::kStoredListLength);
    const int registered = gPrefs->prefsResCount();
    for (int i = total - 1; i >= 0; --i) {
        const QString text = gPrefs->partFromExpStrAtIndex(unsigned(i), false, false);
        if (text.isNull())
            continue;
        QString title;
        for (int k = 1; k <= 3 && title.isNull(); ++k) {
            const QString program = PLPrefModel::sampleExpressionProgram(k);
            if (!program.isEmpty() && text.startsWith(program))
                title = sampleTitles[k - 1];
        }
        if (title.isNull())
            title = gPrefs->partFromExpStrAtIndex(unsigned(i), true, true);
        insertExpression({ 0, title, text, i < registered, nextDate() });
        dirty_ = true;
    }
}

void PLCoreDataSta::seedConstants()
{
    if (!gPrefs || !fetchConstants().empty())
        return;
    const int count = std::clamp(gPrefs->prefsConstCount(), 0, PLPrefModel::kStoredListLength);
    for (int i = 0; i < count; ++i) {
        QString value;
        QString note;
        const QString name = gPrefs->resConstantAtIndex(unsigned(i), value, note);
        insertConstant({ 0, name, value, note });
        dirty_ = true;
    }
}

void PLCoreDataSta::fetchExpNamesForPopUpMenuTo(QStringList& registeredTitles, QStringList& andTo)
{
    registeredTitles.clear();
    andTo.clear();
    for (const PLExpressionObject* object : fetchExpressions(1, Order::NewestFirst))
        registeredTitles.append(object->nameStr);
    for (const PLExpressionObject* object : fetchExpressions(0, Order::NewestFirst))
        andTo.append(object->nameStr);
}

QString PLCoreDataSta::fetchExpressionsForSelectedIndex(int index)
{
    const auto registered = fetchExpressions(1, Order::NewestFirst);
    const auto n = static_cast<qsizetype>(registered.size());
    if (index < 0 || index == n)
        return QStringLiteral("");
    if (index < n)
        return registered[std::size_t(index)]->expressionStr;
    const auto history = fetchExpressions(0, Order::NewestFirst);
    const qsizetype j = index - 1 - n;
    if (j >= static_cast<qsizetype>(history.size()))
        return QStringLiteral("");
    return history[std::size_t(j)]->expressionStr;
}

QString PLCoreDataSta::historyTitlePrefix(const QDateTime& date) const
{
    return u'[' + locale_.toString(date.toLocalTime().date(), QLocale::ShortFormat) + QStringLiteral("] ");
}

// A registered copy of the text leaves the store as it is and posts nothing; any history
// copy is replaced by the new entry, which is the newest; the oldest entries beyond the
// limit go.
void PLCoreDataSta::saveTempExpression(const QString& text)
{
    const auto all = fetchExpressions(-1, Order::NewestFirst);
    std::vector<PLExpressionObject*> copies;
    for (PLExpressionObject* object : all) {
        if (object->expressionStr != text)
            continue;
        if (object->reserve)
            return;
        copies.push_back(object);
    }
    PLExpressionObject* added = nullptr;
    {
        Batch batch(batchDepth_, [this] { changed(); });
        for (PLExpressionObject* copy : copies)
            deleteExpression(copy);
        const QDateTime now = nextDate();
        added = insertExpression(
            { 0, historyTitlePrefix(now) + PLPrefModel::partFromExpStr(text), text, false, now });
        auto history = fetchExpressions(0, Order::OldestFirst);
        for (std::size_t i = 0; i + kHistoryLimit < history.size(); ++i)
            deleteExpression(history[i]);
    }
    platform::NotificationCenter::defaultCenter().postNotification(
        PLRegExpAddedNotification, static_cast<const void*>(added));
}

QStringList PLCoreDataSta::fetchConstantForPopUpMenu()
{
    QStringList items;
    for (const PLConstantObject* object : fetchConstants())
        items.append(object->name + u'(' + object->value + u')' + object->note);
    return items;
}

QStringList PLCoreDataSta::fetchConstantNames()
{
    QStringList names;
    for (const PLConstantObject* object : fetchConstants())
        names.append(object->name);
    return names;
}

void PLCoreDataSta::fetchConstantNamesInto(QStringList& names, QStringList& numInto)
{
    names.clear();
    numInto.clear();
    for (const PLConstantObject* object : fetchConstants()) {
        names.append(object->name);
        numInto.append(object->value);
    }
}

int PLCoreDataSta::countConstants()
{
    open();
    return static_cast<int>(constants_.size());
}

QString PLCoreDataSta::fetchConstantForSelectedIndex(int index)
{
    const auto constants = fetchConstants();
    if (index < 0 || index >= static_cast<int>(constants.size()))
        return QStringLiteral("");
    return constants[std::size_t(index)]->name;
}

bool PLCoreDataSta::replacePrefsResConstant(
    const QString& name, const QString& numStr, const QString& noteStr)
{
    PLConstantObject* match = nullptr;
    for (PLConstantObject* object : fetchConstants()) {
        if (object->name != name)
            continue;
        if (match)
            return false;
        match = object;
    }
    if (!match)
        return false;
    match->name = name;
    match->value = numStr;
    match->note = noteStr;
    emit objectChanged(kConstantEntity, match->id);
    changed();
    return true;
}

const PLConstantObject* PLCoreDataSta::saveNewConstant(
    const QString& name, const QString& numStr, const QString& noteStr)
{
    open();
    PLConstantObject* added = insertConstant({ 0, name, numStr, noteStr });
    changed();
    return added;
}

std::vector<const PLExpressionObject*> PLCoreDataSta::expressionObjects()
{
    open();
    std::vector<const PLExpressionObject*> objects;
    for (const auto& object : expressions_)
        objects.push_back(object.get());
    return objects;
}

std::vector<const PLConstantObject*> PLCoreDataSta::constantObjects()
{
    open();
    std::vector<const PLConstantObject*> objects;
    for (const auto& object : constants_)
        objects.push_back(object.get());
    return objects;
}

const PLExpressionObject* PLCoreDataSta::expressionWithId(quint64 id) const
{
    for (const auto& object : expressions_)
        if (object->id == id)
            return object.get();
    return nullptr;
}

const PLConstantObject* PLCoreDataSta::constantWithId(quint64 id) const
{
    for (const auto& object : constants_)
        if (object->id == id)
            return object.get();
    return nullptr;
}

bool PLCoreDataSta::setExpressionReserve(quint64 id, bool reserve)
{
    auto* object = const_cast<PLExpressionObject*>(expressionWithId(id));
    if (!object)
        return false;
    if (object->reserve != reserve) {
        object->reserve = reserve;
        emit objectChanged(kExpressionEntity, id);
        changed();
    }
    return true;
}

bool PLCoreDataSta::removeExpression(quint64 id)
{
    const PLExpressionObject* object = expressionWithId(id);
    if (!object)
        return false;
    deleteExpression(object);
    changed();
    return true;
}

bool PLCoreDataSta::removeConstant(quint64 id)
{
    const auto it = std::find_if(
        constants_.begin(), constants_.end(), [id](const auto& held) { return held->id == id; });
    if (it == constants_.end())
        return false;
    emit objectRemoved(kConstantEntity, id);
    constants_.erase(it);
    changed();
    return true;
}

void PLCoreDataSta::addEditor(const void* editor, std::function<bool()> commitEditing)
{
    removeEditor(editor);
    editors_.emplace_back(editor, std::move(commitEditing));
}

void PLCoreDataSta::removeEditor(const void* editor)
{
    std::erase_if(editors_, [editor](const auto& entry) { return entry.first == editor; });
}

bool PLCoreDataSta::commitEditing()
{
    for (const auto& entry : editors_)
        if (!entry.second())
            return false;
    return true;
}

// Quit: commit the editors, write pending changes, and after a failed write tell the user
// why and let them quit without the changes or keep the application running. A refused
// file is replaced only when the user says so.
int PLCoreDataSta::beforeTermination()
{
    if (!opened_)
        return 1;
    if (!commitEditing())
        return 0;
    if (!dirty_)
        return 1;
    if (refused_) {
        const int answer = platform::Alerts::run({ QString(),
            platform::substitutePlaceholders(errorText("alertOnSavingCoreData_0201"), { storeFilePath() }),
            { errorText("alertOnSavingCoreData_0202"), errorText("alertOnSavingCoreData_0203") } });
        if (answer != 1)
            return 1;
    }
    QString error;
    if (save(error))
        return 1;
    platform::Alerts::run({ errorText("errOnSavingCoreData_01"),
        platform::substitutePlaceholders(errorText("errOnSavingCoreData_0101"), { storeFilePath(), error }),
        { QStringLiteral("Ok") } });
    const int answer = platform::Alerts::run({ QString(), errorText("alertOnSavingCoreData_0101"),
        { errorText("alertOnSavingCoreData_0102"), errorText("alertOnSavingCoreData_0103") } });
    return answer == 0 ? 1 : 0;
}

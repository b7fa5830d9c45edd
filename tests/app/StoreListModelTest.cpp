// The one list model over the expression store: each model follows the changes of its own
// entity only, row by row, and answers the roles the panels sort and filter by.
#include "app/windows/PLStoreListModel.h"

#include "platform/runtime/Alerts.h"
#include "shared/PLCoreDataSta.h"
#include "shared/PLScopedPrefs.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StoreListModelTest : public ::testing::Test {
protected:
    StoreListModelTest() { store_.expressionAndConstantPreProcess(); }

    PLScopedPrefs prefs_;
    platform::ScopedScriptedAlerts alerts_;
    QTemporaryDir root_;
    PLCoreDataSta store_ { root_.filePath(QStringLiteral("Ploria")) };
    PLStoreListModel constants_ { &store_, PLStoreListModel::Entity::Constants };
    PLStoreListModel expressions_ { &store_, PLStoreListModel::Entity::Expressions };
};

TEST_F(StoreListModelTest, EachModelFollowsItsOwnEntity)
{
    const int constantRows = constants_.rowCount();
    const int expressionRows = expressions_.rowCount();
    EXPECT_EQ(constantRows, store_.countConstants());
    EXPECT_EQ(expressionRows, int(store_.expressionObjects().size()));
    EXPECT_EQ(constants_.columnCount(), 3);
    EXPECT_EQ(expressions_.columnCount(), 1);

    const PLConstantObject* added = store_.saveNewConstant("kappa", "0.25", "a note");
    ASSERT_EQ(constants_.rowCount(), constantRows + 1);
    EXPECT_EQ(expressions_.rowCount(), expressionRows) << "a constant is no expression";
    const int row = constants_.rowOfId(added->id);
    ASSERT_EQ(row, constantRows);
    EXPECT_EQ(constants_.index(row, PLStoreListModel::Value).data().toString(), "0.25");
    EXPECT_EQ(constants_.index(row, PLStoreListModel::Note).data().toString(), "a note");
    EXPECT_EQ(constants_.index(row, 0).data(PLStoreListModel::IdRole).toULongLong(), added->id);
    EXPECT_EQ(expressions_.constantAt(0), nullptr);

    QSignalSpy changed(&constants_, &QAbstractItemModel::dataChanged);
    ASSERT_TRUE(store_.replacePrefsResConstant("kappa", "0.5", "another"));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toModelIndex().row(), row);
    EXPECT_EQ(changed[0][1].toModelIndex().column(), PLStoreListModel::Note);
    EXPECT_EQ(constants_.index(row, PLStoreListModel::Value).data().toString(), "0.5");

    // The history may drop its oldest entries as the new one comes in.
    store_.saveTempExpression(QStringLiteral("y = 2 * x"));
    const int shownExpressions = expressions_.rowCount();
    ASSERT_EQ(shownExpressions, int(store_.expressionObjects().size()));
    EXPECT_EQ(constants_.rowCount(), constantRows + 1);
    int found = 0;
    for (int r = 0; r < shownExpressions; ++r) {
        const QModelIndex at = expressions_.index(r, 0);
        if (at.data(PLStoreListModel::ExpressionRole).toString() != "y = 2 * x")
            continue;
        ++found;
        EXPECT_FALSE(at.data(PLStoreListModel::ReserveRole).toBool());
        EXPECT_EQ(expressions_.expressionAt(r)->id, at.data(PLStoreListModel::IdRole).toULongLong());
    }
    EXPECT_EQ(found, 1);

    const quint64 addedId = added->id;
    ASSERT_TRUE(store_.removeConstant(addedId));
    EXPECT_EQ(constants_.rowCount(), constantRows);
    EXPECT_EQ(constants_.rowOfId(addedId), -1);
    EXPECT_EQ(expressions_.rowCount(), shownExpressions);
}

} // namespace

// Helpers of the window tests: user-like choices in controls, scripted seams and
// screenshots under the build's test output.
#pragma once

#include "app/widgets/windows/PLWindowSeams.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <unicode/locid.h>

namespace windowtest {

// A pop-up choice as the user makes it: the item becomes current and the control acts.
inline void choose(QComboBox* box, int item)
{
    box->setCurrentIndex(item);
    emit box->activated(item);
}

// Check boxes and radio buttons take clicks only on their indicator and title, which a
// stretched control does not centre, so they are clicked near their left edge.
inline void click(QAbstractButton* button)
{
    const bool indicator = button->inherits("QCheckBox") || button->inherits("QRadioButton");
    const QPoint at = indicator ? QPoint(6, button->height() / 2) : button->rect().center();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, at);
}

// Replaces a field's text by typing and ends editing with Return.
inline void type(QLineEdit* field, const QString& text)
{
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// Saves what the window shows, for a person to look at.
inline void screenshot(QWidget* window, const QString& name)
{
    window->show();
    QApplication::processEvents();
    window->grab().save(testsupport::outputPath(name + QStringLiteral(".png")));
}

inline void useEnglishLocale()
{
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
}

// Puts the real seams back when a test ends.
struct ScopedSeams {
    ~ScopedSeams()
    {
        PLWindowSeams::setFontChooser({});
        PLWindowSeams::setUrlOpener({});
    }
};

} // namespace windowtest

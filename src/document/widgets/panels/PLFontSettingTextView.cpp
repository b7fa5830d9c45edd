// The font sample view.
#include "document/widgets/panels/PLFontSettingTextView.h"

#include "document/widgets/panels/PLFontPanel.h"

#include "platform/runtime/NotificationCenter.h"

#include <QVariant>

PLFontSettingTextView::PLFontSettingTextView(QWidget* parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setLineWrapMode(QTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFixedHeight(28);
}

PLFontSettingTextView::~PLFontSettingTextView()
{
    PLFontPanel::sharedFontPanel().clearReceiver(this);
}

void PLFontSettingTextView::showFont(const platform::Font& font)
{
    sample_ = font.withSize(kSampleSize);
    QFont face = font.qfont();
    face.setPointSizeF(kSampleSize);
    setFont(face);
    setPlainText(font.fontName() + QString::asprintf(" %.1f pt.", font.pointSize()));
}

void PLFontSettingTextView::orderFrontFontPanel(QWidget* parent)
{
    setFocus();
    PLFontPanel::sharedFontPanel().orderFrontWithFont(
        parent, sample_, [this](PLFontPanel& panel) { changeFont(panel); }, this);
}

void PLFontSettingTextView::changeFont(PLFontPanel& sender)
{
    const platform::Font f = sender.convertFont(sample_);
    platform::NotificationCenter::defaultCenter().postNotification(
        PLFontChangeNotification, this, { { kFontAttributeName, QVariant::fromValue(f) } });
    showFont(f);
}

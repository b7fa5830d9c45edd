// A font sample: shows a font by its name and size in that face at 11 points, and
// announces a font picked in the font panel while it is the panel's receiver, so the pane
// that owns it can apply the font where it belongs.
#pragma once

#include "platform/drawing/Font.h"

#include <QString>
#include <QTextEdit>

class PLFontPanel;

// Posted by a sample with itself as object and the picked font under kFontAttributeName.
inline const QString PLFontChangeNotification = QStringLiteral("PLFontChangeNotification");

class PLFontSettingTextView : public QTextEdit {
public:
    static inline const QString kFontAttributeName = QStringLiteral("PLFontAttributeName");
    static constexpr double kSampleSize = 11.0;

    explicit PLFontSettingTextView(QWidget* parent = nullptr);
    ~PLFontSettingTextView() override;

    // Shows `font`: the face at 11 points, its name and size as text.
    void showFont(const platform::Font& font);
    // The font the sample shows (the face at 11 points).
    const platform::Font& sampleFont() const { return sample_; }
    // Makes the sample the font panel's receiver and brings the panel to the front.
    void orderFrontFontPanel(QWidget* parent);
    // The font panel's pick: converts the sample's own font, posts it and shows it.
    void changeFont(PLFontPanel& sender);

private:
    platform::Font sample_;
};

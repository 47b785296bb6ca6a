#pragma once

#include <QLabel>

namespace bedrock {

// One glyph of the embedded icon font, named by its ligature ("power_settings_new").
class IconLabel : public QLabel {
    Q_OBJECT
public:
    IconLabel(const QString& glyph, int size, QWidget* parent = nullptr);
    void setGlyph(const QString& glyph) { setText(glyph); }
};

// The same glyph as a QIcon, for buttons and menus, in `colour`.
QIcon glyphIcon(const QString& glyph, int size, const QColor& colour);

} // namespace bedrock

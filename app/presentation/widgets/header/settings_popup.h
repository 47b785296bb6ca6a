#pragma once

#include "bedrock/widgets/retranslating.h"
#include "presentation/widgets/header/header_context.h"

#include <QWidget>

#include <functional>

class QPushButton;

namespace bedrock {
class IconLabel;
class Spinner;
} // namespace bedrock

namespace quelmar {

// Light on the left, dark on the right; the raised part slides under the chosen one (200 ms).
// Neither is raised while the mode is "system".
class ThemeSwitch : public QWidget {
public:
    explicit ThemeSwitch(QWidget* parent);
    void setRaised(QPushButton* raised, bool animate);

    QPushButton* light;
    QPushButton* dark;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* _thumb;
    QPushButton* _raised = nullptr;
};

// Theme switch, language grid and the manual update check, in a 280-wide panel.
class SettingsPopup : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    static constexpr int popupWidth = 280;
    static constexpr int tilesPerRow = 3;

    SettingsPopup(HeaderContext& context, ThemeMode themeMode, std::function<void(ThemeMode)> onThemeChanged,
                  QWidget* parent = nullptr);

    QPushButton* themeOption(ThemeMode mode) const;
    bool isRaised(ThemeMode mode) const;
    QList<QPushButton*> languageTiles() const { return _tiles; }
    QPushButton* updateRow() const { return _updateRow; }
    bool isChecking() const { return _checking; }

    void _checkForUpdates();

protected:
    void retranslate() override;

private:
    void _selectTheme(ThemeMode mode);
    void _markCurrentLanguage();
    void _setChecking(bool checking);

    HeaderContext& _context;
    std::function<void(ThemeMode)> _onThemeChanged;
    ThemeMode _selectedThemeMode;
    ThemeSwitch* _switch;
    QList<QPushButton*> _tiles;
    QPushButton* _updateRow;
    bedrock::Spinner* _spinner;
    bedrock::IconLabel* _chevron;
    QList<std::pair<QWidget*, QString>> _headings;
    bool _checking = false;
    bool _dialogOpen = false;
};

} // namespace quelmar

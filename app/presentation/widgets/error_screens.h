#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace quelmar {

// In place of a part of the window that could not be built: what went wrong, to copy.
class ErrorWidgetScreen : public QWidget {
    Q_OBJECT
public:
    ErrorWidgetScreen(const QString& error, const QString& supportEmail, QWidget* parent = nullptr);
};

// The whole program when the start-up failed: the report and a Quit button (exit code 1). English
// only and light only: it needs nothing that may have failed.
class FallbackApp : public QWidget {
    Q_OBJECT
public:
    // `quit` ends the process; the program's ends it at once with exit code 1.
    FallbackApp(const QString& error, const QString& supportEmail, std::function<void()> quit,
                QWidget* parent = nullptr);

    QPushButton* quitButton() const { return _quit; }
    QString report() const;

private:
    QPushButton* _quit;
    QLabel* _report;
};

} // namespace quelmar

/*
 * Shows a short message as a child of the window that holds the given widget, and finds it again
 * by a fixed object name. Each window has at most one notice: show deletes any earlier direct
 * child with that name before building the new one, and current reads the label text of whichever
 * one is there.
 */
#include "presentation/widgets/notice.h"

#include "bedrock/theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace quelmar {

namespace {
const QString noticeName = QStringLiteral("qlmNotice");
}

void Notice::show(QWidget* anyWidgetOfTheWindow, const QString& text, int durationMs) {
    QWidget* window = anyWidgetOfTheWindow->window();
    // Only direct children of the window are searched, so a nested widget with the same name is
    // left alone.
    if (auto* previous = window->findChild<QWidget*>(noticeName, Qt::FindDirectChildrenOnly)) {
        delete previous;
    }
    auto* notice = new QWidget(window);
    notice->setObjectName(noticeName);
    notice->setProperty("qlm", QStringLiteral("notice"));
    notice->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(notice);
    layout->setContentsMargins(16, 10, 16, 10);
    auto* label = new QLabel(text, notice);
    label->setProperty("qlm", QStringLiteral("notice"));
    label->setFont(bedrock::AppTheme::font(bedrock::TextStyle::bodyMedium));
    layout->addWidget(label);
    notice->adjustSize();
    // adjustSize has already fixed the size, so the notice is centred horizontally and sits 16 px
    // above the window's bottom edge.
    notice->move((window->width() - notice->width()) / 2, window->height() - notice->height() - 16);
    notice->show();
    notice->raise();
    // The notice is the timer's context, so if a newer notice deletes it first, the timer never
    // fires for it.
    QTimer::singleShot(durationMs, notice, &QObject::deleteLater);
}

QString Notice::current(const QWidget* anyWidgetOfTheWindow) {
    const QWidget* notice =
        anyWidgetOfTheWindow->window()->findChild<QWidget*>(noticeName, Qt::FindDirectChildrenOnly);
    const QLabel* label = notice ? notice->findChild<QLabel*>() : nullptr;
    return label ? label->text() : QString();
}

} // namespace quelmar

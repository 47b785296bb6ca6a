/*
 * Edits the server port with a text field and a dropdown of suggested ports. Focus drives the
 * flow: focus-in stops the pending timer, filters suggestions from the text and opens the dropdown
 * under the row as a child of the window; typing refilters and refills it; focus-out starts a
 * short single-shot timer whose expiry closes the dropdown and checks the text. A picked
 * suggestion or a valid new value emits portChanged, while invalid text is replaced by the last
 * port from setPort. _dropdown is a QPointer, and every method that uses the dropdown checks it
 * first.
 */
#include "presentation/widgets/sections/port_selector.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/icon_label.h"
#include "models/server_port.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

// Order matters: with no text the first four are offered, i.e. 8081, 8080, 9090 and 3000.
const QList<int> PortSelector::commonPorts = {8081, 8080, 9090, 3000, 5000, 8000, 8888, 10000};

PortSelector::PortSelector(QWidget* parent, std::chrono::milliseconds focusLossDelay)
    : Retranslating(parent)
    , _label(new QLabel(this))
    , _row(new QWidget(this))
    , _field(new QLineEdit(_row))
    , _suggestions(commonPorts.mid(0, maxSuggestions)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    QFont labelFont = AppTheme::font(TextStyle::labelMedium);
    labelFont.setWeight(QFont::DemiBold);
    _label->setFont(labelFont);
    _label->setProperty("tone", QStringLiteral("muted"));
    // Ignored width and a minimum of 1 keep a long label from widening the row; _elideLabel cuts
    // it to fit instead.
    _label->setMinimumWidth(1);
    _label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    column->addWidget(_label);

    auto* row = new QHBoxLayout(_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* hash = new bedrock::IconLabel(QStringLiteral("tag"), 20, _row);
    hash->setProperty("tone", QStringLiteral("primary"));
    row->addWidget(hash);
    _field->setFont(AppTheme::font(TextStyle::titleMedium));
    _field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), _field));
    _field->setInputMethodHints(Qt::ImhDigitsOnly);
    _field->setFrame(false);
    // The filter lets eventFilter see the field's focus events.
    _field->installEventFilter(this);
    row->addWidget(_field, 1);
    auto* arrow = new bedrock::IconLabel(QStringLiteral("arrow_drop_down"), 22, _row);
    arrow->setProperty("tone", QStringLiteral("muted"));
    row->addWidget(arrow);
    column->addWidget(_row);

    _focusLoss.setSingleShot(true);
    // A focus-in before the delay ends stops the timer, so a brief focus loss neither closes the
    // dropdown nor submits.
    _focusLoss.setInterval(focusLossDelay);
    connect(&_focusLoss, &QTimer::timeout, this, [this] {
        _removeOverlay();
        _validateAndSubmit();
    });
    connect(_field, &QLineEdit::textEdited, this, [this](const QString& text) {
        _suggestions = _filterPorts(text);
        _fillOverlay();
    });
    // Return only drops the focus; the submit then goes through the focus-loss timer.
    connect(_field, &QLineEdit::returnPressed, _field, [this] { _field->clearFocus(); });
    retranslate();
}

PortSelector::~PortSelector() {
    // The dropdown's parent is the window, not this widget, so it has to be deleted here or it
    // would outlive the selector.
    _removeOverlay();
}

// E.g. "90" matches only 9090 among the common ports; if ServerPort::isValid accepts 90, it is put
// first, giving [90, 9090].
QList<int> PortSelector::_filterPorts(const QString& text) {
    if (text.isEmpty()) {
        return commonPorts.mid(0, maxSuggestions);
    }
    QList<int> result;
    for (const int port : commonPorts) {
        // Matches keep the order of commonPorts and stop at maxSuggestions.
        if (result.size() < maxSuggestions && QString::number(port).contains(text)) {
            result << port;
        }
    }
    bool ok = false;
    const int typed = text.toInt(&ok);
    // After the typed port is put first, the list is cut back to four, which drops the last common
    // match.
    if (ok && ServerPort::isValid(typed) && !result.contains(typed)) {
        result.prepend(typed);
        result = result.mid(0, maxSuggestions);
    }
    return result;
}

void PortSelector::setPort(int port) {
    // The same port returns early, so text being typed is not overwritten.
    if (port == _port) {
        return;
    }
    _port = port;
    _field->setText(QString::number(port));
    // Refilling moves the "current" mark in an open dropdown to the new port.
    _fillOverlay();
}

void PortSelector::setFieldEnabled(bool enabled) {
    _field->setEnabled(enabled);
}

bool PortSelector::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _field) {
        if (event->type() == QEvent::FocusIn) {
            _onFocusChange(true);
        } else if (event->type() == QEvent::FocusOut) {
            _onFocusChange(false);
        }
    }
    // The base result is returned, so the field still receives every event.
    return QWidget::eventFilter(watched, event);
}

void PortSelector::_onFocusChange(bool hasFocus) {
    if (hasFocus) {
        _focusLoss.stop();
        _suggestions = _filterPorts(_field->text());
        _showOverlay();
    } else {
        _focusLoss.start();
    }
}

void PortSelector::_showOverlay() {
    // Any earlier dropdown is removed first, so at most one exists.
    _removeOverlay();
    QWidget* window = this->window();
    auto* dropdown = new QWidget(window);
    dropdown->setProperty("qlm", QStringLiteral("panel"));
    dropdown->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(dropdown);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    // _dropdown must be set before _fillOverlay, which returns early while it is null.
    _dropdown = dropdown;
    _fillOverlay();
    // Width and place are fixed when the dropdown opens: as wide as the row, 4 px below it, in
    // window coordinates.
    dropdown->setFixedWidth(_row->width());
    dropdown->move(_row->mapTo(window, QPoint(0, _row->height() + 4)));
    dropdown->show();
    dropdown->raise();
}

void PortSelector::_fillOverlay() {
    if (!_dropdown) {
        return;
    }
    QLayout* layout = _dropdown->layout();
    // takeAt(0) is repeated until the layout is empty, deleting each widget and then its layout
    // item.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QFont font = AppTheme::font(TextStyle::bodyMedium);
    // With no suggestions the dropdown shows the hint text instead of buttons.
    if (_suggestions.isEmpty()) {
        auto* hint = new QLabel(bedrock::tr(QStringLiteral("port.hint")), _dropdown);
        hint->setFont(font);
        hint->setProperty("tone", QStringLiteral("muted"));
        hint->setContentsMargins(12, 8, 12, 8);
        layout->addWidget(hint);
    }
    for (const int port : _suggestions) {
        auto* line = new QPushButton(QString::number(port), _dropdown);
        line->setProperty("qlm", QStringLiteral("suggestion"));
        // The "current" property marks the line for the current port; dropdownLines reads it to
        // add the '*'.
        line->setProperty("current", port == _port);
        line->setFont(font);
        // The field keeps the focus while a suggestion is pressed.
        line->setFocusPolicy(Qt::NoFocus);
        line->setCursor(Qt::PointingHandCursor);
        connect(line, &QPushButton::clicked, this, [this, port] { _selectPort(port); });
        layout->addWidget(line);
    }
    _dropdown->adjustSize();
}

void PortSelector::_removeOverlay() {
    // Deleting through the QPointer is a no-op when the dropdown is already gone, and the pointer
    // clears itself, so isDropdownOpen then reports false.
    delete _dropdown.data();
}

QStringList PortSelector::dropdownLines() const {
    QStringList lines;
    if (!_dropdown) {
        return lines;
    }
    for (const QPushButton* line : _dropdown->findChildren<QPushButton*>()) {
        lines << line->text() + (line->property("current").toBool() ? QStringLiteral("*") : QString());
    }
    // The hint label is reported only when there are no suggestion buttons.
    if (lines.isEmpty()) {
        for (const QLabel* hint : _dropdown->findChildren<QLabel*>()) {
            lines << hint->text();
        }
    }
    return lines;
}

void PortSelector::_selectPort(int port) {
    _field->setText(QString::number(port));
    _removeOverlay();
    // Clearing the focus starts the focus-loss timer, which later checks the text set here.
    _field->clearFocus();
    Q_EMIT portChanged(port);
}

void PortSelector::_validateAndSubmit() {
    bool ok = false;
    // Empty or non-numeric text fails toInt, so it falls through to restoring the last port.
    const int value = _field->text().trimmed().toInt(&ok);
    if (ok && ServerPort::isValid(value)) {
        // A valid value equal to the current port emits nothing.
        if (value != _port) {
            Q_EMIT portChanged(value);
        }
        return;
    }
    _field->setText(QString::number(_port));
}

void PortSelector::retranslate() {
    // Refilling rebuilds the hint label so an open dropdown shows it in the new language.
    _fillOverlay();
    _label->setToolTip(bedrock::tr(QStringLiteral("info.port")) + QStringLiteral(" (") +
                       bedrock::tr(QStringLiteral("port.range")) + QLatin1Char(')'));
    _elideLabel();
    _field->setPlaceholderText(bedrock::tr(QStringLiteral("port.hint")));
}

// The whole line is the tooltip; the label shows what fits, cut with an ellipsis.
void PortSelector::_elideLabel() {
    // The label shows the tooltip text cut with an ellipsis at the label's current width.
    _label->setText(_label->fontMetrics().elidedText(_label->toolTip(), Qt::ElideRight, _label->width()));
}

void PortSelector::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The width has changed, so the label's text is cut again.
    _elideLabel();
}

void PortSelector::hideEvent(QHideEvent* event) {
    // Stopping the timer keeps a pending focus loss from submitting after the hide, and the
    // dropdown, which lives in the window, is closed.
    _focusLoss.stop();
    _removeOverlay();
    QWidget::hideEvent(event);
}

} // namespace quelmar

#pragma once

#include "bedrock/widgets/retranslating.h"
#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class QLabel;
class QLineEdit;

namespace quelmar {

// The port row: type a port or pick one of up to four suggestions from the dropdown under the
// row. Nothing is sent until the field loses the focus or a suggestion is picked.
class PortSelector : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    static const QList<int> commonPorts;
    static constexpr int maxSuggestions = 4;

    explicit PortSelector(QWidget* parent = nullptr,
                          std::chrono::milliseconds focusLossDelay = std::chrono::milliseconds(150));
    ~PortSelector() override;

    // A new port from the state replaces the text; the same port leaves typing alone.
    void setPort(int port);
    int port() const { return _port; }
    void setFieldEnabled(bool enabled);

    static QList<int> _filterPorts(const QString& text);

    QLineEdit* field() const { return _field; }
    QList<int> suggestions() const { return _suggestions; }
    bool isDropdownOpen() const { return _dropdown != nullptr; }
    // What the dropdown shows, one text a line; the current port's line is marked with a '*'.
    QStringList dropdownLines() const;
    void _selectPort(int port);

Q_SIGNALS:
    // The user chose another valid port.
    void portChanged(int port);

protected:
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void _onFocusChange(bool hasFocus);
    void _showOverlay();
    void _removeOverlay();
    void _fillOverlay();
    void _validateAndSubmit();
    void _elideLabel();

    int _port = 0;
    QLabel* _label;
    QWidget* _row;
    QLineEdit* _field;
    QPointer<QWidget> _dropdown;
    QList<int> _suggestions;
    QTimer _focusLoss;
};

} // namespace quelmar

#pragma once

#include "bedrock/widgets/retranslating.h"
#include "models/log_entry.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QListView;
class QStackedWidget;

namespace bedrock {
class QlmOutlinedButton;
}

namespace quelmar {

class LogListModel;

// The log panel on the right: newest line first, each with its time; one button clears it.
class LogsDrawer : public bedrock::Retranslating<QWidget> {
    Q_OBJECT
public:
    static constexpr int drawerWidth = 370;

    explicit LogsDrawer(QWidget* parent = nullptr);

    void setLogs(const QList<LogEntry>& logs);

    QListView* list() const { return _list; }
    bool showsEmptyText() const;
    QAbstractButton* clearButton() const;

Q_SIGNALS:
    void clearRequested();

protected:
    void retranslate() override;

private:
    LogListModel* _model;
    QLabel* _title;
    QLabel* _empty;
    QListView* _list;
    QStackedWidget* _body;
    bedrock::QlmOutlinedButton* _clear;
};

} // namespace quelmar

#pragma once

#include "models/log_entry.h"

#include <QAbstractListModel>

namespace quelmar {

// The server log, newest first. A new list from the state holder is applied as the rows it adds
// at the top and drops at the bottom, so the view keeps its place.
class LogListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { TimeRole = Qt::UserRole + 1 };

    using QAbstractListModel::QAbstractListModel;

    // `entries` oldest first, as the state holder keeps them.
    void setEntries(const QList<LogEntry>& entries);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    QList<LogEntry> _entries; // oldest first
};

} // namespace quelmar

/*
 * Holds log entries oldest first and shows them newest first by reversing the row index in data.
 * setEntries compares the new list with the held one. When the new list is the old one with
 * entries dropped from its front and added at its end, it sends row removals and insertions;
 * otherwise it resets the model.
 */
#include "presentation/widgets/logs/log_list_model.h"

namespace quelmar {

void LogListModel::setEntries(const QList<LogEntry>& entries) {
    // The position, in the new list, of the newest held entry; -1 when nothing is held or that
    // entry is gone.
    const qsizetype kept = _entries.isEmpty() ? -1 : entries.indexOf(_entries.constLast());
    // Old entries that fell off the front of the list (the bottom rows).
    const qsizetype dropped = _entries.size() - (kept + 1);
    // Held [a,b,c,d], new [c,d,e]: kept=1, dropped=2, and held.mid(2)=[c,d] equals new.mid(0,2),
    // so the update is applied piece by piece. Any other mismatch resets the model.
    if (kept < 0 || dropped < 0 || _entries.mid(dropped) != entries.mid(0, kept + 1)) {
        beginResetModel();
        _entries = entries;
        endResetModel();
        return;
    }
    if (dropped > 0) {
        // The oldest entries are the last rows, size-dropped through size-1.
        beginRemoveRows({}, int(_entries.size() - dropped), int(_entries.size() - 1));
        _entries.remove(0, dropped);
        endRemoveRows();
    }
    const qsizetype added = entries.size() - (kept + 1);
    if (added > 0) {
        // Newly appended entries show up as rows 0 through added-1 at the top.
        beginInsertRows({}, 0, int(added - 1));
        _entries.append(entries.mid(kept + 1));
        endInsertRows();
    }
}

int LogListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_entries.size());
}

QVariant LogListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _entries.size()) {
        return {};
    }
    // Row 0 reads the last, newest entry.
    const LogEntry& entry = _entries.at(_entries.size() - 1 - index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return entry.message();
    case TimeRole:
        return entry.formattedTime();
    default:
        return {};
    }
}

Qt::ItemFlags LogListModel::flags(const QModelIndex& index) const {
    // "Editable" only so that a click opens the read-only, selectable text of the line.
    return QAbstractListModel::flags(index) | Qt::ItemIsEditable;
}

} // namespace quelmar

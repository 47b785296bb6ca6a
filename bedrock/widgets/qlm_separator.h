#pragma once

#include <QWidget>

namespace bedrock {

// An empty box: a fixed gap between two widgets of a column.
class QLMSeparator : public QWidget {
    Q_OBJECT
public:
    explicit QLMSeparator(int height, int width = 0, QWidget* parent = nullptr)
        : QWidget(parent) {
        setFixedSize(width, height);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
};

} // namespace bedrock

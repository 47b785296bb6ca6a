/*
 * Builds the log drawer: a header title, a stacked body that shows either an empty-state label or
 * the list, and a footer whose clear button is re-emitted as clearRequested. The list uses
 * LogListModel with a delegate that paints each entry's time above its wrapped message. The
 * delegate measures that same layout to give each row its height. setLogs passes the entries to
 * the model and chooses the stacked page by whether the list is empty. The delegate's editor is a
 * read-only, selectable label laid over the message, which is how a click makes a line's text
 * copyable.
 */
#include "presentation/widgets/logs/logs_drawer.h"

#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "bedrock/widgets/qlm_outlined_button.h"
#include "presentation/widgets/logs/log_list_model.h"
#include "presentation/widgets/main_card/main_card_section.h"

#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace quelmar {

using bedrock::AppTheme;
using bedrock::TextStyle;

namespace {
constexpr int padding = 16;
constexpr int gap = 5;

QFont timeFont() {
    QFont font = AppTheme::font(TextStyle::bodySmall);
    font.setWeight(QFont::DemiBold);
    return font;
}

// Draws one line: its time in the primary colour above the message; a click opens the message as
// selectable text in place.
class LogEntryDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Height is padding + time line + gap + wrapped message + padding + 1 for the separator.
    // Before the view has a width, the text width falls back to 370 - 32 - 10 = 328.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int textWidth = option.rect.width() > 0 ? option.rect.width() - 2 * padding
                                                      : LogsDrawer::drawerWidth - 2 * padding - 10;
        const QFontMetrics time(timeFont());
        const QFontMetrics body(AppTheme::font(TextStyle::bodyMedium));
        // The 10000-pixel height keeps the measurement from being clipped. The wrap flags match
        // paint, so the measured height equals the painted one.
        const QRect message = body.boundingRect(
            QRect(0, 0, textWidth, 10000), Qt::TextWordWrap | Qt::TextWrapAnywhere, index.data().toString());
        return {option.rect.width(), padding + time.height() + gap + message.height() + padding + 1};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bedrock::ThemeColors& colours = AppTheme::of(option.widget).colors();
        painter->save();
        // The extra pixel at the bottom leaves room for the separator line.
        const QRect box = option.rect.adjusted(padding, padding, -padding, -padding - 1);
        const QFontMetrics time(timeFont());
        painter->setFont(timeFont());
        painter->setPen(colours.primary);
        painter->drawText(QRect(box.left(), box.top(), box.width(), time.height()), Qt::AlignLeft,
                          index.data(LogListModel::TimeRole).toString());
        painter->setFont(AppTheme::font(TextStyle::bodyMedium));
        painter->setPen(colours.onSurface);
        painter->drawText(box.adjusted(0, time.height() + gap, 0, 0), Qt::TextWordWrap | Qt::TextWrapAnywhere,
                          index.data().toString());
        // The separator is drawn on the row's last pixel row, across its full width.
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          colours.outlineVariant);
        painter->restore();
    }

    // Plain text shows any markup in a message literally. The filled background covers the painted
    // text underneath.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLabel(parent);
        editor->setTextFormat(Qt::PlainText);
        editor->setWordWrap(true);
        editor->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        editor->setAutoFillBackground(true);
        editor->setProperty("logTime", index.data(LogListModel::TimeRole));
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QLabel*>(editor)->setText(index.data().toString());
    }

    // Nothing is written back, because the log is read-only.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override {
        const QFontMetrics time(timeFont());
        static_cast<QLabel*>(editor)->setFont(AppTheme::font(TextStyle::bodyMedium));
        // Uses the same offsets as paint, so the label sits exactly over the painted message.
        editor->setGeometry(
            option.rect.adjusted(padding, padding + time.height() + gap, -padding, -padding - 1));
    }
};
} // namespace

LogsDrawer::LogsDrawer(QWidget* parent)
    : Retranslating(parent)
    , _model(new LogListModel(this))
    , _title(new QLabel(this))
    , _empty(new QLabel(this))
    , _list(new QListView(this))
    , _body(new QStackedWidget(this))
    , _clear(new bedrock::QlmOutlinedButton(QStringLiteral("logs.clear"), QStringLiteral("delete_outline"),
                                            18, this)) {
    setProperty("qlm", QStringLiteral("drawer"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedWidth(drawerWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setFixedHeight(64);
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setContentsMargins(padding, 0, padding, 0);
    QFont titleFont = AppTheme::font(TextStyle::titleSmall);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.2);
    _title->setFont(titleFont);
    headerLayout->addWidget(_title, 0, Qt::AlignVCenter | Qt::AlignLeft);
    column->addWidget(header);
    column->addWidget(thinLine(Qt::Horizontal, this));

    _empty->setAlignment(Qt::AlignCenter);
    _empty->setProperty("tone", QStringLiteral("muted"));
    _empty->setWordWrap(true);
    _list->setModel(_model);
    _list->setItemDelegate(new LogEntryDelegate(_list));
    _list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _list->setSelectionMode(QAbstractItemView::NoSelection);
    // Selection is off, but a click still changes the current index, and the model marks rows
    // editable, so the click opens that row's editor.
    _list->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
    _list->setResizeMode(QListView::Adjust);
    // Rows differ in height, so each row's size comes from the delegate's sizeHint, and scrolling
    // is per pixel.
    _list->setUniformItemSizes(false);
    _list->setWordWrap(true);
    _body->addWidget(_empty);
    _body->addWidget(_list);
    column->addWidget(_body, 1);

    column->addWidget(thinLine(Qt::Horizontal, this));
    auto* footer = new QWidget(this);
    auto* footerLayout = new QVBoxLayout(footer);
    footerLayout->setContentsMargins(padding, 12, padding, 12);
    footerLayout->addWidget(_clear);
    column->addWidget(footer);
    // The drawer clears nothing itself; it only forwards the request.
    connect(_clear, &QPushButton::clicked, this, &LogsDrawer::clearRequested);
    retranslate();
}

void LogsDrawer::setLogs(const QList<LogEntry>& logs) {
    _model->setEntries(logs);
    // The model is updated even for an empty list, so a later non-empty list starts from a cleared
    // model.
    _body->setCurrentWidget(logs.isEmpty() ? static_cast<QWidget*>(_empty) : _list);
}

bool LogsDrawer::showsEmptyText() const {
    return _body->currentWidget() == _empty;
}

QAbstractButton* LogsDrawer::clearButton() const {
    return _clear;
}

// Only the title and the empty-state text are set here; the clear button receives its key at
// construction.
void LogsDrawer::retranslate() {
    _title->setText(bedrock::tr(QStringLiteral("logs.title")));
    _empty->setText(bedrock::tr(QStringLiteral("logs.empty")));
}

} // namespace quelmar

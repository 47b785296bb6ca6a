/*
 * Defines the concrete dialogs on top of DesktopDialog. Each passes a glyph, title, content and
 * button labels to the base, then connects the base's button signals to done with its answer.
 * CloseAppDialog answers false or true, and the others answer with an empty QVariant. Texts are
 * looked up once at construction. The translation error dialog uses fixed English text and adds a
 * copyable report box.
 */
#include "presentation/widgets/dialogs/dialogs.h"

#include "bedrock/async/spawn.h"
#include "bedrock/locales/json_translator.h"
#include "bedrock/theme/app_theme.h"
#include "core/error/app_error_info.h"
#include "platform/url_opener.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace quelmar {

namespace {

// The error report: a fixed-height box of selectable monospace text that scrolls.
QWidget* reportBox(const QString& report) {
    auto* box = new QWidget;
    box->setProperty("qlm", QStringLiteral("tinted"));
    box->setAttribute(Qt::WA_StyledBackground);
    // The height is fixed at 120, so a longer report scrolls inside the text box instead of
    // growing the dialog.
    box->setFixedHeight(120);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* text = new QPlainTextEdit(report, box);
    text->setObjectName(QStringLiteral("report"));
    text->setProperty("qlm", QStringLiteral("report"));
    text->setReadOnly(true);
    // Read-only with selection flags, so the report can be selected and copied but not edited.
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(11);
    text->setFont(mono);
    text->setFrameShape(QFrame::NoFrame);
    // With no document margin, the text lines up with the box's own 12-pixel padding.
    text->document()->setDocumentMargin(0);
    layout->addWidget(text);
    return box;
}
} // namespace

CloseAppDialog::CloseAppDialog()
    : DesktopDialog(QStringLiteral("warning_amber"), bedrock::tr(QStringLiteral("exit.dialog_title")),
                    dialogText(bedrock::tr(QStringLiteral("exit.dialog_message_part1")) +
                               bedrock::tr(QStringLiteral("exit.dialog_message_bold")) +
                               bedrock::tr(QStringLiteral("exit.dialog_message_part2"))),
                    bedrock::tr(QStringLiteral("exit.keep_opened")),
                    bedrock::tr(QStringLiteral("exit.close_anyway"))) {
    // The primary "keep opened" button answers false and the secondary "close anyway" button
    // answers true.
    connect(this, &DesktopDialog::primaryPressed, this, [this] { done(false); });
    connect(this, &DesktopDialog::secondaryPressed, this, [this] { done(true); });
}

MigrationDialog::MigrationDialog()
    : DesktopDialog(QStringLiteral("info"), bedrock::tr(QStringLiteral("migration.dialog_title")),
                    dialogText(bedrock::tr(QStringLiteral("migration.dialog_message"))),
                    bedrock::tr(QStringLiteral("migration.acknowledge"))) {
    connect(this, &DesktopDialog::primaryPressed, this, [this] { done(); });
}

NoUpdatesDialog::NoUpdatesDialog(const QString& installedVersion)
    : DesktopDialog(QStringLiteral("check_circle"), bedrock::tr(QStringLiteral("update.noUpdates")),
                    dialogText(bedrock::tr(QStringLiteral("update.currentVersion"),
                                           {{QStringLiteral("version"), installedVersion}}),
                               true),
                    bedrock::tr(QStringLiteral("update.ok"))) {
    connect(this, &DesktopDialog::primaryPressed, this, [this] { done(); });
}

UpdateDialog::UpdateDialog(const UpdateInfo& info, UrlOpener& opener, const QString& websiteBaseUrl)
    : DesktopDialog(QStringLiteral("system_update"), bedrock::tr(QStringLiteral("update.title")),
                    dialogText(info.currentVersion + QStringLiteral(" → ") + info.latestVersion, true),
                    bedrock::tr(QStringLiteral("update.download")),
                    bedrock::tr(QStringLiteral("update.later"))) {
    // The download fragment is appended directly to the configured base address.
    const QUrl download(websiteBaseUrl + QStringLiteral("/#download"));
    // opener is captured by reference and has to outlive the dialog. The open is spawned without
    // waiting, so the dialog closes at once whatever the result.
    connect(this, &DesktopDialog::primaryPressed, this, [this, &opener, download] {
        bedrock::spawn(openIfPossible(opener, download));
        done();
    });
    connect(this, &DesktopDialog::secondaryPressed, this, [this] { done(); });
}

TranslationErrorDialog::TranslationErrorDialog(const QString& error, const QString& appLocale,
                                               const QString& supportEmail)
    : DesktopDialog(
          QStringLiteral("translate"), QStringLiteral("Translation Error"),
          [&] {
              auto* content = new QWidget;
              auto* column = new QVBoxLayout(content);
              column->setContentsMargins(0, 0, 0, 0);
              column->setSpacing(0);
              column->addWidget(dialogText(QStringLiteral(
                  "A translation file could not be loaded. The app will display untranslated text.")));
              column->addSpacing(16);
              // The locale goes into the collected report along with the error.
              column->addWidget(reportBox(AppErrorInfo::collect(error, appLocale)));
              column->addSpacing(8);
              auto* contact = new QLabel(QStringLiteral("Contact the developer: ") + supportEmail);
              contact->setProperty("tone", QStringLiteral("muted"));
              contact->setFont(bedrock::AppTheme::font(bedrock::TextStyle::bodySmall));
              contact->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
              contact->setAlignment(Qt::AlignCenter);
              column->addWidget(contact);
              return content;
          }(),
          QStringLiteral("OK")) {
    connect(this, &DesktopDialog::primaryPressed, this, [this] { done(); });
}

} // namespace quelmar

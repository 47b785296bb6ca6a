/*
 * Reads the latest published version from a small text file on the web site and compares it with
 * the running version. init fixes that running version once, from the version source or a
 * fallback, so checks should run after init. Each check is bounded by a timer and a size limit.
 * Both abort the reply and record why, so the error log names the real cause instead of the
 * generic abort text.
 */
#include "services/update_service.h"

#include "bedrock/services/logger_service.h"

#include <QCoro/QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

namespace quelmar {

namespace {
const QString tag = QStringLiteral("UpdateService");

// A version file is a few bytes; anything longer is not one.
constexpr qint64 maxAnswerBytes = 1024;

// Each part a small non-negative number ("2.10.3"); nothing when any part is not.
std::optional<QList<int>> versionParts(const QString& version) {
    // One to nine digits keeps toInt within int range. The anchors reject signs, spaces and empty
    // pieces, such as those from "2..1" or a trailing dot.
    static const QRegularExpression part(QStringLiteral("^[0-9]{1,9}$"));
    QList<int> parts;
    for (const QString& piece : version.split(QLatin1Char('.'))) {
        if (!part.match(piece).hasMatch()) {
            return std::nullopt;
        }
        parts << piece.toInt();
    }
    return parts;
}
} // namespace

int UpdateInfo::_compareVersions(const QString& a, const QString& b) {
    const std::optional<QList<int>> left = versionParts(a);
    const std::optional<QList<int>> right = versionParts(b);
    if (!left || !right) {
        return 0;
    }
    // Parts past the end of the shorter list read as 0, so "2.1" and "2.1.0" compare equal. Parts
    // compare as numbers, so "2.10" beats "2.9" because 10 > 9.
    for (qsizetype i = 0; i < std::max(left->size(), right->size()); ++i) {
        const int x = left->value(i, 0);
        const int y = right->value(i, 0);
        if (x != y) {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

// The Windows version resource is generated from the same project version as this constant.
QString productVersion() {
    return QStringLiteral(QUELMAR_VERSION).section(QLatin1Char('+'), 0, 0);
}

UpdateService::UpdateService(bedrock::LoggerService& logger, QNetworkAccessManager& network,
                             QString websiteBaseUrl, std::function<QString()> versionSource,
                             std::chrono::milliseconds timeout)
    : _logger(logger)
    , _network(network)
    , _websiteBaseUrl(std::move(websiteBaseUrl))
    , _versionSource(std::move(versionSource))
    , _timeout(timeout) {}

QCoro::Task<> UpdateService::init() {
    QString version = _versionSource().section(QLatin1Char('+'), 0, 0);
    if (version.isEmpty() || version == QStringLiteral("0.0.0")) {
        version = QString::fromLatin1(fallbackVersion);
    }
    _currentVersion = version;
    _logger.log(QStringLiteral("✅ UpdateService initialized (v") + version + QLatin1Char(')'), tag,
                bedrock::LogLevel::success);
    co_return;
}

QCoro::Task<std::optional<UpdateInfo>> UpdateService::checkForUpdates() {
    _logger.log(QStringLiteral("🔍 Checking for updates..."), tag);
    const QNetworkRequest request(QUrl(_websiteBaseUrl + QStringLiteral("/latest_version.txt")));
    // The coroutine resumes inside the reply's finished signal: delete it only after that returns.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> reply(
        _network.get(request), [](QNetworkReply* r) { r->deleteLater(); });
    // The limit holds for the whole answer, also one trickling in byte by byte, and so does the size.
    QNetworkReply* pending = reply.get();
    auto abortReason = std::make_shared<QString>();
    QTimer::singleShot(_timeout, pending, [pending, abortReason, seconds = _timeout.count() / 1000.0] {
        *abortReason = QStringLiteral("no complete answer within %1 s").arg(seconds);
        pending->abort();
    });
    const auto tooLong = [pending, abortReason](qint64 size) {
        if (size > maxAnswerBytes) {
            *abortReason = QStringLiteral("answer longer than %1 bytes").arg(maxAnswerBytes);
            pending->abort();
        }
    };
    // Capping the buffer one byte over the limit bounds memory while still letting
    // downloadProgress report a count above the limit, which tooLong then aborts on.
    pending->setReadBufferSize(maxAnswerBytes + 1);
    QObject::connect(pending, &QNetworkReply::metaDataChanged, pending, [pending, tooLong] {
        // A missing Content-Length header converts to 0 and passes. A declared size is checked
        // before any body arrives.
        tooLong(pending->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(pending, &QNetworkReply::downloadProgress, pending,
                     [tooLong](qint64 received, qint64 total) { tooLong(std::max(received, total)); });
    // isChecking is true only while some reply is outstanding; overlapping checks each add one.
    ++_checksInFlight;
    co_await pending;
    --_checksInFlight;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A non-200 HTTP answer is only a warning. An invalid status means there was no HTTP answer at
    // all, and the next branch logs that as an error.
    if (status.isValid() && status.toInt() != 200) {
        _logger.log(QStringLiteral("⚠️ Failed to check updates: %1").arg(status.toInt()), tag,
                    bedrock::LogLevel::warning);
        co_return std::nullopt;
    }
    if (reply->error() != QNetworkReply::NoError || !status.isValid()) {
        _logger.log(QStringLiteral("❌ Error checking updates: ") +
                        (abortReason->isEmpty() ? reply->errorString() : *abortReason),
                    tag, bedrock::LogLevel::error);
        co_return std::nullopt;
    }
    // Reads at most the limit. Trimming drops a trailing newline, so "2.2.0\n" compares as 2.2.0.
    const UpdateInfo info{QString::fromUtf8(reply->read(maxAnswerBytes)).trimmed(), _currentVersion};

    // Zero also covers an unreadable version on either side, which is logged as up to date.
    if (UpdateInfo::_compareVersions(info.latestVersion, info.currentVersion) <= 0) {
        _logger.log(QStringLiteral("✅ App is up to date (v") + info.currentVersion + QLatin1Char(')'), tag,
                    bedrock::LogLevel::success);
    } else {
        _logger.log(QStringLiteral("🆕 Update available: ") + info.currentVersion + QStringLiteral(" → ") +
                        info.latestVersion,
                    tag);
    }
    co_return info;
}

} // namespace quelmar

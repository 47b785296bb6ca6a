#include "platform/process_runner.h"

#include <QCoro/QCoroProcess>
#include <QProcess>
#include <QStandardPaths>

#include <memory>

namespace quelmar {

QCoro::Task<DetachedStart> QProcessRunner::startDetached(const QString& program,
                                                         const QStringList& arguments) {
    // Resolve first: a detached start of a missing program reports nothing useful on every platform.
    const QString resolved = QStandardPaths::findExecutable(program);
    if (resolved.isEmpty()) {
        co_return DetachedStart{false, QStringLiteral("program not found: ") + program};
    }
    QProcess process;
    process.setProgram(resolved);
    process.setArguments(arguments);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        const QString reason = process.errorString();
        co_return DetachedStart{false,
                                reason.isEmpty() ? QStringLiteral("could not start ") + program : reason};
    }
    co_return DetachedStart{true, {}};
}

QCoro::Task<ProcessResult> QProcessRunner::run(const QString& program, const QStringList& arguments) {
    // A program that cannot start can fail before anything awaits it; decide that up front.
    const QString resolved = QStandardPaths::findExecutable(program);
    if (resolved.isEmpty()) {
        co_return ProcessResult{false, -1, {}, QStringLiteral("program not found: ") + program};
    }
    // The coroutine resumes inside the process's own signals: delete it only after they return.
    const std::unique_ptr<QProcess, void (*)(QProcess*)> owner(new QProcess,
                                                               [](QProcess* p) { p->deleteLater(); });
    QProcess& process = *owner;
    process.setStandardInputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::SeparateChannels);
    auto running = qCoro(process);
    if (!co_await running.start(resolved, arguments)) {
        co_return ProcessResult{false, -1, {}, process.errorString()};
    }
    // A query that hangs must not hold its caller for ever.
    if (!co_await running.waitForFinished(std::chrono::seconds(30))) {
        process.kill();
        co_await running.waitForFinished(std::chrono::seconds(5));
        co_return ProcessResult{true, -1, {}, QStringLiteral("timed out: ") + program};
    }
    if (process.exitStatus() != QProcess::NormalExit) {
        co_return ProcessResult{true, -1, QString::fromUtf8(process.readAllStandardOutput()),
                                process.errorString()};
    }
    co_return ProcessResult{true, process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()), {}};
}

} // namespace quelmar

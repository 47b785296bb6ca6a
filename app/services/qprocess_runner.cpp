/*
 * Starts a program detached from this process, resolved through PATH first, and reports success or
 * a readable reason instead of throwing.
 */
#include "services/process_runner.h"

#include <QProcess>
#include <QStandardPaths>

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
    // All three streams go to the null device, so the child inherits no console or pipe of ours.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!process.startDetached()) {
        const QString reason = process.errorString();
        // errorString can come back empty, so a generic message naming the program stands in for
        // it.
        co_return DetachedStart{false,
                                reason.isEmpty() ? QStringLiteral("could not start ") + program : reason};
    }
    co_return DetachedStart{true, {}};
}

} // namespace quelmar

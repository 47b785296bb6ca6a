#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quelmar {

struct DetachedStart {
    bool started = false;
    QString error;
};

struct ProcessResult {
    bool started = false;
    int exitCode = -1;
    QString standardOutput;
    QString error;
};

// Starts operating-system programs; each argument is passed as it is, never through a shell.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;

    // Completes as soon as the program has started or failed to start; never waits for it to end.
    virtual QCoro::Task<DetachedStart> startDetached(const QString& program,
                                                     const QStringList& arguments) = 0;

    // Runs the program to its end and gives its exit code and standard output (UTF-8).
    virtual QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments) = 0;
};

class QProcessRunner final : public ProcessRunner {
public:
    QCoro::Task<DetachedStart> startDetached(const QString& program, const QStringList& arguments) override;
    QCoro::Task<ProcessResult> run(const QString& program, const QStringList& arguments) override;
};

} // namespace quelmar

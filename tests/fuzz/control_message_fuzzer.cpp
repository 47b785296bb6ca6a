// Feeds sequences of reads on up to three connections through the control server's message
// handling, with power commands only logged. Input: repeated [connection byte][length byte][bytes].
#include "bedrock/services/logger_service.h"
#include "platform/dry_run_process_runner.h"
#include "services/command_service.h"
#include "services/control_message.h"
#include "services/tcp_server_service.h"

#include <QCoreApplication>
#include <QTcpSocket>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

// Counts what would have started; starts nothing.
class CountingRunner final : public quelmar::ProcessRunner {
public:
    // Counts each detached start and reports it as begun, so the command service goes on as if the
    // power command had started.
    QCoro::Task<quelmar::DetachedStart> startDetached(const QString&, const QStringList&) override {
        ++started;
        co_return quelmar::DetachedStart{true, {}};
    }
    QCoro::Task<quelmar::ProcessResult> run(const QString&, const QStringList&) override {
        // Any waited-for run is answered as a failure with exit code -1.
        co_return quelmar::ProcessResult{false, -1, {}, QStringLiteral("not in the fuzzer")};
    }
    int started = 0;
};

// Whether a read could ever ask for a power command.
bool mayAct(const QByteArray& bytes) {
    // Decodes as the server does, then accepts the three plain power words or a QLMR message whose
    // third colon-separated field is a power command; for example "QLMR:2.1.0:shutdown" yields
    // shutdown.
    const QString message = quelmar::decodeControlMessage(bytes);
    if (message == QStringLiteral("Shutdown") || message == QStringLiteral("Sleep") ||
        message == QStringLiteral("Restart")) {
        return true;
    }
    if (!message.startsWith(QStringLiteral("QLMR:"))) {
        return false;
    }
    const QString command = message.section(QLatin1Char(':'), 2, 2);
    return command == QStringLiteral("shutdown") || command == QStringLiteral("sleep") ||
           command == QStringLiteral("restart");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Static so that one application lives for the whole fuzzing run, as Qt objects need it.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    bedrock::LoggerService logger;
    CountingRunner runner;
    quelmar::CommandService commands(logger, runner, quelmar::makeLinuxPowerCommands());
    quelmar::TcpServerService server(logger, commands);

    // The first two connections share an address and the third has a different one.
    const std::array<QHostAddress, 3> peers = {QHostAddress(QStringLiteral("192.168.1.5")),
                                               QHostAddress(QStringLiteral("192.168.1.5")),
                                               QHostAddress(QStringLiteral("10.0.0.9"))};
    std::array<QTcpSocket*, 3> sockets{};
    for (std::size_t i = 0; i < sockets.size(); ++i) {
        sockets[i] = new QTcpSocket;
        // The sockets are handed to the server directly, without any network connection.
        server._acceptConnection(sockets[i], peers[i]);
    }

    int couldAct = 0;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::size_t connection = data[at] % sockets.size();
        // A length byte b gives b*8 + b%8, so lengths run from 0 to 255*8+7 = 2047; for example b
        // = 10 gives 80 + 2 = 82 bytes, cut down to what is left of the input.
        const std::size_t length =
            std::min<std::size_t>(data[at + 1] * 8u + data[at + 1] % 8u, size - at - 2);
        const QByteArray read(reinterpret_cast<const char*>(data + at + 2), static_cast<qsizetype>(length));
        at += 2 + length;
        couldAct += mayAct(read) ? 1 : 0;
        server._handleRead(sockets[connection], read);
    }
    // Lets queued events run, so starts they trigger are counted before the check.
    QCoreApplication::processEvents();
    // More starts than reads that could ask for one means a power command ran that no message
    // requested; abort makes the fuzzer keep the input.
    if (runner.started > couldAct) {
        std::abort();
    }
    return 0;
}

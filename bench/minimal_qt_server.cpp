// The smallest Qt program that opens a QTcpServer: the reference for start-up time, memory and idle
// cost. Usage: minimal_qt_server PORT
#include <QCoreApplication>
#include <QTcpServer>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTcpServer server;
    if (argc < 2 ||
        !server.listen(QHostAddress::AnyIPv4, static_cast<quint16>(QByteArray(argv[1]).toInt()))) {
        return 1;
    }
    std::printf("listening\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

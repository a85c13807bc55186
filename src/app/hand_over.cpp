#include "app/hand_over.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>
#include <sys/socket.h>
#include <unistd.h>

namespace kf {
namespace {

// "KFH1", the working folder, NUL, then '1' and the argument or '0'; the
// whole behind a 32-bit big-endian length.
constexpr char kMagic[] = "KFH1";
constexpr qsizetype kMaxMessage = 64 * 1024;
constexpr int kClientPatienceMs = 2000;

QByteArray encode(const HandOver& h) {
    QByteArray body(kMagic);
    body += QByteArray::fromStdString(h.workingFolder);
    body += '\0';
    body += h.argument ? '1' : '0';
    if (h.argument) body += QByteArray::fromStdString(*h.argument);
    QByteArray framed(4, '\0');
    qToBigEndian<quint32>(static_cast<quint32>(body.size()), framed.data());
    return framed + body;
}

std::optional<HandOver> decode(const QByteArray& body) {
    if (!body.startsWith(kMagic)) return std::nullopt;
    const qsizetype start = qsizetype(sizeof kMagic) - 1;
    const qsizetype nul = body.indexOf('\0', start);
    if (nul < 0 || nul + 1 >= body.size()) return std::nullopt;
    HandOver h;
    h.workingFolder = body.mid(start, nul - start).toStdString();
    const char flag = body[nul + 1];
    if (flag == '1')
        h.argument = body.mid(nul + 2).toStdString();
    else if (flag != '0' || nul + 2 != body.size())
        return std::nullopt;
    return h;
}

bool sameUser(const QLocalSocket* socket) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(static_cast<int>(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0)
        return false;
    return peer.uid == getuid();
}

bool validReply(char c) {
    for (HandOverReply r : {HandOverReply::Raised, HandOverReply::Opened, HandOverReply::Busy, HandOverReply::Told})
        if (c == static_cast<char>(r)) return true;
    return false;
}

}  // namespace

HandOverServer::HandOverServer(const QString& dataFolder, Handler handler, QObject* parent)
    : QObject(parent),
      m_path(QDir(dataFolder).filePath(QString::fromLatin1(kHandOverSocketName))),
      m_handler(std::move(handler)),
      m_server(new QLocalServer(this)) {
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::accept);
}

HandOverServer::~HandOverServer() { m_server->close(); }

bool HandOverServer::listen() {
    QLocalServer::removeServer(m_path);
    return m_server->listen(m_path);
}

void HandOverServer::accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket)) {
            socket->abort();
            continue;
        }
        // A client that never finishes its message is let go.
        QTimer::singleShot(kClientPatienceMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { read(socket); });
        if (socket->bytesAvailable() > 0) read(socket);
    }
}

void HandOverServer::read(QLocalSocket* socket) {
    if (socket->bytesAvailable() < 4) return;
    char head[4];
    socket->peek(head, 4);
    const quint32 length = qFromBigEndian<quint32>(head);
    if (length > kMaxMessage) {
        socket->abort();
        return;
    }
    if (socket->bytesAvailable() < 4 + qint64(length)) return;
    socket->read(4);
    const std::optional<HandOver> request = decode(socket->read(length));
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    if (!request) {
        socket->abort();
        return;
    }
    const char reply = static_cast<char>(m_handler(*request));
    socket->write(&reply, 1);
    socket->flush();
    socket->disconnectFromServer();
}

std::optional<HandOverReply> handOver(const QString& dataFolder, const HandOver& request,
                                      std::chrono::milliseconds wait) {
    QLocalSocket socket;
    QElapsedTimer clock;
    clock.start();
    auto left = [&] { return std::max<qint64>(0, wait.count() - clock.elapsed()); };
    socket.connectToServer(QDir(dataFolder).filePath(QString::fromLatin1(kHandOverSocketName)));
    if (!socket.waitForConnected(int(left()))) return std::nullopt;
    socket.write(encode(request));
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(left()))) return std::nullopt;
    while (socket.bytesAvailable() < 1)
        if (!socket.waitForReadyRead(int(left()))) return std::nullopt;
    char reply = 0;
    socket.getChar(&reply);
    if (!validReply(reply)) return std::nullopt;
    return static_cast<HandOverReply>(reply);
}

}  // namespace kf

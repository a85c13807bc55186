/*
 * Carries a second start's working folder and optional argument to the running copy over a Unix
 * stream socket in the data folder, and brings one reply byte back. On the running side,
 * HandOverServer listens under the Qt event loop; each connection from the same user becomes a
 * Client that gathers bytes until the length-prefixed message is whole, then the handler's reply
 * is sent and the client is dropped. On the sending side, handOver connects, writes the framed
 * message and waits for the reply, all within one deadline. encode and decode are the two halves
 * of the framing.
 */
#include "app/hand_over.h"

#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace kf {
namespace {

// "KFH1", the working folder, NUL, then '1' and the argument or '0'; the
// whole behind a 32-bit big-endian length.
constexpr char kMagic[] = "KFH1";
// sizeof counts the terminating NUL, so subtracting one leaves the four bytes of the tag alone.
constexpr std::size_t kMagicLength = sizeof kMagic - 1;
// A length head above this makes the server drop the connection rather than keep buffering.
constexpr std::size_t kMaxMessage = 64 * 1024;
// How long a connection may take to deliver its whole message before the server lets it go.
constexpr int kClientPatienceMs = 2000;

// Example: folder "/h" and argument "x" give the 9-byte body "KFH1", "/h", NUL, "1", "x", so the
// head is 00 00 00 09; with no argument the body ends at the '0' flag and is 8 bytes.
std::string encode(const HandOver& h) {
    std::string body(kMagic);
    body += h.workingFolder;
    body += '\0';
    body += h.argument ? '1' : '0';
    if (h.argument) body += *h.argument;
    const auto n = static_cast<std::uint32_t>(body.size());
    const char head[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
    return std::string(head, 4) + body;
}

// Reads the first four bytes as a big-endian count; the caller makes sure four are there. The
// unsigned char cast stops a high byte from sign-extending into the upper bits.
std::uint32_t lengthOf(const std::string& framed) {
    const auto byte = [&](int i) { return std::uint32_t(static_cast<unsigned char>(framed[i])); };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

// Takes the body without its length head. An empty argument after '1' is accepted, while '0' must
// be the body's last byte.
std::optional<HandOver> decode(std::string_view body) {
    if (body.substr(0, kMagicLength) != kMagic) return std::nullopt;
    const std::size_t nul = body.find('\0', kMagicLength);
    // Rejects a body with no NUL after the tag, or with no flag byte after that NUL.
    if (nul == std::string_view::npos || nul + 1 >= body.size()) return std::nullopt;
    HandOver h;
    h.workingFolder = std::string(body.substr(kMagicLength, nul - kMagicLength));
    const char flag = body[nul + 1];
    if (flag == '1')
        h.argument = std::string(body.substr(nul + 2));
    else if (flag != '0' || nul + 2 != body.size())
        return std::nullopt;
    return h;
}

// SO_PEERCRED reports the peer's credentials; a failed query counts as another user.
bool sameUser(int fd) {
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) return false;
    return peer.uid == getuid();
}

// Only the four HandOverReply letters count; any other byte is treated as no answer.
bool validReply(char c) {
    for (HandOverReply r : {HandOverReply::Raised, HandOverReply::Opened, HandOverReply::Busy, HandOverReply::Told})
        if (c == static_cast<char>(r)) return true;
    return false;
}

// False when the path does not fit a socket address.
bool socketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray name = QFile::encodeName(path);
    address = sockaddr_un{};
    address.sun_family = AF_UNIX;
    // The name must stay strictly shorter than sun_path, so the zero-filled address keeps a
    // terminating NUL after it.
    if (name.isEmpty() || std::size_t(name.size()) >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    return true;
}

// Nonblocking on both ends: the server never stalls its event loop, and the client waits only
// through poll and its deadline.
int streamSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// Closes the descriptor when it leaves scope, so each early return in handOver releases the
// socket; copying is deleted so it is closed only once.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

// One connection of a second start: its bytes so far, and the patience timer.
class HandOverServer::Client : public QObject {
public:
    Client(int fd, QObject* parent) : QObject(parent), m_fd(fd), m_notifier(fd, QSocketNotifier::Read, this) {
        // A client that never finishes its message is let go.
        QTimer::singleShot(kClientPatienceMs, this, [this] { drop(); });
    }
    // The notifier is disabled before the descriptor it watches is closed; the client owns that
    // descriptor.
    ~Client() override {
        m_notifier.setEnabled(false);
        ::close(m_fd);
    }

    int fd() const { return m_fd; }
    QSocketNotifier& notifier() { return m_notifier; }
    std::string bytes;

    // Deletion is deferred to the event loop, so drop may be called from inside read or from the
    // timer while the client is still in use.
    void drop() {
        m_notifier.setEnabled(false);
        deleteLater();
    }

private:
    int m_fd;
    QSocketNotifier m_notifier;
};

HandOverServer::HandOverServer(const QString& dataFolder, Handler handler, QObject* parent)
    : QObject(parent),
      m_path(QDir(dataFolder).filePath(QString::fromLatin1(kHandOverSocketName))),
      m_handler(std::move(handler)) {}

// A negative m_fd means listen never succeeded: nothing was bound, so no file is unlinked.
HandOverServer::~HandOverServer() {
    if (m_fd < 0) return;
    delete m_notifier;
    ::close(m_fd);
    ::unlink(QFile::encodeName(m_path).constData());
}

bool HandOverServer::listen() {
    sockaddr_un address;
    if (m_fd >= 0 || !socketAddress(m_path, address)) return false;
    // A socket left by a crashed copy; the lock says no copy uses it.
    ::unlink(address.sun_path);
    const int fd = streamSocket();
    if (fd < 0) return false;
    // Only the owner may read and write the socket file; any failing step closes the new socket
    // and leaves m_fd at -1.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return false;
    }
    // Set only after every step succeeded, so the destructor removes only a socket this server
    // bound.
    m_fd = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &HandOverServer::accept);
    return true;
}

// One activation drains every pending connection; the loop ends at EAGAIN or any error other than
// EINTR and ECONNABORTED.
void HandOverServer::accept() {
    for (;;) {
        const int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return;
        }
        if (!sameUser(fd)) {
            ::close(fd);
            continue;
        }
        // Parented to the server, so remaining clients are deleted with it.
        auto* client = new Client(fd, this);
        connect(&client->notifier(), &QSocketNotifier::activated, this, [this, client] { read(client); });
    }
}

// Reads until the socket is empty or the message is whole. Example: a head of 00 00 00 09 makes
// the message whole at 13 bytes; anything beyond that is ignored.
void HandOverServer::read(Client* client) {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::recv(client->fd(), chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR) continue;
        // Nothing more for now: the partial message stays in bytes until the next activation.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        if (n <= 0) {  // gone, or broken, before the message was whole
            client->drop();
            return;
        }
        client->bytes.append(chunk, std::size_t(n));
        if (client->bytes.size() < 4) continue;
        const std::uint32_t length = lengthOf(client->bytes);
        if (length > kMaxMessage) {
            client->drop();
            return;
        }
        if (client->bytes.size() >= 4 + std::size_t(length)) break;
    }
    // Decodes exactly the length bytes that follow the head.
    const std::optional<HandOver> request = decode(std::string_view(client->bytes).substr(4, lengthOf(client->bytes)));
    // A message that does not decode gets no reply, so the sender sees the connection close and
    // handOver gives nullopt.
    if (request) {
        const char reply = static_cast<char>(m_handler(*request));
        // One byte into an empty socket buffer: it goes at once or never.
        (void)::send(client->fd(), &reply, 1, MSG_NOSIGNAL);
    }
    client->drop();
}

// A single deadline covers connecting, sending and receiving; every failure or timeout gives
// nullopt.
std::optional<HandOverReply> handOver(const QString& dataFolder, const HandOver& request,
                                      std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + wait;
    // Time left in milliseconds, clamped to the range poll takes; past the deadline it is 0, so
    // poll returns at once.
    auto left = [&] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return int(std::clamp<long long>(ms, 0, INT_MAX));
    };
    // Waits for the socket to become ready; false when the time is up.
    auto ready = [&](int fd, short events) {
        for (;;) {
            pollfd p{fd, events, 0};
            const int n = ::poll(&p, 1, left());
            if (n < 0 && errno == EINTR) continue;
            return n > 0;
        }
    };

    sockaddr_un address;
    // The same path the server binds.
    if (!socketAddress(QDir(dataFolder).filePath(QString::fromLatin1(kHandOverSocketName)), address))
        return std::nullopt;
    const Descriptor socket(streamSocket());
    if (socket.get() < 0) return std::nullopt;
    // A full backlog (EAGAIN) may clear while the running copy catches up.
    while (::connect(socket.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if (errno == EINPROGRESS) {
            if (!ready(socket.get(), POLLOUT)) return std::nullopt;
            int error = 0;
            socklen_t size = sizeof error;
            if (getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) != 0 || error != 0) return std::nullopt;
            break;
        }
        if ((errno != EAGAIN && errno != EINTR) || left() == 0) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const std::string message = encode(request);
    // send may take only part of the message, so the loop continues from where it stopped.
    for (std::size_t sent = 0; sent < message.size();) {
        const ssize_t n = ::send(socket.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!ready(socket.get(), POLLOUT)) return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    // A close without a byte (n == 0) or any other error gives nullopt.
    for (;;) {
        char reply = 0;
        const ssize_t n = ::recv(socket.get(), &reply, 1, 0);
        if (n == 1) {
            if (!validReply(reply)) return std::nullopt;
            return static_cast<HandOverReply>(reply);
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!ready(socket.get(), POLLIN)) return std::nullopt;
            continue;
        }
        return std::nullopt;
    }
}

}  // namespace kf

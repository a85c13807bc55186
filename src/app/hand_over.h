#pragma once
// A second start of the program hands its command line to the copy that runs
// on the same data folder, through a local socket beside the lock, and learns
// what that copy did with it. Only the same user can reach the socket.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

class QSocketNotifier;

namespace kf {

inline constexpr const char* kHandOverSocketName = "keyforn.socket";

// What the running copy did with a command line.
enum class HandOverReply : char {
    Raised = 'R',  // no file to show: its window came forward
    Opened = 'O',  // the file is being opened in the record detail screen
    Busy = 'B',    // a screen or a run was in the way; it told the user so
    Told = 'T',    // it told the user why the line cannot be followed
};

struct HandOver {
    std::string workingFolder;            // of the second start: a relative file name is taken from there
    std::optional<std::string> argument;  // the argument text, UTF-8
};

// The running copy's end. The handler must not block (it may only schedule
// the screens it opens): the reply goes out before anything it schedules runs.
// Plain Unix sockets under the event loop: Qt's network module would bring a
// dozen libraries (Kerberos, proxies) into every start for this one socket.
class HandOverServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<HandOverReply(const HandOver&)>;
    HandOverServer(const QString& dataFolder, Handler handler, QObject* parent = nullptr);
    ~HandOverServer() override;

    // Call only while holding the lock: a socket left by a crashed copy is removed.
    bool listen();
    QString socketPath() const { return m_path; }

private:
    class Client;
    void accept();
    void read(Client* client);

    QString m_path;
    Handler m_handler;
    int m_fd = -1;
    QSocketNotifier* m_notifier = nullptr;
};

// The second start's end: nullopt when no running copy answered in time (none
// listens, or it hangs).
std::optional<HandOverReply> handOver(const QString& dataFolder, const HandOver& request,
                                      std::chrono::milliseconds wait = std::chrono::seconds(1));

}  // namespace kf

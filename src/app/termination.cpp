/*
 * Turns termination signals into an orderly close through a socket pair. The handler writes one
 * byte to one end. A QSocketNotifier on the other end calls onSignal from the event loop, which
 * drains the bytes, closes all windows and quits.
 */
#include "app/termination.h"

#include <QApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kf {

namespace {

// g_fds[0] is written by the signal handler and g_fds[1] is watched by the notifier. -1 means not
// installed.
int g_fds[2] = {-1, -1};
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int) {
    // errno is saved and restored because write may change it under the interrupted code.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] ssize_t n = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (g_fds[0] != -1) return;  // one per program
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) return;
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onSignal);
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int sig : kSignals) ::sigaction(sig, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier) return;
    for (int sig : kSignals) ::signal(sig, SIG_DFL);
    ::close(g_fds[0]);
    ::close(g_fds[1]);
    g_fds[0] = g_fds[1] = -1;
}

void TerminationSignals::onSignal() {
    char buffer[16];
    while (::read(g_fds[1], buffer, sizeof buffer) > 0) {}
    // The practice screen's close saves and quits; quit() also ends the
    // loops of dialogs that were open.
    QApplication::closeAllWindows();
    QCoreApplication::quit();
}

}  // namespace kf

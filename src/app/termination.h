#pragma once
// SIGTERM, SIGINT and SIGHUP (log-out, kill, Ctrl+C in a terminal) end the
// program as closing its windows does, so that the practice screen logs a
// running run and saves its state first. The signal handler only writes a
// byte to a pipe; the windows are closed from the event loop.
#include <QObject>

class QSocketNotifier;

namespace kf {

class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    bool installed() const { return m_notifier != nullptr; }

private:
    void onSignal();
    QSocketNotifier* m_notifier = nullptr;
};

}  // namespace kf

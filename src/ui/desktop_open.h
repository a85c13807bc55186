#pragma once
// Handing a file or an address to the desktop's own application. xdg-open is
// run as a child process so that its exit status is known: it fails when no
// application is registered for the file or the address (common on a fresh
// desktop), and the user must hear of that. It may also run as long as the
// application it started, so the answer comes later, perhaps after the window
// that asked has closed.
#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

namespace kf::ui {

// Starts the opener and returns at once; `failed` runs on the event loop when
// the opener could not be started or ended with an error.
void openWithDesktop(const QUrl& url, std::function<void()> failed);

// The usual answer to a failure: a message box with `text` over `parent`, or
// over no window when `parent` has gone meanwhile.
std::function<void()> tellOpenFailure(QWidget* parent, const QString& text);

// Test hook: the command line run instead of xdg-open for a url (program
// first); an empty hook restores xdg-open.
void setDesktopOpenerForTesting(std::function<QStringList(const QUrl&)> command);

}  // namespace kf::ui

/*
 * Runs the desktop's opener for a url as a child process and reports a failure once, through a
 * callback. commandFor picks the command line: the test hook when one is set, else xdg-open.
 * openWithDesktop starts that command with the programs' environment and null standard streams,
 * and the process object deletes itself after its single answer. tellOpenFailure builds the usual
 * failure callback, a warning box over the asking window if that window still exists.
 */
#include "ui/desktop_open.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <QWidget>

#include "ui/qt_bridge.h"
#include "ui/x11_images.h"

namespace kf::ui {
namespace {

// A function-local static, so the hook exists on first use whatever the order of static
// initialisation; it stays empty until a test sets it.
std::function<QStringList(const QUrl&)>& commandHook() {
    static std::function<QStringList(const QUrl&)> hook;
    return hook;
}

QStringList commandFor(const QUrl& url) {
    if (commandHook()) return commandHook()(url);
    // A path rather than a file: URL: every opener takes it, and names with
    // spaces or Japanese stay as they are.
    return {QStringLiteral("xdg-open"), url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)};
}

}  // namespace

void openWithDesktop(const QUrl& url, std::function<void()> failed) {
    QStringList command = commandFor(url);
    // An empty command line, which only a test hook can give, is reported straight away, before
    // openWithDesktop returns.
    if (command.isEmpty()) {
        if (failed) failed();
        return;
    }
    // Parented to the application rather than to the asking window, so the process outlives a
    // window closed meanwhile; answer frees it with deleteLater.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(command.takeFirst());
    process->setArguments(command);
    process->setProcessEnvironment(environmentForPrograms());
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // One answer only: a process that could not start reports no finish.
    auto answer = [process, failed](bool ok) {
        // The flag lives on the process because each connection holds its own copy of answer; any
        // later signal returns here.
        if (process->property("answered").toBool()) return;
        process->setProperty("answered", true);
        process->deleteLater();
        if (!ok && failed) failed();
    };
    QObject::connect(process, &QProcess::errorOccurred, process, [answer](QProcess::ProcessError e) {
        // Only FailedToStart answers here: after a crash, finished still follows and answers as a
        // failure.
        if (e == QProcess::FailedToStart) answer(false);
    });
    QObject::connect(process, &QProcess::finished, process, [answer](int code, QProcess::ExitStatus status) {
        // A crash counts as failure whatever its code.
        answer(status == QProcess::NormalExit && code == 0);
    });
    process->start();
}

std::function<void()> tellOpenFailure(QWidget* parent, const QString& text) {
    QPointer<QWidget> window = parent ? parent->window() : nullptr;
    return [window, text] {
        auto* box = new QMessageBox(QMessageBox::Warning, qs("キーフォルン"), text, QMessageBox::Ok, window.data());
        box->setObjectName(QStringLiteral("OpenFailure"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        // open() shows the box without blocking the caller, and WA_DeleteOnClose frees it when it
        // is dismissed.
        box->open();
    };
}

void setDesktopOpenerForTesting(std::function<QStringList(const QUrl&)> command) { commandHook() = std::move(command); }

}  // namespace kf::ui

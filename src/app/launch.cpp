#include "app/launch.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

#include "ui/qt_bridge.h"
#include "ui/x11_images.h"

namespace kf {

bool Launcher::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool Launcher::startDetached(const QString& program) {
    QProcess process;
    process.setProgram(program);
    process.setProcessEnvironment(ui::environmentForPrograms());
    return process.startDetached();
}

LaunchPlan planLaunch(const QString& target, const QString& dataFolder) {
    LaunchPlan plan;
    if (target.isEmpty()) return plan;
    const QFileInfo file(QDir(dataFolder), target);
    if (!file.exists()) {
        // An address: a scheme of two or more letters ("C:" is a drive, not a scheme).
        static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
        if (!scheme.match(target).hasMatch()) return plan;
        QUrl url(target);
        if (!url.isValid()) return plan;
        plan.kind = LaunchPlan::Kind::Url;
        plan.url = url;
        return plan;
    }
    if (file.isFile() && file.isExecutable()) {
        plan.kind = LaunchPlan::Kind::Program;
        plan.program = file.absoluteFilePath();
    } else {
        plan.kind = LaunchPlan::Kind::Document;
    }
    plan.url = QUrl::fromLocalFile(file.absoluteFilePath());
    return plan;
}

bool openLaunchEntry(const LaunchEntry& entry, const QString& dataFolder, Launcher& launcher) {
    // The Windows show state (normal, minimised …) has no portable meaning for
    // another program's window here; it is kept in the settings untouched.
    const LaunchPlan plan = planLaunch(ui::qs(entry.target), dataFolder);
    switch (plan.kind) {
    case LaunchPlan::Kind::Nothing: return false;
    case LaunchPlan::Kind::Url:
    case LaunchPlan::Kind::Document: return launcher.openUrl(plan.url);
    case LaunchPlan::Kind::Program:
        // A document copied with the executable bit (from a Windows drive) is
        // no program: it is opened like any other document.
        return launcher.startDetached(plan.program) || launcher.openUrl(plan.url);
    }
    return false;
}

}  // namespace kf

#pragma once
// Opening the entries of the start-up launch list: web and mail addresses and
// documents with the desktop's handler, executable programs started detached.
// Never through a shell, so an entry is one file or one address, nothing more.
#include "records/startup.h"

#include <QString>
#include <QUrl>

namespace kf {

class Launcher {
public:
    virtual ~Launcher() = default;
    virtual bool openUrl(const QUrl& url);
    virtual bool startDetached(const QString& program);
};

// How an entry is opened; relative paths are taken from the data folder.
struct LaunchPlan {
    enum class Kind { Nothing, Url, Program, Document } kind = Kind::Nothing;
    QString program;  // Program: absolute path
    QUrl url;         // Url, Document
};
LaunchPlan planLaunch(const QString& target, const QString& dataFolder);

// Opens the entry; false when it could not (the caller ignores that).
bool openLaunchEntry(const LaunchEntry& entry, const QString& dataFolder, Launcher& launcher);

}  // namespace kf

/*
 * Finds the ReadMe.txt to open. readMeCandidates lists the paths in order of preference, and
 * findReadMe returns the absolute path of the first one that is a file, or an empty text if none
 * is. The one-argument form takes the program folder from the running application's directory.
 */
#include "practice/screens/readme_location.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace kf {

namespace {
const QString kName = QStringLiteral("ReadMe.txt");

// Files copied from Windows keep whatever case the user gave them.
QString inFolder(const QString& folder) {
    // An empty folder gives an empty path, and an empty path never passes the isFile test in
    // findReadMe.
    if (folder.isEmpty()) return {};
    QDir dir(folder);
    const QString exact = dir.filePath(kName);
    // The exact name is tried first, then the first entry that matches it ignoring case. If
    // neither exists, the exact path is still returned, so the candidate list keeps its place.
    if (QFileInfo(exact).isFile()) return exact;
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(kName, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    return exact;
}
}  // namespace

QStringList readMeCandidates(const QString& dataFolder, const QString& programFolder) {
    QStringList list;
    if (!dataFolder.isEmpty()) list << inFolder(dataFolder);
    if (!programFolder.isEmpty()) {
        list << inFolder(programFolder);
        list << QDir(programFolder).absoluteFilePath(QStringLiteral("../share/keyforn/") + kName);
    }
    return list;
}

QString findReadMe(const QString& dataFolder, const QString& programFolder) {
    for (const QString& file : readMeCandidates(dataFolder, programFolder))
        if (QFileInfo(file).isFile()) return QFileInfo(file).absoluteFilePath();
    return {};
}

QString findReadMe(const QString& dataFolder) { return findReadMe(dataFolder, QCoreApplication::applicationDirPath()); }

}  // namespace kf

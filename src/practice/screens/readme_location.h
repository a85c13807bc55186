#pragma once
// Where the user's ReadMe.txt is: a copy in the data folder comes first (the
// user may keep an edited one there), then the copy shipped with the program.
#include <QString>
#include <QStringList>

namespace kf {

// The places looked at, in order: <data folder>/ReadMe.txt (any case of the
// name), <program folder>/ReadMe.txt, <program folder>/../share/keyforn/ReadMe.txt.
QStringList readMeCandidates(const QString& dataFolder, const QString& programFolder);
// The first that exists, or an empty text.
QString findReadMe(const QString& dataFolder);
QString findReadMe(const QString& dataFolder, const QString& programFolder);

}  // namespace kf

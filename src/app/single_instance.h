#pragma once
// One copy of the program per data folder: a lock file in the folder. A copy
// that crashed or was killed leaves a lock whose process is gone; the next
// start takes it over.
#include <QLockFile>
#include <QString>

namespace kf {

class SingleInstance {
public:
    enum class Result {
        Acquired,        // this is the only copy
        AlreadyRunning,  // another live copy holds the lock
        Unavailable,     // the lock cannot be made (read-only folder …): the program must not run
    };

    explicit SingleInstance(const QString& dataFolder);
    Result acquire();

private:
    QLockFile m_lock;
};

}  // namespace kf

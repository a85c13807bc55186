#include "records/startup.h"

#include "app/single_instance.h"

#include <QDir>

namespace kf {

SingleInstance::SingleInstance(const QString& dataFolder)
    : m_lock(QDir(dataFolder).filePath(QString::fromUtf8(kLockFileName))) {
    // Never stale by age: a practice session lasts hours and the lock is not
    // refreshed. Only a lock whose process is gone is taken over.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Result SingleInstance::acquire() {
    if (m_lock.tryLock(0)) return Result::Acquired;
    return m_lock.error() == QLockFile::LockFailedError ? Result::AlreadyRunning : Result::Unavailable;
}

}  // namespace kf

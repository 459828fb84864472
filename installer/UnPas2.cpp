#include "UnPas2.h"

#include <QDir>

TUnPas2::TUnPas2(const QString& executableName)
    : Path_(QDir::temp().filePath(QStringLiteral("zenk") + executableName + QStringLiteral(".lock"))),
      Lock_(std::make_unique<QLockFile>(Path_)) {
  // Only a dead owner makes a lock stale, never its age: an installation
  // may well run for minutes.
  Lock_->setStaleLockTime(0);
  Held_ = Lock_->tryLock(0);
}

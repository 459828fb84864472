#pragma once
// Single-instance guard keyed by the executable's file name: a lock file
// "zenk" + name in the temporary folder. A lock left by a program that died
// is taken over.
#include <QLockFile>
#include <QString>
#include <memory>

class TUnPas2 {
public:
  explicit TUnPas2(const QString& executableName);
  // True when another instance holds the lock.
  bool AlreadyRunning() const { return !Held_; }
  QString LockPath() const { return Path_; }

private:
  QString Path_;
  std::unique_ptr<QLockFile> Lock_;
  bool Held_ = false;
};

#include "core/platform/InstanceGuard.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <cerrno>

#include "core/platform/Paths.h"
#include "core/platform/TextCodec.h"

namespace discmenu {

namespace {

std::string LockFilePath(const std::string& titleCp1251, const std::string& tempDir) {
  const QByteArray digest =
      QCryptographicHash::hash(QByteArray(titleCp1251.data(), qsizetype(titleCp1251.size())),
                               QCryptographicHash::Sha256)
          .toHex();
  std::string folder = tempDir;
  if (folder.empty() || folder.back() != '/') folder.push_back('/');
  return folder + "instance-" + digest.toStdString() + ".lock";
}

}  // namespace

bool AcquireInstanceGuard(const std::string& menuTitleCp1251, const std::string& nativeTempDir) {
  // A temp folder that is a planted link or someone else's folder must not be written to; a
  // menu that cannot be guarded still starts, since refusing would let anyone who owns the
  // folder's name keep every disc menu from running.
  if (!EnsureTempDir(nativeTempDir)) return true;

  const std::string path = LockFilePath(menuTitleCp1251, nativeTempDir);
  // O_CLOEXEC: programs the menu starts must not keep the guard alive after the menu ends.
  // O_NOFOLLOW: never lock (or create) a file somewhere else through a link.
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return true;

  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) {
    ::close(fd);
    return true;
  }

  int rc;
  do {
    rc = ::flock(fd, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    const bool heldElsewhere = errno == EWOULDBLOCK;
    ::close(fd);
    return !heldElsewhere;
  }
  // The descriptor is deliberately never closed: closing it would drop the lock. The system
  // releases it when the process ends.
  return true;
}

}  // namespace discmenu

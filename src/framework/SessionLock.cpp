#include "framework/SessionLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <cerrno>

namespace {
// A process number and its line end, with room to spare.
constexpr qsizetype kLongestHolderLine = 32;
}  // namespace

SessionLock::SessionLock(QString path) : path_(std::move(path)) {}

SessionLock::~SessionLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

SessionLock::Outcome SessionLock::TryLock() {
    if (descriptor_ < 0 && !Open()) return Outcome::CannotLock;
    if (::flock(descriptor_, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) return Outcome::HeldByAnother;
        error_ = qt_error_string(errno);
        return Outcome::CannotLock;
    }
    if (!StillAtItsPath()) {
        // Removed or replaced since it was opened: the lock that counts is the file at the path now.
        ::close(descriptor_);
        descriptor_ = -1;
        return Outcome::HeldByAnother;
    }
    WriteHolder();
    return Outcome::Taken;
}

bool SessionLock::StillAtItsPath() const {
    struct stat opened {};
    struct stat atPath {};
    return ::fstat(descriptor_, &opened) == 0 && ::lstat(QFile::encodeName(path_).constData(), &atPath) == 0 &&
           opened.st_dev == atPath.st_dev && opened.st_ino == atPath.st_ino;
}

// Close-on-exec, so that no program the copy starts holds the lock after the copy has ended.
bool SessionLock::Open() {
    const int descriptor =
        ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (descriptor < 0) {
        error_ = qt_error_string(errno);
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        error_ = QStringLiteral("not a regular file");
        ::close(descriptor);
        return false;
    }
    descriptor_ = descriptor;
    return true;
}

// Only names the holder: a folder too full to take the line leaves the lock held all the same.
void SessionLock::WriteHolder() const {
    const QByteArray line = QByteArray::number(::getpid()) + '\n';
    if (::ftruncate(descriptor_, 0) == 0) (void)!::pwrite(descriptor_, line.constData(), line.size(), 0);
}

qint64 SessionLock::HolderProcess() const {
    if (descriptor_ < 0) return 0;
    char bytes[kLongestHolderLine];
    const ssize_t count = ::pread(descriptor_, bytes, sizeof bytes, 0);
    if (count <= 0) return 0;
    const QByteArray contents(bytes, count);
    const qsizetype lineEnd = contents.indexOf('\n');
    if (lineEnd < 0) return 0;
    bool isNumber = false;
    const qint64 process = contents.left(lineEnd).toLongLong(&isNumber);
    return isNumber && process > 0 ? process : 0;
}

#include "framework/BinaryStream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtEndian>
#include <cerrno>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

// What stands between the target's name and the random part in its temporaries' names.
const QString kTemporaryMarker = QStringLiteral(".orvalentique-save-");
constexpr char kRandomCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kRandomLength = 6;
// A name already taken is drawn again; among 62^6 names a few draws are plenty.
constexpr int kNameDraws = 8;
// What a new file gets before the user's umask takes its share.
constexpr QFileDevice::Permissions kNewFilePermissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                         QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                         QFileDevice::ReadOther | QFileDevice::WriteOther;

QString TemporaryPrefix(const QFileInfo& target) { return QLatin1Char('.') + target.fileName() + kTemporaryMarker; }

QString RandomPart() {
    QString part;
    for (int i = 0; i < kRandomLength; ++i) {
        part += QLatin1Char(kRandomCharacters[QRandomGenerator::global()->bounded(int(sizeof kRandomCharacters) - 1)]);
    }
    return part;
}

// The file a write replaces: where a link points when that is a regular file, so that the link
// (a dotfile manager's, say) stays a link; otherwise whatever has the path's name.
QString ReplacedFile(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() && info.isFile() ? info.canonicalFilePath() : path;
}

// Why a regular file may not be written; nothing when it may or is no regular file. Root may
// write any file, so a file that grants writing to nobody counts as read-only for everyone: the
// user's chmod a-w holds.
std::optional<QString> ReadOnlyReason(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    if ((status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return qt_error_string(EACCES);
    if (::access(native.constData(), W_OK) != 0) return qt_error_string(errno);
    return std::nullopt;
}

std::optional<QString> NotReplacedReason(const QString& path) {
    if (auto unreadable = BinaryStream::UnreadableReason(path)) return unreadable;
    return ReadOnlyReason(path);
}

// A killed write leaves its temporary behind. Only the target's own are taken, and only once no
// write can still be making them: another copy of the program may be saving into the same folder.
void RemoveLeftoverTemporaries(const QFileInfo& target) {
    const QString prefix = TemporaryPrefix(target);
    const QRegularExpression ours(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(prefix) + QStringLiteral("[A-Za-z0-9]{%1}").arg(kRandomLength)));
    const auto age = std::chrono::duration_cast<std::chrono::seconds>(BinaryStream::kLeftoverAge);
    const QDateTime oldest = QDateTime::currentDateTimeUtc().addSecs(-age.count());
    const auto candidates =
        target.dir().entryInfoList({prefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (ours.match(candidate.fileName()).hasMatch() && candidate.lastModified() < oldest) {
            QFile::remove(candidate.filePath());
        }
    }
}

// Made new (O_EXCL) beside the target, so that no other file is ever opened through its name,
// with the permissions the user's umask leaves a new file.
std::unique_ptr<QFile> CreateTemporary(const QFileInfo& target, QString& error) {
    const QString prefix = target.dir().filePath(TemporaryPrefix(target));
    for (int draw = 0; draw < kNameDraws; ++draw) {
        auto file = std::make_unique<QFile>(prefix + RandomPart());
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly, kNewFilePermissions)) return file;
        error = file->errorString();
        if (!file->exists()) break;
    }
    return nullptr;
}

// A rename is kept across a power loss only once the folder is on disk too. A folder that cannot
// be opened for it, or a file system that syncs no folders, leaves the rename as it is.
std::optional<QString> SyncFolder(const QString& folder) {
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) return std::nullopt;
    const bool synced = ::fsync(descriptor) == 0 || errno == EINVAL;
    const int syncError = errno;
    ::close(descriptor);
    if (synced) return std::nullopt;
    return qt_error_string(syncError);
}
}  // namespace

// As with writing, root's override does not count: the user's chmod a-r holds.
std::optional<QString> BinaryStream::UnreadableReason(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat status {};
    if (::stat(native.constData(), &status) != 0) {
        return errno == EACCES ? std::optional(qt_error_string(errno)) : std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) return std::nullopt;
    if ((status.st_mode & (S_IRUSR | S_IRGRP | S_IROTH)) == 0) return qt_error_string(EACCES);
    if (::access(native.constData(), R_OK) != 0) return qt_error_string(errno);
    return std::nullopt;
}

std::shared_ptr<BinaryStream> BinaryStream::ForReading(const QString& path, qint64 maxBytes) {
    // Asked before opening: opening a pipe would wait for a writer that never comes.
    if (!QFileInfo(path).isFile() || UnreadableReason(path)) return nullptr;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    QByteArray bytes = file.read(maxBytes);
    if (file.error() != QFileDevice::NoError) return nullptr;
    return FromBytes(std::move(bytes));
}

std::shared_ptr<BinaryStream> BinaryStream::FromBytes(QByteArray bytes) {
    std::shared_ptr<BinaryStream> stream(new BinaryStream);
    stream->data_ = std::move(bytes);
    return stream;
}

std::shared_ptr<BinaryStream> BinaryStream::ForWriting(const QString& path) {
    std::shared_ptr<BinaryStream> stream(new BinaryStream);
    stream->target_ = ReplacedFile(path);
    if (const auto reason = NotReplacedReason(stream->target_)) {
        stream->Fail(*reason);
        return stream;
    }
    const QFileInfo target(stream->target_);
    RemoveLeftoverTemporaries(target);
    QString error;
    stream->output_ = CreateTemporary(target, error);
    if (!stream->output_) stream->Fail(error);
    return stream;
}

BinaryStream::~BinaryStream() { DiscardTemporary(); }

void BinaryStream::Fail(const QString& reason) {
    if (error_.isEmpty()) error_ = reason.isEmpty() ? QStringLiteral("unknown error") : reason;
}

std::optional<QByteArray> BinaryStream::ReadBytes(int count) {
    if (count < 0 || position_ + count > data_.size()) return std::nullopt;
    QByteArray bytes = data_.mid(position_, count);
    position_ += count;
    return bytes;
}

std::optional<QByteArray> BinaryStream::ReadPString() {
    if (position_ >= data_.size()) return std::nullopt;
    const int length = static_cast<unsigned char>(data_[position_]);
    if (position_ + 1 + length > data_.size()) return std::nullopt;
    ++position_;
    return ReadBytes(length);
}

std::optional<int16_t> BinaryStream::ReadShort() {
    const auto bytes = ReadBytes(2);
    if (!bytes) return std::nullopt;
    return qFromBigEndian<int16_t>(bytes->constData());
}

std::optional<int32_t> BinaryStream::ReadLong() {
    const auto bytes = ReadBytes(4);
    if (!bytes) return std::nullopt;
    return qFromBigEndian<int32_t>(bytes->constData());
}

void BinaryStream::WriteBytes(const QByteArray& bytes) {
    if (!output_ || !error_.isEmpty()) return;
    if (output_->write(bytes) != bytes.size()) Fail(output_->errorString());
}

void BinaryStream::WritePString(const QByteArray& text) {
    const QByteArray kept = text.left(255);
    WriteBytes(QByteArray(1, static_cast<char>(kept.size())) + kept);
}

void BinaryStream::WriteShort(int32_t value) {
    char bytes[2];
    qToBigEndian<int16_t>(static_cast<int16_t>(value & 0xFFFF), bytes);
    WriteBytes(QByteArray(bytes, 2));
}

void BinaryStream::WriteLong(int32_t value) {
    char bytes[4];
    qToBigEndian<int32_t>(value, bytes);
    WriteBytes(QByteArray(bytes, 4));
}

bool BinaryStream::Close() {
    if (!output_ && error_.isEmpty()) return true;
    const bool committed = error_.isEmpty() && Commit();
    DiscardTemporary();
    return committed;
}

// The rename comes only after the data is on disk, and replaces whatever entry has the target's
// name.
bool BinaryStream::Commit() { return WriteOutTemporary() && RenameOverTarget(); }

// Written bytes sit in buffers until the flush, so a full disk shows only there.
bool BinaryStream::WriteOutTemporary() {
    if (!output_->flush()) {
        Fail(output_->errorString());
        return false;
    }
    // A file that is replaced keeps its permissions; a new one keeps what the umask left it.
    std::error_code error;
    const auto replaced = fs::symlink_status(target_.toStdString(), error);
    if (fs::is_regular_file(replaced)) fs::permissions(output_->fileName().toStdString(), replaced.permissions(), error);
    if (::fsync(output_->handle()) != 0) {
        Fail(qt_error_string(errno));
        return false;
    }
    output_->close();
    if (output_->error() != QFileDevice::NoError) {
        Fail(output_->errorString());
        return false;
    }
    return true;
}

bool BinaryStream::RenameOverTarget() {
    std::error_code error;
    fs::rename(output_->fileName().toStdString(), target_.toStdString(), error);
    if (error) {
        Fail(QString::fromStdString(error.message()));
        return false;
    }
    output_.reset();
    // The new file is in place now; one that the disk may still lose is told as a failed save.
    if (const auto reason = SyncFolder(QFileInfo(target_).path())) {
        Fail(*reason);
        return false;
    }
    return true;
}

// A temporary that was not renamed over the target goes. Its close may fail as its writing did (a
// full disk), and QFile's own remove would then keep it.
void BinaryStream::DiscardTemporary() {
    if (!output_) return;
    output_->close();
    QFile::remove(output_->fileName());
    output_.reset();
}

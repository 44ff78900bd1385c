#include "framework/BinaryStream.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtEndian>
#include <cerrno>
#include <filesystem>

namespace {
namespace fs = std::filesystem;

// A write that was killed before its rename leaves "<name>." and six letters or digits (the
// pattern of QTemporaryFile, and of QSaveFile before it). Nothing else in the folder is touched.
void RemoveLeftoverTemporaries(const QString& target) {
    const QFileInfo info(target);
    const QRegularExpression leftover(
        QRegularExpression::anchoredPattern(QRegularExpression::escape(info.fileName()) + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    const auto candidates = info.dir().entryInfoList({info.fileName() + QStringLiteral(".??????")},
                                                     QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& candidate : candidates) {
        if (leftover.match(candidate.fileName()).hasMatch()) QFile::remove(candidate.filePath());
    }
}

// A file that is replaced keeps its permissions; a new one gets what the user's umask allows.
fs::perms PermissionsFor(const fs::path& target) {
    std::error_code error;
    const auto status = fs::symlink_status(target, error);
    if (fs::is_regular_file(status)) return status.permissions();
    const mode_t umaskBits = ::umask(0);
    ::umask(umaskBits);
    return static_cast<fs::perms>(0666 & ~umaskBits);
}
}  // namespace

std::shared_ptr<BinaryStream> BinaryStream::ForReading(const QString& path, qint64 maxBytes) {
    // Asked before opening: opening a pipe would wait for a writer that never comes.
    if (!QFileInfo(path).isFile()) return nullptr;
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
    stream->target_ = path;
    RemoveLeftoverTemporaries(path);
    auto output = std::make_unique<QTemporaryFile>(path + QStringLiteral(".XXXXXX"));
    if (!output->open()) {
        stream->Fail(output->errorString());
        return stream;
    }
    stream->output_ = std::move(output);
    return stream;
}

// The temporary file removes itself unless Close renamed it over the target.
BinaryStream::~BinaryStream() = default;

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
    output_.reset();
    return committed;
}

// Written bytes sit in buffers until the flush, so a full disk shows only there; the rename
// comes last, after the data is on disk, and replaces whatever entry has the target's name.
bool BinaryStream::Commit() {
    if (!output_->flush()) {
        Fail(output_->errorString());
        return false;
    }
    if (::fsync(output_->handle()) != 0) {
        Fail(qt_error_string(errno));
        return false;
    }
    const fs::path temporary = output_->fileName().toStdString();
    const fs::path target = target_.toStdString();
    std::error_code error;
    fs::permissions(temporary, PermissionsFor(target), error);
    output_->close();
    if (output_->error() != QFileDevice::NoError) {
        Fail(output_->errorString());
        return false;
    }
    fs::rename(temporary, target, error);
    if (error) {
        Fail(QString::fromStdString(error.message()));
        return false;
    }
    output_->setAutoRemove(false);
    return true;
}

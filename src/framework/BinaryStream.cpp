#include "framework/BinaryStream.h"

#include <QFile>
#include <QtEndian>

std::shared_ptr<BinaryStream> BinaryStream::ForReading(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return nullptr;
    std::shared_ptr<BinaryStream> stream(new BinaryStream);
    stream->data_ = file.readAll();
    if (file.error() != QFileDevice::NoError) return nullptr;
    return stream;
}

std::shared_ptr<BinaryStream> BinaryStream::ForWriting(const QString& path) {
    auto output = std::make_unique<QSaveFile>(path);
    if (!output->open(QIODevice::WriteOnly)) return nullptr;
    std::shared_ptr<BinaryStream> stream(new BinaryStream);
    stream->output_ = std::move(output);
    return stream;
}

BinaryStream::~BinaryStream() {
    // A stream dropped without Close must not replace the file with a half-written one.
    if (output_) output_->cancelWriting();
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
    if (output_) output_->write(bytes);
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
    if (!output_) return true;
    const bool committed = output_->commit();
    output_.reset();
    return committed;
}

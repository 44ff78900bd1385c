#pragma once

#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// A stream over one binary file, either read whole at open or written whole at Close.
//
// Byte order: every multi-byte integer is big-endian. The program never chooses one, so the
// layer fixes it here, once, for every file it reads and writes.
//
// Writing goes to a temporary file beside the target, which Close renames over it: a save that
// is interrupted or fails (full disk, unwritable folder) leaves the previous file whole.
class BinaryStream {
public:
    static std::shared_ptr<BinaryStream> ForReading(const QString& path);
    static std::shared_ptr<BinaryStream> ForWriting(const QString& path);
    ~BinaryStream();

    BinaryStream(const BinaryStream&) = delete;
    BinaryStream& operator=(const BinaryStream&) = delete;

    // Reading past the end yields nothing and leaves the position where it was.
    std::optional<QByteArray> ReadPString();
    std::optional<int16_t> ReadShort();
    std::optional<int32_t> ReadLong();
    std::optional<QByteArray> ReadBytes(int count);

    void WritePString(const QByteArray& text);
    void WriteShort(int32_t value);
    void WriteLong(int32_t value);
    void WriteBytes(const QByteArray& bytes);

    // Ends the stream; for a written stream, true when the file now holds everything written.
    bool Close();

private:
    BinaryStream() = default;
    QByteArray data_;
    int position_ = 0;
    std::unique_ptr<QSaveFile> output_;
};

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>
#include <cstdint>
#include <memory>
#include <optional>

// A stream over one binary file, either read at open or written whole at Close.
//
// Byte order: every multi-byte integer is big-endian. The program never chooses one, so the
// layer fixes it here, once, for every file it reads and writes.
//
// Writing goes to a temporary file beside the target ("<name>." and six characters), which
// Close renames over the target: a save that is interrupted or fails (full disk, unwritable
// folder) leaves the previous file whole, and a failed one leaves no temporary file behind.
class BinaryStream {
public:
    // Only a regular file (a link to one is followed) and at most its first maxBytes are read, so
    // that a device, a pipe or a huge file in its place can neither hang nor flood the program;
    // nullptr for anything else.
    static std::shared_ptr<BinaryStream> ForReading(const QString& path, qint64 maxBytes);
    static std::shared_ptr<BinaryStream> FromBytes(QByteArray bytes);
    // Never nullptr: when the file cannot be written, writes are dropped and Close says why.
    // Temporary files that an interrupted earlier write to the same path left are removed first.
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
    // The target is replaced, never written through: a link in its place becomes a regular file.
    bool Close();
    // Why writing failed; empty while it has not.
    QString ErrorString() const { return error_; }

private:
    BinaryStream() = default;
    void Fail(const QString& reason);
    bool Commit();

    QByteArray data_;
    int position_ = 0;
    QString target_;
    std::unique_ptr<QTemporaryFile> output_;
    QString error_;
};

#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

// A stream over one binary file, either read at open or written whole at Close.
//
// Byte order: every multi-byte integer is big-endian. The program never chooses one, so the
// layer fixes it here, once, for every file it reads and writes.
//
// Writing goes to a new temporary file in the folder of the file it replaces, which Close flushes
// to disk and renames over that file, then syncs the folder: a save that is interrupted or fails
// (full disk, unwritable folder) leaves the previous file whole, and a failed one leaves no
// temporary file behind. A write creates, renames and removes nothing but its target and its own
// temporaries, whose names no user gives a file: hidden, with the program's marker before six
// random letters or digits (".<name>.orvalentique-save-XXXXXX"). A killed write's temporary is
// removed by a later write once it is older than kLeftoverAge, so that another copy of the
// program still writing its own is never disturbed.
class BinaryStream {
public:
    // A write takes milliseconds; even one stalled on a slow network file system or held by a
    // suspended machine is long over after a day, which also outlasts any clock skew between the
    // machines that share a folder.
    static constexpr std::chrono::hours kLeftoverAge{24};

    // Only a regular file (a link to one is followed) and at most its first maxBytes are read, so
    // that a device, a pipe or a huge file in its place can neither hang nor flood the program;
    // nullptr for anything else, and for a file that cannot be read.
    static std::shared_ptr<BinaryStream> ForReading(const QString& path, qint64 maxBytes);
    // Why the file at the path is there but cannot be read: a regular file (a link to one is
    // followed) the user may not read, or that grants reading to nobody (which root would otherwise
    // override), or a path through a folder the user may not search. Nothing when it can be read,
    // is missing, or is no regular file.
    static std::optional<QString> UnreadableReason(const QString& path);
    static std::shared_ptr<BinaryStream> FromBytes(QByteArray bytes);
    // Never nullptr: when the file cannot be written, writes are dropped and Close says why.
    // A path that is a link to a regular file is written where the link points, and stays a link;
    // a link to anything else (a device, a pipe, nothing) is replaced by a regular file. A regular
    // file the user may not write, or that grants writing to nobody (which root would otherwise
    // override), is not replaced: the write fails. Nor is a file that cannot be read
    // (UnreadableReason): what replaced it was made without what it held.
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
    // Why writing failed; empty while it has not.
    QString ErrorString() const { return error_; }

private:
    BinaryStream() = default;
    void Fail(const QString& reason);
    bool Commit();
    bool WriteOutTemporary();
    bool RenameOverTarget();
    void DiscardTemporary();

    QByteArray data_;
    int position_ = 0;
    QString target_;
    std::unique_ptr<QFile> output_;
    QString error_;
};

/*
 * Tests a stream that writes big-endian binary records and reads them back, and how its saves
 * replace the file on disk. Writes build the new contents in a hidden temporary and put them in
 * place at Close, so an abandoned stream, a failed save or two competing writers never leave a
 * partial file. Reads accept only a regular file, or a link to one, and never more than the given
 * byte limit. Each test works in its own QTemporaryDir, so Entries can prove that no temporary was
 * left behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <thread>

#include "framework/BinaryStream.h"

namespace {
// The result of open is not checked: a file that cannot be opened reads as an empty array, which
// matches no expected record.
QByteArray Contents(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A file of the given contents, last changed that long ago.
void MakeFile(const QString& path, const QByteArray& contents, std::chrono::seconds age = {}) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << qPrintable(path);
    file.write(contents);
    // Flushing first puts the buffered bytes into the file before its time is set, so nothing is
    // written later that would move the modification time back to now.
    file.flush();
    // A negative offset moves the time into the past: with age kLeftoverAge + 1h the file looks an
    // hour older than the leftover age.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-age.count()), QFileDevice::FileModificationTime));
}

bool Write(const QString& path, const QByteArray& bytes) {
    // The stream is used without a null check, so callers pass paths that ForWriting accepts. Only
    // Close's result is returned; a save that cannot be completed shows up there.
    const auto out = BinaryStream::ForWriting(path);
    out->WriteBytes(bytes);
    return out->Close();
}

// Everything in a folder, hidden entries included, by name.
std::string Entries(const QString& folder) {
    // Hidden and System are needed so dot-named temporaries and special files are listed too.
    // Sorting gives a stable string such as "real stream".
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    names.sort();
    return names.join(QLatin1Char(' ')).toStdString();
}

mode_t Mode(const QString& path) {
    struct stat status {};
    ::stat(qPrintable(path), &status);
    // Only the permission bits, setuid, setgid and sticky are kept and the file-type bits are
    // dropped, so a result compares directly with 0640.
    return status.st_mode & 07777;
}
}  // namespace

TEST(BinaryStreamTest, WritesBigEndianAndReadsBackWithoutRunningPastTheEnd) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stream");
    auto out = BinaryStream::ForWriting(path);
    ASSERT_TRUE(out);
    out->WritePString("Kind");
    out->WriteShort(0x1234);
    out->WriteShort(-2);
    out->WriteLong(0x01020304);
    ASSERT_TRUE(out->Close());
    // 13 bytes: a length byte 4 and "Kind", 0x1234 high byte first, -2 as 0xFFFE in two's
    // complement, then the long's four bytes high to low.
    EXPECT_EQ(Contents(path), QByteArray("\x04Kind\x12\x34\xFF\xFE\x01\x02\x03\x04", 13));

    // The limit of 64 bytes is above the 13 written, so it does not cut the read short.
    auto in = BinaryStream::ForReading(path, 64);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadPString(), QByteArray("Kind"));
    EXPECT_EQ(in->ReadShort(), 0x1234);
    EXPECT_EQ(in->ReadShort(), -2);
    EXPECT_EQ(in->ReadLong(), 0x01020304);
    // Once all 13 bytes are consumed, further reads give a result that tests false instead of
    // data.
    EXPECT_FALSE(in->ReadShort());
    EXPECT_FALSE(in->ReadPString());
}

TEST(BinaryStreamTest, AStreamAbandonedBeforeCloseLeavesTheOldFileInPlace) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stream");
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write("old contents");
    }
    {
        // The stream goes out of scope without Close, so the save is dropped: the old contents
        // stay and no temporary remains in the folder.
        auto out = BinaryStream::ForWriting(path);
        ASSERT_TRUE(out);
        out->WritePString("new");
    }
    EXPECT_EQ(Contents(path), QByteArray("old contents"));
    EXPECT_EQ(Entries(dir.path()), "stream");
}

TEST(BinaryStreamTest, OnlyARegularFileIsReadAndOnlyUpToTheLimit) {
    QTemporaryDir dir;
    const QString regular = dir.filePath("regular");
    {
        QFile file(regular);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(10000, 'x'));
    }
    const QString linkToRegular = dir.filePath("link-to-regular");
    ASSERT_TRUE(QFile::link(regular, linkToRegular));
    // The file holds 10000 bytes, so with a limit of 300 both the file and the link to it yield
    // exactly 300 bytes.
    for (const QString& path : {regular, linkToRegular}) {
        const auto in = BinaryStream::ForReading(path, 300);
        ASSERT_TRUE(in) << qPrintable(path);
        EXPECT_EQ(in->ReadBytes(300), QByteArray(300, 'x'));
        EXPECT_FALSE(in->ReadBytes(1)) << "nothing past the limit is read";
    }

    // Each of these would hang or flood a reader that opens and reads to the end.
    const QString fifo = dir.filePath("fifo");
    ASSERT_EQ(mkfifo(qPrintable(fifo), 0600), 0);
    const QString linkToZero = dir.filePath("link-to-zero");
    ASSERT_TRUE(QFile::link("/dev/zero", linkToZero));
    // A fifo, a link to a device, a folder and a path that does not exist are each refused when
    // the stream is opened, before any read.
    for (const QString& path : {fifo, linkToZero, dir.path(), dir.filePath("missing")}) {
        EXPECT_FALSE(BinaryStream::ForReading(path, 300)) << qPrintable(path);
    }
}

TEST(BinaryStreamTest, ALinkToARegularFileStaysALinkAndAnyOtherLinkIsReplaced) {
    QTemporaryDir linkDir;
    // The target lies on another file system where there is one (tmpfs), so that a temporary made
    // beside the link instead of beside the target could not be renamed over it.
    QTemporaryDir targetDir(QFileInfo("/dev/shm").isDir() ? QStringLiteral("/dev/shm/stream-XXXXXX") : QString());
    ASSERT_TRUE(targetDir.isValid());
    const QString target = targetDir.filePath("real");
    MakeFile(target, "old");
    const QString link = linkDir.filePath("stream");
    ASSERT_TRUE(QFile::link(target, link));
    // Writing through the link replaces the target's contents; the link itself is left in place,
    // and only "real" and "stream" remain, so no temporary survives in either folder.
    ASSERT_TRUE(Write(link, "new"));
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);
    EXPECT_EQ(Contents(target), QByteArray("new"));
    EXPECT_EQ(Entries(linkDir.path()), "stream");
    EXPECT_EQ(Entries(targetDir.path()), "real");

    const QString dangling = linkDir.filePath("dangling");
    ASSERT_TRUE(QFile::link(linkDir.filePath("missing"), dangling));
    // A dangling link is not followed: it becomes a regular file holding the new bytes, and the
    // path it pointed at is never created.
    ASSERT_TRUE(Write(dangling, "new"));
    EXPECT_FALSE(QFileInfo(dangling).isSymLink());
    EXPECT_EQ(Contents(dangling), QByteArray("new"));
    EXPECT_FALSE(QFileInfo::exists(linkDir.filePath("missing")));
}

TEST(BinaryStreamTest, AWriteRemovesOnlyItsOwnTemporariesAndOnlyOnceTheyAreOld) {
    using namespace std::chrono_literals;
    QTemporaryDir dir;
    // A leftover is removed only if its name is the target's name with a leading dot, the save
    // marker and a six-character suffix, and it is older than kLeftoverAge. Each name in others
    // breaks exactly one of these conditions: no dot, a five-character suffix, an extra extension,
    // another target or no marker at all.
    const QString target = dir.filePath("OrvalentiquePref");
    const QString old = ".OrvalentiquePref.orvalentique-save-aB3dE6";
    const QString fresh = ".OrvalentiquePref.orvalentique-save-Zz9Yy8";
    // Every one of these is as old as the old leftover: only the name keeps it.
    const QStringList others{"OrvalentiquePref.backup",
                             "OrvalentiquePref.251217",
                             "OrvalentiquePref.aB3dE6",
                             ".OrvalentiquePref.aB3dE6",
                             "OrvalentiquePref.orvalentique-save-aB3dE6",
                             ".OrvalentiquePref.orvalentique-save-aB3dE",
                             ".OrvalentiquePref.orvalentique-save-aB3dE6.bak",
                             ".Other.orvalentique-save-aB3dE6",
                             "OrvalentiqueWaylandNoticeSeen"};
    for (const QString& name : others + QStringList{old}) {
        MakeFile(dir.filePath(name), "x", BinaryStream::kLeftoverAge + 1h);
    }
    // An hour under kLeftoverAge, this temporary may still belong to a save in progress, so it
    // must survive.
    MakeFile(dir.filePath(fresh), "x", BinaryStream::kLeftoverAge - 1h);
    ASSERT_TRUE(Write(target, "new"));
    QStringList expected = others + QStringList{fresh, "OrvalentiquePref"};
    expected.sort();
    EXPECT_EQ(Entries(dir.path()), expected.join(QLatin1Char(' ')).toStdString());
    EXPECT_EQ(Contents(target), QByteArray("new"));
}

TEST(BinaryStreamTest, TwoWritersSavingIntoOneFolderLoseNoSaveAndTheFileIsAlwaysOneWholeRecord) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stream");
    const QByteArray records[] = {QByteArray(40, 'a'), QByteArray(60, 'b')};
    // The file starts as a whole record, so reads made before either thread's first save already
    // count as whole.
    MakeFile(path, records[0]);
    std::atomic<int> failures = 0;
    std::atomic<int> writing = 2;
    // Each thread saves its own record 1000 times; failures counts saves whose Close failed.
    const auto writer = [&](const QByteArray& record) {
        for (int save = 0; save < 1000; ++save) {
            if (!Write(path, record)) ++failures;
        }
        // The decrement comes after the last save, so the main loop stops reading only once both
        // threads are done.
        --writing;
    };
    std::thread first(writer, records[0]);
    std::thread second(writer, records[1]);
    int reads = 0;
    int torn = 0;
    // Every read made while saves run must match one record exactly; a mix of the two or a partial
    // file counts as torn.
    while (writing > 0) {
        const QByteArray read = Contents(path);
        if (read != records[0] && read != records[1]) ++torn;
        ++reads;
    }
    first.join();
    second.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(torn, 0) << "of " << reads << " reads";
    // After 2000 overlapping saves, only the target remains, so no writer's temporary is left
    // behind.
    EXPECT_EQ(Entries(dir.path()), "stream");
}

TEST(BinaryStreamTest, ANewFileGetsWhatTheUmaskLeavesAndAReplacedOneKeepsItsPermissions) {
    QTemporaryDir dir;
    const QString path = dir.filePath("stream");
    // With umask 027, a new file created at 0666 loses group write and all other bits, giving
    // 0640.
    const mode_t previous = ::umask(027);
    const bool written = Write(path, "new");
    ::umask(previous);
    ASSERT_TRUE(written);
    EXPECT_EQ(Mode(path), 0640u);
    // With the umask restored, a replacing save would give a new file 0644 under a typical umask;
    // 0604 after the save shows that the mode was taken from the file it replaced.
    ASSERT_EQ(::chmod(qPrintable(path), 0604), 0);
    ASSERT_TRUE(Write(path, "newer"));
    EXPECT_EQ(Mode(path), 0604u);
}

TEST(BinaryStreamTest, AWriteThatCannotBeMadeSaysWhyAndLeavesNothingBehind) {
    QTemporaryDir dir;
    // ForWriting still returns a stream for a path inside a missing folder; the failure appears
    // only at Close, together with an error text.
    auto intoMissingFolder = BinaryStream::ForWriting(dir.filePath("missing/stream"));
    intoMissingFolder->WriteBytes("new");
    EXPECT_FALSE(intoMissingFolder->Close());
    EXPECT_FALSE(intoMissingFolder->ErrorString().isEmpty());

    // A folder in the file's place cannot be replaced by the rename.
    ASSERT_TRUE(QDir(dir.path()).mkdir("stream"));
    auto overFolder = BinaryStream::ForWriting(dir.filePath("stream"));
    overFolder->WriteBytes("new");
    EXPECT_FALSE(overFolder->Close());
    EXPECT_FALSE(overFolder->ErrorString().isEmpty());
    // The folder is still there and no temporary is left beside it.
    EXPECT_EQ(Entries(dir.path()), "stream");
}

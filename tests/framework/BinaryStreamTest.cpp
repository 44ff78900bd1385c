#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "framework/BinaryStream.h"

namespace {
QByteArray Contents(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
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
    EXPECT_EQ(Contents(path), QByteArray("\x04Kind\x12\x34\xFF\xFE\x01\x02\x03\x04", 13));

    auto in = BinaryStream::ForReading(path, 64);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadPString(), QByteArray("Kind"));
    EXPECT_EQ(in->ReadShort(), 0x1234);
    EXPECT_EQ(in->ReadShort(), -2);
    EXPECT_EQ(in->ReadLong(), 0x01020304);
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
        auto out = BinaryStream::ForWriting(path);
        ASSERT_TRUE(out);
        out->WritePString("new");
    }
    EXPECT_EQ(Contents(path), QByteArray("old contents"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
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
    for (const QString& path : {fifo, linkToZero, dir.path(), dir.filePath("missing")}) {
        EXPECT_FALSE(BinaryStream::ForReading(path, 300)) << qPrintable(path);
    }
}

TEST(BinaryStreamTest, ALinkInThePlaceOfTheFileIsReplacedNotWrittenThrough) {
    QTemporaryDir dir;
    const QString elsewhere = dir.filePath("elsewhere");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("someone else's");
    }
    const QString path = dir.filePath("stream");
    ASSERT_TRUE(QFile::link(elsewhere, path));
    auto out = BinaryStream::ForWriting(path);
    out->WriteBytes("new");
    ASSERT_TRUE(out->Close()) << qPrintable(out->ErrorString());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(Contents(path), QByteArray("new"));
    EXPECT_EQ(Contents(elsewhere), QByteArray("someone else's"));
}

TEST(BinaryStreamTest, AWriteRemovesWhatAnInterruptedWriteLeftAndNothingElse) {
    QTemporaryDir dir;
    const QStringList leftovers{"stream.aB3dEf", "stream.QWERTY", "stream.123456"};
    const QStringList others{"stream.abcde",         "stream.abcdefg", "stream.abc-ef", "Stream.abcdef",
                             "streamX.abcdef",       "stream",         "other.abcdef",  "stream.abcdef.bak",
                             "OrvalentiqueWaylandNoticeSeen"};
    for (const QString& name : leftovers + others) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    auto out = BinaryStream::ForWriting(dir.filePath("stream"));
    out->WriteBytes("new");
    ASSERT_TRUE(out->Close());
    QStringList expected = others;
    expected.sort();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_EQ(Contents(dir.filePath("stream")), QByteArray("new"));
}

TEST(BinaryStreamTest, AWriteThatCannotBeMadeSaysWhyAndLeavesNothingBehind) {
    QTemporaryDir dir;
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
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"stream"});
}

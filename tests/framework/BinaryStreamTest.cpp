#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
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

    auto in = BinaryStream::ForReading(path);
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

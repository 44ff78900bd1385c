/*
 * Tests how the settings record reads and writes its file and how it treats damaged, unreadable
 * and unwritable files. The file holds a length-prefixed guide kind and nine big-endian 16-bit
 * fields, then a trailer of "OVC1" and three big-endian 32-bit colours; the helpers here build
 * those bytes by hand. ReadPrefMethod loads a record and SavePrefMethod writes it. Failed reads
 * and saves are told on stderr and as notices through the fixture's dialogs, and the file is left
 * as it was. Stored values outside their ranges read into range, while values in range save back
 * byte for byte.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QtEndian>

#include "settings/PrefClass.h"
#include "support/ProgramTest.h"

namespace {
// Truncates to 16 bits and writes big-endian, so 0x1234 gives bytes 0x12 0x34 and -2 gives 0xFF
// 0xFE.
QByteArray Short(int value) {
    char bytes[2];
    qToBigEndian<int16_t>(static_cast<int16_t>(value), bytes);
    return QByteArray(bytes, 2);
}

// Writes the full 32 bits big-endian, as the trailer's colours are stored.
QByteArray Long(int32_t value) {
    char bytes[4];
    qToBigEndian<int32_t>(value, bytes);
    return QByteArray(bytes, 4);
}

// One length byte, the kind's bytes, then two bytes per value: an empty kind with nine fields
// makes 1 + 0 + 18 = 19 bytes.
QByteArray Fields(const QByteArray& kind, std::initializer_list<int> shorts) {
    QByteArray bytes(1, static_cast<char>(kind.size()));
    bytes += kind;
    for (int value : shorts) bytes += Short(value);
    return bytes;
}

// A fresh record loaded from whatever the file holds now.
PrefClass ReadBack() {
    PrefClass record;
    record.ReadPrefMethod();
    return record;
}

class PrefClassTest : public ProgramTest {};
}  // namespace

TEST_F(PrefClassTest, SavedDefaultsAreTheNineteenByteLayoutFollowedByTheColourTrailer) {
    PrefClass record;
    record.ReadPrefMethod();
    record.SavePrefMethod();
    // Defaults in file order are all 0 except both bands at 32 and transparency at 100, with three
    // zero trailer colours: 19 + 4 + 12 = 35 bytes.
    const QByteArray expected = Fields("", {0, 32, 0, 0, 0, 32, 0, 100, 0}) + "OVC1" + Long(0) + Long(0) + Long(0);
    EXPECT_EQ(PrefFileBytes(), expected);
    // The first 19 bytes alone form the layout without a trailer, which the next tests read as a
    // complete file.
    EXPECT_EQ(PrefFileBytes().left(19), expected.left(19));
}

TEST_F(PrefClassTest, EachGuideKindIsWrittenAsALengthPrefixedString) {
    // The layout is 1 + kind + 18 bytes: "Shade" gives 24 and the two nine-letter kinds give 28,
    // with 16 trailer bytes after.
    for (const auto& [kind, layoutLength] : {std::pair{"Shade", 24}, {"Underline", 28}, {"Rectangle", 28}}) {
        PrefClass record;
        record.ReadPrefMethod();
        record.GuideType = kind;
        record.SavePrefMethod();
        const QByteArray bytes = PrefFileBytes();
        EXPECT_EQ(bytes.size(), layoutLength + 16) << kind;
        EXPECT_EQ(bytes.left(layoutLength), Fields(kind, {0, 32, 0, 0, 0, 32, 0, 100, 0})) << kind;
    }
}

TEST_F(PrefClassTest, FieldsGoToTheFileInItsOwnOrder) {
    PrefClass record;
    record.GuideType = "Rectangle";
    // The distinct values 1 to 9 reveal each field's slot in the file.
    record.ShadeColor = 1;
    record.ShadeReadingHeight = 2;
    record.UnderlineColor = 3;
    record.UnderlineType = 4;
    record.RectangleColor = 5;
    record.RectangleReadingHeight = 6;
    record.RectangleType = 7;
    record.TransparentValue = 8;
    record.SelectScreen = 9;
    record.SavePrefMethod();
    EXPECT_EQ(PrefFileBytes().left(28), Fields("Rectangle", {1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST_F(PrefClassTest, RoundTripKeepsEveryFieldIncludingFullColours) {
    PrefClass record;
    record.GuideType = "Underline";
    // Colours wider than 16 bits, such as 0xFF8800, do not fit the 16-bit fields, so they can come
    // back whole only from the trailer.
    record.ShadeColor = 0xFF8800;
    record.UnderlineColor = 0x1C0C6A;
    record.RectangleColor = 0x00FFFF;
    record.ShadeReadingHeight = 120;
    record.RectangleReadingHeight = 300;
    record.UnderlineType = 2;
    record.RectangleType = 4;
    record.TransparentValue = 230;
    record.SelectScreen = 1;
    record.SavePrefMethod();

    const PrefClass back = ReadBack();
    EXPECT_EQ(back.GuideType, "Underline");
    EXPECT_EQ(back.ShadeColor, 0xFF8800);
    EXPECT_EQ(back.UnderlineColor, 0x1C0C6A);
    EXPECT_EQ(back.RectangleColor, 0x00FFFF);
    EXPECT_EQ(back.ShadeReadingHeight, 120);
    EXPECT_EQ(back.RectangleReadingHeight, 300);
    EXPECT_EQ(back.UnderlineType, 2);
    EXPECT_EQ(back.RectangleType, 4);
    EXPECT_EQ(back.TransparentValue, 230);
    EXPECT_EQ(back.SelectScreen, 1);
}

TEST_F(PrefClassTest, FilesWithoutAUsableTrailerReadTheSixteenBitFieldsWidenedWithTheirSign) {
    // -2 is stored as 0xFFFE.
    const QByteArray layout = Fields("Shade", {0x7788, 40, 0x1234, 1, -2, 50, 3, 60, 1});
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"old layout", layout},
        {"extra bytes", layout + "garbage that is no trailer"},
        {"stale trailer", layout + "OVC1" + Long(0x117789) + Long(0x551235) + Long(0x00FFFF)},
        {"truncated trailer", layout + "OVC1" + QByteArray(2, '\0')},
    };
    for (const auto& [name, bytes] : cases) {
        WritePrefFile(bytes);
        const PrefClass back = ReadBack();
        EXPECT_EQ(back.GuideType, "Shade") << name;
        EXPECT_EQ(back.ShadeColor, 0x7788) << name;
        EXPECT_EQ(back.UnderlineColor, 0x1234) << name;
        // 0xFFFE reads back as -2, not 65534, because the field is widened with its sign.
        EXPECT_EQ(back.RectangleColor, -2) << name;
        EXPECT_EQ(back.ShadeReadingHeight, 40) << name;
        EXPECT_EQ(back.RectangleReadingHeight, 50) << name;
        EXPECT_EQ(back.SelectScreen, 1) << name;
    }
}

TEST_F(PrefClassTest, AShortFileLeavesTheFieldsItDoesNotReachAtTheirDefaults) {
    // After two fields comes a single stray byte; the half field is not read.
    WritePrefFile(Fields("Rectangle", {0x0102, 77}) + QByteArray(1, '\x05'));
    const PrefClass back = ReadBack();
    EXPECT_EQ(back.GuideType, "Rectangle");
    EXPECT_EQ(back.ShadeColor, 0x0102);
    EXPECT_EQ(back.ShadeReadingHeight, 77);
    EXPECT_EQ(back.UnderlineColor, 0);
    EXPECT_EQ(back.RectangleReadingHeight, 32);
    EXPECT_EQ(back.TransparentValue, 100);
    EXPECT_EQ(back.SelectScreen, 0);
}

TEST_F(PrefClassTest, AMissingOrEmptyFileOrAFolderInItsPlaceGivesTheDefaults) {
    const auto expectDefaults = [](const PrefClass& back, const char* name) {
        EXPECT_EQ(back.GuideType, "") << name;
        EXPECT_EQ(back.ShadeReadingHeight, 32) << name;
        EXPECT_EQ(back.RectangleReadingHeight, 32) << name;
        EXPECT_EQ(back.TransparentValue, 100) << name;
        EXPECT_EQ(back.SelectScreen, 0) << name;
        EXPECT_EQ(back.ShadeColor, 0) << name;
        EXPECT_EQ(back.RectangleType, 0) << name;
    };
    expectDefaults(ReadBack(), "missing");
    WritePrefFile({});
    expectDefaults(ReadBack(), "empty");
    // The length byte 0x30 claims 48 bytes of kind but only 5 follow, and the whole file must then
    // read as defaults, kind included.
    WritePrefFile(QByteArray(1, '\x30') + "Shade");  // a kind longer than the file
    expectDefaults(ReadBack(), "kind past the end");
    QFile::remove(PrefFilePath());
    // A directory with the file's name now stands in its place.
    ASSERT_TRUE(QDir(configDir.path()).mkdir(PrefClass::FileName));
    expectDefaults(ReadBack(), "a folder in the file's place");
}

TEST_F(PrefClassTest, AFailedSaveLeavesThePreviousFileWholeAndIsToldOnceARun) {
    PrefClass record;
    record.ReadPrefMethod();
    record.GuideType = "Shade";
    record.SavePrefMethod();
    const QByteArray before = PrefFileBytes();
    ASSERT_TRUE(dialogs->notices.isEmpty());

    // A preferences folder that cannot be made: a file stands where its parent should be.
    const QString blocked = configDir.filePath("blocked");
    // An empty file named "blocked" means no folder can be made beneath it, which gives "Not a
    // directory".
    QFile(blocked).open(QIODevice::WriteOnly);
    qputenv("XDG_CONFIG_HOME", (blocked + "/config").toLocal8Bit());
    testing::internal::CaptureStderr();
    // Three failing saves yield one notice and one stderr line: the failure is told once a run.
    for (const char* kind : {"Rectangle", "Underline", "Rectangle"}) {
        record.GuideType = kind;
        record.SavePrefMethod();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    // The record keeps the last kind in memory although nothing was written.
    EXPECT_EQ(record.GuideType, "Rectangle");
    const QString failedPath = blocked + "/config/" + PrefClass::FileName;
    ASSERT_EQ(dialogs->notices.size(), 1);
    EXPECT_TRUE(dialogs->notices[0].contains(failedPath)) << qPrintable(dialogs->notices[0]);
    EXPECT_TRUE(dialogs->notices[0].contains("Not a directory")) << qPrintable(dialogs->notices[0]);
    EXPECT_EQ(told, "orvalentique: cannot save the settings to " + failedPath.toStdString() +
                        " (Not a directory); changes last only until the program quits\n");
    // Failures are shown as notices, never as messages that wait for the user.
    EXPECT_TRUE(dialogs->messages.isEmpty()) << "nothing waits for the user inside a save";

    // Pointing the config home back shows the earlier file untouched.
    qputenv("XDG_CONFIG_HOME", configDir.path().toLocal8Bit());
    EXPECT_EQ(PrefFileBytes(), before);
}

TEST_F(PrefClassTest, AFileNoOneMayWriteIsLeftWholeAndTheFailedSaveIsToldOnce) {
    PrefClass record = ReadBack();
    record.GuideType = "Shade";
    record.SavePrefMethod();
    const QByteArray before = PrefFileBytes();
    // No write permission for anyone: read-only even for root, who may write any file.
    ASSERT_EQ(chmod(qPrintable(PrefFilePath()), 0444), 0);
    testing::internal::CaptureStderr();
    for (const char* kind : {"Rectangle", "Underline"}) {
        record.GuideType = kind;
        record.SavePrefMethod();
    }
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(PrefFileBytes(), before);
    // Only the settings file is left in the folder: a failed save leaves no other file behind.
    EXPECT_EQ(QDir(configDir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).join(' '),
              PrefClass::FileName);
    ASSERT_EQ(dialogs->notices.size(), 1);
    EXPECT_TRUE(dialogs->notices[0].contains("Permission denied")) << qPrintable(dialogs->notices[0]);
    // Here only the path and reason are looked for within the stderr text.
    EXPECT_NE(told.find(PrefFilePath().toStdString() + " (Permission denied)"), std::string::npos) << told;
}

// Unreadable for root too: a file that grants reading to nobody counts as unreadable for everyone,
// as one that grants writing to nobody counts as read-only.
TEST_F(PrefClassTest, AFileThatCannotBeReadIsToldAtStartAndNoSaveOfTheRunReplacesIt) {
    // Mode 0000 and write-only 0200 both refuse reading.
    for (const auto& [name, mode] : {std::pair{"no permissions", 0000}, {"write-only", 0200}}) {
        SCOPED_TRACE(name);
        PrefClass stored = ReadBack();
        stored.GuideType = "Underline";
        stored.UnderlineColor = 0x1C0C6A;
        stored.SavePrefMethod();
        const QByteArray before = PrefFileBytes();
        ASSERT_EQ(chmod(qPrintable(PrefFilePath()), mode), 0);
        dialogs->notices.clear();
        // Clears the once-a-run notice state so this pass's failures are told again.
        PrefClass::ResetSaveFailureNotice();

        testing::internal::CaptureStderr();
        // The unreadable file gives a record with the defaults, and the failure is told once at
        // the read.
        PrefClass record = ReadBack();
        const std::string toldAtStart = testing::internal::GetCapturedStderr();
        EXPECT_EQ(record.GuideType, "");
        EXPECT_EQ(record.UnderlineColor, 0);
        EXPECT_EQ(toldAtStart, "orvalentique: cannot read the settings from " + PrefFilePath().toStdString() +
                                   " (Permission denied); starting with the default settings, and the file is kept "
                                   "as it is\n");
        ASSERT_EQ(dialogs->notices.size(), 1);
        EXPECT_TRUE(dialogs->notices[0].contains(PrefFilePath()) && dialogs->notices[0].contains("Permission denied"))
            << qPrintable(dialogs->notices[0]);

        // Saves go on failing once the user has mended the permissions: the record never held what
        // the file stores.
        testing::internal::CaptureStderr();
        record.GuideType = "Shade";
        record.SavePrefMethod();
        ASSERT_EQ(chmod(qPrintable(PrefFilePath()), 0600), 0);
        record.ShadeColor = 0x445566;
        record.SavePrefMethod();
        const std::string toldAtSave = testing::internal::GetCapturedStderr();
        EXPECT_EQ(toldAtSave, "orvalentique: cannot save the settings to " + PrefFilePath().toStdString() +
                                  " (It could not be read when Orvalentique started, so it is kept as it is until "
                                  "Orvalentique starts again); changes last only until the program quits\n");
        // One notice comes from the read and one from the two failed saves together.
        EXPECT_EQ(dialogs->notices.size(), 2);
        EXPECT_EQ(PrefFileBytes(), before);

        // The next run reads it, and saves again.
        PrefClass nextRun = ReadBack();
        EXPECT_EQ(nextRun.UnderlineColor, 0x1C0C6A);
        nextRun.GuideType = "Shade";
        nextRun.SavePrefMethod();
        EXPECT_EQ(ReadBack().GuideType, "Shade");
    }
}

TEST_F(PrefClassTest, AnythingButARegularFileReadsAsDamagedAndTheNextSaveReplacesItWithOne) {
    const QByteArray stored = Fields("Shade", {0x7788, 40, 0x1234, 1, -2, 50, 3, 60, 1});
    const QString elsewhere = configDir.filePath("elsewhere");
    {
        QFile file(elsewhere);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The target holds the stored layout plus a megabyte of filler, and reading through the
        // link must still give the stored fields.
        file.write(stored + QByteArray(1 << 20, '\x7f'));
    }
    ASSERT_TRUE(QFile::link(elsewhere, PrefFilePath()));
    EXPECT_EQ(ReadBack().ShadeColor, 0x7788) << "a link to a regular file reads through, however long the file";
    QFile::remove(PrefFilePath());

    // Only read: a save that wrote through such a link would replace the machine's /dev/zero.
    ASSERT_TRUE(QFile::link("/dev/zero", PrefFilePath()));
    // Reading through the link to /dev/zero gives the defaults.
    const PrefClass fromDevice = ReadBack();
    EXPECT_EQ(fromDevice.GuideType, "");
    EXPECT_EQ(fromDevice.TransparentValue, 100);
    QFile::remove(PrefFilePath());

    const QString pipe = configDir.filePath("pipe");
    ASSERT_EQ(mkfifo(qPrintable(pipe), 0600), 0);
    const auto makeFifo = [this] { return mkfifo(qPrintable(PrefFilePath()), 0600) == 0; };
    const auto linkToPipe = [this, &pipe] { return QFile::link(pipe, PrefFilePath()); };
    // Two kinds of damage in turn: a fifo at the file's own path, and a link to a fifo elsewhere.
    for (const auto& [name, makeDamage] : {std::pair<const char*, std::function<bool()>>{"fifo", makeFifo},
                                           {"link to a pipe", linkToPipe}}) {
        ASSERT_TRUE(makeDamage()) << name;
        const PrefClass back = ReadBack();
        EXPECT_EQ(back.GuideType, "") << name;
        EXPECT_EQ(back.ShadeReadingHeight, 32) << name;
        EXPECT_EQ(back.TransparentValue, 100) << name;
        // The save must replace the damaged entry with a regular 35-byte file, and the pipe the
        // link pointed to must stay in place.
        back.SavePrefMethod();
        EXPECT_TRUE(QFileInfo(PrefFilePath()).isFile() && !QFileInfo(PrefFilePath()).isSymLink()) << name;
        EXPECT_EQ(PrefFileBytes().size(), 35) << name;
        QFile::remove(PrefFilePath());
    }
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile()) << "the pipe a link pointed to";
    // None of these reads or saves may raise a notice.
    EXPECT_TRUE(dialogs->notices.isEmpty());
}

TEST_F(PrefClassTest, StoredValuesOutOfRangeReadIntoRangeAndValuesInRangeReadAsStored) {
    // The shade's band from 15 rows, the rectangle's between 15 and 300; the guides hold them within
    // their screen as they open.
    struct Case {
        const char* name;
        // A pointer to member, so one loop can set and check any field.
        int32_t PrefClass::*field;
        int32_t stored;
        int32_t read;
    };
    // Clamped ranges: the shade band is at least 15, the rectangle band 15 to 300, transparency 0
    // to 230. The screen, the underline type and the rectangle type fall back to 0 outside 0–1,
    // 0–2 and 0–4.
    const Case cases[] = {
        {"shade band", &PrefClass::ShadeReadingHeight, 0, 15},
        {"shade band", &PrefClass::ShadeReadingHeight, -80, 15},
        {"shade band", &PrefClass::ShadeReadingHeight, -32768, 15},
        {"shade band", &PrefClass::ShadeReadingHeight, 14, 15},
        {"shade band", &PrefClass::ShadeReadingHeight, 15, 15},
        {"shade band", &PrefClass::ShadeReadingHeight, 600, 600},
        {"shade band", &PrefClass::ShadeReadingHeight, 32767, 32767},
        {"rectangle band", &PrefClass::RectangleReadingHeight, 0, 15},
        {"rectangle band", &PrefClass::RectangleReadingHeight, -32768, 15},
        {"rectangle band", &PrefClass::RectangleReadingHeight, 15, 15},
        {"rectangle band", &PrefClass::RectangleReadingHeight, 300, 300},
        {"rectangle band", &PrefClass::RectangleReadingHeight, 301, 300},
        {"rectangle band", &PrefClass::RectangleReadingHeight, 32767, 300},
        {"transparency", &PrefClass::TransparentValue, -300, 0},
        {"transparency", &PrefClass::TransparentValue, -1, 0},
        {"transparency", &PrefClass::TransparentValue, 0, 0},
        {"transparency", &PrefClass::TransparentValue, 5, 5},
        {"transparency", &PrefClass::TransparentValue, 230, 230},
        {"transparency", &PrefClass::TransparentValue, 231, 230},
        {"transparency", &PrefClass::TransparentValue, 32767, 230},
        {"screen", &PrefClass::SelectScreen, -1, 0},
        {"screen", &PrefClass::SelectScreen, 1, 1},
        {"screen", &PrefClass::SelectScreen, 2, 0},
        {"screen", &PrefClass::SelectScreen, 7, 0},
        {"underline type", &PrefClass::UnderlineType, -1, 0},
        {"underline type", &PrefClass::UnderlineType, 2, 2},
        {"underline type", &PrefClass::UnderlineType, 3, 0},
        {"underline type", &PrefClass::UnderlineType, 32767, 0},
        {"rectangle type", &PrefClass::RectangleType, -1, 0},
        {"rectangle type", &PrefClass::RectangleType, 4, 4},
        {"rectangle type", &PrefClass::RectangleType, 5, 0},
        {"rectangle type", &PrefClass::RectangleType, 32767, 0},
    };
    for (const Case& c : cases) {
        PrefClass stored = ReadBack();
        stored.GuideType = "Shade";
        stored.ShadeColor = -0x7F000000;  // any integer is a colour
        stored.*c.field = c.stored;
        stored.SavePrefMethod();
        const QByteArray bytes = PrefFileBytes();

        // Only the tested field is replaced by its clamped value; comparing whole records checks
        // that the other fields are untouched.
        PrefClass expected = stored;
        expected.*c.field = c.read;
        PrefClass back = ReadBack();
        EXPECT_EQ(back, expected) << c.name << " " << c.stored << " read as " << back.*c.field;
        back.SavePrefMethod();
        // Only values read as stored must save back to identical bytes; a clamped value such as
        // band 14, read as 15, changes the file.
        if (c.read == c.stored) {
            EXPECT_EQ(PrefFileBytes(), bytes) << c.name << " " << c.stored << " saved again";
        }
    }
}

// Started while the taller second screen is unplugged, the program keeps the band set on it: the
// next save writes it back as it was.
TEST_F(PrefClassTest, ABandSetOnATallerScreenIsKeptWhileThatScreenIsUnplugged) {
    PrefClass stored = ReadBack();
    stored.SelectScreen = 1;
    stored.ShadeReadingHeight = 880;
    stored.RectangleReadingHeight = 290;
    stored.SavePrefMethod();
    const QByteArray bytes = PrefFileBytes();

    // Only one screen, 400 high, remains; the bands of 880 and 290 must still read as stored.
    desktop->screens = {QRect(0, 0, 1280, 400)};
    const PrefClass back = ReadBack();
    EXPECT_EQ(back.ShadeReadingHeight, 880);
    EXPECT_EQ(back.RectangleReadingHeight, 290);
    EXPECT_EQ(back.SelectScreen, 1) << "the second screen stays chosen while it is unplugged";
    back.SavePrefMethod();
    EXPECT_EQ(PrefFileBytes(), bytes);
}

TEST_F(PrefClassTest, TheRecordReadFromBytesIsTheRecordReadFromTheFile) {
    // ShadeColor's field is 1 and its trailer colour 0x10001 shares those low 16 bits, so the
    // wider trailer value is used.
    const QByteArray bytes = Fields("Underline", {1, 2, 3, 4, 5, 6, 7, 8, 9}) + "OVC1" + Long(0x10001) + Long(3) + Long(5);
    WritePrefFile(bytes);
    const PrefClass fromFile = ReadBack();
    PrefClass fromBytes;
    // ReadPrefBytes parses the same bytes without going through the file.
    fromBytes.ReadPrefBytes(bytes);
    EXPECT_EQ(fromBytes.GuideType, fromFile.GuideType);
    EXPECT_EQ(fromBytes.ShadeColor, 0x10001);
    EXPECT_EQ(fromFile.ShadeColor, 0x10001);
    EXPECT_EQ(fromBytes.SelectScreen, fromFile.SelectScreen);
}

#pragma once

#include <QString>
#include <cstdint>

class BinaryStream;

// The settings record: everything that survives a restart. One instance lives in
// GlobalModule::MyPref; whoever changes a field calls SavePrefMethod at once.
class PrefClass {
public:
    static inline const QString FileName = QStringLiteral("OrvalentiquePref");

    int32_t TransparentValue = 0;
    QString GuideType;
    int32_t ShadeColor = 0;
    int32_t UnderlineColor = 0;
    int32_t RectangleColor = 0;
    int32_t ShadeReadingHeight = 0;
    int32_t RectangleReadingHeight = 0;
    int32_t SelectScreen = 0;
    int32_t RectangleType = 0;
    int32_t UnderlineType = 0;

    bool operator==(const PrefClass&) const = default;

    // Writes the whole record to the preferences file. A failed write leaves the previous file
    // whole; the first failure of the run is told on stderr and in a message that does not wait
    // for the user, and the record in memory stays as it is. A file that cannot be read is never
    // replaced: the save fails, and so does every save of a record whose ReadPrefMethod could not
    // read the file, even once the file can be read.
    void SavePrefMethod() const;
    // Applies the defaults, then reads the preferences file when there is one. Fields that a
    // short or damaged file does not reach keep their values; anything but a regular file reads
    // as an empty one. A file that is there but cannot be read (see
    // BinaryStream::UnreadableReason) leaves the defaults, and is told on stderr and in a message
    // that does not wait for the user. Every field read is brought into the range the guides keep
    // it in (SettingRanges); a value already in range is kept as it is.
    void ReadPrefMethod();
    // Applies the defaults, then reads the fields from the bytes of a preferences file, as
    // ReadPrefMethod reads the file.
    void ReadPrefBytes(const QByteArray& bytes);

    // Lets the next failed save be told again, as at the start of a run.
    static void ResetSaveFailureNotice();

private:
    void SetDefaults();
    void ReadRecord(BinaryStream& stream);
    void KeepWithinRanges();

    // The file was there but could not be read, so what it stores is not in this record.
    bool keepsUnreadFile_ = false;
};

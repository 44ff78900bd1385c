#include "settings/PrefClass.h"

#include <QDir>
#include <algorithm>
#include <cstdio>

#include "framework/BinaryStream.h"
#include "framework/Dialogs.h"
#include "framework/FolderItem.h"
#include "settings/SettingRanges.h"

// File layout: the guide kind as a length-prefixed string, then nine 16-bit fields. The 16-bit
// colour fields lose every colour above 0xFFFF, so a trailer follows: a tag, then the three
// colours in full. Readers that stop after the nine fields still read the file as before, and
// a file without the trailer reads exactly as it always did.
namespace {
const QByteArray ColourTrailerTag = QByteArrayLiteral("OVC1");
// The record with its trailer is under 300 bytes; whatever lies beyond this is never looked at.
constexpr qint64 kMostBytesRead = 4096;

bool saveFailureTold = false;

// A 16-bit field widens with its sign.
void ReadShortInto(BinaryStream& stream, int32_t& field) {
    if (const auto value = stream.ReadShort()) field = *value;
}

// The full colour counts only when it agrees with the 16-bit field it extends, so a trailer left
// over from some other writer of the fields cannot override them.
void ReadFullColourInto(BinaryStream& stream, int32_t& field) {
    const auto full = stream.ReadLong();
    if (full && (*full & 0xFFFF) == (field & 0xFFFF)) field = *full;
}

// Saves come from timer ticks and drags, many a second when something is wrong for good, so only
// the first failure of a run is told, and the message does not wait for the user.
void TellSaveFailure(const QString& path, const QString& reason) {
    if (saveFailureTold) return;
    saveFailureTold = true;
    std::fprintf(stderr, "orvalentique: cannot save the settings to %s (%s); changes last only until the program quits\n",
                 qPrintable(path), qPrintable(reason));
    Dialogs::Current().ShowNotice(
        QStringLiteral("Orvalentique cannot save its settings to\n%1\n\n%2.\n\n"
                       "The guide goes on with your choices, but they are lost when Orvalentique quits.")
            .arg(path, reason));
}
// Read once, at start, so told once; the file is then kept as it is for the run (see SavePrefMethod).
void TellReadFailure(const QString& path, const QString& reason) {
    std::fprintf(stderr,
                 "orvalentique: cannot read the settings from %s (%s); starting with the default settings, and the file "
                 "is kept as it is\n",
                 qPrintable(path), qPrintable(reason));
    Dialogs::Current().ShowNotice(
        QStringLiteral("Orvalentique cannot read its settings from\n%1\n\n%2.\n\n"
                       "Orvalentique starts with its default settings, and the file is kept as it is: your changes "
                       "are not saved until Orvalentique starts again and can read it.")
            .arg(path, reason));
}
}  // namespace

void PrefClass::SavePrefMethod() const {
    const auto file = SpecialFolder::Preferences()->Child(FileName);
    // Made readable meanwhile (the user mended its permissions), the file would be replaced by the
    // defaults and this run's changes, and what it stored would be lost.
    if (keepsUnreadFile_) {
        TellSaveFailure(QDir::toNativeSeparators(file->NativePath()),
                        QStringLiteral("It could not be read when Orvalentique started, so it is kept as it is until "
                                       "Orvalentique starts again"));
        return;
    }
    const auto stream = file->CreateBinaryFile(QStringLiteral("PREF"));
    stream->WritePString(GuideType.toLatin1());
    for (const int32_t field : {ShadeColor, ShadeReadingHeight, UnderlineColor, UnderlineType, RectangleColor,
                                RectangleReadingHeight, RectangleType, TransparentValue, SelectScreen}) {
        stream->WriteShort(field);
    }
    stream->WriteBytes(ColourTrailerTag);
    for (const int32_t colour : {ShadeColor, UnderlineColor, RectangleColor}) stream->WriteLong(colour);
    if (!stream->Close()) TellSaveFailure(QDir::toNativeSeparators(file->NativePath()), stream->ErrorString());
}

void PrefClass::ReadPrefMethod() {
    SetDefaults();
    const auto file = SpecialFolder::Preferences()->Child(FileName);
    keepsUnreadFile_ = false;
    if (const auto reason = file->UnreadableReason()) {
        keepsUnreadFile_ = true;
        TellReadFailure(QDir::toNativeSeparators(file->NativePath()), *reason);
        return;
    }
    if (!file->Exists()) return;
    if (const auto stream = file->OpenAsBinaryFile(false, kMostBytesRead)) ReadRecord(*stream);
}

void PrefClass::ReadPrefBytes(const QByteArray& bytes) {
    SetDefaults();
    ReadRecord(*BinaryStream::FromBytes(bytes));
}

void PrefClass::SetDefaults() {
    ShadeReadingHeight = 32;
    RectangleReadingHeight = 32;
    TransparentValue = 100;
    SelectScreen = 0;
}

void PrefClass::ReadRecord(BinaryStream& stream) {
    // A kind longer than the file means nothing after it can be trusted either.
    const auto kind = stream.ReadPString();
    if (!kind) return;
    GuideType = QString::fromLatin1(*kind);
    for (int32_t* field : {&ShadeColor, &ShadeReadingHeight, &UnderlineColor, &UnderlineType, &RectangleColor,
                           &RectangleReadingHeight, &RectangleType, &TransparentValue, &SelectScreen}) {
        ReadShortInto(stream, *field);
    }
    if (stream.ReadBytes(ColourTrailerTag.size()) == ColourTrailerTag) {
        for (int32_t* colour : {&ShadeColor, &UnderlineColor, &RectangleColor}) ReadFullColourInto(stream, *colour);
    }
    KeepWithinRanges();
}

// A damaged file must not open a guide that cannot be drawn or that takes every click. The
// colours need nothing: every integer is a colour.
void PrefClass::KeepWithinRanges() {
    using namespace SettingRanges;
    SelectScreen = ChoiceWithin(SelectScreen, kScreenChoices);
    UnderlineType = ChoiceWithin(UnderlineType, kUnderlineTypes);
    RectangleType = ChoiceWithin(RectangleType, kRectangleTypes);
    TransparentValue = std::clamp(TransparentValue, 0, kMostTransparent);
    // Each time a guide opens it holds its band within the screen it opens on, so a band stored for
    // a taller screen (a second screen unplugged for now) is read as stored, to be saved again as
    // it was and used once that screen is back.
    ShadeReadingHeight = std::max(ShadeReadingHeight, kLeastBandHeight);
    RectangleReadingHeight = std::clamp(RectangleReadingHeight, kLeastBandHeight, kMostRectangleBandHeight);
}

void PrefClass::ResetSaveFailureNotice() { saveFailureTold = false; }

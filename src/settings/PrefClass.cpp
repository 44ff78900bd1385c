#include "settings/PrefClass.h"

#include "framework/BinaryStream.h"
#include "framework/FolderItem.h"

// File layout: the guide kind as a length-prefixed string, then nine 16-bit fields. The 16-bit
// colour fields lose every colour above 0xFFFF, so a trailer follows: a tag, then the three
// colours in full. Readers that stop after the nine fields still read the file as before, and
// a file without the trailer reads exactly as it always did.
namespace {
const QByteArray ColourTrailerTag = QByteArrayLiteral("OVC1");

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
}  // namespace

void PrefClass::SavePrefMethod() const {
    const auto file = SpecialFolder::Preferences()->Child(FileName);
    const auto stream = file->CreateBinaryFile(QStringLiteral("PREF"));
    if (!stream) return;
    stream->WritePString(GuideType.toLatin1());
    for (const int32_t field : {ShadeColor, ShadeReadingHeight, UnderlineColor, UnderlineType, RectangleColor,
                                RectangleReadingHeight, RectangleType, TransparentValue, SelectScreen}) {
        stream->WriteShort(field);
    }
    stream->WriteBytes(ColourTrailerTag);
    for (const int32_t colour : {ShadeColor, UnderlineColor, RectangleColor}) stream->WriteLong(colour);
    stream->Close();
}

void PrefClass::ReadPrefMethod() {
    ShadeReadingHeight = 32;
    RectangleReadingHeight = 32;
    TransparentValue = 100;
    SelectScreen = 0;

    const auto file = SpecialFolder::Preferences()->Child(FileName);
    if (!file->Exists()) return;
    const auto stream = file->OpenAsBinaryFile(false);
    if (!stream) return;
    // A kind longer than the file means nothing after it can be trusted either.
    const auto kind = stream->ReadPString();
    if (!kind) return;
    GuideType = QString::fromLatin1(*kind);
    for (int32_t* field : {&ShadeColor, &ShadeReadingHeight, &UnderlineColor, &UnderlineType, &RectangleColor,
                           &RectangleReadingHeight, &RectangleType, &TransparentValue, &SelectScreen}) {
        ReadShortInto(*stream, *field);
    }
    if (stream->ReadBytes(ColourTrailerTag.size()) == ColourTrailerTag) {
        for (int32_t* colour : {&ShadeColor, &UnderlineColor, &RectangleColor}) ReadFullColourInto(*stream, *colour);
    }
    stream->Close();
}

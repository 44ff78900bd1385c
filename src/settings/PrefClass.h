#pragma once

#include <QString>
#include <cstdint>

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
    // whole and reports nothing.
    void SavePrefMethod() const;
    // Applies the defaults, then reads the preferences file when there is one. Fields that a
    // short or damaged file does not reach keep their values.
    void ReadPrefMethod();
};

#pragma once

#include <algorithm>
#include <cstdint>

// The ranges the guides' own controls keep the stored settings in. The guides hold what the user
// changes within them, and reading the settings file brings every stored value into them, so that
// whatever the file holds, a guide can be drawn and its controls reached.
namespace SettingRanges {
// Neither band's arrows make it lower than this.
inline constexpr int32_t kLeastBandHeight = 15;
// Rows of the screen that a band leaves outside itself, for the guide's hint and menu.
inline constexpr int32_t kRowsOutsideBand = 200;
inline constexpr int32_t kMostRectangleBandHeight = 300;
// The shade's + stops here; its - reaches 0 from 20 and gives 10 from below 20. The shade opens a
// stored 0 at its default level.
inline constexpr int32_t kMostTransparent = 230;
// Choices are numbered from 0.
inline constexpr int32_t kUnderlineTypes = 3;
inline constexpr int32_t kRectangleTypes = 5;
inline constexpr int32_t kScreenChoices = 2;

// The shade's band on a screen of this height: at least the least height, at most the screen less
// the rows outside; on a screen too low for both, the least height.
inline int32_t ShadeBandHeightWithin(int32_t height, int screenHeight) {
    return std::max(std::min(height, screenHeight - kRowsOutsideBand), kLeastBandHeight);
}

// The rectangle's band: as the shade's, and no higher than its own most.
inline int32_t RectangleBandHeightWithin(int32_t height, int screenHeight) {
    return std::min(ShadeBandHeightWithin(height, screenHeight), kMostRectangleBandHeight);
}

// A choice that is none of them becomes the first.
inline int32_t ChoiceWithin(int32_t choice, int32_t choices) { return choice >= 0 && choice < choices ? choice : 0; }
}  // namespace SettingRanges

// libFuzzer target: the settings record read from any bytes. Whatever the file holds, reading it
// must neither crash nor run into undefined behaviour, and must leave every field that the guides
// keep in a range within it, for the screen the record chooses; sanitizers report what it does
// wrong, and a field out of range stops the run.
#include <QByteArray>
#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "framework/Desktop.h"
#include "settings/PrefClass.h"

namespace {
// The bands are held within the chosen screen, so the bytes are read on two desktops: one screen,
// and a second screen too low for any band above the least.
class FixedScreens : public Desktop {
public:
    explicit FixedScreens(std::vector<QRect> screens) : screens_(std::move(screens)) {}
    std::vector<QRect> Screens() const override { return screens_; }

private:
    std::vector<QRect> screens_;
};

void Require(bool holds) {
    if (!holds) std::abort();
}

bool Within(int32_t value, int32_t least, int32_t most) { return value >= least && value <= most; }

void ReadOn(const std::vector<QRect>& screens, const QByteArray& bytes) {
    Desktop::Install(std::make_unique<FixedScreens>(screens));
    PrefClass record;
    record.ReadPrefBytes(bytes);
    Require(Within(record.SelectScreen, 0, 1));
    Require(Within(record.UnderlineType, 0, 2));
    Require(Within(record.RectangleType, 0, 4));
    Require(Within(record.TransparentValue, 0, 230));
    const auto chosen = static_cast<size_t>(record.SelectScreen);
    const int screenHeight = (chosen < screens.size() ? screens[chosen] : screens[0]).height();
    const int mostBand = std::max(screenHeight - 200, 15);
    Require(Within(record.ShadeReadingHeight, 15, mostBand));
    Require(Within(record.RectangleReadingHeight, 15, std::min(mostBand, 300)));
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    ReadOn({QRect(0, 0, 1280, 800)}, bytes);
    ReadOn({QRect(0, 0, 1280, 800), QRect(1280, 0, 1024, 100)}, bytes);
    return 0;
}

// libFuzzer target: the settings record read from any bytes. Whatever the file holds, reading it
// must neither crash nor run into undefined behaviour, and must leave every field that the guides
// keep in a range within it (the bands from their least height; each guide holds its band within
// its screen as it opens); sanitizers report what it does wrong, and a field out of range stops the
// run.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "settings/PrefClass.h"

namespace {
void Require(bool holds) {
    if (!holds) std::abort();
}

bool Within(int32_t value, int32_t least, int32_t most) { return value >= least && value <= most; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrefClass record;
    record.ReadPrefBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    Require(Within(record.SelectScreen, 0, 1));
    Require(Within(record.UnderlineType, 0, 2));
    Require(Within(record.RectangleType, 0, 4));
    Require(Within(record.TransparentValue, 0, 230));
    Require(record.ShadeReadingHeight >= 15);
    Require(Within(record.RectangleReadingHeight, 15, 300));
    return 0;
}

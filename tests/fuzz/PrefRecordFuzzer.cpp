// libFuzzer target: the settings record read from any bytes. Whatever the file holds, reading it
// must neither crash nor run into undefined behaviour; sanitizers report what it does wrong.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "settings/PrefClass.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    PrefClass record;
    record.ReadPrefBytes(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}

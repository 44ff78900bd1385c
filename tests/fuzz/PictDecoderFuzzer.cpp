// libFuzzer target: the PICT decoder on any bytes. It must give a picture within its size limit or
// a null image, and neither crash nor run into undefined behaviour.
#include <QByteArrayView>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "framework/PictDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QImage image = PictDecoder::Decode(QByteArrayView(data, static_cast<qsizetype>(size)));
    if (image.width() > PictDecoder::kMaxSide || image.height() > PictDecoder::kMaxSide) std::abort();
    return 0;
}

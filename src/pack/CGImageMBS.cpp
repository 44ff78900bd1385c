#include "pack/CGImageMBS.h"

#include "framework/Picture.h"
#include "pack/BitmapMBS.h"

std::shared_ptr<CGImageMBS> CGCreateImageMBS(const BitmapMBS& colour, const BitmapMBS& mask) {
    QImage composed = ApplyMask(colour.Pixels(), mask.Pixels());
    if (composed.isNull()) return nullptr;
    return std::make_shared<CGImageMBS>(std::move(composed));
}

/*
 * Builds the image once, at construction, from the picture seen through its mask.
 */
#include "pack/NSImageMBS.h"

#include "framework/NilObjectException.h"
#include "framework/Picture.h"

NSImageMBS::NSImageMBS(const std::shared_ptr<Picture>& picture, const std::shared_ptr<Picture>& mask)
    : image_(ApplyMask(Deref(picture, "image picture").Image(), Deref(mask, "image mask").Image())) {}

/*
 * Holds the picture's image as it stands when made.
 */
#include "pack/BitmapMBS.h"

#include "framework/Picture.h"

BitmapMBS::BitmapMBS(const Picture& picture) : pixels_(picture.Image()) {}

#pragma once

#include <QString>
#include <memory>
#include <optional>

class Picture;

// The pictures shipped in the bundle's Resources folder, one accessor each. The first call that
// finds its file reads it (and draws its mask into it) and keeps the picture for the rest of the
// run; later calls return that same picture without touching the disk. While the file cannot be
// read, every call returns nullptr and tries again.
std::shared_ptr<Picture> MainIcon();
std::shared_ptr<Picture> MainIconMask();
std::shared_ptr<Picture> GlassesIcon20();
std::shared_ptr<Picture> GlassesIcon20Mask();
std::shared_ptr<Picture> PrefIcon15Mask();
std::shared_ptr<Picture> UpArrowIcon();
std::shared_ptr<Picture> UPArrowIconMask();
std::shared_ptr<Picture> DownArrowIcon();
std::shared_ptr<Picture> DownArrowIconMask();
std::shared_ptr<Picture> RectangleButtonImage();
std::shared_ptr<Picture> RectangleButtonImageMask();
std::shared_ptr<Picture> UnderlineMaskImage();
std::shared_ptr<Picture> UnderlineUpMaskImage();

namespace BundlePictures {
struct MissingPicture {
    QString fileName;
    QString resourcesFolder;
};
// The first picture that the program cannot run without and that cannot be read, with the folder
// it should be in; nothing when all of them are there. Reading them keeps them for the run.
std::optional<MissingPicture> FirstMissingRequiredPicture();
// Empties every slot, so that a test starts as a fresh run does. The program never calls it.
void ResetCacheForTests();
}  // namespace BundlePictures

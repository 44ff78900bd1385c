#include "core/BundlePictures.h"

#include <QString>
#include <array>

#include "framework/Application.h"
#include "framework/FolderItem.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

namespace {
enum Slot {
    kMainIcon,
    kMainIconMask,
    kGlassesIcon20,
    kGlassesIcon20Mask,
    kPrefIcon15Mask,
    kUpArrowIcon,
    kUPArrowIconMask,
    kDownArrowIcon,
    kDownArrowIconMask,
    kRectangleButtonImage,
    kRectangleButtonImageMask,
    kUnderlineMaskImage,
    kUnderlineUpMaskImage,
    kSlotCount
};

using Accessor = std::shared_ptr<Picture> (*)();

// Allocated once and never freed: the pictures stay loaded until the process ends, past the
// point where Qt is torn down.
std::array<std::shared_ptr<Picture>, kSlotCount>& Cache() {
    static auto* cache = new std::array<std::shared_ptr<Picture>, kSlotCount>();
    return *cache;
}

std::shared_ptr<FolderItem> ResourcesFolder() {
    const auto executable = Application::ExecutableFile();
    const auto folder = executable ? executable->Parent() : nullptr;
    const auto contents = folder ? folder->Parent() : nullptr;
    if (!contents) return nullptr;
    auto resources = contents->Child(QStringLiteral("Resources"));
    return resources->Exists() ? resources : nullptr;
}

// The picture enters its slot before its mask is drawn, so that a picture that is its own mask
// finds itself loaded when its mask accessor calls back.
std::shared_ptr<Picture> Cached(Slot slot, const char* fileName, Accessor maskAccessor = nullptr) {
    std::shared_ptr<Picture>& cached = Cache()[slot];
    if (cached) return cached;
    const auto folder = ResourcesFolder();
    if (!folder) return nullptr;
    cached = folder->Child(QString::fromLatin1(fileName))->OpenAsPicture();
    if (cached && maskAccessor) cached->Mask(true)->Graphics().DrawPicture(maskAccessor(), 0, 0);
    return cached;
}
}  // namespace

std::shared_ptr<Picture> MainIcon() { return Cached(kMainIcon, "MainIcon.pct", MainIconMask); }
std::shared_ptr<Picture> MainIconMask() { return Cached(kMainIconMask, "MainIconMask.pct"); }
std::shared_ptr<Picture> GlassesIcon20() { return Cached(kGlassesIcon20, "GlassesIcon20.png", GlassesIcon20Mask); }
std::shared_ptr<Picture> GlassesIcon20Mask() { return Cached(kGlassesIcon20Mask, "GlassesIcon20Mask.png"); }
std::shared_ptr<Picture> PrefIcon15Mask() { return Cached(kPrefIcon15Mask, "PrefIcon15Mask.png", PrefIcon15Mask); }
std::shared_ptr<Picture> UpArrowIcon() { return Cached(kUpArrowIcon, "UpArrowIcon.pct", UPArrowIconMask); }
std::shared_ptr<Picture> UPArrowIconMask() { return Cached(kUPArrowIconMask, "UPArrowIconMask.pct"); }
std::shared_ptr<Picture> DownArrowIcon() { return Cached(kDownArrowIcon, "DownArrowIcon.pct", DownArrowIconMask); }
std::shared_ptr<Picture> DownArrowIconMask() { return Cached(kDownArrowIconMask, "DownArrowIconMask.pct"); }
std::shared_ptr<Picture> RectangleButtonImage() { return Cached(kRectangleButtonImage, "RectangleButtonImage.png"); }
std::shared_ptr<Picture> RectangleButtonImageMask() {
    return Cached(kRectangleButtonImageMask, "RectangleButtonImageMask.png");
}
std::shared_ptr<Picture> UnderlineMaskImage() { return Cached(kUnderlineMaskImage, "UnderlineMaskImage.png"); }
std::shared_ptr<Picture> UnderlineUpMaskImage() { return Cached(kUnderlineUpMaskImage, "UnderlineUpMaskImage.png"); }

namespace BundlePictures {
void ResetCacheForTests() {
    for (auto& slot : Cache()) slot.reset();
}
}  // namespace BundlePictures

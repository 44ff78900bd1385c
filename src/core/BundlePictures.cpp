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

// Each slot's file in the Resources folder.
constexpr std::array<const char*, kSlotCount> kFileNames{{
    "MainIcon.pct",
    "MainIconMask.pct",
    "GlassesIcon20.png",
    "GlassesIcon20Mask.png",
    "PrefIcon15Mask.png",
    "UpArrowIcon.pct",
    "UPArrowIconMask.pct",
    "DownArrowIcon.pct",
    "DownArrowIconMask.pct",
    "RectangleButtonImage.png",
    "RectangleButtonImageMask.png",
    "UnderlineMaskImage.png",
    "UnderlineUpMaskImage.png",
}};

// Allocated once and never freed: the pictures stay loaded until the process ends, past the
// point where Qt is torn down.
std::array<std::shared_ptr<Picture>, kSlotCount>& Cache() {
    static auto* cache = new std::array<std::shared_ptr<Picture>, kSlotCount>();
    return *cache;
}

// Where the pictures should be, whether or not the folder is there.
std::shared_ptr<FolderItem> ExpectedResourcesFolder() {
    const auto executable = Application::ExecutableFile();
    const auto folder = executable ? executable->Parent() : nullptr;
    const auto contents = folder ? folder->Parent() : nullptr;
    return contents ? contents->Child(QStringLiteral("Resources")) : nullptr;
}

std::shared_ptr<FolderItem> ResourcesFolder() {
    auto resources = ExpectedResourcesFolder();
    return resources && resources->Exists() ? resources : nullptr;
}

// The picture enters its slot before its mask is drawn, so that a picture that is its own mask
// finds itself loaded when its mask accessor calls back.
std::shared_ptr<Picture> Cached(Slot slot, Accessor maskAccessor = nullptr) {
    std::shared_ptr<Picture>& cached = Cache()[slot];
    if (cached) return cached;
    const auto folder = ResourcesFolder();
    if (!folder) return nullptr;
    cached = folder->Child(QString::fromLatin1(kFileNames[slot]))->OpenAsPicture();
    if (cached && maskAccessor) cached->Mask(true)->Graphics().DrawPicture(maskAccessor(), 0, 0);
    return cached;
}
}  // namespace

std::shared_ptr<Picture> MainIcon() { return Cached(kMainIcon, MainIconMask); }
std::shared_ptr<Picture> MainIconMask() { return Cached(kMainIconMask); }
std::shared_ptr<Picture> GlassesIcon20() { return Cached(kGlassesIcon20, GlassesIcon20Mask); }
std::shared_ptr<Picture> GlassesIcon20Mask() { return Cached(kGlassesIcon20Mask); }
std::shared_ptr<Picture> PrefIcon15Mask() { return Cached(kPrefIcon15Mask, PrefIcon15Mask); }
std::shared_ptr<Picture> UpArrowIcon() { return Cached(kUpArrowIcon, UPArrowIconMask); }
std::shared_ptr<Picture> UPArrowIconMask() { return Cached(kUPArrowIconMask); }
std::shared_ptr<Picture> DownArrowIcon() { return Cached(kDownArrowIcon, DownArrowIconMask); }
std::shared_ptr<Picture> DownArrowIconMask() { return Cached(kDownArrowIconMask); }
std::shared_ptr<Picture> RectangleButtonImage() { return Cached(kRectangleButtonImage); }
std::shared_ptr<Picture> RectangleButtonImageMask() { return Cached(kRectangleButtonImageMask); }
std::shared_ptr<Picture> UnderlineMaskImage() { return Cached(kUnderlineMaskImage); }
std::shared_ptr<Picture> UnderlineUpMaskImage() { return Cached(kUnderlineUpMaskImage); }

namespace BundlePictures {
// The tray picture, the guides' arrows, buttons and underline: nothing works without them. The
// about window's icon and the settings item's icon are decoration and may be missing.
std::optional<MissingPicture> FirstMissingRequiredPicture() {
    // Each mask before its picture: a picture whose mask is missing raises instead of yielding nothing.
    const std::pair<Slot, Accessor> required[] = {
        {kGlassesIcon20Mask, GlassesIcon20Mask},
        {kGlassesIcon20, GlassesIcon20},
        {kUPArrowIconMask, UPArrowIconMask},
        {kUpArrowIcon, UpArrowIcon},
        {kDownArrowIconMask, DownArrowIconMask},
        {kDownArrowIcon, DownArrowIcon},
        {kRectangleButtonImage, RectangleButtonImage},
        {kRectangleButtonImageMask, RectangleButtonImageMask},
        {kUnderlineMaskImage, UnderlineMaskImage},
        {kUnderlineUpMaskImage, UnderlineUpMaskImage},
    };
    for (const auto& [slot, accessor] : required) {
        if (accessor()) continue;
        const auto folder = ExpectedResourcesFolder();
        return MissingPicture{QString::fromLatin1(kFileNames[slot]), folder ? folder->NativePath() : QString()};
    }
    return std::nullopt;
}

void ResetCacheForTests() {
    for (auto& slot : Cache()) slot.reset();
}
}  // namespace BundlePictures

/*
 * Wraps a filesystem path as an item that may or may not exist. Names, children and parents come
 * from the path alone, and only the existence, bundle, stream, picture and launch calls touch the
 * disk. Reading and writing go through BinaryStream, and pictures are decoded by Qt or PictDecoder
 * into a Picture. Launching either brings the running program forward or hands a file URL to
 * Dialogs. Filesystem errors are taken through error_code overloads, so queries answer false
 * instead of throwing.
 */
#include "framework/FolderItem.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

#include "framework/Application.h"
#include "framework/BinaryStream.h"
#include "framework/Dialogs.h"
#include "framework/PictDecoder.h"
#include "framework/Picture.h"
#include "framework/ProgramWindows.h"

FolderItem::FolderItem(std::filesystem::path path) : path_(std::move(path)) {}

QString FolderItem::NativePath() const { return QString::fromStdString(path_.string()); }

QString FolderItem::Name() const { return QString::fromStdString(path_.filename().string()); }

// The name is joined with std::filesystem's /, so an absolute name replaces the path instead of
// extending it.
std::shared_ptr<FolderItem> FolderItem::Child(const QString& name) const {
    return std::make_shared<FolderItem>(path_ / name.toStdString());
}

std::shared_ptr<FolderItem> FolderItem::Parent() const {
    const auto parent = path_.parent_path();
    // The parent of "/" is "/" itself, and the parent of a bare relative name such as "a" is
    // empty; both end an upward walk, which IsRunningBundle relies on.
    if (parent.empty() || parent == path_) return nullptr;
    return std::make_shared<FolderItem>(parent);
}

bool FolderItem::Exists() const {
    std::error_code error;
    // With the error_code overload, a path that cannot be examined counts as absent rather than
    // throwing.
    return std::filesystem::exists(path_, error);
}

std::optional<QString> FolderItem::UnreadableReason() const { return BinaryStream::UnreadableReason(NativePath()); }

std::shared_ptr<BinaryStream> FolderItem::CreateBinaryFile(const QString&) const {
    return BinaryStream::ForWriting(NativePath());
}

std::shared_ptr<BinaryStream> FolderItem::OpenAsBinaryFile(bool readWrite, qint64 maxBytes) const {
    if (readWrite) return nullptr;
    return BinaryStream::ForReading(NativePath(), maxBytes);
}

std::shared_ptr<Picture> FolderItem::OpenAsPicture() const {
    // Larger than any picture the program reads; keeps a stray file from being read whole.
    constexpr qint64 kMaxPictureFileSize = 64 * 1024 * 1024;
    QFile file(NativePath());
    // The size test runs before readAll, so an oversized file is refused without being loaded.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxPictureFileSize) return nullptr;
    const QByteArray bytes = file.readAll();
    const QString extension = QString::fromStdString(path_.extension().string()).toLower();
    QImage image;
    // The content test lets a PNG with a wrong or missing extension still open, while a PICT is
    // recognised only by its extension.
    if (extension == QLatin1String(".png") || bytes.startsWith("\x89PNG\r\n\x1a\n")) {
        image = QImage::fromData(bytes, "PNG");
    } else if (extension == QLatin1String(".pct")) {
        image = PictDecoder::Decode(bytes);
    }
    // A failed decode, or a file that matches neither branch, leaves image null.
    if (image.isNull()) return nullptr;
    return std::make_shared<Picture>(image);
}

bool FolderItem::IsApplicationBundle() const {
    std::error_code error;
    // The suffix test looks at the name only; an error from is_directory counts as not a
    // directory.
    return Name().endsWith(QLatin1String(".app")) && std::filesystem::is_directory(path_, error);
}

void FolderItem::Launch(bool activate) const {
    if (IsRunningBundle()) {
        if (activate) ActivateProgram();
        return;
    }
    Dialogs::Current().OpenUrl(QUrl::fromLocalFile(NativePath()).toString(QUrl::FullyEncoded));
}

bool FolderItem::IsRunningBundle() const {
    // Climbs three levels from the executable (its folder, that folder's parent, then the bundle);
    // each step stops once Parent returns nullptr at the root.
    const auto executable = Application::ExecutableFile();
    const auto macOS = executable->Parent();
    const auto contents = macOS ? macOS->Parent() : nullptr;
    const auto bundle = contents ? contents->Parent() : nullptr;
    std::error_code error;
    // equivalent compares the files themselves, so two spellings of the same folder still match;
    // when either cannot be resolved, the error makes it false.
    return bundle && bundle->IsApplicationBundle() && std::filesystem::equivalent(bundle->Path(), path_, error);
}

namespace SpecialFolder {
std::shared_ptr<FolderItem> Preferences() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(location);
    return std::make_shared<FolderItem>(location.toStdString());
}
}  // namespace SpecialFolder

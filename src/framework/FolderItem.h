#pragma once

#include <QString>
#include <filesystem>
#include <memory>
#include <optional>

class BinaryStream;
class Picture;

// A file or folder, named by its path; it need not exist.
class FolderItem {
public:
    explicit FolderItem(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }
    QString NativePath() const;
    QString Name() const;

    std::shared_ptr<FolderItem> Child(const QString& name) const;
    // The folder that holds this item; nullptr at the root.
    std::shared_ptr<FolderItem> Parent() const;
    bool Exists() const;
    // Why the item is there but cannot be read (see BinaryStream::UnreadableReason); nothing when
    // it can be, or is not there.
    std::optional<QString> UnreadableReason() const;

    // A stream that replaces the file when it is closed; when the file cannot be written, its
    // Close fails and says why. The file-type name means nothing on this system and is not recorded.
    std::shared_ptr<BinaryStream> CreateBinaryFile(const QString& fileType) const;
    // A stream over the first maxBytes of the file; nullptr when it is no regular file or cannot be
    // read. Writing in place is not offered.
    std::shared_ptr<BinaryStream> OpenAsBinaryFile(bool readWrite, qint64 maxBytes) const;
    // The picture the file holds: PNG (by the ".png" extension or by its content) or PICT (by the
    // ".pct" extension); nullptr for anything else or when the file cannot be read as one.
    std::shared_ptr<Picture> OpenAsPicture() const;

    // A folder whose name ends in ".app": an application bundle.
    bool IsApplicationBundle() const;
    // Opens the item. The running program's own bundle is already open: with activate it makes
    // the program the active application. Anything else opens with the desktop's handler.
    void Launch(bool activate) const;

private:
    bool IsRunningBundle() const;

    std::filesystem::path path_;
};

namespace SpecialFolder {
// The user's folder for preferences: the desktop's configuration folder ($XDG_CONFIG_HOME or
// ~/.config). It is created when missing, so that a first save on a new account can succeed.
std::shared_ptr<FolderItem> Preferences();
}  // namespace SpecialFolder

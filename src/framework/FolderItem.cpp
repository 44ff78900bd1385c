#include "framework/FolderItem.h"

#include <QDir>
#include <QStandardPaths>

#include "framework/BinaryStream.h"

FolderItem::FolderItem(std::filesystem::path path) : path_(std::move(path)) {}

QString FolderItem::NativePath() const { return QString::fromStdString(path_.string()); }

QString FolderItem::Name() const { return QString::fromStdString(path_.filename().string()); }

std::shared_ptr<FolderItem> FolderItem::Child(const QString& name) const {
    return std::make_shared<FolderItem>(path_ / name.toStdString());
}

std::shared_ptr<FolderItem> FolderItem::Parent() const {
    const auto parent = path_.parent_path();
    if (parent.empty() || parent == path_) return nullptr;
    return std::make_shared<FolderItem>(parent);
}

bool FolderItem::Exists() const {
    std::error_code error;
    return std::filesystem::exists(path_, error);
}

std::shared_ptr<BinaryStream> FolderItem::CreateBinaryFile(const QString&) const {
    return BinaryStream::ForWriting(NativePath());
}

std::shared_ptr<BinaryStream> FolderItem::OpenAsBinaryFile(bool readWrite) const {
    if (readWrite) return nullptr;
    return BinaryStream::ForReading(NativePath());
}

namespace SpecialFolder {
std::shared_ptr<FolderItem> Preferences() {
    const QString location = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(location);
    return std::make_shared<FolderItem>(location.toStdString());
}
}  // namespace SpecialFolder

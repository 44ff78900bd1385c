/*
 * Builds a throw-away bundle layout in a temporary folder and points the program's executable path
 * into it. The picture cache is reset on entry and on exit, so no picture read from another bundle
 * survives into or out of the test.
 */
#include "support/TestBundle.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "core/BundlePictures.h"
#include "framework/Application.h"

TestBundle::TestBundle() {
    QDir(dir_.path()).mkpath(QStringLiteral("Contents/MacOS"));
    QDir(dir_.path()).mkpath(QStringLiteral("Contents/Resources"));
    Application::OverrideExecutableFile(dir_.filePath(QStringLiteral("Contents/MacOS/orvalentique")).toStdString());
    BundlePictures::ResetCacheForTests();
}

TestBundle::~TestBundle() {
    Application::OverrideExecutableFile({});
    BundlePictures::ResetCacheForTests();
}

void TestBundle::AddShippedPicture(const QString& fileName) const {
    // Source pictures come from the project's resources folder, named by the
    // ORVALENTIQUE_SOURCE_DIR macro. ResourcesPath ends with a slash, so the file name appends
    // directly.
    const QString shipped = QStringLiteral(ORVALENTIQUE_SOURCE_DIR "/resources/") + fileName;
    ASSERT_TRUE(QFile::copy(shipped, ResourcesPath() + fileName)) << shipped.toStdString();
}

void TestBundle::RemovePicture(const QString& fileName) const {
    ASSERT_TRUE(QFile::remove(ResourcesPath() + fileName));
}

QString TestBundle::ResourcesPath() const { return dir_.filePath(QStringLiteral("Contents/Resources/")); }

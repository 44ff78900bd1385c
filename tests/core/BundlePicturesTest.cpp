/*
 * Tests how bundle pictures are found, cached and masked, in a temporary bundle whose executable
 * path is overridden to sit in its Contents/MacOS. Install copies a real resource from the source
 * tree, and InstallImage writes a one-colour PNG. The picture cache is cleared before and after
 * each test, so no picture carries over. A picture is kept once it has been read, a missing one is
 * looked for again on every call, and a mask's grey sets the picture's alpha to 255 minus that
 * grey.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "core/BundlePictures.h"
#include "framework/Application.h"
#include "framework/NilObjectException.h"
#include "framework/Picture.h"

namespace {
// A bundle of its own for each test, laid out as the real one, with an empty Resources folder.
class BundlePicturesTest : public ::testing::Test {
protected:
    void SetUp() override {
        BundlePictures::ResetCacheForTests();
        ASSERT_TRUE(QDir(bundle.path()).mkpath("Contents/MacOS"));
        ASSERT_TRUE(QDir(bundle.path()).mkpath("Contents/Resources"));
        // Pointing the executable into the bundle is what makes the lookups read this bundle's
        // Contents/Resources.
        Application::OverrideExecutableFile(bundle.filePath("Contents/MacOS/orvalentique").toStdString());
    }
    void TearDown() override { BundlePictures::ResetCacheForTests(); }

    QString Resource(const QString& name) const { return bundle.filePath("Contents/Resources/" + name); }

    void Install(const QString& name) const {
        // The file is removed first so that a test can replace it, since QFile::copy does not
        // overwrite an existing file.
        QFile::remove(Resource(name));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ORVALENTIQUE_SOURCE_DIR "/resources/") + name, Resource(name)));
    }

    void InstallImage(const QString& name, int width, int height, QRgb colour) const {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(colour);
        // Saved as PNG whatever the extension, so a .pct name can hold PNG content.
        ASSERT_TRUE(image.save(Resource(name), "PNG"));
    }

    QTemporaryDir bundle;
};

// qGray of a pixel: 0 for black and 255 for white.
int Grey(const QImage& image, int x, int y) { return qGray(image.pixel(x, y)); }
}  // namespace

TEST_F(BundlePicturesTest, ReadsAFileOnceAndThenAlwaysReturnsTheSamePicture) {
    InstallImage("RectangleButtonImage.png", 56, 22, qRgb(30, 30, 30));
    const auto first = RectangleButtonImage();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Width(), 56);
    EXPECT_EQ(first->Mask(false), nullptr) << "a picture without a mask file is drawn opaque";

    // A different file is written under the same name after the first read, yet the cached
    // picture, 56 wide with grey 30, is still returned.
    InstallImage("RectangleButtonImage.png", 10, 10, qRgb(255, 255, 255));
    EXPECT_EQ(RectangleButtonImage(), first);
    EXPECT_EQ(Grey(first->Image(), 0, 0), 30) << "the file is not read again";
}

TEST_F(BundlePicturesTest, AMissingFileIsTriedAgainUntilItAppears) {
    EXPECT_EQ(UnderlineMaskImage(), nullptr);
    // A miss is not cached, so the file installed next is found on the following call.
    EXPECT_EQ(UnderlineMaskImage(), nullptr);
    Install("UnderlineMaskImage.png");
    const auto picture = UnderlineMaskImage();
    ASSERT_TRUE(picture);
    EXPECT_EQ(UnderlineMaskImage(), picture);

    QDir(bundle.filePath("Contents/Resources")).removeRecursively();
    // UnderlineUpMaskImage was never read before, so with the folder gone it comes back null.
    EXPECT_EQ(UnderlineUpMaskImage(), nullptr) << "no Resources folder";
}

TEST_F(BundlePicturesTest, APictureIsSeenThroughItsMaskFile) {
    for (const char* name : {"UpArrowIcon.pct", "UPArrowIconMask.pct"}) Install(name);
    const auto arrow = UpArrowIcon();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->Width(), 32);
    EXPECT_EQ(UPArrowIconMask(), UPArrowIconMask()) << "the mask keeps a slot of its own";
    const QImage seen = arrow->MaskedImage();
    const QImage mask = UPArrowIconMask()->Image();
    for (int y = 0; y < 32; ++y) {
        // Every pixel's alpha is 255 minus the mask's grey: black in the mask shows the pixel and
        // white hides it.
        for (int x = 0; x < 32; ++x) ASSERT_EQ(qAlpha(seen.pixel(x, y)), 255 - Grey(mask, x, y)) << x << "," << y;
    }
    EXPECT_EQ(qAlpha(seen.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(seen.pixel(16, 16)), 255);
}

TEST_F(BundlePicturesTest, PrefIcon15MaskIsItsOwnMask) {
    Install("PrefIcon15Mask.png");
    // Drawn through itself, so its own grey sets its alpha.
    const auto gear = PrefIcon15Mask();
    ASSERT_TRUE(gear);
    const QImage seen = gear->MaskedImage();
    int opaque = 0, clear = 0;
    for (int y = 0; y < gear->Height(); ++y) {
        for (int x = 0; x < gear->Width(); ++x) {
            const int grey = Grey(gear->Image(), x, y);
            ASSERT_EQ(qAlpha(seen.pixel(x, y)), 255 - grey) << x << "," << y;
            opaque += grey == 0;
            clear += grey == 255;
        }
    }
    // Both fully opaque and fully clear pixels occur, so the check covers both ends of the range.
    EXPECT_GT(opaque, 0);
    EXPECT_GT(clear, 0);
}

TEST_F(BundlePicturesTest, AMaskFileSmallerThanItsPictureCoversOnlyTheTopLeft) {
    InstallImage("DownArrowIcon.pct", 32, 32, qRgb(0, 0, 0));  // PNG content under a PICT name
    InstallImage("DownArrowIconMask.pct", 16, 8, qRgb(255, 255, 255));
    const auto arrow = DownArrowIcon();
    ASSERT_TRUE(arrow);
    const QImage seen = arrow->MaskedImage();
    // The 16 by 8 white mask clears x 0 to 15 and y 0 to 7; (16,7) and (15,8) lie just outside it
    // and stay opaque.
    EXPECT_EQ(qAlpha(seen.pixel(15, 7)), 0);
    EXPECT_EQ(qAlpha(seen.pixel(16, 7)), 255) << "the rest keeps the new mask's black";
    EXPECT_EQ(qAlpha(seen.pixel(15, 8)), 255);
}

TEST_F(BundlePicturesTest, AMissingMaskFileRaisesOnceButThePictureStaysLoaded) {
    Install("MainIcon.pct");
    // The first call throws because the mask file is absent; the second returns the picture read
    // then, 128 wide.
    EXPECT_THROW(MainIcon(), NilObjectException);
    const auto icon = MainIcon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->Width(), 128);
    EXPECT_EQ(qAlpha(icon->MaskedImage().pixel(0, 0)), 255) << "its mask stays as created";
}

TEST_F(BundlePicturesTest, StartUpNamesThePictureItCannotRunWithoutAndLetsDecorationGo) {
    const QStringList required{"GlassesIcon20.png",        "GlassesIcon20Mask.png",        "UpArrowIcon.pct",
                               "UPArrowIconMask.pct",      "DownArrowIcon.pct",            "DownArrowIconMask.pct",
                               "RectangleButtonImage.png", "RectangleButtonImageMask.png", "UnderlineMaskImage.png",
                               "UnderlineUpMaskImage.png"};
    const QString resources = bundle.filePath("Contents/Resources");
    // Each required file is removed in turn from a full set and must be the one named. It is then
    // written back damaged and must be named again.
    for (const QString& lost : required) {
        BundlePictures::ResetCacheForTests();
        for (const QString& name : required) Install(name);
        QFile::remove(Resource(lost));
        auto missing = BundlePictures::FirstMissingRequiredPicture();
        ASSERT_TRUE(missing) << qPrintable(lost);
        EXPECT_EQ(missing->fileName, lost);
        EXPECT_EQ(missing->resourcesFolder, resources);

        BundlePictures::ResetCacheForTests();
        QFile damaged(Resource(lost));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        // A .png name gets a PNG header cut short, and any other name gets plain text.
        damaged.write(lost.endsWith(".png") ? "\x89PNG\r\n\x1a\n truncated" : "not a picture");
        damaged.close();
        missing = BundlePictures::FirstMissingRequiredPicture();
        ASSERT_TRUE(missing) << "damaged " << qPrintable(lost);
        EXPECT_EQ(missing->fileName, lost);
    }

    BundlePictures::ResetCacheForTests();
    for (const QString& name : required) Install(name);
    // With all ten present nothing is missing; MainIcon and PrefIcon15Mask are not in the required
    // list.
    EXPECT_FALSE(BundlePictures::FirstMissingRequiredPicture()) << "the about window's and the menu's icons are decoration";

    BundlePictures::ResetCacheForTests();
    QDir(resources).removeRecursively();
    // Even with no Resources folder, the folder is still reported.
    const auto noFolder = BundlePictures::FirstMissingRequiredPicture();
    ASSERT_TRUE(noFolder);
    EXPECT_EQ(noFolder->resourcesFolder, resources);
}

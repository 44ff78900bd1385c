#pragma once

#include <QString>
#include <QTemporaryDir>

// An application bundle of the test's own: while it lives, the program's executable lies in it,
// so the bundle pictures are read from its Resources folder, which starts empty.
class TestBundle {
public:
    TestBundle();
    ~TestBundle();

    TestBundle(const TestBundle&) = delete;
    TestBundle& operator=(const TestBundle&) = delete;

    // Copies the shipped picture of that file name into the bundle.
    void AddShippedPicture(const QString& fileName) const;
    void RemovePicture(const QString& fileName) const;

private:
    QString ResourcesPath() const;

    QTemporaryDir dir_;
};

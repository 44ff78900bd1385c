#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>

#include "framework/Dialogs.h"

namespace {
QMessageBox* ShownMessageBox() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible()) return box;
    }
    return nullptr;
}
}  // namespace

// A notice comes from inside timer actions and drags: it must return at once, with no event loop
// of its own that would run them again, and leave the rest of the program usable.
TEST(DialogsTest, ANoticeShowsAWarningWithoutWaitingForTheUser) {
    Dialogs::Install(nullptr);
    Dialogs::Current().ShowNotice(QStringLiteral("cannot save"));
    QMessageBox* box = ShownMessageBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), "cannot save");
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->windowModality(), Qt::NonModal);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    box->close();
}

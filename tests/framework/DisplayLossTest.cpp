/*
 * Checks that installing the handler twice still leaves a single handler. It swaps Qt's
 * lost-display warning for the program's own quit line at the very start of stderr and lets other
 * warnings through unchanged.
 */
#include <gtest/gtest.h>

#include <QtGlobal>

#include "framework/DisplayLoss.h"

TEST(DisplayLossTest, QtsLineAboutALostDisplayBecomesTheProgramsOwnAndOtherMessagesPass) {
    ReportDisplayLossInOwnWords();
    ReportDisplayLossInOwnWords();  // a second call must not make the handler call itself
    testing::internal::CaptureStderr();
    qWarning("The X11 connection broke (error 1). Did the X11 server die?");
    qWarning("some other warning");
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_EQ(told.find("The X11 connection broke"), std::string::npos) << told;
    EXPECT_EQ(told.rfind("orvalentique: lost the X display (its server stopped or the session ended); quitting\n", 0), 0u)
        << told;
    EXPECT_NE(told.find("some other warning"), std::string::npos) << told;
}

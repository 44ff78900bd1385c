#include <gtest/gtest.h>

#include <vector>

#include "framework/XDisplay.h"

TEST(XDisplay, OneDisplayHasOneSpellingAndOtherHostsCount) {
    struct Case {
        const char* name;
        const char* normalised;
    };
    const std::vector<Case> cases = {
        {":0", ":0"},
        {":0.0", ":0"},
        {":0.1", ":0"},
        {"unix:0", ":0"},
        {"unix:0.2", ":0"},
        {"unix/:0", ":0"},
        {":00", ":0"},
        {":10", ":10"},
        {":010.0", ":10"},
        {"localhost:10.0", "localhost:10"},
        {"tcp/localhost:10", "localhost:10"},
        {"host.example.org:1", "host.example.org:1"},
        {"[::1]:2.0", "[::1]:2"},
        {"", ""},
        {"not a display", "not a display"},
        {":0.", ":0."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(XDisplay::Normalised(c.name), QByteArray(c.normalised)) << c.name;
    }
}

// Qt's X11 platform reads the display from these arguments as Qt's application object leaves them;
// everything else leaves $DISPLAY.
// (Each test runs in a process of its own.)
TEST(XDisplay, TheDisplayNamedOnTheCommandLineWinsOverTheEnvironment) {
    qputenv("DISPLAY", ":7");
    struct Case {
        std::vector<const char*> arguments;
        const char* display;
    };
    const std::vector<Case> cases = {
        {{"program"}, ":7"},
        {{"program", "-display", ":3"}, ":3"},
        {{"program", "--display", ":3.0"}, ":3.0"},
        {{"program", "-display", ":3", "-display", ":4"}, ":4"},
        {{"program", "-display", ""}, ":7"},
        {{"program", "-display"}, ":7"},
        {{"program", "-displays", ":3"}, ":7"},
        {{"program", "display", ":3"}, ":7"},
        // Options of Qt's that take the next argument as their value, whatever it is.
        {{"program", "-name", "-display", ":3"}, ":7"},
        {{"program", "-title", "-display", ":3"}, ":7"},
        {{"program", "--title", "--display", ":3"}, ":7"},
        {{"program", "-geometry", "-display", ":3"}, ":7"},
        {{"program", "-visual", "-display", ":3"}, ":7"},
        {{"program", "-name", "reader", "-display", ":3"}, ":3"},
        {{"program", "-display", ":3", "-name"}, ":3"},
        // The application object takes its options before the X11 platform reads what is left.
        {{"program", "-display", "-title", ":3"}, ":7"},
    };
    for (const Case& c : cases) {
        XDisplay::ReadArguments(int(c.arguments.size()), c.arguments.data());
        EXPECT_EQ(XDisplay::Name(), QByteArray(c.display)) << testing::PrintToString(c.arguments);
    }
}

#include "framework/InputAlarm.h"

#ifdef Q_OS_LINUX
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {
// A ListSystemCounters list as the X server sends it: per counter its id, an 8-byte resolution,
// the name's length, the name, and padding to a multiple of 4.
std::vector<uint8_t> WireList(const std::vector<std::pair<uint32_t, std::string>>& counters) {
    std::vector<uint8_t> bytes;
    for (const auto& [id, name] : counters) {
        const std::size_t at = bytes.size();
        bytes.resize(at + 14 + name.size());
        std::memcpy(&bytes[at], &id, 4);
        std::memset(&bytes[at + 4], 0xEE, 8);
        const auto length = static_cast<uint16_t>(name.size());
        std::memcpy(&bytes[at + 12], &length, 2);
        std::memcpy(&bytes[at + 14], name.data(), name.size());
        bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0);
    }
    return bytes;
}

// As on a real server: names whose entries need 2 bytes of padding, none, and names that begin
// alike.
const std::vector<std::pair<uint32_t, std::string>> kServerCounters = {
    {1302, "DEVICEIDLETIME 7"}, {61, "SERVERTIME"}, {62, "IDLETIME"}, {70, "IDLETIMES"}};
}  // namespace

TEST(InputAlarmTest, FindsACounterByItsWholeNameWhereverItStands) {
    const std::vector<uint8_t> list = WireList(kServerCounters);
    const int count = static_cast<int>(kServerCounters.size());
    for (const auto& [id, name] : kServerCounters) {
        EXPECT_EQ(InputAlarm::FindCounter(list.data(), list.size(), count, name), id) << name;
    }
    EXPECT_EQ(InputAlarm::FindCounter(list.data(), list.size(), count, "IDLE"), std::nullopt);
    EXPECT_EQ(InputAlarm::FindCounter(list.data(), list.size(), 0, "SERVERTIME"), std::nullopt);
}

TEST(InputAlarmTest, ReadsNothingBeyondAShortList) {
    const std::vector<uint8_t> whole = WireList(kServerCounters);
    const int count = static_cast<int>(kServerCounters.size());
    // The last entry takes bytes 80 to 102: every cut before its end leaves it unread.
    for (std::size_t size = 0; size < 103; ++size) {
        const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(InputAlarm::FindCounter(cut.data(), cut.size(), count, "IDLETIMES"), std::nullopt) << size;
    }
    // A count larger than the list holds.
    EXPECT_EQ(InputAlarm::FindCounter(whole.data(), whole.size(), count + 5, "MISSING"), std::nullopt);
}
#endif

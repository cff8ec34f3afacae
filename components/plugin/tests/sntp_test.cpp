// The SNTP packets and time arithmetic that the plugin's network time rests on.
#include <gtest/gtest.h>

#include "components/plugin/sntp.h"

namespace {

TEST(Sntp, TimestampsConvertBothWaysAcrossThe2036Wrap) {
  for (double unix : {0.0, 1700000000.25, 2085978495.5, 2085978496.75, 2200000000.0}) {
    EXPECT_NEAR(sntp::ToUnix(sntp::FromUnix(unix)), unix, 1e-6) << unix;
  }
  EXPECT_EQ(sntp::FromUnix(0) >> 32, 2208988800u);
  EXPECT_EQ(sntp::FromUnix(1.5) & 0xFFFFFFFFu, 0x80000000u);
}

TEST(Sntp, AReplyToOurRequestIsAcceptedAndCarriesTheServerTime) {
  const sntp::Timestamp sent = sntp::FromUnix(1700000000.125);
  const sntp::Packet request = sntp::MakeRequest(sent);
  EXPECT_EQ(request[0], 0x23);  // version 4, client
  sntp::Packet reply;
  ASSERT_TRUE(sntp::MakeReply(request.data(), request.size(), sntp::FromUnix(1800000000.5), reply));
  sntp::Reply parsed;
  ASSERT_TRUE(sntp::ParseReply(reply.data(), reply.size(), sent, parsed));
  EXPECT_NEAR(sntp::ToUnix(parsed.transmit), 1800000000.5, 1e-6);
  EXPECT_NEAR(sntp::ToUnix(parsed.receive), 1800000000.5, 1e-6);
}

TEST(Sntp, RepliesThatAreNotAnswersToOurRequestAreRefused) {
  const sntp::Timestamp sent = sntp::FromUnix(1700000000);
  const sntp::Packet request = sntp::MakeRequest(sent);
  sntp::Packet good;
  ASSERT_TRUE(sntp::MakeReply(request.data(), request.size(), sntp::FromUnix(1700000100), good));
  struct Case {
    const char* what;
    int at;
    std::uint8_t value;
  } cases[] = {
      {"client mode", 0, 0x23},       {"unsynchronised leap indicator", 0, 0xE4},
      {"kiss of death (stratum 0)", 1, 0}, {"stratum 16", 1, 16},
      {"another request's originate", 31, 0x55}, {"no transmit time", -1, 0},
  };
  for (const Case& c : cases) {
    sntp::Packet bad = good;
    if (c.at >= 0) {
      bad[c.at] = c.value;
    } else {
      for (int i = 40; i < 48; ++i) bad[i] = 0;
    }
    sntp::Reply parsed;
    EXPECT_FALSE(sntp::ParseReply(bad.data(), bad.size(), sent, parsed)) << c.what;
  }
  sntp::Reply parsed;
  EXPECT_FALSE(sntp::ParseReply(good.data(), 47, sent, parsed));
  sntp::Packet reply;
  EXPECT_FALSE(sntp::MakeReply(good.data(), good.size(), 1, reply)) << "a server packet is no request";
  EXPECT_FALSE(sntp::MakeReply(request.data(), 20, 1, reply));
}

TEST(Sntp, OffsetAndFormat) {
  // Server 100 s ahead, 0.2 s round trip split evenly.
  EXPECT_NEAR(sntp::ClockOffset(10.0, 110.1, 110.1, 10.2), 100.0, 1e-9);
  EXPECT_EQ(sntp::FormatDateTime(2024, 3, 7, 9, 5, 1), "2024-03-07 09:05:01");
}

}  // namespace

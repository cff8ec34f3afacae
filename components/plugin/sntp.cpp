/*
 * Converts between Unix seconds and 64-bit NTP timestamps, builds and checks the 48-byte SNTP
 * packets that a client and a test responder exchange, and works out the clock offset from one
 * exchange. The client sends MakeRequest with its transmit time. The responder answers through
 * MakeReply, which copies that time into the reply's originate field. ParseReply accepts the
 * answer only when that field equals the time that was sent. Timestamps go into the packet
 * big-endian through the two byte helpers, at byte offsets 16, 24, 32 and 40.
 */
#include "sntp.h"

#include <cmath>
#include <cstdio>

namespace sntp {
namespace {

constexpr double kNtpToUnixSeconds = 2208988800.0;
constexpr double kTwoTo32 = 4294967296.0;
constexpr int kModeClient = 3;
constexpr int kModeServer = 4;

// Reads eight bytes as one big-endian value, shifting the earlier bytes up so that p[0] ends as
// the most significant byte.
Timestamp Read64(const std::uint8_t* p) {
  Timestamp v = 0;
  for (int i = 0; i < 8; ++i) v = v << 8 | p[i];
  return v;
}

// Fills the bytes from the last one back, taking the low byte of v and then shifting v right by 8,
// so p[0] ends with the most significant byte.
void Write64(std::uint8_t* p, Timestamp v) {
  for (int i = 7; i >= 0; --i, v >>= 8) p[i] = static_cast<std::uint8_t>(v);
}

}  // namespace

Timestamp FromUnix(double unixSeconds) {
  double ntp = unixSeconds + kNtpToUnixSeconds;
  // fmod keeps the sign of its first argument, so a time before the NTP epoch gives a negative
  // remainder, which the next line moves into [0, 2^32). For example, 0.5 Unix seconds gives
  // seconds 2208988800 and fraction 0.5 * 2^32 = 0x80000000.
  ntp = std::fmod(ntp, kTwoTo32);
  if (ntp < 0) ntp += kTwoTo32;
  const double seconds = std::floor(ntp);
  const auto fraction = static_cast<std::uint32_t>((ntp - seconds) * kTwoTo32);
  return static_cast<Timestamp>(seconds) << 32 | fraction;
}

double ToUnix(Timestamp timestamp) {
  double seconds = static_cast<double>(timestamp >> 32);
  // For example, seconds field 0 with the high bit clear reads as 2^32 - 2208988800 = 2085978496
  // Unix seconds.
  if ((timestamp >> 63) == 0) seconds += kTwoTo32;  // the era after 2036
  return seconds - kNtpToUnixSeconds + static_cast<double>(timestamp & 0xFFFFFFFFu) / kTwoTo32;
}

Packet MakeRequest(Timestamp transmit) {
  Packet p{};
  p[0] = 4 << 3 | kModeClient;  // no leap warning, version 4, client
  Write64(p.data() + 40, transmit);
  return p;
}

bool ParseReply(const std::uint8_t* data, std::size_t size, Timestamp sentTransmit, Reply& out) {
  if (data == nullptr || size < kPacketSize) return false;
  const int leap = data[0] >> 6;
  const int mode = data[0] & 7;
  const int stratum = data[1];
  if (leap == 3 || mode != kModeServer || stratum < 1 || stratum > 15) return false;
  // The originate field must echo the transmit time of our own request, so stray or stale packets
  // are dropped.
  if (Read64(data + 24) != sentTransmit) return false;
  const Timestamp transmit = Read64(data + 40);
  // A zero transmit time states no server time, so the reply is of no use for an offset.
  if (transmit == 0) return false;
  out.receive = Read64(data + 32);
  out.transmit = transmit;
  return true;
}

bool MakeReply(const std::uint8_t* request, std::size_t size, Timestamp now, Packet& out) {
  if (request == nullptr || size < kPacketSize || (request[0] & 7) != kModeClient) return false;
  Packet p{};
  // The reply carries the same version number the client used.
  const int version = (request[0] >> 3) & 7;
  p[0] = static_cast<std::uint8_t>(version << 3 | kModeServer);
  p[1] = 1;            // stratum: a primary reference
  p[2] = request[2];   // poll interval, echoed
  p[3] = 0xEC;         // precision 2^-20 s
  p[12] = 'L';         // reference identifier "LOCL"
  p[13] = 'O';
  p[14] = 'C';
  p[15] = 'L';
  Write64(p.data() + 16, now);                                  // reference time
  for (int i = 0; i < 8; ++i) p[24 + i] = request[40 + i];       // originate = the client's transmit
  Write64(p.data() + 32, now);                                  // receive
  Write64(p.data() + 40, now);                                  // transmit
  out = p;
  return true;
}

// Averages the two one-way differences so that a delay that is the same in both directions
// cancels. With t1=0, t2=6, t3=7 and t4=3 the offset is ((6-0)+(7-3))/2 = 5.
double ClockOffset(double t1, double t2, double t3, double t4) { return ((t2 - t1) + (t3 - t4)) / 2; }

std::string FormatDateTime(int year, int month, int day, int hour, int minute, int second) {
  char text[64];
  // Every field is zero-padded to its width, and a larger value widens its field instead of being
  // cut.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return text;
}

}  // namespace sntp

// The Simple Network Time Protocol as the plugin asks and the test responder answers it:
// 48-byte packets, NTP timestamps (seconds since 1900 in the high 32 bits, the fraction in the low
// 32 bits), and the clock offset from one exchange. Portable: no Windows header.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace sntp {

constexpr std::size_t kPacketSize = 48;
constexpr int kDefaultPort = 123;
using Packet = std::array<std::uint8_t, kPacketSize>;
using Timestamp = std::uint64_t;

// Unix time (seconds since 1970, UTC) <-> NTP timestamp. Timestamps with the high bit clear count
// as after 2036, when the 32-bit seconds wrap.
Timestamp FromUnix(double unixSeconds);
double ToUnix(Timestamp timestamp);

// A version 4 client request carrying `transmit`, by which the reply is recognised.
Packet MakeRequest(Timestamp transmit);

struct Reply {
  Timestamp receive = 0;   // when the server got the request
  Timestamp transmit = 0;  // when the server sent the reply
};

// Accepts a server reply to the request that carried `sentTransmit`: a server packet of at least
// 48 bytes, synchronised (leap indicator not 3, stratum 1 to 15), that echoes `sentTransmit` and
// carries a transmit time.
bool ParseReply(const std::uint8_t* data, std::size_t size, Timestamp sentTransmit, Reply& out);

// A server's answer to a client request, stating `now` as both receive and transmit time; false
// when the data is not a client request.
bool MakeReply(const std::uint8_t* request, std::size_t size, Timestamp now, Packet& out);

// Offset of the server's clock from ours, from our send time t1, the server's receive time t2 and
// transmit time t3, and our receive time t4 (all in seconds).
double ClockOffset(double t1, double t2, double t3, double t4);

// "YYYY-MM-DD hh:mm:ss".
std::string FormatDateTime(int year, int month, int day, int hour, int minute, int second);

}  // namespace sntp

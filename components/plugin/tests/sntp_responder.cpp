#include <winsock2.h>
#include <ws2tcpip.h>

#include "components/plugin/tests/sntp_responder.h"

#include "components/plugin/sntp.h"

namespace plugin_test {
namespace {

double MachineUnixTime() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  const ULONGLONG ticks = static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
  return (static_cast<double>(ticks) - 116444736000000000.0) / 1e7;
}

}  // namespace

SntpResponder::SntpResponder() : socket_(INVALID_SOCKET) {
  WSADATA wsa;
  if (WSAStartup(MAKEWORD(2, 2), &wsa) != 0) return;
  SOCKET s = ::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  int length = sizeof address;
  if (s == INVALID_SOCKET || bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (s != INVALID_SOCKET) closesocket(s);
    return;
  }
  socket_ = s;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

SntpResponder::~SntpResponder() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (socket_ != INVALID_SOCKET) closesocket(static_cast<SOCKET>(socket_));
  WSACleanup();
}

std::string SntpResponder::Address() const { return "127.0.0.1:" + std::to_string(port_); }

void SntpResponder::SetTime(double unixSeconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  set_ = true;
  setTime_ = unixSeconds;
  setTick_ = GetTickCount64();
}

void SntpResponder::SetLocalTime(const SYSTEMTIME& local) {
  SYSTEMTIME utc;
  FILETIME ft;
  if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) || !SystemTimeToFileTime(&utc, &ft)) return;
  const ULONGLONG ticks = static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime;
  SetTime((static_cast<double>(ticks) - 116444736000000000.0) / 1e7);
}

double SntpResponder::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_ ? setTime_ + static_cast<double>(GetTickCount64() - setTick_) / 1000 : MachineUnixTime();
}

void SntpResponder::Serve() {
  const SOCKET s = static_cast<SOCKET>(socket_);
  while (!stop_) {
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(s, &readable);
    timeval timeout = {0, 50 * 1000};
    if (select(0, &readable, nullptr, nullptr, &timeout) <= 0) continue;
    std::uint8_t data[512];
    sockaddr_in from = {};
    int fromLength = sizeof from;
    const int size = recvfrom(s, reinterpret_cast<char*>(data), sizeof data, 0, reinterpret_cast<sockaddr*>(&from),
                              &fromLength);
    if (size <= 0) continue;
    ++requests_;
    sntp::Packet reply;
    if (silent_ || !sntp::MakeReply(data, static_cast<std::size_t>(size), sntp::FromUnix(Now()), reply)) continue;
    sendto(s, reinterpret_cast<const char*>(reply.data()), static_cast<int>(reply.size()), 0,
           reinterpret_cast<sockaddr*>(&from), fromLength);
  }
}

}  // namespace plugin_test

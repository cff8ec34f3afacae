/*
 * Keeps the offset of an SNTP server's clock from ours in a worker thread, so that Now only reads
 * a stored value and formats it. Shared holds the stop and answered events, the lock and the
 * offset. NetTime and the worker each own it through a shared_ptr, so it lives until both are
 * gone. The first call to Now starts the worker, which asks, stores the offset, signals answered
 * and waits on stop between rounds; the destructor sets stop and does not wait for the thread.
 */
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>

#include "components/plugin/net_time.h"

#include <cctype>
#include <cmath>

#include "components/plugin/dmsoft.h"
#include "components/plugin/sntp.h"

namespace dm {
namespace {

constexpr DWORD kFirstAnswerWaitMs = 200;
constexpr DWORD kAnswerTimeoutMs = 1000;
constexpr DWORD kRefreshAfterAnswerMs = 5 * 60 * 1000;
constexpr DWORD kRetryAfterFailureMs = 5 * 1000;
constexpr double kUnixEpochAsFileTime = 116444736000000000.0;  // 100 ns units from 1601 to 1970

double UnixNow() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  // Joins the two halves into one count of 100 ns ticks since 1601.
  const double ticks = static_cast<double>(static_cast<ULONGLONG>(ft.dwHighDateTime) << 32 | ft.dwLowDateTime);
  return (ticks - kUnixEpochAsFileTime) / 1e7;
}

std::string FormatLocal(double unixSeconds) {
  // The fraction is dropped first, so 1.7 s past a minute shows as second 1, never rounded up.
  const auto ticks = static_cast<ULONGLONG>(std::floor(unixSeconds) * 1e7 + kUnixEpochAsFileTime);
  FILETIME ft = {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME utc, local;
  if (!FileTimeToSystemTime(&ft, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) return "";
  return sntp::FormatDateTime(local.wYear, local.wMonth, local.wDay, local.wHour, local.wMinute, local.wSecond);
}

std::string ReadServerSetting() {
  char value[256];
  const DWORD length = GetEnvironmentVariableA(kTimeServerVariable, value, sizeof value);
  // The call returns 0 when the variable is unset, and the needed size when it is too long for the
  // buffer; both fall back to the default.
  return length > 0 && length < sizeof value ? std::string(value, length) : std::string(kDefaultTimeServer);
}

// "host" or "host:port"; false for an empty host or a port that is not 1 to 65535.
bool SplitServer(const std::string& server, std::string& host, std::string& port) {
  // With no colon, substr(0, npos) keeps the whole string as the host and the port becomes the
  // SNTP default.
  const std::size_t colon = server.rfind(':');
  host = server.substr(0, colon);
  port = colon == std::string::npos ? std::to_string(sntp::kDefaultPort) : server.substr(colon + 1);
  // Five digits at most and only digits keep stoi from throwing; "99999" passes these checks and
  // fails the range test below.
  if (host.empty() || port.empty() || port.size() > 5) return false;
  for (char c : port) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  }
  const int number = std::stoi(port);
  return number >= 1 && number <= 65535;
}

class Socket {
 public:
  Socket() : socket_(::socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)) {}
  ~Socket() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
  }
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;
  SOCKET get() const { return socket_; }

 private:
  SOCKET socket_;
};

class AddressList {
 public:
  AddressList(const std::string& host, const std::string& port) {
    addrinfo hints = {};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_protocol = IPPROTO_UDP;
    if (getaddrinfo(host.c_str(), port.c_str(), &hints, &list_) != 0) list_ = nullptr;
  }
  ~AddressList() {
    if (list_ != nullptr) freeaddrinfo(list_);
  }
  AddressList(const AddressList&) = delete;
  AddressList& operator=(const AddressList&) = delete;
  const addrinfo* first() const { return list_; }

 private:
  addrinfo* list_ = nullptr;
};

}  // namespace

struct NetTime::Shared {
  Shared() : stop(CreateEventA(nullptr, TRUE, FALSE, nullptr)), answered(CreateEventA(nullptr, TRUE, FALSE, nullptr)) {}
  ~Shared() {
    if (stop != nullptr) CloseHandle(stop);
    if (answered != nullptr) CloseHandle(answered);
  }
  Shared(const Shared&) = delete;
  Shared& operator=(const Shared&) = delete;

  // One exchange with the server; true and the offset when it answered in time.
  bool Ask(const std::string& host, const std::string& port, double& found) const {
    const AddressList addresses(host, port);
    Socket socket;
    // Connecting the UDP socket fixes its peer, so send and recv need no address.
    if (addresses.first() == nullptr || socket.get() == INVALID_SOCKET ||
        connect(socket.get(), addresses.first()->ai_addr, static_cast<int>(addresses.first()->ai_addrlen)) != 0) {
      return false;
    }
    const double t1 = UnixNow();
    const sntp::Timestamp sent = sntp::FromUnix(t1);
    const sntp::Packet request = sntp::MakeRequest(sent);
    if (send(socket.get(), reinterpret_cast<const char*>(request.data()), static_cast<int>(request.size()), 0) !=
        static_cast<int>(request.size())) {
      return false;
    }
    // Comparing the signed difference stays right when the tick count wraps: deadline 100 and now
    // 4294967000 give 396 ms left.
    const DWORD deadline = GetTickCount() + kAnswerTimeoutMs;
    for (;;) {
      const DWORD now = GetTickCount();
      // Stop is checked only between datagrams, so a stop waits out at most the remaining timeout.
      if (static_cast<LONG>(deadline - now) <= 0 || WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) return false;
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(socket.get(), &readable);
      const DWORD left = deadline - now;
      timeval timeout = {static_cast<long>(left / 1000), static_cast<long>(left % 1000) * 1000};
      if (select(0, &readable, nullptr, nullptr, &timeout) <= 0) return false;
      std::uint8_t data[512];
      const int size = recv(socket.get(), reinterpret_cast<char*>(data), sizeof data, 0);
      const double t4 = UnixNow();
      sntp::Reply reply;
      // A datagram longer than the buffer fails with WSAEMSGSIZE; it is skipped, not counted as a
      // failure. Replies that do not parse are skipped the same way until the deadline.
      if (size < 0 && WSAGetLastError() != WSAEMSGSIZE) return false;  // e.g. nothing listens there
      if (size > 0 && sntp::ParseReply(data, static_cast<std::size_t>(size), sent, reply)) {
        found = sntp::ClockOffset(t1, sntp::ToUnix(reply.receive), sntp::ToUnix(reply.transmit), t4);
        return true;
      }
    }
  }

  void Run() {
    std::string host, port;
    // A bad setting or a failed WSAStartup is not asked at all; the loop still retries every 5
    // seconds until stop is set.
    const bool valid = SplitServer(server, host, port);
    WSADATA wsa;
    const bool winsock = WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    for (;;) {
      double found = 0;
      const bool ok = valid && winsock && Ask(host, port, found);
      if (ok) {
        AcquireSRWLockExclusive(&lock);
        offset = found;
        known = true;
        ReleaseSRWLockExclusive(&lock);
        SetEvent(answered);
      }
      // The wait on stop is also the pause between rounds; anything but a timeout ends the loop.
      if (WaitForSingleObject(stop, ok ? kRefreshAfterAnswerMs : kRetryAfterFailureMs) != WAIT_TIMEOUT) break;
    }
    if (winsock) WSACleanup();
  }

  std::string server;
  HANDLE stop;
  HANDLE answered;
  SRWLOCK lock = SRWLOCK_INIT;
  bool known = false;  // guarded by lock
  double offset = 0;   // guarded by lock: server clock minus ours, in seconds
};

namespace {

DWORD WINAPI Worker(void* parameter) {
  {
    auto* handed = static_cast<std::shared_ptr<NetTime::Shared>*>(parameter);
    // The heap shared_ptr from Now is moved out and freed, so this thread holds one reference
    // while Run lasts.
    const std::shared_ptr<NetTime::Shared> shared = std::move(*handed);
    delete handed;
    shared->Run();
  }
  // The thread holds a reference on dm.dll (taken by Start); drop it only as the thread ends.
  FreeLibraryAndExitThread(ModuleHandle(), 0);
}

}  // namespace

NetTime::NetTime() : shared_(std::make_shared<Shared>()) {}

NetTime::~NetTime() {
  if (shared_->stop != nullptr) SetEvent(shared_->stop);
}

std::string NetTime::Now() {
  // started_ is set only once a thread exists, so a failed start is tried again on the next call.
  // Without both events the worker never starts and Now returns "".
  if (!started_ && shared_->stop != nullptr && shared_->answered != nullptr) {
    shared_->server = ReadServerSetting();
    HMODULE self = nullptr;
    // Without the flag that leaves the count unchanged, this call adds a reference to the module.
    // The thread keeps it, and it is released here when CreateThread fails.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&Worker), &self)) {
      auto* handed = new std::shared_ptr<Shared>(shared_);
      HANDLE thread = CreateThread(nullptr, 0, Worker, handed, 0, nullptr);
      if (thread != nullptr) {
        CloseHandle(thread);
        started_ = true;
        // Whether the wait ends in time or not, known below decides the result.
        WaitForSingleObject(shared_->answered, kFirstAnswerWaitMs);
      } else {
        delete handed;
        FreeLibrary(self);
      }
    }
  }
  // Both fields are read under one lock, so a known flag never comes with the offset of another
  // round.
  AcquireSRWLockShared(&shared_->lock);
  const bool known = shared_->known;
  const double offset = shared_->offset;
  ReleaseSRWLockShared(&shared_->lock);
  return known ? FormatLocal(UnixNow() + offset) : std::string();
}

}  // namespace dm

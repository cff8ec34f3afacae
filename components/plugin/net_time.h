// Network time for GetNetTime: the offset of an SNTP server's clock from ours, asked for in the
// background so that no call waits on the network for long.
//
// The server is read from the environment variable TARVO_TIME_SERVER, "host" or "host:port"
// (port 123 when none is given); without it, "pool.ntp.org". The first call starts a worker
// thread that asks the server and waits up to 200 ms for its first answer; later calls return at
// once. The worker asks again 5 minutes after an answer, 5 seconds after a failure.
#pragma once

#include <memory>
#include <string>

namespace dm {

constexpr char kTimeServerVariable[] = "TARVO_TIME_SERVER";
constexpr char kDefaultTimeServer[] = "pool.ntp.org";

class NetTime {
 public:
  NetTime();
  ~NetTime();  // tells the worker to stop; it ends by itself (it keeps dm.dll loaded until then)
  NetTime(const NetTime&) = delete;
  NetTime& operator=(const NetTime&) = delete;

  // Local time by the server's clock, "YYYY-MM-DD hh:mm:ss"; "" while no server has answered.
  std::string Now();

  struct Shared;  // state shared with the worker thread

 private:
  std::shared_ptr<Shared> shared_;
  bool started_ = false;
};

}  // namespace dm

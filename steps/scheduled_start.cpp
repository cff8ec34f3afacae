// The scheduled start: while 选择框_定时运行 is set, 时钟3 ticks every half second; each tick (and
// each click of the check box) shows the network time in 编辑框9, the seconds left until the time
// of day at the end of 编辑框6 in 标签7, and starts the run when exactly 0 seconds are left.
#include <string>

#include "app/globals.h"
#include "app/handlers.h"
#include "plugin/automation_plugin.h"
#include "runtime/forms.h"
#include "runtime/text.h"
#include "steps/time_of_day.h"

namespace {

const char kSwitch[] = "选择框_定时运行";
const char kTimer[] = "时钟3";
const char kNowBox[] = "编辑框9";
const char kTargetBox[] = "编辑框6";
const char kCountdown[] = "标签7";
constexpr int kTickMilliseconds = 500;

const char kNowPrefix[] = "现在时间";
const char kSecondsLeftPrefix[] = "剩余时间：";
const char kSecondsLeftSuffix[] = " 秒";
const char kTargetPassed[] = "剩余时间：无法穿越！";
// No countdown can be formed: the network time is unknown (the plugin cannot reach the network,
// for instance), or the target does not end in a time of day.
const char kNoNetworkTime[] = "剩余时间：无法获取网络时间！";
const char kNoTargetTime[] = "剩余时间：预设时间无效！";

// Two checks a half second apart can both fall in the target second. The check that finds 0
// seconds left starts the run and keeps the network time it showed; a later check that shows the
// very same network time belongs to the same second and starts nothing. A check that finds any
// other number of seconds left forgets it, and so does setting the check box: the user asks for a
// start anew. (A start while a run is going is ignored by StartRun: one run at a time.)
std::string networkTimeOfLastStart;

}  // namespace

void ToggleScheduledStart() {
  if (rt::ReadChecked(kSwitch)) networkTimeOfLastStart.clear();
  CheckScheduledStart();
}

void CheckScheduledStart() {
  rt::WriteTimerInterval(kTimer, rt::ReadChecked(kSwitch) ? kTickMilliseconds : 0);
  rt::WriteText(kNowBox, kNowPrefix + pluginInstance->GetNetTime());

  const std::string nowText = rt::ReadText(kNowBox);
  const auto now = steps::ReadTimeOfDay(nowText);
  const auto target = steps::ReadTimeOfDay(rt::ReadText(kTargetBox));
  if (!now) {
    rt::WriteText(kCountdown, kNoNetworkTime);
    return;
  }
  if (!target) {
    rt::WriteText(kCountdown, kNoTargetTime);
    return;
  }

  const int secondsLeft = steps::SecondsLeft(*target, *now);
  if (secondsLeft == 0) {
    if (nowText == networkTimeOfLastStart) return;
    networkTimeOfLastStart = nowText;
    StartRun();
    return;
  }
  networkTimeOfLastStart.clear();
  rt::WriteText(kCountdown, secondsLeft > 0 ? kSecondsLeftPrefix + rt::ToText(secondsLeft) + kSecondsLeftSuffix
                                            : std::string(kTargetPassed));
}

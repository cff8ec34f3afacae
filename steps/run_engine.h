// The run's own logic, free of Windows: ExecuteSteps goes through the step list as many times as
// the loop count says, against a RunHost that reads the controls, writes the log and the status
// bar, calls the plugin and waits. The Windows side (steps/run.cpp) carries each host operation
// out on the UI thread; the tests use a host of their own.
#pragma once

#include <string>
#include <vector>

namespace steps {

// Thrown by a host operation once the run has been stopped; ExecuteSteps catches it and returns,
// so nothing more is called, waited, logged or shown.
struct RunStopped {};

// The cells of a row that a run reads: 2 type, 3 action, 4 delay and 5 content.
struct StepCells {
  std::string type, action, delay, content;
};

// What a run needs of the program. Every operation may throw RunStopped.
class RunHost {
 public:
  virtual ~RunHost() = default;

  virtual std::string ReadLoopCountText() = 0;  // text of 编辑框8
  virtual int ReadRowCount() = 0;               // rows of 超级列表框1
  // A row's cells of 超级列表框1, read in the order of their columns, in one go; each "" for a row
  // that does not exist.
  virtual StepCells ReadStep(int row) = 0;
  virtual void AppendLogLine(const std::string& line) = 0;  // to the end of 编辑框5
  virtual void ShowStatus(const std::string& text) = 0;     // part 1 of 状态条1
  virtual std::string CurrentPicture() = 0;                 // the picture bitmap steps search
  virtual void Wait(int milliseconds) = 0;                  // 0 or less returns at once

  // The plugin methods of the run, with the plugin's own names and arguments.
  virtual std::string FindStrE(int x1, int y1, int x2, int y2, const std::string& text,
                               const std::string& colour, double similarity) = 0;
  virtual std::string FindPicE(int x1, int y1, int x2, int y2, const std::string& picture,
                               const std::string& deltaColour, double similarity, int direction) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void LeftClick() = 0;
  virtual void LeftDoubleClick() = 0;
};

// The program-wide variables that a run works in (app/globals.h in the program).
struct RunVariables {
  int& loopNumber;
  std::vector<std::string>& pointParts;
  std::vector<std::string>& textContentParts;
  std::vector<std::string>& textResultParts;
  std::string& textFindResult;
  std::string& bitmapFindResult;
};

// The run: every pass over the list, every row in list order. Returns after the last pass, or as
// soon as a host operation reports the stop.
void ExecuteSteps(RunHost& host, const RunVariables& variables);

// The line that a run appends to the log for an executed or found step.
std::string LogLine(const std::string& content, const std::string& x, const std::string& y, int loopNumber);

}  // namespace steps

// The program file's entry: the program runs, then the runtime ends it.
#include <windows.h>

#include "app/program.h"
#include "runtime/forms.h"

#ifdef TARVO_EXIT_TRACE
#include <cstdio>
#include <string>

#include "app/globals.h"

namespace {
// True while the worker thread of the last run has not ended.
bool RunWorkerGoesOn() {
  return workerThreadHandle != nullptr && WaitForSingleObject(workerThreadHandle, 0) == WAIT_TIMEOUT;
}

// Test build: each exit step appends its name as a line to exit-steps.txt beside the program,
// marked when the run's worker still goes on at that step.
void AppendExitStep(const char* step) {
  std::string path = rt::GetProgramDirectory() + "\\exit-steps.txt";
  if (FILE* file = std::fopen(path.c_str(), "ab")) {
    std::fprintf(file, "%s%s\n", step, RunWorkerGoesOn() ? " while the run goes on" : "");
    std::fclose(file);
  }
}
}  // namespace
#endif

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef TARVO_EXIT_TRACE
  exitStepObserver = AppendExitStep;
#endif
  RunProgram();
  return rt::FinishProgram();
}

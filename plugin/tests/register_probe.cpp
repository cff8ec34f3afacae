// Test DLLs for RegisterComServer. Built twice: with REGISTER_PROBE_ENTRY, a DLL whose
// DllRegisterServer (stdcall, no arguments) counts its calls in the process environment variable
// REGISTER_PROBE_CALLS; without it, a DLL that has no such entry.
#include <windows.h>

#include <cstdio>
#include <cstdlib>

extern "C" __declspec(dllexport) int ProbeLoaded() { return 1; }

#ifdef REGISTER_PROBE_ENTRY
STDAPI DllRegisterServer() {
  char text[16] = "0";
  GetEnvironmentVariableA("REGISTER_PROBE_CALLS", text, sizeof text);
  std::snprintf(text, sizeof text, "%d", std::atoi(text) + 1);
  SetEnvironmentVariableA("REGISTER_PROBE_CALLS", text);
  return S_OK;
}
#endif

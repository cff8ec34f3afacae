// A library with one entry, for the tests of declared DLL commands.
extern "C" __declspec(dllexport) int ProbeValue() { return 4711; }

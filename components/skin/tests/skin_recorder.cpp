// Test stand-in for the skin library: its SkinH_AttachRes only records what it was handed, and
// RecordedSkinCall gives the record back to the test that loaded it.
#include <windows.h>

#include "components/skin/tests/skin_recorder.h"

namespace {
SkinCallRecord record;
}  // namespace

extern "C" int __stdcall SkinH_AttachRes(const unsigned char* skinBytes, int byteCount, const char* text, int a,
                                         int b, int c) {
  ++record.calls;
  record.bytes = skinBytes;
  record.byteCount = byteCount;
  record.hash = skinBytes ? SkinBytesHash(skinBytes, byteCount) : 0;
  record.magicSeen = skinBytes && byteCount >= 4 && skinBytes[0] == '.' && skinBytes[1] == 'S' &&
                     skinBytes[2] == 'H' && skinBytes[3] == 'E';
  record.textWasNull = text == nullptr;
  record.textWasEmpty = text != nullptr && text[0] == '\0';
  record.numbers[0] = a;
  record.numbers[1] = b;
  record.numbers[2] = c;
  return 1;
}

extern "C" const SkinCallRecord* __stdcall RecordedSkinCall() { return &record; }

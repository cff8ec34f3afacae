// What the test skin library (skin_recorder.cpp, built as SkinH_EL.dll) saw of its last call.
#pragma once

struct SkinCallRecord {
  int calls;
  const void* bytes;
  int byteCount;
  bool magicSeen;   // the bytes began with ".SHE"
  bool textWasNull;
  bool textWasEmpty;
  int numbers[3];
};

using RecordedSkinCallEntry = const SkinCallRecord*(__stdcall*)();

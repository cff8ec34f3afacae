// What the test skin library (skin_recorder.cpp, built as SkinH_EL.dll) saw of its last call.
#pragma once

struct SkinCallRecord {
  int calls;
  const void* bytes;
  int byteCount;
  unsigned hash;    // FNV-1a of the bytes (SkinBytesHash)
  bool magicSeen;   // the bytes began with ".SHE"
  bool textWasNull;
  bool textWasEmpty;
  int numbers[3];
};

using RecordedSkinCallEntry = const SkinCallRecord*(__stdcall*)();

// The 32-bit FNV-1a hash of a block of bytes: what the record keeps of the skin handed over.
inline unsigned SkinBytesHash(const unsigned char* bytes, int count) {
  unsigned hash = 2166136261u;
  for (int i = 0; i < count; ++i) hash = (hash ^ bytes[i]) * 16777619u;
  return hash;
}

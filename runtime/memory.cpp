// The heap: a request that cannot be met is a fatal runtime error naming the byte count, as the
// program's texts and arrays expect, instead of an exception that no handler expects.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "runtime/internal.h"

void* operator new(std::size_t bytes) {
  if (bytes == 0) bytes = 1;
  if (void* block = std::malloc(bytes)) return block;
  char message[64];
  std::snprintf(message, sizeof message, "分配 %zu 字节内存失败!", bytes);  // the whole count, unsigned
  rt::internal::ReportFatalError(message);
}

void* operator new[](std::size_t bytes) { return operator new(bytes); }

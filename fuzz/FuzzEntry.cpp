// The libFuzzer entry of one target; RUMBLE_FUZZ_TARGET names it (fuzz/CMakeLists.txt builds one
// program per target).
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzTargets.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::InitOnce();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return fuzz::RUMBLE_FUZZ_TARGET(data, size); }

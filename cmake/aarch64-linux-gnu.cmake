# Cross build for 64-bit ARM Linux (aarch64) with Debian's cross compiler, used by
# scripts/cross-arm64. Two ways to find the arm64 libraries:
#  - RUMBLE_ARM64_SYSROOT names a folder with the arm64 packages unpacked into it;
#  - without it, they are installed on this machine as Debian multiarch packages (:arm64).
# Test programs run under qemu-user, also for GoogleTest's test discovery at build time.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(RUMBLE_ARM64_SYSROOT "$ENV{RUMBLE_ARM64_SYSROOT}" CACHE PATH "arm64 packages unpacked (empty: multiarch)")
if(RUMBLE_ARM64_SYSROOT)
  set(CMAKE_SYSROOT "${RUMBLE_ARM64_SYSROOT}")
  set(CMAKE_FIND_ROOT_PATH "${RUMBLE_ARM64_SYSROOT}")
  set(ENV{PKG_CONFIG_SYSROOT_DIR} "${RUMBLE_ARM64_SYSROOT}")
  set(ENV{PKG_CONFIG_LIBDIR} "${RUMBLE_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu/pkgconfig:${RUMBLE_ARM64_SYSROOT}/usr/share/pkgconfig")
  # Libraries pulled in by the ones we link (X11, Wayland, PulseAudio...) are found at link time too.
  set(CMAKE_EXE_LINKER_FLAGS_INIT
      "-Wl,-rpath-link,${RUMBLE_ARM64_SYSROOT}/usr/lib/aarch64-linux-gnu -Wl,-rpath-link,${RUMBLE_ARM64_SYSROOT}/lib/aarch64-linux-gnu")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${RUMBLE_ARM64_SYSROOT}")
else()
  set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
  set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)
endif()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

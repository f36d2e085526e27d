# The Android build's libraries, under the same target names the desktop build gets from
# find_package and pkg-config, so that the engine and game targets are the same on both.
# android/fetch-deps puts their sources (Debian's source packages) and header-only libraries
# (Debian's headers) into RUMBLE_ANDROID_DEPS; nothing of them is kept in the repository.
set(RUMBLE_ANDROID_DEPS "${CMAKE_SOURCE_DIR}/android/deps" CACHE PATH "sources of the Android build's libraries")
set(deps "${RUMBLE_ANDROID_DEPS}")
if(NOT EXISTS "${deps}/SDL2/CMakeLists.txt")
  message(FATAL_ERROR "no SDL2 sources in ${deps}: run android/fetch-deps first (docs/android.md)")
endif()

# SDL2 (with the Java activity the app's Gradle project compiles), shared. The game mixes its
# own sounds on SDL's audio device: no mixer library.
set(SDL_SHARED ON CACHE BOOL "" FORCE)
set(SDL_STATIC OFF CACHE BOOL "" FORCE)
set(SDL_TEST OFF CACHE BOOL "" FORCE)
add_subdirectory("${deps}/SDL2" "${CMAKE_BINARY_DIR}/deps/SDL2" EXCLUDE_FROM_ALL)

# Bullet: only the three libraries the physics layer uses, built static.
foreach(opt BUILD_BULLET2_DEMOS BUILD_OPENGL3_DEMOS BUILD_CPU_DEMOS BUILD_EXTRAS BUILD_UNIT_TESTS
            BUILD_BULLET3 BUILD_PYBULLET BUILD_SHARED_LIBS INSTALL_LIBS)
  set(${opt} OFF CACHE BOOL "" FORCE)
endforeach()
add_subdirectory("${deps}/bullet3" "${CMAKE_BINARY_DIR}/deps/bullet3" EXCLUDE_FROM_ALL)
set(BULLET_INCLUDE_DIRS "${deps}/bullet3/src")
set(BULLET_LIBRARIES BulletDynamics BulletCollision LinearMath)

# SQLite from its amalgamation.
add_library(rumble_sqlite3 STATIC "${deps}/sqlite3/sqlite3.c")
target_include_directories(rumble_sqlite3 PUBLIC "${deps}/sqlite3")
target_compile_definitions(rumble_sqlite3 PRIVATE SQLITE_THREADSAFE=1 SQLITE_OMIT_LOAD_EXTENSION)
add_library(SQLite::SQLite3 ALIAS rumble_sqlite3)

# GL ES 3 comes with the system: engine/render/GlApi.h includes the NDK's headers instead of epoxy's.
add_library(rumble_gles INTERFACE)
target_link_libraries(rumble_gles INTERFACE GLESv3 EGL android log)
add_library(PkgConfig::EPOXY ALIAS rumble_gles)

find_package(Threads REQUIRED)
# glm, nlohmann-json and stb (headers), and the SDL headers as <SDL2/...> like on desktop.
include_directories(SYSTEM "${deps}/include" "${deps}/include/stb")
unset(deps)

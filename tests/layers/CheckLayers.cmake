# Fails when a file includes across a layer it must not reach:
#   engine/          nothing of the game (the engine holds no game content and never sees it)
#   engine/render/   nothing of engine/ui (the interface draws through the renderer, not the reverse)
#   game/fighters/   nothing of game/menus (fighters play sounds through game/audio)
#   tests/engine/    nothing of the game (the engine's tests link the engine alone)
# Usage: cmake -DROOT=<tree> -P CheckLayers.cmake
if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: give the tree to scan as -DROOT=<folder>")
endif()
get_filename_component(ROOT "${ROOT}" ABSOLUTE)

# folder to scan | what its includes must not name (a regex on the included path)
set(rules
  "engine|(\\.\\./)*game/"
  "engine/render|(\\.\\./)*(engine/)?ui/"
  "game/fighters|(\\.\\./)*(game/)?menus/"
  "tests/engine|(\\.\\./)*game/")

set(faults 0)
foreach(rule ${rules})
  string(REPLACE "|" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 banned)
  file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ROOT}
       ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.hpp ${ROOT}/${folder}/*.cpp ${ROOT}/${folder}/*.inl ${ROOT}/${folder}/*.in)
  list(SORT files)
  foreach(file ${files})
    file(STRINGS ${ROOT}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]*)[\">].*$" "\\1" included "${line}")
      if(included MATCHES "^${banned}")
        message("${file}: includes \"${included}\", which ${folder}/ must not reach")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${faults} layering faults")
endif()
message("no layering faults")

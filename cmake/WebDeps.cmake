# The web build's libraries: the same ones the desktop build links, compiled for WebAssembly by
# scripts/build-web-deps into DUNEBOLT_WEB_DEPS (its prefix), offered under the target names the
# desktop build finds them by, so the layers' CMake files are the same for both.
if(NOT DUNEBOLT_WEB_DEPS OR NOT EXISTS "${DUNEBOLT_WEB_DEPS}/.complete")
  message(FATAL_ERROR "DUNEBOLT_WEB_DEPS (\"${DUNEBOLT_WEB_DEPS}\") is not a finished prefix of scripts/build-web-deps; "
                      "build the web target with `make web`")
endif()
set(_web "${DUNEBOLT_WEB_DEPS}")

function(dune_web_library name)
  cmake_parse_arguments(A "" "" "INCLUDES;LIBS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${A_INCLUDES}" INTERFACE_LINK_LIBRARIES "${A_LIBS}")
endfunction()

dune_web_library(SDL2::SDL2 INCLUDES "${_web}/include/SDL2" LIBS "${_web}/lib/libSDL2.a")
dune_web_library(PkgConfig::SDL2_MIXER INCLUDES "${_web}/include/SDL2" LIBS "${_web}/lib/libSDL2_mixer.a")
dune_web_library(PkgConfig::BULLET INCLUDES "${_web}/include/bullet"
  LIBS "${_web}/lib/libBulletDynamics.a;${_web}/lib/libBulletCollision.a;${_web}/lib/libLinearMath.a")
dune_web_library(PkgConfig::SQLITE INCLUDES "${_web}/include" LIBS "${_web}/lib/libsqlite3.a")
dune_web_library(nlohmann_json::nlohmann_json INCLUDES "${_web}/include")
dune_web_library(ZLIB::ZLIB INCLUDES "${_web}/include" LIBS "${_web}/lib/libz.a")
dune_web_library(PkgConfig::EPOXY)  # WebGL 2 is reached through GLES 3 headers, no loader
dune_web_library(Threads::Threads)  # the page has one thread
add_library(dune_imgui INTERFACE)
target_include_directories(dune_imgui SYSTEM INTERFACE "${_web}/include/imgui" "${_web}/include")
target_link_libraries(dune_imgui INTERFACE "${_web}/lib/libimgui.a" SDL2::SDL2)

# Exceptions are how scene data and the QA console report what was wrong: keep them catchable.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

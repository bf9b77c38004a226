# One static library per layer of the game. Each layer's include root is a folder in the build
# tree that holds only that layer's own source folders (as links), and it is the layer's only
# public include directory: a layer sees its own headers and, through what it links, the layers
# below it, so an include of a higher layer does not build.
#
#   dune_layer(<target> FOLDERS <folder under src/>... [LINKS <targets>...])
#
# Sources are every .cpp under the folders (picked up as files are added: CONFIGURE_DEPENDS).
# Optional EXCLUDE_REGEX drops matching sources (for example a main()).
set(DUNE_INCLUDE_ROOT "${CMAKE_BINARY_DIR}/include")

function(dune_layer target)
  cmake_parse_arguments(LAYER "" "EXCLUDE_REGEX" "FOLDERS;LINKS" ${ARGN})
  if(NOT LAYER_FOLDERS)
    message(FATAL_ERROR "dune_layer(${target}): no FOLDERS given")
  endif()
  set(root "${DUNE_INCLUDE_ROOT}/${target}")
  set(globs "")
  foreach(folder IN LISTS LAYER_FOLDERS)
    set(src "${PROJECT_SOURCE_DIR}/src/${folder}")
    if(NOT IS_DIRECTORY "${src}")
      message(FATAL_ERROR "dune_layer(${target}): src/${folder} is not a folder")
    endif()
    get_filename_component(parent "${root}/${folder}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    set(link "${root}/${folder}")
    if(IS_SYMLINK "${link}")
      file(READ_SYMLINK "${link}" current)
      if(NOT current STREQUAL src)
        file(REMOVE "${link}")
      endif()
    endif()
    if(NOT IS_SYMLINK "${link}")
      file(CREATE_LINK "${src}" "${link}" SYMBOLIC)
    endif()
    list(APPEND globs "${src}/*.cpp")
  endforeach()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${globs})
  if(LAYER_EXCLUDE_REGEX)
    list(FILTER sources EXCLUDE REGEX "${LAYER_EXCLUDE_REGEX}")
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${root}")
  if(LAYER_LINKS)
    target_link_libraries(${target} PUBLIC ${LAYER_LINKS})
  endif()
endfunction()

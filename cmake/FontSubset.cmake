# The UI fonts cut down to the characters the interface bakes into its atlas (Basic Latin and
# Latin-1, Dear ImGui's default ranges; src/platform/engine/ui/UiFonts.cpp), without their
# hinting, which the atlas's rasteriser does not read: what the page downloads instead of the
# whole fonts. tests/platform/engine/ui/FontSubsetTest.cpp checks that they bake the same atlas
# and hold every character the game's texts use.
#   ${DUNEBOLT_FONT_SUBSET_DIR}/DejaVuSans.ttf, DejaVuSans-Bold.ttf; target dunebolt-font-subset
set(DUNEBOLT_FONT_DIR /usr/share/fonts/truetype/dejavu)
set(DUNEBOLT_FONT_SUBSET_DIR ${CMAKE_BINARY_DIR}/fonts)
set(DUNEBOLT_FONT_CHARACTERS "U+0020-00FF")
find_program(PYFTSUBSET pyftsubset)
if(NOT PYFTSUBSET)
  message(FATAL_ERROR "pyftsubset (Debian's fonttools) was not found: run scripts/install-deps")
endif()
set(_subsets)
foreach(font DejaVuSans DejaVuSans-Bold)
  set(_out ${DUNEBOLT_FONT_SUBSET_DIR}/${font}.ttf)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${DUNEBOLT_FONT_SUBSET_DIR}
    COMMAND ${PYFTSUBSET} ${DUNEBOLT_FONT_DIR}/${font}.ttf --unicodes=${DUNEBOLT_FONT_CHARACTERS} --no-hinting
            --layout-features= --output-file=${_out}
    DEPENDS ${DUNEBOLT_FONT_DIR}/${font}.ttf ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Cutting ${font}.ttf down to the interface's characters"
    VERBATIM)
  list(APPEND _subsets ${_out})
endforeach()
add_custom_target(dunebolt-font-subset DEPENDS ${_subsets})
set(DUNEBOLT_FONT_SUBSETS ${_subsets})

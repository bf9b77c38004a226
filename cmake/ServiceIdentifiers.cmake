# The identifiers of the interstitial placement and of the ten achievements, supplied with the
# build (the defaults are placeholders of the right form), and their check against the forms the
# services expect. Runs as part of the configure, and alone as a script:
#   cmake -DDUNEBOLT_INTERSTITIAL_PLACEMENT=... -P cmake/ServiceIdentifiers.cmake
set(_placement_help "Interstitial placement identifier: two 15-digit numbers joined by \"_\"")
set(DUNEBOLT_INTERSTITIAL_PLACEMENT "000000000000000_000000000000000" CACHE STRING "${_placement_help}")
# Build folders configured before the identifiers had their forms hold the old placeholder.
if(DUNEBOLT_INTERSTITIAL_PLACEMENT STREQUAL "placeholder-interstitial-0000")
  set(DUNEBOLT_INTERSTITIAL_PLACEMENT "000000000000000_000000000000000" CACHE STRING "${_placement_help}" FORCE)
endif()
unset(DUNEBOLT_ACHIEVEMENT_PREFIX CACHE)
# One identifier per achievement, as the game-services console issues them: 18 letters and digits.
set(DUNEBOLT_ACHIEVEMENTS GROOVY CAR_LOVE KEEN_RIDER UNSTOPABLE INVINCILE RICHLING EASY_RIDE LIKE_THE_WIND COINED_IT EXPERT_RIDER)
set(_placeholder 1)
foreach(_name IN LISTS DUNEBOLT_ACHIEVEMENTS)
  string(LENGTH "${_placeholder}" _digits)
  math(EXPR _zeros "7 - ${_digits}")
  string(REPEAT "0" ${_zeros} _pad)
  set(DUNEBOLT_ACHIEVEMENT_${_name} "PLACEHOLDER${_pad}${_placeholder}" CACHE STRING
      "Identifier of the achievement ${_name}: 18 letters and digits")
  math(EXPR _placeholder "${_placeholder} + 1")
endforeach()

# The identifiers are checked here, against the forms the services expect, so that a wrong one
# fails the build with the setting's name instead of failing quietly in a player's game.
function(dune_check_identifier setting pattern form)
  if(NOT "${${setting}}" MATCHES "${pattern}")
    message(FATAL_ERROR "${setting} is \"${${setting}}\", but it must be ${form}")
  endif()
endfunction()
string(REPEAT "[0-9]" 15 _fifteen_digits)
dune_check_identifier(DUNEBOLT_INTERSTITIAL_PLACEMENT "^${_fifteen_digits}_${_fifteen_digits}$"
                      "two 15-digit numbers joined by \"_\" (for example 123456789012345_123456789012345)")
string(REPEAT "[A-Za-z0-9]" 18 _eighteen_alnum)
foreach(_name IN LISTS DUNEBOLT_ACHIEVEMENTS)
  dune_check_identifier(DUNEBOLT_ACHIEVEMENT_${_name} "^${_eighteen_alnum}$" "18 letters and digits")
endforeach()

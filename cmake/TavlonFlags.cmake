# Strict warnings on every target of the project (tavlon_warnings, linked by
# tavlon_use_warnings at the end of configuration); warnings are errors only where asked for
# (./test and CI turn TAVLON_WERROR on), never in a user's or packager's build.
option(TAVLON_WERROR "Treat compiler warnings as errors" OFF)
add_library(tavlon_warnings INTERFACE)
target_compile_options(tavlon_warnings INTERFACE -Wall -Wextra $<$<BOOL:${TAVLON_WERROR}>:-Werror>)
# GCC 12 at -O3 reports overlapping copies inside libstdc++'s std::string concatenation
# (GCC bug 105329) wherever strings are joined: silenced for that compiler only.
set(TAVLON_GCC12 "$<AND:$<CXX_COMPILER_ID:GNU>,$<VERSION_GREATER_EQUAL:$<CXX_COMPILER_VERSION>,12>,$<VERSION_LESS:$<CXX_COMPILER_VERSION>,13>>")
target_compile_options(tavlon_warnings INTERFACE $<${TAVLON_GCC12}:-Wno-restrict>)

# Links tavlon_warnings into every compiled target below `dir`.
function(tavlon_use_warnings dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
      target_link_libraries(${t} PRIVATE tavlon_warnings)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    tavlon_use_warnings(${sub})
  endforeach()
endfunction()

# Optional sanitizers for the whole build.
if(TAVLON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # GCC's flow analysis of sanitized code reports uninitialised reads inside the standard
  # library's own templates (std::regex, std::function) that are not there.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(-Wno-maybe-uninitialized)
  endif()
endif()
if(TAVLON_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  # Every report stops the run: a fuzzer must not pass over undefined behaviour.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Strict warnings everywhere; optional sanitizers for the whole build.
add_compile_options(-Wall -Wextra -Werror)
if(TAVLON_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TAVLON_FUZZ)
  # Coverage for libFuzzer in every library the fuzz targets link.
  # Every report stops the run: a fuzzer must not pass over undefined behaviour.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

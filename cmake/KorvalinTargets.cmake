# Shared compile settings for every target of the project.
add_library(korvalin_options INTERFACE)
target_include_directories(korvalin_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_options(korvalin_options INTERFACE -Wall -Wextra)

if(KORVALIN_SANITIZE)
  target_compile_options(korvalin_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(korvalin_options INTERFACE -fsanitize=address,undefined)
endif()

if(KORVALIN_FUZZ)
  target_compile_options(korvalin_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(korvalin_options INTERFACE -fsanitize=address,undefined)
endif()

# korvalin_layer_library(NAME FOLDER [LIBS...]): a static library of every .cpp below FOLDER.
function(korvalin_layer_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(NOT sources)
    set(sources ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_link_libraries(${name} PUBLIC korvalin_options ${ARG_LIBS})
endfunction()

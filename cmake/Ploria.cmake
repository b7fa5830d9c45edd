# Shared build rules: warnings, sanitizers and the per-folder library and test helpers.
# Every subsystem folder is one static library whose sources are globbed, so adding a
# class is adding its two files.

set(PLORIA_WARNINGS -Wall -Wextra -Wpedantic)
if(PLORIA_WERROR)
  list(APPEND PLORIA_WARNINGS -Werror)
endif()

if(PLORIA_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

if(PLORIA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Loadable modules are linked with every reference resolved, so a missing library shows at
# build time rather than at the first load. Clang keeps its sanitizer and fuzzer runtimes in
# the executable alone, so under them a module's calls into those runtimes resolve at load.
set(PLORIA_MODULE_LINK_CHECK -Wl,--no-undefined)
if((PLORIA_SANITIZE OR PLORIA_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(PLORIA_MODULE_LINK_CHECK)
endif()

# ploria_library(<target> DIR <folder> DEPS <targets...>)
# A library takes every source below its folder except those under a widgets/ folder,
# which form a library of their own, a main/ folder, which holds a program, and a module/
# folder, which holds a module loaded at run time. src/ is
# the one include root of our own headers: includes are written as paths from it, so an
# include line shows where the file lives.
function(ploria_library target)
  cmake_parse_arguments(PL "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PL_DIR}/*.cpp ${PL_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "^${PL_DIR}/(.*/)?(widgets|main|module)/")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A subsystem not yet written: keep the chain of links intact.
    add_library(${target} INTERFACE)
    target_link_libraries(${target} INTERFACE ${PL_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${target} PRIVATE ${PLORIA_WARNINGS})
  target_link_libraries(${target} PUBLIC ${PL_DEPS})
endfunction()

# ploria_tests(<target> DIR <folder> DEPS <targets...>): one GoogleTest executable per folder.
function(ploria_tests target)
  cmake_parse_arguments(PL "" "DIR" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${PL_DIR}/*.cpp ${PL_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  add_executable(${target} ${sources})
  target_compile_options(${target} PRIVATE ${PLORIA_WARNINGS})
  target_link_libraries(${target} PRIVATE ploria_testsupport ${PL_DEPS} GTest::gtest GTest::gmock)
  gtest_discover_tests(${target}
    DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

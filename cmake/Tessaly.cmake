# Shared build rules: warnings, sanitizers, and the helpers every folder uses to declare
# its library, its test suite and its fuzz targets.

add_compile_options(-Wall -Wextra)

# Line tables are all a failing test's trace or a sanitizer report needs, at about half the
# compile time of full debug information (a Debug build still has it all).
add_compile_options($<$<CONFIG:RelWithDebInfo>:-g1>)

if(TESSALY_SANITIZE)
  # Sanitizer builds look for faults, not speed: -Og compiles in a third of -O2's time and
  # keeps every frame of a report.
  add_compile_options(-Og -fsanitize=${TESSALY_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TESSALY_SANITIZE})
endif()
if(TESSALY_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# What the libraries below us keep or do on purpose (fontconfig's caches, for one) is
# suppressed for the tests and the programs they start, never in the programs themselves.
# One entry only: a list would not survive the test discovery.
if(TESSALY_SANITIZE MATCHES "thread")
  set(TESSALY_TEST_ENVIRONMENT_CHANGE
      "TSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/support/tsan.supp")
else()
  set(TESSALY_TEST_ENVIRONMENT_CHANGE
      "LSAN_OPTIONS=string_append::suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp")
endif()

find_package(PkgConfig REQUIRED)

# Adds every direct subfolder of the calling folder that has a CMakeLists.txt, so that a
# new suite, fuzz target, benchmark or tool needs no edit of the folder above it.
function(tessaly_add_subfolders)
  file(GLOB folders LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${folder} AND EXISTS ${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    endif()
  endforeach()
endfunction()
find_package(Threads REQUIRED)

# tessaly_library(NAME [DEPS ...] [PKG ...])
# A library made of every .cpp in the calling folder (not below it). Its headers are
# included as "<folder>/<File>.h" from src/.
function(tessaly_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PKG" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  foreach(pkg IN LISTS ARG_PKG)
    string(MAKE_C_IDENTIFIER "${pkg}" id)
    if(NOT TARGET PkgConfig::${id})
      pkg_check_modules(${id} REQUIRED IMPORTED_TARGET GLOBAL ${pkg})
    endif()
    target_link_libraries(${name} PUBLIC PkgConfig::${id})
  endforeach()
endfunction()

# tessaly_labels_wanted(OUT LABEL ...): whether a suite with these labels is built and
# registered. -DTESSALY_TEST_LABELS=REGEX (scripts/test --label) leaves the others out of
# the build, so that a run of a few labels does not compile every suite. The regex is
# searched for in each label, as ctest --label-regex does.
set(TESSALY_TEST_LABELS "" CACHE STRING "Build and register only the suites whose label matches this regex")
function(tessaly_labels_wanted out)
  set(wanted TRUE)
  if(TESSALY_TEST_LABELS)
    set(wanted FALSE)
    foreach(label IN LISTS ARGN)
      if(label MATCHES "${TESSALY_TEST_LABELS}")
        set(wanted TRUE)
      endif()
    endforeach()
  endif()
  set(${out} ${wanted} PARENT_SCOPE)
endfunction()

include(GoogleTest)
find_package(GTest REQUIRED)

# tessaly_test_suite(NAME LABELS ... SOURCES ... DEPS ... [TIMEOUT S] [RESOURCE_LOCK NAME])
# One GoogleTest executable; each of its tests becomes a ctest test with the labels.
# Suites that share a RESOURCE_LOCK never run their tests at the same time (for example
# tests that start or look for processes by the product's program names).
function(tessaly_test_suite name)
  cmake_parse_arguments(ARG "" "TIMEOUT;RESOURCE_LOCK" "LABELS;SOURCES;DEPS" ${ARGN})
  tessaly_labels_wanted(wanted ${ARG_LABELS})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 120)
  endif()
  set(lock "")
  if(ARG_RESOURCE_LOCK)
    set(lock RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  if(NOT wanted)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
    return()
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    NO_PRETTY_VALUES
    PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT} ${lock}
               ENVIRONMENT SDL_VIDEODRIVER=dummy
               ENVIRONMENT_MODIFICATION "${TESSALY_TEST_ENVIRONMENT_CHANGE}")
endfunction()

# tessaly_fuzz_target(NAME SOURCES ... DEPS ...)
# With TESSALY_FUZZ the target links libFuzzer. Otherwise it links a small driver that
# replays the corpus folder fuzz/corpus/<NAME> and a few thousand generated inputs, and is
# run by ctest (label fuzz), so that every target keeps building and its harness stays sane.
function(tessaly_fuzz_target name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  tessaly_labels_wanted(wanted fuzz)
  if(TESSALY_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  elseif(NOT wanted)
    target_link_libraries(${name} PRIVATE tessaly_fuzz_driver)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL TRUE)
  else()
    target_link_libraries(${name} PRIVATE tessaly_fuzz_driver)
    add_test(NAME fuzz.${name}
             COMMAND ${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 300
                         ENVIRONMENT_MODIFICATION "${TESSALY_TEST_ENVIRONMENT_CHANGE}")
  endif()
endfunction()

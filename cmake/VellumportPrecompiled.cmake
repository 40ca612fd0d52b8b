# Precompiled headers. Most of a file's compile time here is Qt's headers (and GoogleTest's, in
# the tests): they are compiled once into a precompiled header that every target of a kind reuses.
# GCC takes a precompiled header only where the options it checks (position-independent code,
# optimisation) and the macros its headers tested are alike, so each host target is built with
# the flags of its kind and none of the Qt modules' definitions (a target may link some, all or
# none of them), and every target that shares it is compiled with vp_pch_flags.

set(VP_PCH_QT_HEADERS
  <QApplication> <QWidget> <QImage> <QPainter> <QPointer> <QLabel> <QLineEdit> <QComboBox>
  <QEvent> <QTimer> <QString> <QCoreApplication> <QGuiApplication>)
set(VP_PCH_STD_HEADERS
  <algorithm> <atomic> <chrono> <cstdlib> <cstring> <filesystem> <fstream> <functional> <map>
  <memory> <mutex> <sstream> <string> <thread> <vector>)

# Taking in the precompiled header is most of what a short file costs (more than compiling its own
# code), so the files of the libraries, programs and test programs that share it compile several to
# a batch: one header serves up to sixteen files. VP_UNITY=OFF compiles each file alone (quicker to rebuild after
# editing one file).
option(VP_UNITY "Compile the files of the libraries sharing a precompiled header in batches" ON)

# vp_use_test_pch(<target>): the test programs' header (GoogleTest, GoogleMock, Qt, the standard
# library), from the host program vp_test_pch.
function(vp_use_test_pch target)
  vp_pch_variant(host vp_test_pch ${target})
  if(NOT TARGET ${host})
    vp_pch_host(${host} EXECUTABLE <gtest/gtest.h> <gmock/gmock.h> ${VP_PCH_QT_HEADERS} ${VP_PCH_STD_HEADERS})
    # GoogleTest's own definitions, which every test program has too.
    target_link_libraries(${host} PRIVATE GTest::gmock GTest::gtest Threads::Threads)
    vp_test_code_flags(${host})
  endif()
  vp_pch_flags(${target})
  target_precompile_headers(${target} REUSE_FROM ${host})
  vp_pch_skip_sources(${target})
  vp_pch_batches(${target})
endfunction()

# vp_use_library_pch(<target>...): the header of Qt and the standard library for libraries and
# programs, from a host library of the target's kind.
function(vp_use_library_pch)
  foreach(target IN LISTS ARGN)
    if(NOT TARGET ${target})
      continue()
    endif()
    vp_pch_variant(host vp_library_pch ${target})
    if(NOT TARGET ${host})
      vp_pch_host(${host} STATIC ${VP_PCH_QT_HEADERS} ${VP_PCH_STD_HEADERS})
    endif()
    vp_pch_flags(${target})
    target_precompile_headers(${target} REUSE_FROM ${host})
    vp_pch_skip_sources(${target})
    vp_pch_batches(${target})
  endforeach()
endfunction()

# vp_pch_batches(<target>): the target's files compile in batches of sixteen (see VP_UNITY).
# A batch includes the files, so the compiler takes each for a header and warns of a class there
# whose member has a type of the file's own (-Wsubobject-linkage), which is right in a file
# compiled alone.
function(vp_pch_batches target)
  if(VP_UNITY)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# vp_pch_skip_sources(<target>): the target's files that include GLib's headers go without the
# precompiled header (Qt's `signals` keyword, defined by then, breaks GLib's headers), and so
# outside the batches too.
function(vp_pch_skip_sources target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${folder})
    if(EXISTS ${path})
      file(STRINGS ${path} glib REGEX "^#include <(glib|gio|gmime)")
      if(glib)
        set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON
          SKIP_UNITY_BUILD_INCLUSION ON)
      endif()
    endif()
  endforeach()
endfunction()

# vp_pch_variant(<out-var> <base> <target>): the host for the target: <base>, with "_hidden" for
# hidden symbol visibility (it must hold for the declarations in the header too) and "_openmp"
# where a library the target uses compiles with OpenMP (as ImageMagick asks), which defines _OPENMP.
function(vp_pch_variant out base target)
  set(host ${base})
  get_target_property(visibility ${target} CXX_VISIBILITY_PRESET)
  if(visibility STREQUAL "hidden")
    string(APPEND host _hidden)
  endif()
  set(pending ${target})
  set(seen)
  while(pending)
    list(POP_FRONT pending item)
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    set(options)
    # A package found by pkg-config in another folder is out of sight here; its flags are not.
    if(item MATCHES "^PkgConfig::(.+)$")
      set(options "${${CMAKE_MATCH_1}_CFLAGS_OTHER}")
    elseif(TARGET ${item})
      get_target_property(options ${item} INTERFACE_COMPILE_OPTIONS)
      get_target_property(interface ${item} INTERFACE_LINK_LIBRARIES)
      if(interface)
        list(APPEND pending ${interface})
      endif()
      get_target_property(type ${item} TYPE)
      get_target_property(imported ${item} IMPORTED)
      if(NOT imported AND NOT type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(direct ${item} LINK_LIBRARIES)
        if(direct)
          list(APPEND pending ${direct})
        endif()
      endif()
    endif()
    if(options MATCHES "-fopenmp")
      string(APPEND host _openmp)
      break()
    endif()
  endwhile()
  set(${out} ${host} PARENT_SCOPE)
endfunction()

# vp_pch_host(<host> EXECUTABLE|STATIC <header>...): a target that only builds the precompiled
# header (its one source is empty), with the flags its name asks for (see vp_pch_variant).
function(vp_pch_host host kind)
  set(source ${CMAKE_BINARY_DIR}/${host}.cpp)
  if(kind STREQUAL "EXECUTABLE")
    file(WRITE ${source} "int main() { return 0; }\n")
    add_executable(${host} EXCLUDE_FROM_ALL ${source})
  else()
    file(WRITE ${source} "// The precompiled header's host.\n")
    add_library(${host} STATIC EXCLUDE_FROM_ALL ${source})
  endif()
  if(host MATCHES "_hidden")
    set_target_properties(${host} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  endif()
  if(host MATCHES "_openmp")
    target_compile_options(${host} PRIVATE -fopenmp)
  endif()
  foreach(qt Qt6::Core Qt6::Gui Qt6::Widgets)
    target_include_directories(${host} SYSTEM PRIVATE $<TARGET_PROPERTY:${qt},INTERFACE_INCLUDE_DIRECTORIES>)
  endforeach()
  vp_pch_flags(${host})
  target_precompile_headers(${host} PRIVATE ${ARGN})
endfunction()

# A target sharing a precompiled header is compiled as one that links Qt and the GLib-based
# packages, with or without them: position-independent code as Qt asks, QT_NO_DEBUG outside Debug
# builds (Qt's headers test it), and the threads and large-file flags of GLib's packages (they
# change what the system's headers declare). Without version tagging, a target that does not link
# Qt takes Qt's headers in the precompiled header without needing its library.
function(vp_pch_flags target)
  target_compile_options(${target} PRIVATE -fPIC -pthread)
  target_compile_definitions(${target} PRIVATE $<$<NOT:$<CONFIG:Debug>>:QT_NO_DEBUG> QT_NO_VERSION_TAGGING
    _LARGEFILE64_SOURCE)
endfunction()

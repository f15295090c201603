# What the engine of the subsystems may use: Qt without its widgets, printing or graphics, the
# host's libraries and the system's. The forms of each folder (<folder>/ui/) and the module add
# the rest (mrq_deps); an engine file that includes a widget header does not compile.
add_library(mrq_engine_deps INTERFACE)
target_include_directories(mrq_engine_deps INTERFACE ${CMAKE_SOURCE_DIR})
target_link_libraries(mrq_engine_deps INTERFACE
  Qt6::Core Qt6::Network Qt6::Xml
  ZLIB::ZLIB OpenSSL::Crypto mrq_codec dk_cmyf dk_comtcp mrq_dialogs ${CMAKE_DL_LIBS})
target_compile_options(mrq_engine_deps INTERFACE -Wall -Wextra -Wno-unused-parameter)

# Everything the forms, the controls and the module may use.
add_library(mrq_deps INTERFACE)
target_link_libraries(mrq_deps INTERFACE mrq_engine_deps mrq_dialogs_janelas
  Qt6::Gui Qt6::Widgets Qt6::PrintSupport Qt6::SerialPort Cups::Cups)

# The one precompiled header. Every target that compiles against the subsystems reuses it, so its
# flags must match theirs: same definitions, -fPIC everywhere (GCC refuses a header compiled with
# -fPIC in a -fPIE object) and an optimisation level of its family (see mrq_check_program).
# A header that cannot be used is an error, not a silent slow build. It is compiled as the engine
# is (Qt Core, no widgets): the forms, tests and benchmarks add definitions of their own Qt
# modules (QT_WIDGETS_LIB, ...), which the header does not read, so it serves them too.
# It holds what nearly every file uses and no more: loading it costs time in proportion to its size
# (about a second per 100 MB here), so Qt Widgets or GoogleTest in it cost more than they save.
# Compiled with -g1 it is a sixth smaller; the objects still get their full debug information.
add_library(mrq_pch OBJECT ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
target_link_libraries(mrq_pch PRIVATE mrq_engine_deps)
target_precompile_headers(mrq_pch PRIVATE <QString> <QStringList> <QDate> <QDateTime> <QList> <QVariant>
  <memory> <vector> <string> <functional> <cstdint> <array>)
target_compile_options(mrq_pch PRIVATE -Werror=invalid-pch $<$<CONFIG:RelWithDebInfo>:-g1>)
if(MRQ_PCH_LAUNCHER)
  set_target_properties(mrq_pch PROPERTIES CXX_COMPILER_LAUNCHER "${MRQ_PCH_LAUNCHER}")
endif()

function(mrq_use_pch target)
  target_precompile_headers(${target} REUSE_FROM mrq_pch)
  target_compile_options(${target} PRIVATE -Werror=invalid-pch)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(${target} PRIVATE -fPIC)
  endif()
endfunction()

# Tests and benchmarks: their own code is compiled for a quick build rather than speed (the module
# they link keeps its optimisation). -Og keeps __OPTIMIZE__ defined, as in the shared header; -O0
# would not be allowed to use it. Other build types compile them as the module.
set(MRQ_CHECK_FLAGS "$<$<CONFIG:RelWithDebInfo>:-Og;-g1>")
function(mrq_check_program target)
  mrq_use_pch(${target})
  target_compile_options(${target} PRIVATE "${MRQ_CHECK_FLAGS}")
endfunction()

# Unity builds: the files of a test program are compiled in batches, each batch one translation
# unit that includes them in turn, so the headers they share (Qt, GoogleTest, the module's) are
# parsed and instantiated once per batch instead of once per file: about a third of the CPU of
# compiling the same files one by one; sixteen files a batch cost about a tenth less than eight,
# and twenty-four about an eighth less than sixteen (docs/build.md). A touched file recompiles its
# batch, so a batch holds at most MRQ415_UNITY_TESTS files, and a folder's batches are of even size
# (33 files make two of 17, not 24 and 9), so none is a long compile beside a short one.
# A name defined in two files of one batch (a helper or constant in an unnamed namespace) is a
# compile error: give file-local names of test files their file's subject.
# The subsystems are batched too, but not by CMake: their files share names such as kClasse and
# faltaInformar(...) in unnamed namespaces, and two file-local overloads of one name in a batch
# would let one file call the other's without a word, so mrq_module_units keeps such files apart.
set(MRQ415_UNITY_TESTS 24 CACHE STRING "Files per translation unit of a test program at most (0: no unity build)")
set(MRQ415_UNITY_MODULE 16 CACHE STRING "Files per translation unit of a subsystem at most (0: no unity build)")
function(mrq_unity target size files)
  if(size GREATER 1)
    # ceil(files / size) batches, the files spread evenly over them
    math(EXPR batches "(${files} + ${size} - 1) / ${size}")
    math(EXPR even "(${files} + ${batches} - 1) / ${batches}")
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
      UNITY_BUILD_BATCH_SIZE ${even})
    # A fixture in a file's unnamed namespace is right; in a batch GCC takes the file for a header.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The translation units of a subsystem: its files in batches that cannot change what a file means
# (cmake/unity_batches.py keeps apart files whose file-local names the other uses), the others
# alone. The grouping is made at configure time and made again whenever a file of the module
# changes, so a new clash never reaches a batch. The batches include the files by their path
# under the source folder, so checkouts at other paths share their ccache hits.
# The system's python3 first: a version manager's shim costs a second per start.
find_program(MRQ_PYTHON NAMES python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(MRQ_PYTHON NAMES python3)
if(MRQ_PYTHON)
  add_test(NAME build_unity_batches COMMAND ${MRQ_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/unity_batches_test.py)
endif()
function(mrq_module_units out name)
  set(srcs ${ARGN})
  if(NOT MRQ415_UNITY_MODULE GREATER 1 OR NOT MRQ_PYTHON)
    set(${out} ${srcs} PARENT_SCOPE)
    return()
  endif()
  get_property(grouped GLOBAL PROPERTY MRQ_UNITS_DONE)
  if(NOT grouped)
    # A folder with moc output has it compiled in its first batch (not as a unit of its own,
    # which would load the precompiled header once more for a few functions per class).
    set(folders)
    foreach(sub ${MRQ_SUBSYSTEMS})
      foreach(part ${sub} ${sub}/ui)
        file(GLOB sub_files ${CMAKE_SOURCE_DIR}/${part}/*.cpp ${CMAKE_SOURCE_DIR}/${part}/*.h)
        if(NOT sub_files)
          continue()
        endif()
        mrq_needs_moc(sub_moc ${sub_files})
        if(sub_moc)
          list(APPEND folders ${part}:moc)
        else()
          list(APPEND folders ${part})
        endif()
      endforeach()
    endforeach()
    # One run groups every folder of the module (the headers are read once).
    execute_process(
      COMMAND ${MRQ_PYTHON} ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py ${CMAKE_SOURCE_DIR}
        ${CMAKE_BINARY_DIR}/unity ${MRQ415_UNITY_MODULE} ${folders}
      OUTPUT_VARIABLE lines OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "cmake/unity_batches.py failed")
    endif()
    string(REPLACE "\n" ";" lines "${lines}")
    foreach(line ${lines})
      string(REPLACE "\t" ";" pair "${line}")
      list(GET pair 0 folder)
      list(GET pair 1 unit)
      if(unit STREQUAL "moc")
        set_property(GLOBAL PROPERTY MRQ_MOC_IN_BATCH_${folder} ON)
      else()
        set_property(GLOBAL APPEND PROPERTY MRQ_UNITS_${folder} ${unit})
      endif()
    endforeach()
    set_property(GLOBAL PROPERTY MRQ_UNITS_DONE ON)
    # A file of the module or a header it may include can change the grouping: touching one
    # runs this again.
    file(GLOB watched ${CMAKE_SOURCE_DIR}/*/*.cpp ${CMAKE_SOURCE_DIR}/*/*.h
      ${CMAKE_SOURCE_DIR}/*/ui/*.cpp ${CMAKE_SOURCE_DIR}/*/ui/*.h ${CMAKE_SOURCE_DIR}/platform/*/*.h)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${watched}
      ${CMAKE_SOURCE_DIR}/cmake/unity_batches.py)
  endif()
  get_property(units GLOBAL PROPERTY MRQ_UNITS_${name})
  # The batched files stay in the target, for editors, as text that is not compiled on its own.
  set(batched ${srcs})
  list(REMOVE_ITEM batched ${units})
  set_source_files_properties(${batched} PROPERTIES HEADER_FILE_ONLY ON)
  set(${out} ${units} ${batched} PARENT_SCOPE)
endfunction()

# True when one of the files declares a class that moc must see.
function(mrq_needs_moc out)
  foreach(f ${ARGN})
    file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
    if(hits)
      set(${out} ON PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} OFF PARENT_SCOPE)
endfunction()

# moc for a subsystem: one run per header with a Q_OBJECT class, given the checkout's folder as its
# only include path. CMake's automoc gives moc every include folder of the target, and moc then
# reads the Qt headers each header includes: 0.6 s a header, 11 s of CPU for controls/ alone,
# for output that is the same but for an #include that Qt's own moc needs (a Q_MOC_INCLUDE of
# QLineEdit). The outputs are gathered in <folder>_autogen/mocs_compilation.cpp, where automoc
# put them. Headers are watched by the configure step (mrq_module_units), so a header that gains
# its first Q_OBJECT is seen at the next build. A Q_OBJECT class in a .cpp is refused: moc would
# have to be included by the file itself.
function(mrq_module_moc target name)
  set(dir ${CMAKE_BINARY_DIR}/${name}_autogen)
  set(outs)
  set(text "// Generated by cmake/Mrq415.cmake: the moc output of ${name}/.\n")
  foreach(f ${ARGN})
    file(STRINGS ${f} hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE|Q_PLUGIN_METADATA")
    if(NOT hits)
      continue()
    endif()
    get_filename_component(ext ${f} LAST_EXT)
    if(NOT ext STREQUAL ".h")
      message(FATAL_ERROR "${f}: declare classes with Q_OBJECT in a header of ${name}/")
    endif()
    get_filename_component(stem ${f} NAME_WE)
    set(out ${dir}/moc_${stem}.cpp)
    add_custom_command(OUTPUT ${out}
      COMMAND Qt6::moc -I${CMAKE_SOURCE_DIR} ${f} -o ${out}
      DEPENDS ${f} Qt6::moc
      COMMENT "moc ${name}/${stem}.h" VERBATIM)
    list(APPEND outs ${out})
    string(APPEND text "#include \"moc_${stem}.cpp\"\n")
  endforeach()
  set(all ${dir}/mocs_compilation.cpp)
  if(EXISTS ${all})
    file(READ ${all} old)
  endif()
  if(NOT old STREQUAL text)
    file(WRITE ${all} "${text}")
  endif()
  # The outputs are sources of the target, so that they are made before its objects.
  target_sources(${target} PRIVATE ${outs} ${all})
  set_source_files_properties(${outs} PROPERTIES HEADER_FILE_ONLY ON)
endfunction()

# One object library of a folder's .cpp files (tests excluded): `name` for the folder itself, the
# engine, built against mrq_engine_deps (no widgets: a widget header does not even compile there),
# and `name`_ui for its forms and widgets in <folder>/ui/, against mrq_deps. moc runs only for a
# part with a Q_OBJECT class (when a file of a part without one gains the first, run cmake again).
function(mrq_subsystem name)
  foreach(part ${name} ${name}/ui)
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${part}/*.cpp)
    if(NOT srcs)
      continue()
    endif()
    string(REPLACE "/" "_" target ${part})
    file(GLOB headers ${CMAKE_SOURCE_DIR}/${part}/*.h)
    mrq_module_units(units ${part} ${srcs})
    add_library(${target} OBJECT ${units} ${headers})
    if(part STREQUAL name)
      target_link_libraries(${target} PUBLIC mrq_engine_deps)
      list(APPEND MRQ_ENGINE_LIBS ${target})
    else()
      target_link_libraries(${target} PUBLIC mrq_deps)
    endif()
    mrq_needs_moc(moc ${srcs} ${headers})
    if(moc)
      mrq_module_moc(${target} ${part} ${srcs} ${headers})
    endif()
    get_property(moc_in_batch GLOBAL PROPERTY MRQ_MOC_IN_BATCH_${part})
    if(moc AND moc_in_batch)
      # The first batch includes it (cmake/unity_batches.py).
      set_source_files_properties(${CMAKE_BINARY_DIR}/${part}_autogen/mocs_compilation.cpp PROPERTIES
        HEADER_FILE_ONLY ON)
    endif()
    mrq_use_pch(${target})
    if(MRQ415_UNITY_MODULE GREATER 1)
      # A class with a member of a file-local type is right in a file; in a batch GCC takes the
      # file for a header and warns.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
    list(APPEND MRQ_OBJECT_LIBS ${target})
  endforeach()
  set(MRQ_OBJECT_LIBS ${MRQ_OBJECT_LIBS} PARENT_SCOPE)
  set(MRQ_ENGINE_LIBS ${MRQ_ENGINE_LIBS} PARENT_SCOPE)
endfunction()

# Test suite names of one folder's files must differ (a suite spread over two files would mix
# their cases). Checked at configure time from the TEST macros, and at run time by the program
# itself (<folder>_tests_all_selected), which also sees macros written over several lines.
function(mrq_check_suites folder)
  foreach(src ${ARGN})
    get_filename_component(file ${src} NAME)
    file(STRINGS ${src} lines REGEX "^[ \t]*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)[ \t]*\\([ \t]*[A-Za-z0-9_]+")
    set(seen)
    foreach(line ${lines})
      string(REGEX REPLACE "^[ \t]*[A-Z_]+[ \t]*\\([ \t]*([A-Za-z0-9_]+).*" "\\1" suite "${line}")
      if(suite IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${suite})
      if(DEFINED owner_${suite})
        message(FATAL_ERROR "${folder}/tests: the test suite name ${suite} is used in ${owner_${suite}} "
          "and in ${file}; suite names must differ between the files of one folder (prefix them with "
          "the file's subject).")
      endif()
      set(owner_${suite} ${file})
    endforeach()
  endforeach()
endfunction()

# What a test costs (seconds, from testing/test_costs.txt; 0 when it is not listed) and the parts it
# runs as (1 when not split). ctest starts the costlier tests first; a clone that never ran its
# tests has only these figures to go by, and without them the longest tests started last and ran
# alone at the end.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/testing/test_costs.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/testing/test_costs.txt MRQ_TEST_COSTS REGEX "^[A-Za-z]")
function(mrq_test_cost test seconds_var parts_var)
  set(${seconds_var} 0 PARENT_SCOPE)
  set(${parts_var} 1 PARENT_SCOPE)
  foreach(line ${MRQ_TEST_COSTS})
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 name)
    if(name STREQUAL test)
      list(GET fields 1 seconds)
      set(${seconds_var} ${seconds} PARENT_SCOPE)
      list(LENGTH fields n)
      if(n GREATER 2)
        list(GET fields 2 parts)
        set(${parts_var} ${parts} PARENT_SCOPE)
      endif()
      return()
    endif()
  endforeach()
endfunction()

# The folders whose tests drive their forms throughout: each is one program with the widgets. The
# tests of every other folder run on the engine library (mrq415_engine) without Qt Widgets, so a test
# there that needs a window does not compile; its form tests are in <folder>/tests/ui/, a second
# program with the widgets.
set(MRQ_TESTS_DE_TELA controls payments transfer_screen)

# One test program of a folder: `files` linked with the engine alone (`tela` OFF) or with the whole
# module and its widgets. Each file stays one test, named <folder>_<file>, that runs the program on
# the cases written in that file only (--test_file, testing/test_main.cpp): `ctest -R
# framework_test_currency` selects it, and each test is its own process with its own database, so
# tests still run in parallel.
function(mrq_test_program program prefix tela)
  set(tests ${ARGN})
  add_executable(${program} ${tests})
  if(tela)
    target_link_libraries(${program} PRIVATE mrq_test_main mrq_testing mrq415_static)
  else()
    target_link_libraries(${program} PRIVATE mrq_test_main_motor mrq_testing_motor)
  endif()
  target_link_libraries(${program} PRIVATE mrq_qttest GTest::gtest GTest::gmock PkgConfig::HTTPLIB Threads::Threads)
  mrq_needs_moc(moc ${tests})
  set_target_properties(${program} PROPERTIES AUTOMOC ${moc})
  mrq_check_program(${program})
  list(LENGTH tests count)
  mrq_unity(${program} ${MRQ415_UNITY_TESTS} ${count})
  set(env "QT_QPA_PLATFORM=offscreen;MRQ415_SOURCE_DIR=${CMAKE_SOURCE_DIR};MRQ415_BUILD_DIR=${CMAKE_BINARY_DIR}")
  foreach(src ${tests})
    get_filename_component(stem ${src} NAME_WE)
    set(test ${prefix}_${stem})
    mrq_test_cost(${test} seconds parts)
    if(parts GREATER 1)
      # Its walks split into parts that run side by side (testing/Percurso.h), named <test>/<k>, so
      # that `ctest -R <test>` still selects them all.
      math(EXPR last "${parts} - 1")
      math(EXPR seconds "${seconds} / ${parts} + 1")
      foreach(k RANGE ${last})
        add_test(NAME ${test}/${k} COMMAND ${program} --test_file=${stem} --part=${k}/${parts})
        set_tests_properties(${test}/${k} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS ${prefix}
          COST ${seconds})
      endforeach()
    else()
      add_test(NAME ${test} COMMAND ${program} --test_file=${stem})
      set_tests_properties(${test} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 600 LABELS ${prefix} COST ${seconds})
    endif()
  endforeach()
endfunction()

# The tests of a folder (<folder>/tests/*.cpp, and <folder>/tests/ui/*.cpp for its forms) are one
# program each, <folder>_tests and <folder>_ui_tests, linked once. A new file is picked up by the
# next build with no edit here (the glob is checked at every build).
function(mrq_tests folder)
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/*.cpp)
  file(GLOB ui_tests CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/tests/ui/*.cpp)
  if(NOT tests AND NOT ui_tests)
    return()
  endif()
  mrq_check_suites(${folder} ${tests} ${ui_tests})
  string(REPLACE "/" "_" prefix ${folder})
  set(tela OFF)
  if(folder IN_LIST MRQ_TESTS_DE_TELA)
    set(tela ON)
    if(ui_tests)
      message(FATAL_ERROR "${folder}/tests/ui: the tests of ${folder} all run with the widgets; put them in ${folder}/tests/")
    endif()
  endif()
  set(programs)
  set(checks)
  if(tests)
    mrq_test_program(${prefix}_tests ${prefix} ${tela} ${tests})
    list(APPEND programs ${prefix}_tests)
    if(NOT tela)
      set_property(GLOBAL APPEND PROPERTY MRQ_ENGINE_TEST_PROGRAMS ${prefix}_tests)
    endif()
  endif()
  if(ui_tests)
    mrq_test_program(${prefix}_ui_tests ${prefix} ON ${ui_tests})
    list(APPEND programs ${prefix}_ui_tests)
  endif()
  # Every case of a program is written in one of its files (none in a shared header, where no
  # file's test would run it), and no suite spans two files: one check for the folder.
  set(command)
  foreach(program ${programs})
    if(program STREQUAL "${prefix}_ui_tests")
      set(files ${ui_tests})
    else()
      set(files ${tests})
    endif()
    set(stems)
    foreach(src ${files})
      get_filename_component(stem ${src} NAME_WE)
      list(APPEND stems ${stem})
    endforeach()
    list(JOIN stems "," list)
    if(command)
      string(APPEND command " && ")
    endif()
    string(APPEND command "\"$<TARGET_FILE:${program}>\" --check_test_files=${list}")
  endforeach()
  set(env "QT_QPA_PLATFORM=offscreen;MRQ415_SOURCE_DIR=${CMAKE_SOURCE_DIR};MRQ415_BUILD_DIR=${CMAKE_BINARY_DIR}")
  add_test(NAME ${prefix}_tests_all_selected COMMAND sh -c "${command}")
  set_tests_properties(${prefix}_tests_all_selected PROPERTIES ENVIRONMENT "${env}" LABELS ${prefix})
endfunction()

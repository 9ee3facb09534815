# fiskalo_add_test(NAME name SOURCES ... LIBS ... [GUI])
# One Qt Test executable per area, registered with CTest, linking the shared helpers of tests/support.
# GUI tests run on the offscreen platform.
function(fiskalo_add_test)
    cmake_parse_arguments(T "GUI" "NAME" "SOURCES;LIBS" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE fiskalo_options fiskalo_testsupport Qt6::Test ${T_LIBS})
    target_compile_definitions(${T_NAME} PRIVATE
        FISKALO_SOURCE_DIR="${PROJECT_SOURCE_DIR}" FISKALO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    set(env "QT_QPA_PLATFORM=offscreen;LC_ALL=C.UTF-8;ASAN_OPTIONS=detect_leaks=1")
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${env}" TIMEOUT 300)
endfunction()

# Benchmarks are plain programs: built with everything else, run by hand (or with --quick by ctest
# so that they keep working), and never assert a time.
function(fiskalo_add_bench)
    cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS;QUICK_ARGS" ${ARGN})
    add_executable(${B_NAME} ${B_SOURCES})
    target_link_libraries(${B_NAME} PRIVATE fiskalo_options ${B_LIBS})
    target_compile_definitions(${B_NAME} PRIVATE FISKALO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        FISKALO_BINARY_DIR="${PROJECT_BINARY_DIR}")
    add_test(NAME ${B_NAME}_smoke COMMAND ${B_NAME} --quick ${B_QUICK_ARGS})
    set_tests_properties(${B_NAME}_smoke PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300
        LABELS bench)
endfunction()

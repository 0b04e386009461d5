# shell_tests.cmake: the tests that are shell scripts (tests/window, tests/wayland, tests/wine),
# registered alike: run by bash, with the environment and properties each folder gives them.

# hanoi_shell_test(NAME SCRIPT [ARGS arg...] [ENVIRONMENT var=value...] [PROPERTIES name value...])
function(hanoi_shell_test name script)
  cmake_parse_arguments(PARSE_ARGV 2 test "" "" "ARGS;ENVIRONMENT;PROPERTIES")
  add_test(NAME ${name} COMMAND bash ${script} ${test_ARGS})
  if(test_ENVIRONMENT)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${test_ENVIRONMENT}")
  endif()
  if(test_PROPERTIES)
    set_tests_properties(${name} PROPERTIES ${test_PROPERTIES})
  endif()
endfunction()

# hanoi_shell_tests(PREFIX [ENVIRONMENT ...] [PROPERTIES ...]): every *_test.sh of the calling
# folder, as the test PREFIX.<script's name>.
function(hanoi_shell_tests prefix)
  cmake_parse_arguments(PARSE_ARGV 1 test "" "" "ENVIRONMENT;PROPERTIES")
  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.sh)
  foreach(script ${scripts})
    get_filename_component(name ${script} NAME_WE)
    hanoi_shell_test(${prefix}.${name} ${script} ENVIRONMENT ${test_ENVIRONMENT} PROPERTIES ${test_PROPERTIES})
  endforeach()
endfunction()

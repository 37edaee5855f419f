# Run with -P: SOURCE_DIR, BUILD_DIR and WORK_DIR given with -D.
include(${SOURCE_DIR}/cmake/DesktopEntry.cmake)
set(template ${SOURCE_DIR}/resources/desktop/twinklenook.desktop.in)
file(REMOVE_RECURSE ${WORK_DIR})

function(expect_entry app_id expected_mime)
  set(out ${WORK_DIR}/entry-${app_id}.desktop)
  tn_write_desktop_entry(${template} ${out} /opt/tn/bin/twinklenook "${app_id}")
  file(READ ${out} entry)
  # Lines as they stand; a semicolon in them is text, not a list separator.
  string(REGEX MATCHALL "\nMimeType=[^\n]*" mime "${entry}")
  string(STRIP "${mime}" mime)
  if(NOT "${mime}" STREQUAL "${expected_mime}")
    message(FATAL_ERROR "id '${app_id}': expected '${expected_mime}', got '${mime}'")
  endif()
  if(NOT entry MATCHES "\nExec=/opt/tn/bin/twinklenook %u\n")
    message(FATAL_ERROR "the entry must hand the URL to the program:\n${entry}")
  endif()
  if(entry MATCHES "evil")
    message(FATAL_ERROR "a bad identifier reached the entry:\n${entry}")
  endif()
endfunction()

expect_entry("123456789012345" "MimeType=x-scheme-handler/fb123456789012345;")
expect_entry("" "")
# Not an identifier: nothing of it may reach the desktop's configuration.
expect_entry("12\nExec=evil" "")

# The install step puts the configured entry where desktops look for applications.
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --component desktop --prefix ${WORK_DIR}/prefix
                RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT EXISTS ${WORK_DIR}/prefix/share/applications/twinklenook.desktop)
  message(FATAL_ERROR "the install step left no desktop entry")
endif()

# The application's desktop entry. It registers the one URL scheme the application opens: "fb" followed by
# the build's Facebook application identifier, the sharing kit's login callback. A build without that
# identifier handles no scheme, so its entry registers none.

# The identifier as the application reads it: TWINKLENOOK_FACEBOOK_APP_ID in the environment of the
# configure step, else the value the build is configured with, else resources/build-settings.json.
function(tn_facebook_app_id out settings_json configured)
  set(id "$ENV{TWINKLENOOK_FACEBOOK_APP_ID}")
  if(id STREQUAL "")
    set(id "${configured}")
  endif()
  if(id STREQUAL "" AND EXISTS "${settings_json}")
    file(READ "${settings_json}" settings)
    string(JSON id ERROR_VARIABLE json_error GET "${settings}" facebookAppId)
    if(json_error)
      set(id "")
    endif()
  endif()
  set(${out} "${id}" PARENT_SCOPE)
endfunction()

# Writes the entry for `app_id`, starting `exec`. Only digits make an identifier: anything else would
# reach the desktop's configuration as it stands, so it registers nothing and says why.
function(tn_write_desktop_entry template output exec app_id)
  set(TN_DESKTOP_EXEC "${exec}")
  set(TN_DESKTOP_MIME_LINE "")
  if(app_id MATCHES "^[0-9]+$")
    set(TN_DESKTOP_MIME_LINE "MimeType=x-scheme-handler/fb${app_id};")
  elseif(NOT app_id STREQUAL "")
    message(WARNING "facebookAppId is not a number; the desktop entry registers no URL scheme")
  endif()
  configure_file("${template}" "${output}" @ONLY)
endfunction()

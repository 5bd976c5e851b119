# tessaly_read_public_key_file(FILE OUT): the key lines of a minisign public key file
# (its "untrusted comment:" lines and blank lines left out), joined by blanks. A line that
# is not a minisign public key (56 base64 characters) stops the configuration: a key built
# in wrongly would refuse every package, and only at the user's.
function(tessaly_read_public_key_file file out)
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "TESSALY_PUBLIC_KEY_FILE: ${file} does not exist")
  endif()
  file(STRINGS "${file}" lines)
  set(keys "")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    if(line STREQUAL "" OR line MATCHES "^untrusted comment:")
      continue()
    endif()
    string(LENGTH "${line}" length)
    if(NOT line MATCHES "^[A-Za-z0-9+/]+$" OR NOT length EQUAL 56)
      message(FATAL_ERROR "TESSALY_PUBLIC_KEY_FILE: ${file} holds a line that is not a minisign public key: ${line}")
    endif()
    list(APPEND keys "${line}")
  endforeach()
  if(NOT keys)
    message(FATAL_ERROR "TESSALY_PUBLIC_KEY_FILE: ${file} holds no key")
  endif()
  list(JOIN keys " " joined)
  set(${out} "${joined}" PARENT_SCOPE)
endfunction()

# As a script (cmake -DKEY_FILE=FILE -P PublicKeyFile.cmake): prints the key lines.
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  tessaly_read_public_key_file("${KEY_FILE}" keys)
  message("${keys}")
endif()

# The initial system password of this build (the password of a fresh installation, before a
# "Vorlux.Cfg" exists).
#
# A school gives its own either in the file below or with -DVORLUX_INITIAL_PASSWORD=... .
# Without one, the first configuration of a build folder makes a random password of 16
# characters from the system's random source and keeps it in
#     <build folder>/private/initial-password.txt
# The folder "private" and the file are readable by their owner only. The password never goes
# into CMakeCache.txt, onto a compiler command line or into compile_commands.json, and nothing
# here prints it. Editing the file (one line) and building again builds the new password in.

# The same paths in every folder of the build (the functions below are called from the tests
# as well).
macro(_vorlux_private_paths)
  set(VORLUX_PRIVATE_DIR ${CMAKE_BINARY_DIR}/private)
  set(VORLUX_INITIAL_PASSWORD_FILE ${VORLUX_PRIVATE_DIR}/initial-password.txt)
endmacro()
_vorlux_private_paths()

# Creates the private folder (owner only) for files that hold the password in any form.
function(vorlux_make_private_dir)
  _vorlux_private_paths()
  file(MAKE_DIRECTORY ${VORLUX_PRIVATE_DIR})
  file(CHMOD ${VORLUX_PRIVATE_DIR} PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
endfunction()

# Letters and digits that cannot be mistaken for one another when read off a screen
# (no 0/O, 1/l/I): 56 characters.
set(_VORLUX_PASSWORD_ALPHABET "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789")

function(_vorlux_random_password out_var)
  _vorlux_private_paths()
  if(NOT EXISTS /dev/urandom)
    message(FATAL_ERROR "Kein Zufallsgenerator des Systems (/dev/urandom) gefunden. "
      "Bitte ein eigenes Anfangspasswort angeben: -DVORLUX_INITIAL_PASSWORD=... oder die Datei "
      "${VORLUX_INITIAL_PASSWORD_FILE}")
  endif()
  string(LENGTH "${_VORLUX_PASSWORD_ALPHABET}" letters)
  # Rejection sampling keeps every letter equally likely: only bytes below the largest
  # multiple of the alphabet's size are used.
  math(EXPR limit "256 / ${letters} * ${letters}")
  set(password "")
  set(count 0)
  while(count LESS 16)
    file(READ /dev/urandom random LIMIT 64 HEX)
    string(LENGTH "${random}" hex_length)
    set(pos 0)
    while(pos LESS hex_length AND count LESS 16)
      string(SUBSTRING "${random}" ${pos} 2 byte)
      math(EXPR value "0x${byte}")
      if(value LESS limit)
        math(EXPR index "${value} % ${letters}")
        string(SUBSTRING "${_VORLUX_PASSWORD_ALPHABET}" ${index} 1 letter)
        string(APPEND password "${letter}")
        math(EXPR count "${count} + 1")
      endif()
      math(EXPR pos "${pos} + 2")
    endwhile()
  endwhile()
  set(${out_var} "${password}" PARENT_SCOPE)
endfunction()

# Sets out_var to the initial password's bytes as hexadecimal digits (hex keeps quotes,
# semicolons and backslashes harmless in CMake).
function(vorlux_initial_password_hex out_var)
  _vorlux_private_paths()
  if(NOT VORLUX_INITIAL_PASSWORD STREQUAL "")
    string(HEX "${VORLUX_INITIAL_PASSWORD}" hex)
    set(${out_var} "${hex}" PARENT_SCOPE)
    return()
  endif()
  vorlux_make_private_dir()
  set(hex "")
  if(EXISTS ${VORLUX_INITIAL_PASSWORD_FILE})
    file(READ ${VORLUX_INITIAL_PASSWORD_FILE} hex HEX)
    # The line end an editor adds is not part of the password.
    string(REGEX REPLACE "(0d|0a)+$" "" hex "${hex}")
  endif()
  if(hex STREQUAL "")
    _vorlux_random_password(password)
    # Written only inside the private folder, so nobody else can open it even for the
    # moment before its own permissions are set.
    file(WRITE ${VORLUX_INITIAL_PASSWORD_FILE} "${password}\n")
    string(HEX "${password}" hex)
    unset(password)
    message(STATUS "Zufälliges Anfangspasswort erzeugt: siehe ${VORLUX_INITIAL_PASSWORD_FILE}")
  endif()
  file(CHMOD ${VORLUX_INITIAL_PASSWORD_FILE} PERMISSIONS OWNER_READ OWNER_WRITE)
  # Editing the file configures the build again.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${VORLUX_INITIAL_PASSWORD_FILE})
  set(${out_var} "${hex}" PARENT_SCOPE)
endfunction()

# SPDX-License-Identifier: MIT
# Sanitizer builds for testing: QUARN_SANITIZE=address,undefined or QUARN_SANITIZE=thread
# instruments everything in the build, deliverables included; their hardening
# stays as it is. Checks of the shipped files themselves (needed libraries,
# valgrind) are left to the plain build.
include_guard(GLOBAL)
set(QUARN_SANITIZE "" CACHE STRING "Sanitizers for a test build (address,undefined or thread); empty for none")

if(QUARN_SANITIZE)
  add_compile_options(-fsanitize=${QUARN_SANITIZE} -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${QUARN_SANITIZE})
endif()

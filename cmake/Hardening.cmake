# The hardening a Debian package gets from `dpkg-buildflags` with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all, in every build: fortified string and
# memory calls, the strong stack protector, format-string errors, read-only
# relocations bound at start-up, and position-independent executables.
#
# The sanitizer builds keep all but fortify: a fortified call goes to the C
# library's checking copy (__memcpy_chk ...), which the sanitizers'
# interceptors do not see into, so they would check less, not more.
# Fortify needs the optimizer; a Debug build goes without it.
include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
add_link_options(-Wl,-z,relro -Wl,-z,now)

# lodestat_fortify(SANITIZE): fortify unless the build runs a sanitizer or the
# flags from outside (a package build) already choose a level.
function(lodestat_fortify sanitize)
  if(sanitize OR "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS}" MATCHES "_FORTIFY_SOURCE")
    return()
  endif()
  add_compile_options($<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
endfunction()

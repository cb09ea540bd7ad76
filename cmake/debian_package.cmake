# The Debian package: what it holds beyond make install's files, and CPack's
# settings for it. Included by CMakeLists.txt in the build that
# cmake/debian_build.cmake configures (make package).
if(HORAX_STATIC)
  message(FATAL_ERROR "The Debian package links its programs dynamically: "
          "configure its build with -C cmake/debian_build.cmake.")
endif()
include(CheckPIESupported)
check_pie_supported(OUTPUT_VARIABLE pie_output LANGUAGES CXX)
if(NOT CMAKE_CXX_LINK_PIE_SUPPORTED)
  message(FATAL_ERROR "The linker cannot make position independent "
          "programs, as the Debian package wants them: ${pie_output}")
endif()

set(HORAX_DEBIAN_SOURCES ${CMAKE_SOURCE_DIR}/packaging)
set(HORAX_DEBIAN_DIR ${CMAKE_BINARY_DIR}/debian)

# The newest entry of the changelog is the version being packaged.
file(STRINGS ${HORAX_DEBIAN_SOURCES}/changelog newest LIMIT_COUNT 1)
string(REGEX MATCH "^horax \\(([^)]*)\\) " newest "${newest}")
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog: the newest entry is for version "
          "'${CMAKE_MATCH_1}', not ${PROJECT_VERSION}: add one at its top.")
endif()

# Manual pages and the changelog compressed as Debian ships them: gzip -9,
# and -n, so that no file name or time stamp makes two builds differ.
find_program(HORAX_GZIP gzip REQUIRED)
set(HORAX_COMPRESSED_PAGES "")
foreach(source ${HORAX_MANUAL_PAGES} packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(copy ${HORAX_DEBIAN_DIR}/${name})
  add_custom_command(OUTPUT ${copy}.gz
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/${source} ${copy}
    COMMAND ${HORAX_GZIP} -9nf ${copy}
    DEPENDS ${CMAKE_SOURCE_DIR}/${source}
    VERBATIM)
  if(source MATCHES "^doc/")
    list(APPEND HORAX_COMPRESSED_PAGES ${copy}.gz)
  endif()
endforeach()
add_custom_target(debian-files ALL
  DEPENDS ${HORAX_COMPRESSED_PAGES} ${HORAX_DEBIAN_DIR}/changelog.gz)

# The programs stripped as Debian strips them: no symbols and no notes of
# the compiler.
foreach(program ${HORAX_PROGRAMS})
  set(installed
      "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${program}>")
  install(CODE "execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment
      --remove-section=.note --strip-unneeded \"${installed}\"
    COMMAND_ERROR_IS_FATAL ANY)")
endforeach()

install(FILES ${HORAX_COMPRESSED_PAGES}
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${HORAX_DEBIAN_SOURCES}/copyright
              ${HORAX_DEBIAN_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${HORAX_DEBIAN_SOURCES}/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME horax)

# The monthly job as Debian packages run one: a systemd timer with its
# service, enabled by the maintainer scripts, and a cron.d file that stands
# aside where systemd runs; both call horax-month (through the job of
# lib/horax/) for the node directory named in /etc/default/horax, and do
# nothing until one is named. The files of /etc are conffiles.
set(HORAX_MONTH_JOB ${CMAKE_SOURCE_DIR}/examples/month)
install(FILES ${HORAX_MONTH_JOB}/horax-month.service
              ${HORAX_MONTH_JOB}/horax-month.timer
        DESTINATION /lib/systemd/system)
install(FILES ${HORAX_MONTH_JOB}/horax.cron DESTINATION /etc/cron.d
        RENAME horax)
install(FILES ${HORAX_MONTH_JOB}/horax.default DESTINATION /etc/default
        RENAME horax)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${HORAX_DEBIAN_SOURCES}/conffiles ${HORAX_DEBIAN_SOURCES}/postinst
    ${HORAX_DEBIAN_SOURCES}/prerm ${HORAX_DEBIAN_SOURCES}/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horax)
set(CPACK_PACKAGE_CONTACT "HORAX developers <horax@fidonet.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${CPACK_PACKAGE_CONTACT})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "session time accounting and limits for FidoNet nodes")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "HORAX keeps account of how long the remote systems of a FidoNet node
stay connected. Run after every session of the node's mailer, it adds the
session's time to the totals of the remote address, and puts addresses and
groups of addresses that used more time than the operator's rules allow on
address list files, which the mailer and other software of the node read.

With it come horax-session, which writes sessions into a history file where
no mailer does, horax-gate, which tells whether the lists refuse an
address, horax-check, which shows how HORAX reads the node's settings and
rules and what a session would do, horax-usage, which shows the time each
address has left, horax-month, which closes a month in one step, the
monthly job for the node named in /etc/default/horax (a systemd timer, or
cron), and a Perl hook that runs HORAX from binkd.")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS binkd)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)

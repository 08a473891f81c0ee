# Builds the Debian package of the build tree, checks what it holds, unpacks it into a scratch
# root and runs the programs from there: the drawing helper from libexec, the catalogues from
# share/tavlon/locale.
#   cmake -DBUILD=<build dir> -DWORK=<scratch dir> -DDEMO=<record> -P CheckDeb.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${CMAKE_CPACK_COMMAND} --config ${BUILD}/CPackConfig.cmake -B ${WORK}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cpack failed: ${out}${err}")
endif()
file(GLOB debs ${WORK}/*.deb)
list(LENGTH debs n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one .deb, found: ${debs}")
endif()
execute_process(COMMAND dpkg-deb -c ${debs} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
foreach(path
    ./usr/bin/tavlon
    ./usr/bin/tavlon-cli
    ./usr/libexec/tavlon/tavlon-draw
    ./usr/share/tavlon/locale/hu/LC_MESSAGES/default.mo
    ./usr/share/tavlon/locale/languagecodes.mo
    ./usr/share/applications/com.velmora.Tavlon.desktop
    ./usr/share/metainfo/com.velmora.Tavlon.metainfo.xml
    ./usr/share/mime/packages/com.velmora.Tavlon.xml
    ./usr/share/icons/hicolor/scalable/apps/com.velmora.Tavlon.svg
    ./usr/share/icons/hicolor/48x48/apps/com.velmora.Tavlon.png
    ./usr/share/icons/hicolor/256x256/apps/com.velmora.Tavlon.png)
  string(FIND "${listing}" " ${path}\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the package lacks ${path}:\n${listing}")
  endif()
endforeach()
execute_process(COMMAND dpkg-deb -f ${debs} Depends OUTPUT_VARIABLE depends)
if(NOT depends MATCHES "libqt6widgets6")
  message(FATAL_ERROR "the package does not depend on Qt: ${depends}")
endif()

# Unpacked: the programs find their helper and their catalogues.
execute_process(COMMAND dpkg-deb -x ${debs} ${WORK}/root RESULT_VARIABLE rc)
set(ENV{HOME} ${WORK}/home)
set(ENV{QT_QPA_PLATFORM} offscreen)
unset(ENV{TAVLON_LOCALE_DIR})
execute_process(COMMAND ${WORK}/root/usr/bin/tavlon-cli --version OUTPUT_VARIABLE version
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT version MATCHES "^tavlon-cli [0-9]")
  message(FATAL_ERROR "tavlon-cli --version: ${rc} ${version}")
endif()
execute_process(COMMAND ${WORK}/root/usr/bin/tavlon-cli render ${DEMO} ${WORK}/demo.png --fit
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/demo.png)
  message(FATAL_ERROR "render from the package failed: ${rc} ${out}${err}")
endif()
execute_process(COMMAND ${WORK}/root/usr/bin/tavlon --lang hu --list-menus
                RESULT_VARIABLE rc OUTPUT_VARIABLE menus ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT menus MATCHES "Fájl")
  message(FATAL_ERROR "the Hungarian menus from the package: ${rc} ${menus}${err}")
endif()

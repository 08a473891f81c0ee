# The message catalogues: the template (.pot) extracted from the sources with xgettext, and the
# .mo files built with msgfmt from the .po files kept in po/, laid out below "locale" beside
# the programs: locale/<code>/LC_MESSAGES/default.mo and locale/languagecodes.mo.
find_program(XGETTEXT_EXECUTABLE xgettext REQUIRED)
find_program(MSGFMT_EXECUTABLE msgfmt REQUIRED)
find_program(MSGCMP_EXECUTABLE msgcmp)

set(TAVLON_LOCALE_DIR ${CMAKE_BINARY_DIR}/src/app/locale)
set(TAVLON_POT ${CMAKE_BINARY_DIR}/po/tavlon.pot)

file(GLOB_RECURSE TAVLON_MESSAGE_SOURCES CONFIGURE_DEPENDS
     ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/src/*.h)
list(SORT TAVLON_MESSAGE_SOURCES)
# Every way a text reaches the catalogue: Tr in the core, tr and translate in Qt code, the
# markers of stored texts (N_, QT_TRANSLATE_NOOP), the message patterns of exceptions, and the
# small helpers that pass a key on.
set(TAVLON_XGETTEXT_KEYWORDS
    --keyword=Tr --keyword=tr --keyword=Tq --keyword=Text --keyword=Translated --keyword=N_
    --keyword=infoLine --keyword=QT_TRANSLATE_NOOP:2 --keyword=translate:2
    --keyword=ExceptionW:1 --keyword=EIniFileExceptionW:1)
add_custom_command(
  OUTPUT ${TAVLON_POT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/po
  COMMAND ${XGETTEXT_EXECUTABLE} --language=C++ --from-code=UTF-8 --omit-header --sort-output
          --no-location ${TAVLON_XGETTEXT_KEYWORDS} -o ${TAVLON_POT} ${TAVLON_MESSAGE_SOURCES}
  DEPENDS ${TAVLON_MESSAGE_SOURCES}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  COMMENT "Extracting the message template"
  VERBATIM)

file(GLOB TAVLON_PO_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/po/*.po)
set(TAVLON_MO_FILES)
foreach(po ${TAVLON_PO_FILES})
  get_filename_component(code ${po} NAME_WE)
  if(code STREQUAL "languagecodes")
    set(mo ${TAVLON_LOCALE_DIR}/languagecodes.mo)
  else()
    set(mo ${TAVLON_LOCALE_DIR}/${code}/LC_MESSAGES/default.mo)
  endif()
  get_filename_component(dir ${mo} DIRECTORY)
  add_custom_command(
    OUTPUT ${mo}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
    COMMAND ${MSGFMT_EXECUTABLE} --check-format -o ${mo} ${po}
    DEPENDS ${po}
    COMMENT "Building the ${code} catalogue"
    VERBATIM)
  list(APPEND TAVLON_MO_FILES ${mo})
endforeach()
add_custom_target(tavlon_catalogues ALL DEPENDS ${TAVLON_POT} ${TAVLON_MO_FILES})

# Every message of the template has its Hungarian translation.
if(BUILD_TESTING AND MSGCMP_EXECUTABLE)
  add_test(NAME catalogue_hu_complete
           COMMAND ${MSGCMP_EXECUTABLE} ${PROJECT_SOURCE_DIR}/po/hu.po ${TAVLON_POT})
endif()

# Compiles lodestat.rc into the program's resource table at build time:
# the C preprocessor resolves lodestat.h and the API's constants, then
# lodestat-rc turns the script and its pixel maps into a C++ source.
set(RES_GENERATED ${CMAKE_CURRENT_BINARY_DIR}/lodestat_resources.cpp)
set(RES_PREPROCESSED ${CMAKE_CURRENT_BINARY_DIR}/lodestat.i)
file(GLOB RES_PIXMAPS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.pxm)
file(GLOB RES_API_HEADERS CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/include/*.h)

# The API headers also hold C declarations: -imacros keeps only their macros.
add_custom_command(
  OUTPUT ${RES_GENERATED}
  COMMAND ${CMAKE_C_COMPILER} -E -x c -imacros os2.h
          -I ${CMAKE_CURRENT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/platform/include
          ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.rc -o ${RES_PREPROCESSED}
  COMMAND lodestat-rc -I ${CMAKE_CURRENT_SOURCE_DIR} -o ${RES_GENERATED} ${RES_PREPROCESSED}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.rc ${CMAKE_CURRENT_SOURCE_DIR}/lodestat.h
          ${RES_PIXMAPS} ${RES_API_HEADERS} lodestat-rc
  COMMENT "Compiling resources"
  VERBATIM)

# An object library, not an archive: the loader carries a weak empty table,
# and a weak definition already linked keeps the linker from pulling the
# real table out of an archive, so the program would link without it.
add_library(lodestat_resources OBJECT ${RES_GENERATED})
target_include_directories(lodestat_resources PRIVATE ${PROJECT_SOURCE_DIR}/platform/win)
target_link_libraries(lodestat_resources PRIVATE platform_headers)

# The browser build (scripts/web): the same game and engine sources with the browser's backends from
# platform/web in place of the desktop's window, offscreen context and library loader. Compiled libraries
# come from VX_WEB_DEPS (scripts/web-deps), header-only ones from the installed Debian packages.
if(NOT VX_WEB_DEPS)
  message(FATAL_ERROR "VX_WEB_DEPS must name the prefix scripts/web-deps installs into")
endif()
set(VX_SRC ${CMAKE_SOURCE_DIR})

# The header-only libraries of the desktop build, seen through links so that the rest of /usr/include
# (the host's C library) never reaches the browser's compiler.
set(VX_WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
file(MAKE_DIRECTORY ${VX_WEB_INCLUDE})
foreach(dir glm nlohmann spdlog fmt CLI stb)
  if(NOT EXISTS /usr/include/${dir})
    message(FATAL_ERROR "/usr/include/${dir} not found: scripts/deps installs the headers")
  endif()
  file(CREATE_LINK /usr/include/${dir} ${VX_WEB_INCLUDE}/${dir} SYMBOLIC)
endforeach()

# clang's warning about typeid of a call is about code gcc builds warning-free; it stays a warning here.
# The frame's hot code (engine, physics glue, race, track, sound) at -O3; the screens, services, saved
# data, assets and command line, which run once a screen or a race, at -Os. All at -O3 the cold load is
# 4.02 MB gzip-compressed; this way it is 3.97 MB, with the race as fast as at -O3.
set(CMAKE_CXX_FLAGS_RELEASE "-O3 -DNDEBUG")
set(VX_WARNINGS -Wall -Wextra -Werror -Wno-error=potentially-evaluated-expression
                -Wno-potentially-evaluated-expression)
# Exceptions carry content errors to the callback that ends the step; the browser's own exception
# handling keeps them cheap where nothing throws.
set(VX_WEB_FLAGS -fwasm-exceptions)
add_compile_options(${VX_WEB_FLAGS} "SHELL:-include ${VX_SRC}/web/compat/LibraryGaps.h")
add_compile_definitions(SPDLOG_HEADER_ONLY FMT_HEADER_ONLY)
include_directories(SYSTEM ${VX_WEB_INCLUDE} ${VX_WEB_INCLUDE}/stb ${VX_WEB_DEPS}/include
                    ${VX_WEB_DEPS}/include/bullet ${VX_WEB_DEPS}/include/freetype2)

# The same engine sources as the desktop's, with the web backends (platform/<folder>/backends/web/).
file(GLOB_RECURSE VX_PLATFORM_SOURCES CONFIGURE_DEPENDS ${VX_SRC}/platform/*.cpp)
list(FILTER VX_PLATFORM_SOURCES EXCLUDE REGEX "/platform/[^/]+/backends/")
file(GLOB VX_BACKEND_SOURCES CONFIGURE_DEPENDS ${VX_SRC}/platform/*/backends/web/*.cpp)
list(APPEND VX_PLATFORM_SOURCES ${VX_BACKEND_SOURCES})
# Object libraries: every object is linked, so components that register themselves from static
# initialisers are all there (the desktop links its archives whole for the same reason).
add_library(vx_platform OBJECT ${VX_PLATFORM_SOURCES})
target_include_directories(vx_platform PUBLIC ${VX_SRC})
target_compile_options(vx_platform PRIVATE ${VX_WARNINGS})
target_compile_definitions(vx_platform PUBLIC VX_VERSION="${PROJECT_VERSION}")
# The asset pack is mounted at /assets; the font the build copies from its package at /assets-built.
set_source_files_properties(${VX_SRC}/platform/assets/AssetStore.cpp TARGET_DIRECTORY vx_platform
  PROPERTIES COMPILE_DEFINITIONS "VX_SOURCE_ASSET_DIR=\"/assets\";VX_BUILD_ASSET_DIR=\"/assets-built\"")

file(GLOB_RECURSE VX_GAME_SOURCES CONFIGURE_DEPENDS
  ${VX_SRC}/race/*.cpp ${VX_SRC}/track/*.cpp ${VX_SRC}/data/*.cpp ${VX_SRC}/ui/*.cpp ${VX_SRC}/audio/*.cpp
  ${VX_SRC}/services/*.cpp)
add_library(vx_game OBJECT ${VX_GAME_SOURCES})
file(GLOB_RECURSE VX_COLD_SOURCES CONFIGURE_DEPENDS ${VX_SRC}/ui/*.cpp ${VX_SRC}/services/*.cpp ${VX_SRC}/data/*.cpp
     ${VX_SRC}/app/*.cpp ${VX_SRC}/platform/assets/*.cpp ${VX_SRC}/platform/store/*.cpp ${VX_SRC}/platform/sdk/*.cpp)
set_property(SOURCE ${VX_COLD_SOURCES} TARGET_DIRECTORY vx_game vx_platform APPEND PROPERTY COMPILE_OPTIONS -Os)
target_compile_options(vx_game PRIVATE ${VX_WARNINGS})
target_include_directories(vx_game PRIVATE ${VX_SRC})

# The command line is the desktop's own (app/CommandLine.cpp); the page's parameters become its arguments,
# and app/web/WebMain.cpp, the entry, runs frames on the browser's clock and adds the page's benchmark.
file(GLOB VX_APP_SOURCES CONFIGURE_DEPENDS ${VX_SRC}/app/*.cpp ${VX_SRC}/app/web/*.cpp)
list(FILTER VX_APP_SOURCES EXCLUDE REGEX "/app/main\\.cpp$")
# The sound file library's encoders are replaced by refusing stand-ins (web/compat/NoAudioEncoders.cpp):
# the browser build reads those formats and never writes them.
add_executable(vexalune ${VX_APP_SOURCES} ${VX_SRC}/web/compat/NoAudioEncoders.cpp)
target_compile_options(vexalune PRIVATE ${VX_WARNINGS})
target_include_directories(vexalune PRIVATE ${VX_SRC})
set_target_properties(vexalune PROPERTIES SUFFIX ".js")

set(VX_GAME_FONT /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
if(NOT EXISTS ${VX_GAME_FONT})
  message(FATAL_ERROR "Comfortaa-Bold.ttf not found: install the fonts-comfortaa package (deps.txt)")
endif()
configure_file(${VX_GAME_FONT} ${CMAKE_BINARY_DIR}/assets-built/Fonts/Comfortaa-Bold.ttf COPYONLY)

# The race music (most of the download, and incompressible) stays out of the first asset pack: the page
# fetches it after the first home frame (web/stage.mjs packs it as vexalune-late.data, listed in
# late-files.json) and the game picks each tune up once it is there. The home tune (Bg_Energy) stays.
set(VX_LATE_FILES "Audio/Fade.ogg" "Audio/Only Us.ogg" "Audio/Nightdrive.ogg" "Audio/Tailwind.ogg")
set(VX_LATE_EXCLUDES "")
set(VX_LATE_JSON "")
foreach(f ${VX_LATE_FILES})
  if(NOT EXISTS ${VX_SRC}/assets/${f})
    message(FATAL_ERROR "late file assets/${f} not found")
  endif()
  string(REPLACE " " "?" pattern "${f}")  # a pattern with no space: one shell word
  list(APPEND VX_LATE_EXCLUDES "SHELL:--exclude-file */assets/${pattern}")
  string(APPEND VX_LATE_JSON "${VX_LATE_JSON_SEP}\"${f}\"")
  set(VX_LATE_JSON_SEP ", ")
endforeach()
file(WRITE ${CMAKE_BINARY_DIR}/late-files.json "[${VX_LATE_JSON}]\n")

set(L ${VX_WEB_DEPS}/lib)
target_link_libraries(vexalune PRIVATE
  vx_game vx_platform
  ${L}/libBulletDynamics.a ${L}/libBulletCollision.a ${L}/libLinearMath.a ${L}/libfreetype.a
  ${L}/libsqlite3.a ${L}/libsndfile.a ${L}/libvorbis.a ${L}/libFLAC.a ${L}/libopus.a
  ${L}/libogg.a)
target_link_options(vexalune PRIVATE ${VX_WEB_FLAGS}
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lopenal -sFORCE_FILESYSTEM=1
  -sEXPORTED_RUNTIME_METHODS=FS,ENV,addRunDependency,removeRunDependency,UTF8ToString
  -sHTML5_SUPPORT_DEFERRING_USER_SENSITIVE_REQUESTS=0
  "SHELL:--pre-js ${VX_SRC}/web/pre.js" ${VX_LATE_EXCLUDES}
  "SHELL:--preload-file ${VX_SRC}/assets@/assets"
  "SHELL:--preload-file ${CMAKE_BINARY_DIR}/assets-built@/assets-built")
set_property(TARGET vexalune APPEND PROPERTY LINK_DEPENDS ${VX_SRC}/web/pre.js)

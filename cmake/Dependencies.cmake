# Every outside library the project links, resolved once.
find_package(Qt6 6.4 REQUIRED COMPONENTS Core Gui Widgets Sql Network HttpServer Charts PrintSupport Test Xml)

# Debian's firebird-dev ships no CMake or pkg-config file.
find_path(FIREBIRD_INCLUDE_DIR ibase.h REQUIRED)
find_library(FIREBIRD_CLIENT_LIB fbclient REQUIRED)
if(NOT TARGET Firebird::fbclient)
  add_library(Firebird::fbclient UNKNOWN IMPORTED)
  set_target_properties(Firebird::fbclient PROPERTIES
    IMPORTED_LOCATION "${FIREBIRD_CLIENT_LIB}"
    INTERFACE_INCLUDE_DIRECTORIES "${FIREBIRD_INCLUDE_DIR}")
endif()

find_package(ODBC REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(CURL REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(ZLIB REQUIRED)
find_package(JPEG REQUIRED)
find_package(libzip REQUIRED)

# sd_notify and the journal, for the service program under systemd.
find_package(PkgConfig REQUIRED)
pkg_check_modules(systemd REQUIRED IMPORTED_TARGET libsystemd)

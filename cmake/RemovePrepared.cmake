# cmake -DFOLDER=<name> -P RemovePrepared.cmake
# Removes the prepared databases of a ctest run: the folder of that name in
# the test server's folder (MERKAN_TEST_FB_DIR).
if(DEFINED ENV{MERKAN_TEST_FB_DIR} AND NOT "$ENV{MERKAN_TEST_FB_DIR}" STREQUAL "" AND FOLDER)
  file(REMOVE_RECURSE "$ENV{MERKAN_TEST_FB_DIR}/${FOLDER}")
endif()

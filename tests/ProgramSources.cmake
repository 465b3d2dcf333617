# For the source checks: program_sources, the program's own .h and .cpp files below SOURCE_DIR
# (not its tests, benchmarks or build output), relative to it.
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()
file(GLOB_RECURSE program_sources RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
list(FILTER program_sources EXCLUDE REGEX "^(tests|bench|build)/")

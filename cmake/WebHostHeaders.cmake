# The header-only libraries the engine uses (nlohmann-json, glm, stb) are the
# system's packages. Their folders are linked into one include folder of
# their own, so that the compiler never sees the system's C library headers
# in place of the browser runtime's.
set(WEB_HOST_INCLUDE ${CMAKE_BINARY_DIR}/host-include)
file(MAKE_DIRECTORY ${WEB_HOST_INCLUDE})
foreach(library nlohmann glm stb)
  find_path(WEB_${library}_PARENT ${library} PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
  file(CREATE_LINK ${WEB_${library}_PARENT}/${library} ${WEB_HOST_INCLUDE}/${library} SYMBOLIC)
endforeach()
add_library(web_host_headers INTERFACE)
target_include_directories(web_host_headers SYSTEM INTERFACE ${WEB_HOST_INCLUDE})
add_library(nlohmann_json::nlohmann_json ALIAS web_host_headers)
add_library(glm::glm ALIAS web_host_headers)
set(STB_INCLUDE_DIR ${WEB_HOST_INCLUDE}/stb)
# The engine's worker threads (decoding, transfers, profile writing) are
# std::thread: the browser build runs them on web workers over shared memory.
set(THREADS_PREFER_PTHREAD_FLAG ON)
add_compile_options(-pthread)
add_link_options(-pthread)
add_library(Threads::Threads INTERFACE IMPORTED)
# The engine and the game report bad input by throwing (a corrupt chart, a
# clip that does not decode): Emscripten's default of aborting at a throw
# would end the page instead. The library build that catches them with
# threads is the one Emscripten ships ready.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

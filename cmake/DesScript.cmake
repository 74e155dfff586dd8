# The page's DES script (web/des): npm installs des.js and its two
# dependencies at the versions web/des/package-lock.json pins (checked against
# its integrity hashes) into the build tree, from the npm registry, once per
# build tree; bundle.js then writes one script of them and the glue the engine
# calls. The browser build loads it on every thread of the page (--pre-js);
# the desktop's tests run the same script with node against OpenSSL.
include_guard(GLOBAL)
find_program(PULSETRACK_NODE NAMES node nodejs NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_program(PULSETRACK_NPM npm NO_CMAKE_FIND_ROOT_PATH REQUIRED)
set(PULSETRACK_DES_SOURCE ${CMAKE_SOURCE_DIR}/web/des)
set(PULSETRACK_DES_DIR ${CMAKE_BINARY_DIR}/web-des)
set(PULSETRACK_DES_SCRIPT ${PULSETRACK_DES_DIR}/pulsetrack-des.js)
add_custom_command(
  OUTPUT ${PULSETRACK_DES_DIR}/npm-installed
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PULSETRACK_DES_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${PULSETRACK_DES_SOURCE}/package.json ${PULSETRACK_DES_SOURCE}/package-lock.json
          ${PULSETRACK_DES_DIR}
  # A failed install (no network, a changed package) fails the build.
  COMMAND ${PULSETRACK_NPM} ci --no-audit --no-fund --ignore-scripts --loglevel=error
  COMMAND ${CMAKE_COMMAND} -E touch ${PULSETRACK_DES_DIR}/npm-installed
  WORKING_DIRECTORY ${PULSETRACK_DES_DIR}
  DEPENDS ${PULSETRACK_DES_SOURCE}/package.json ${PULSETRACK_DES_SOURCE}/package-lock.json
  COMMENT "npm ci: des.js, inherits, minimalistic-assert at the versions web/des/package-lock.json pins"
  VERBATIM)
add_custom_command(
  OUTPUT ${PULSETRACK_DES_SCRIPT}
  COMMAND ${PULSETRACK_NODE} ${PULSETRACK_DES_SOURCE}/bundle.js ${PULSETRACK_DES_DIR}/node_modules ${PULSETRACK_DES_SCRIPT}
  DEPENDS ${PULSETRACK_DES_DIR}/npm-installed ${PULSETRACK_DES_SOURCE}/bundle.js ${PULSETRACK_DES_SOURCE}/glue.js
  COMMENT "Bundling the page's DES script"
  VERBATIM)
add_custom_target(des_script DEPENDS ${PULSETRACK_DES_SCRIPT})

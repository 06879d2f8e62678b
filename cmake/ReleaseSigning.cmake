# The key that signs this program's releases and the game client installers it runs: the base64
# line of a minisign public key file ("minisign -G" writes it second). It is pinned here, at
# build time, and nowhere else: a build without it refuses every release and installer.
set(YLCS_RELEASE_PUBLIC_KEY "" CACHE STRING
    "The release signing key: the second line of a minisign public key file (base64)")
if(YLCS_RELEASE_PUBLIC_KEY STREQUAL "")
  message(WARNING "No release signing key pinned (YLCS_RELEASE_PUBLIC_KEY): this build refuses every "
                  "release and game client installer.")
elseif(NOT YLCS_RELEASE_PUBLIC_KEY MATCHES "^[A-Za-z0-9+/]+=*$")
  message(FATAL_ERROR "YLCS_RELEASE_PUBLIC_KEY is not the base64 line of a minisign public key")
endif()

# A release signed before this program was built is an older one. The time is taken when the build
# folder is first configured (SOURCE_DATE_EPOCH, when set, for a reproducible build) and kept.
if(NOT YLCS_BUILD_TIME)
  string(TIMESTAMP build_time "%s" UTC)
  set(YLCS_BUILD_TIME "${build_time}" CACHE STRING "Build time (seconds since 1970, UTC): the oldest release accepted")
endif()

# For the tests only: the minisign secret key of the pinned public key, with which they sign the
# releases and installers of the stand-in service. Tests that need it are skipped without it.
set(YLCS_TEST_SIGNING_KEY "" CACHE FILEPATH "Secret key file of the pinned key, for the tests (minisign -G -W)")

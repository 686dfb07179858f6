# The Debian package of the program (cpack, or ./run package). Its dependencies are those that
# dpkg-shlibdeps reads from the executable's libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${JYR_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "JYR Analize")
set(CPACK_PACKAGE_CONTACT ${JYR_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "analyses of the bookkeeping in a PostgreSQL accounting database")
set(CPACK_PACKAGE_DESCRIPTION
    "A desktop client with which accountants and controllers examine their
company's bookkeeping in a PostgreSQL accounting database that other software
fills: account statements, postings, the journal register, profitability and
cost object analyses in data grids that filter, sort, group and sum, with
named layouts kept in the database and exports to CSV, text and XLSX.
The jyr export command runs the same analyses without a window, for scheduled
reports.")
# A Debian system installs its packages' files under /usr, whatever the build's own prefix.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)

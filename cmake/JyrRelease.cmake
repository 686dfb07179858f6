# The names and dates that the installed files and the package share, all derived from
# project(VERSION): the version is the release's day, YEAR.MONTH.DAY.
set(JYR_APP_ID ro.jyr.Analize)
set(JYR_PACKAGE_NAME jyr-analize)
# The package's maintainer is the project. Debian wants an address beside the name; no address
# of the project's can be given, so it is one that says so (the reserved top-level domain
# .invalid, RFC 2606) rather than one made up. Whoever builds the package for a company puts
# its own contact here (-DJYR_MAINTAINER="Name <address>").
set(JYR_MAINTAINER "JYR Analize <jyr-analize@package.invalid>"
    CACHE STRING "The maintainer of the Debian package: name <address>")

set(year ${PROJECT_VERSION_MAJOR})
set(month ${PROJECT_VERSION_MINOR})
set(day ${PROJECT_VERSION_PATCH})
if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
    message(FATAL_ERROR "The version ${PROJECT_VERSION} is no release day YEAR.MONTH.DAY")
endif()
string(LENGTH "0${month}" length)
math(EXPR start "${length} - 2")
string(SUBSTRING "0${month}" ${start} 2 month_digits)
string(LENGTH "0${day}" length)
math(EXPR start "${length} - 2")
string(SUBSTRING "0${day}" ${start} 2 day_digits)
set(JYR_RELEASE_DATE "${year}-${month_digits}-${day_digits}")

# A Debian changelog wants the day of the week too (Zeller's congruence, 0 = Saturday).
if(month LESS 3)
    math(EXPR zeller_month "${month} + 12")
    math(EXPR zeller_year "${year} - 1")
else()
    set(zeller_month ${month})
    set(zeller_year ${year})
endif()
math(EXPR century "${zeller_year} / 100")
math(EXPR year_of_century "${zeller_year} % 100")
math(EXPR weekday "(${day} + (13 * (${zeller_month} + 1)) / 5 + ${year_of_century} \
    + ${year_of_century} / 4 + ${century} / 4 + 5 * ${century}) % 7")
set(weekday_names Sat Sun Mon Tue Wed Thu Fri)
set(month_names x Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(GET weekday_names ${weekday} weekday_name)
list(GET month_names ${month} month_name)
set(JYR_RELEASE_DATE_RFC2822 "${weekday_name}, ${day_digits} ${month_name} ${year} 12:00:00 +0000")

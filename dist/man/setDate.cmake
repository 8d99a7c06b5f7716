# cmake -DPAGE=tessellor-cli.1 -DDATE=YYYY-MM-DD -P setDate.cmake
# help2man dates a page "December 2026", which man page linters cannot read as a date; the
# release date goes in its place.
file(READ ${PAGE} page)
string(REGEX REPLACE "(\n\\.TH [^ ]+ \"1\") \"[A-Za-z]+ [0-9]+\"" "\\1 \"${DATE}\"" page
                     "${page}")
if(NOT page MATCHES "\\.TH [^\n]* \"${DATE}\" ")
    message(FATAL_ERROR "no date to replace in the .TH line of ${PAGE}")
endif()
file(WRITE ${PAGE} "${page}")

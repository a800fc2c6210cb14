# The service worker of one build: its cache is named after what the site's files hold, so a build
# that changes any of them is a new version, and one that changes none keeps its name.
# FILES: the site's file names, separated by commas.
string(REPLACE "," ";" FILES "${FILES}")
set(list "\"./\"")
set(all "")
foreach(name ${FILES})
  file(SHA256 ${SITE}/${name} hash)
  string(APPEND all "${name} ${hash}\n")
  string(APPEND list ", \"${name}\"")
endforeach()
file(SHA256 ${TEMPLATE} hash)
string(APPEND all "sw.js ${hash}\n")
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 ZUMBRAX_SITE_VERSION)
set(ZUMBRAX_SITE_LIST "${list}")
configure_file(${TEMPLATE} ${OUT} @ONLY)

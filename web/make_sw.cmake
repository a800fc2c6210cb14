# The service worker of one build: its cache is named after what the site's files hold, so a build
# that changes any of them is a new version, and one that changes none keeps its name.
# FILES: the names of the files kept at install, separated by commas; LATER: those kept once the
# page first fetches them.
set(all "")
function(hash_list names out)
  string(REPLACE "," ";" names "${names}")
  set(list "")
  foreach(name ${names})
    file(SHA256 ${SITE}/${name} hash)
    string(APPEND all "${name} ${hash}\n")
    string(APPEND list "\n  \"${name}\": \"${hash}\",")
  endforeach()
  set(${out} "${list}\n" PARENT_SCOPE)
  set(all "${all}" PARENT_SCOPE)
endfunction()
hash_list("${FILES}" ZUMBRAX_SITE_LIST)
hash_list("${LATER}" ZUMBRAX_SITE_LATER)
file(SHA256 ${TEMPLATE} hash)
string(APPEND all "sw.js ${hash}\n")
string(SHA256 version "${all}")
string(SUBSTRING ${version} 0 16 ZUMBRAX_SITE_VERSION)
configure_file(${TEMPLATE} ${OUT} @ONLY)

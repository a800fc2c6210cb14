# The page's help: its own first part (keys, touch, gamepad, where the high score is kept), then the
# rules of the game as the desktop's help file tells them, from its How to Play topic to its end.
file(READ ${HEAD} head)
file(READ ${HLP} desktop)
string(FIND "${desktop}" "<h1><a name=\"1000\"></a>" start)
string(FIND "${desktop}" "</body>" end)
if(start LESS 0 OR end LESS start)
  message(FATAL_ERROR "${HLP} has no How to Play topic (1000) to take")
endif()
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${desktop}" ${start} ${length} rules)
file(WRITE ${OUT} "${head}${rules}</body>\n</html>\n")

// The end of the program from outside: SIGTERM and SIGHUP (a logout, a shutdown), the session
// manager ending the session, and the display going away under the game.
#pragma once

#include <functional>
#include <string>

// Until the program ends, each of those runs `save` once (it must not ask anything) and ends the
// program: the first three through the event loop, with exit status 0, as a confirmed quit;
// the lost display at once, with one line on standard error and exit status 1, since nothing of
// the windowing system can be used or taken down any more. The session manager's request to
// save (before it ends the session, or for a checkpoint) runs `save` alone. Call after
// Application.Initialize; a second call replaces `save`.
void OnSessionEnd(std::function<void()> save);

// The line told when the display went away: its name, as the program had it.
std::string DisplayLostLine();

#pragma once

// Qt ends the run with exit(1) when the X display goes away (the server stopped, the session
// ended), after a line in its own words. From here on the program says it in its own line
// instead; every other message of Qt passes as before.
void ReportDisplayLossInOwnWords();

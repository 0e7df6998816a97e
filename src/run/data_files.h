#pragma once
// Where a run finds what it reads by a name of its own when the command line names none:
// maps.txt and the default template folder Templates/framed. The folder the run is started
// in comes first, so a run started beside its own copy reads that one, as it always has;
// an installed korvane started anywhere else finds the copy installed with it.

#include <string>

// The path to read name (a relative path) from: name itself when anything of that name is
// in the folder the run is started in (also a link that leads nowhere or a file that
// cannot be read, which the run then reports as before); otherwise data_dir/name when
// anything of that name is there; otherwise name, whose absence the run reports as it
// always has. An empty data_dir is no folder.
std::string find_data_file(const std::string& name, const std::string& data_dir);

#include "charts/timelines.h"

// Not written yet: the charts come with their own change.
void write_ctf_timeline(std::FILE*, const Game&, const ChartArgs&, const char*, const Palette&) {}
void write_team_timeline(std::FILE*, const Game&, const ChartArgs&, const char*, const Palette&) {}
void write_frag_timeline(std::FILE*, const Game&, const ChartArgs&, const char*, const Palette&) {}

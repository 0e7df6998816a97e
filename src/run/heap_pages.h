#pragma once

// Asks for the heap that holds the games to be backed by huge pages where the system
// offers them. A run keeps every game in memory, and on virtual machines the first touch
// of each small page costs more than reading the log's lines; with huge pages the heap is
// touched in a few hundred steps instead of thousands. Has no effect where the system
// does not support it.
void prefer_huge_heap_pages();

#pragma once
// How many processors this process may run on: the ones its affinity allows where the system
// says so, else the ones online. At least 1.

int UsableProcessors();

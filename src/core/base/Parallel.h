#pragma once
// Work split over the processors: large pictures are resampled and large files read in parts,
// one thread a part.
#include <functional>

namespace gs {

// The processors this process may run on (a container or taskset may limit them), at least 1.
int UsableProcessors();

// Runs part(0) .. part(parts - 1): part 0 on the calling thread, each other part on a thread of its
// own (on the calling thread too when no thread can be had). Returns when all are done; the first
// exception a part raised then passes on.
void RunInParallel(int parts, const std::function<void(int)>& part);

} // namespace gs

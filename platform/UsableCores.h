#pragma once
// The processors this process may run on: those of its CPU affinity (taskset, a
// container's cpuset), else the machine's count; at least 1.
unsigned UsableCores();

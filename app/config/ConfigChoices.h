#pragma once
// The configuration's part of a split's choices, from the snapshot the configuration
// dialog gives when a task starts.
struct ConfigSnapshot;
struct SplitChoices;

void TakeConfigChoices(SplitChoices& choices, const ConfigSnapshot& config);

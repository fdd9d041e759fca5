#pragma once

// start + step + step + … (count additions), bit for bit what the loop of double additions gives,
// in a handful of operations instead of count: the sequencer tracks advance by thousands of
// samples between steps.
double addRepeatedly (double start, double step, int count);

// Long operations: their brackets, their progress, and the user's wish to stop them.
#pragma once

// The state of a progress bar, kept by its user. Zero it before use.
struct Progress {
    double step;    // percent per step
    double percent; // done so far
    int shown;
};

using CleanupProc = void (*)(void* context);

extern "C" {

// Bracket an operation during which the host shows that it is busy. They nest.
void hostBeginLongOperation();
void hostEndLongOperation();

// Each is nonzero once the user has asked to stop the running command. `weight` is the work done since the
// last poll.
int hostPollUserBreak(int weight);
int hostCheckUserAbort();
int hostPollProgressCancel();

void hostSetProgressStep(Progress* progress, double percentPerStep);
// Starts from nothing, on the progress bar if `show`.
void hostStartProgress(Progress* progress, int show);
void hostStepProgress(Progress* progress, int steps);
void hostEndProgress(Progress* progress);

// Has the procedure called once, when the running command ends.
void hostAddCleanupCallback(CleanupProc procedure, void* context);
}

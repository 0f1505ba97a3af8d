// Refuses an allocation of the program's own, by operator new, as a lack of memory would: for what the host
// keeps outside its heap. The stand-in's library shares the program's operator new where the platform
// lets a program replace it for the libraries it loads, which Windows does not. Replaced, operator new leaves
// the sanitizer unable to tell a block given by new from one given by malloc, so only the tests that refuse
// these allocations are in this program.
#pragma once

// Lets that many more allocations succeed and refuses the next one. Negative: refuses none.
void refuseAllocationAfter(long successes);

// Whether one was refused since refusals were last asked for.
bool wasAllocationRefused();

// Whether a refusal reaches the stand-in's library.
constexpr bool kRefusalsReachTheHost =
#ifdef _WIN32
    false;
#else
    true;
#endif

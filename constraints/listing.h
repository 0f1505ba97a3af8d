// For developers: listings of the network, checks of its nodes, and the trace of the calls that fed it.
#pragma once

#include "common/files.h"
#include "constraints/records.h"
#include "host/alerts.h"

namespace cazmer {

struct Debugging {
    int debugLevel = 0; // when not 0, the solver lists what it does
    bool traceOn = false;
    File traceFile; // takes the listings while it is open
};

extern Debugging debugging;

// printf of at most 255 characters, to the trace file or else to the message line.
[[gnu::format(printf, 1, 2)]] void parPrint(const char* format, ...);

// printf to the debug log while the trace is on, whether or not there is a trace file.
template <class... Argument>
void trace(const char* format, Argument... arguments) {
    if (debugging.traceOn) hostDebugPrint(format, arguments...);
}

void printNode(const PNode& node);
void printCons(const ConsEnd& end);

// The operators. Nodes are named by their handles.
int pardebug(int level);
// No name turns the trace off, and "-" turns it on without a file.
int partrace(const char* name, int length);
int printnodes();
void printrules();
// Gives the handle of the node's first constraint that does not hold, or 0.
int checknode(int handle, int& failing);
void checknodes();
// These give the solved geometry.
int printpt(int handle, double& x, double& y);
int println(int handle, double& a, double& b, double& c);
int printcr(int handle, double& x, double& y, double& radius);

} // namespace cazmer

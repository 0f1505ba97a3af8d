// The resolve command: makes the drawing agree with its dimensions, by the constraint solver Cazmer.
#pragma once

namespace standin {

// Lets go of what the last resolve fed to the solver, and empties the solver.
void resetResolve();

} // namespace standin

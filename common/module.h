// The globals of the DLL entry. Each module has its own.
#pragma once

inline void* moduleInstance = nullptr;     // the module's instance handle
inline int operatorContext = 0;            // the word that the module registers its operators with
inline void (*moduleExitHook)() = nullptr; // called when the module is unloaded

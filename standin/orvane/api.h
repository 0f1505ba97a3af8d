// Marks what the stand-in offers beyond the host interface, to its other modules, its program and the tests.
// Such functions throw nothing across the module boundary. No plug-in ever sees them.
#pragma once

#if defined(_WIN32) && defined(Orvane_EXPORTS)
#define STANDIN_API __declspec(dllexport)
#else
#define STANDIN_API
#endif

// The export of Trevik, which traces the outlines in a bitmap object as splines.
#pragma once

extern "C" {

// Registers the operator tsmTREVIK. Answers 0.
int trevikInit();
}

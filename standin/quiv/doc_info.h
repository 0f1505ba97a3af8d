// The record behind a DocInfo handle: what a drawing file says about itself.
#pragma once

#include "host/quiv.h"
#include "standin/orvane/streams.h"

struct DocInfo : standin::DrawingInfo {};

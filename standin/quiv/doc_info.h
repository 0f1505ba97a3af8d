#pragma once

#include "host/quiv.h"
#include "standin/orvane/streams.h"

struct DocInfo : standin::DrawingInfo {};

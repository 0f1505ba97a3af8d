// A request offered to the objects of a list in turn, as the clipboard offers a paste or a copy to the
// selected texts.
#pragma once

#include "common/objects.h"
#include "host/script.h"

// Offers the request to the objects in order until one answers it, with 0 or more (a refusal for range among
// them), or fails once the host has been told why, with ERR_FAILED, and gives that answer: `none` where no
// object did.
template <class Request>
int firstAnswerAmong(const ObjectList* objects, const Request& request, int none) {
    for (ObjectHeader* object : membersOf(objects))
        if (const int answer = request(object); answer >= 0 || answer == ERR_FAILED) return answer;
    return none;
}

// A request offered to the objects of a list in turn, as the keyboard gives typing to each selected text, or
// as the clipboard offers a paste or a copy to them until one takes it.
#pragma once

#include "common/objects.h"
#include "host/script.h"

// Whether a request that an object took goes on to the objects behind it.
enum class Takers { First, Every };

// Offers the request to the objects in order. An object that does not answer it (below 0) passes it on. One
// that refuses it (above 0: a refusal for range among them), or fails once the host has been told why
// (ERR_FAILED), ends it with that answer. One that takes it (0) ends it too where the first taker is wanted;
// where every object is, the offer goes on, and answers 0. `none` where no object answered.
template <class Request>
int offerInTurn(const ObjectList* objects, Takers takers, const Request& request, int none) {
    int answer = none;
    for (ObjectHeader* object : membersOf(objects)) {
        const int given = request(object);
        if (given > 0 || given == ERR_FAILED || (given == 0 && takers == Takers::First)) return given;
        if (given == 0) answer = 0;
    }
    return answer;
}

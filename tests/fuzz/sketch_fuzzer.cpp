// Sketches fed to the solver in any order and with any numbers, then solved, listed and highlighted. Whatever
// a drawing holds, the solver must neither fail nor keep a block, and must report no internal error.
#include "constraints/cazmer.h"
#include "constraints/highlight.h"
#include "constraints/listing.h"
#include "host/memory.h"
#include "standin/orvane/console.h"
#include "standin/orvane/heap.h"
#include "standin/orvane/session.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <span>

namespace {

// Reads the input from the front; past its end every byte is 0.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes(bytes) {}

    bool done() const { return bytes.empty(); }
    std::uint8_t byte() {
        if (bytes.empty()) return 0;
        const std::uint8_t first = bytes.front();
        bytes = bytes.subspan(1);
        return first;
    }
    int small() { return byte() % 16 - 4; }

    // Mostly places on a coarse grid, where points coincide and lines meet; now and then one that is
    // barely off it, huge, or not a number.
    double number() {
        const std::uint8_t code = byte();
        switch (code) {
        case 250: return std::numeric_limits<double>::quiet_NaN();
        case 251: return std::numeric_limits<double>::infinity();
        case 252: return 1e300;
        case 253: return -1e-300;
        case 254: return number() + 0.0004;
        case 255: return number() * 1e9;
        default:  return (code % 64 - 32) * 0.5;
        }
    }
    void point(double p[2]) {
        p[0] = number();
        p[1] = number();
    }

private:
    std::span<const std::uint8_t> bytes;
};

ValueRef valueFrom(Reader& in) {
    ValueRef value = 0;
    if (in.byte() % 8 == 0) return -static_cast<ValueRef>(in.byte()); // perhaps beyond the table
    uiMkValue(in.number(), &value);
    return value;
}

void feedOne(Reader& in, int& nextId) {
    double p[5][2];
    switch (in.byte() % 10) {
    case 0:
    case 1:
        in.point(p[0]);
        cazmerPoint(p[0], nextId++);
        break;
    case 2:
        in.point(p[0]);
        in.point(p[1]);
        cazmerLine(p[0], p[1]);
        break;
    case 3:
        in.point(p[0]);
        cazmerArc(p[0], in.number(), in.number(), in.number());
        break;
    case 4:
    case 5: {
        const int type = in.byte() % 8;
        const ValueRef value = valueFrom(in);
        for (auto& point : p) in.point(point);
        cazmerMeztor1(type, value, p[0], p[1], p[2], p[3], p[4]);
        cazmerMeztor2(type, value, p[0], p[1], p[2], p[3], p[4]);
        break;
    }
    case 6:
        parNewRglink(in.byte());
        for (int n = in.byte() % 4; n > 0; --n) parPutIntoRglink(mkRgPoint(in.number(), in.number()));
        if (in.byte() % 2) parPutIntoRglink(in.small());
        switch (in.byte() % 4) {
        case 0:  parCloseRglink(); break;
        case 1:  parCloseRglinkZ(); break;
        case 2:  parCloseRglinkZZ(in.number()); break;
        default: break; // left open
        }
        break;
    case 7:
        if (in.byte() % 2) {
            in.point(p[0]);
            makeNRpoint(p[0], nextId++);
        } else {
            for (int i = 0; i < 3; ++i) in.point(p[i]);
            ckRgPtOnLine(p[0], p[1], p[2], nextId++);
        }
        break;
    case 8:  rgMarkSolvePt(); break;
    default: cazmerSetRefPoint(in.number(), in.number(), in.number()); break;
    }
}

// The operators that read the network by handle, on handles of every sort.
void inspect(Reader& in) {
    for (int n = in.byte() % 4; n > 0; --n) {
        const int handle = in.small() + in.byte() % 32;
        double x = 0, y = 0, z = 0;
        int failing = 0;
        cazmer::printpt(handle, x, y);
        cazmer::println(handle, x, y, z);
        cazmer::printcr(handle, x, y, z);
        cazmer::checknode(handle, failing);
        solveCons(handle, 0);
    }
    cazmer::printnodes();
    cazmer::checknodes();
}

void highlight(Reader& in) {
    int conflicts = 0;
    cazmer::aNConflicts(conflicts);
    char* text = nullptr;
    int length = 0;
    for (int n = in.byte() % 3; n > 0; --n) {
        cazmer::aDrawConflict(in.small(), text, length);
        hostFreeMem(reinterpret_cast<void**>(&text));
        cazmer::aDrawGroup(in.small());
        parRedraw();
    }
    cazmer::aDrawConflict(-1, text, length);
    cazmer::aDrawGroup(-1);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    standin::start();
    cazmerInit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    standin::reset();
    const int blocks = standin::liveBlockCount();
    Reader in({data, size});
    cazmerInit();
    cazmer::pardebug(in.byte() % 2);
    int nextId = 0;
    for (int calls = 0; calls < 200 && !in.done(); ++calls) feedOne(in, nextId);
    cazmerCheck();
    mkRgCons();
    cazmerResolve([](int, const double*, void*) {}, nullptr);
    parUpdateRgObj(in.byte() % 2);
    inspect(in);
    highlight(in);
    cazmer::pardebug(0);
    cazmerInit();
    if (!standin::reports().internalErrors.empty() || standin::liveBlockCount() != blocks) std::abort();
    return 0;
}

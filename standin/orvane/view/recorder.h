// Watches the document window, on every build.
//
//     standin::Recorder recorder;
//     hostDrawObject(box);
//     EXPECT_NEAR(recorder.worldLength(), 12.0, 1e-12);
//     standin::writePng(recorder.image(), "box.png");
#pragma once

#include <vector>

#include "standin/orvane/api.h"
#include "standin/orvane/view/image.h"
#include "standin/orvane/view/marks.h"

namespace standin {

// Keeps every mark that is drawn in the window while it is the newest recorder. With no recorder and no real
// window, the host does not paint of its own accord, as when an object is added to the drawing.
class STANDIN_API Recorder {
public:
    Recorder();
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    const std::vector<Mark>& marks() const { return marks_; }
    std::vector<Mark> marks(MarkKind kind) const;

    // The length of all lines and arcs that were given in world points.
    double worldLength() const;

    // The marks painted in order on a blank window, with true erasing and XOR.
    Image image() const;

    void add(const Mark& mark) { marks_.push_back(mark); }
    void clear() { marks_.clear(); }

private:
    std::vector<Mark> marks_;
    Recorder* outer_;
};

} // namespace standin

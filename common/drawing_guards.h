// Guards for the host's paired drawing calls: each undoes at the end of its scope what it began.
#pragma once

#include "common/guards.h"
#include "host/drawing.h"
#include "host/view.h"

// A drawing sequence: changes of mode and pen end with it.
class DrawingSequence : Pinned {
public:
    DrawingSequence() { hostBeginDrawing(); }
    explicit DrawingSequence(int mode) : DrawingSequence() { hostSetDrawMode(mode); }
    ~DrawingSequence() { hostEndDrawing(); }
};

// Changes of the drawing transform end with it.
class TransformScope : Pinned {
public:
    TransformScope() { hostPushTransform(); }
    ~TransformScope() { hostPopTransform(); }
};

class DrawFlagsScope : Pinned {
public:
    explicit DrawFlagsScope(int flags) : previous_(hostSetDrawFlags(flags)) {}
    ~DrawFlagsScope() { hostSetDrawFlags(previous_); }

private:
    int previous_;
};

class ViewFlagsScope : Pinned {
public:
    explicit ViewFlagsScope(int flags) { hostSetViewFlags(flags); }
    ~ViewFlagsScope() { hostSetViewFlags(previous_); }

private:
    int previous_ = hostGetViewFlags();
};

// Objects are drawn even where they lie outside the view.
class DrawOutsideViewScope : Pinned {
public:
    DrawOutsideViewScope() { hostSetDrawFlag(0); }
    ~DrawOutsideViewScope() { hostSetDrawFlag(previous_); }

private:
    int previous_ = hostGetDrawFlag();
};

class DrawHookScope : Pinned {
public:
    DrawHookScope(int kind, DrawHook hook) : kind_(kind) { hostSetDrawHook(kind, hook); }
    ~DrawHookScope() { hostSetDrawHook(kind_, nullptr); }

private:
    int kind_;
};

class DrawDCScope : Pinned {
public:
    explicit DrawDCScope(void* dc) : previous_(hostSetDrawDC(dc)) {}
    ~DrawDCScope() { hostSetDrawDC(previous_); }

private:
    void* previous_;
};

class RedirectScope : Pinned {
public:
    explicit RedirectScope(void* dc) { hostRedirectDrawing(dc); }
    ~RedirectScope() { hostRedirectDrawing(nullptr); }
};

class DrawToDCScope : Pinned {
public:
    DrawToDCScope(void* dc, const double pageOrigin[2], const PixelRect& rect) {
        hostBeginDrawToDC(dc, pageOrigin, rect);
    }
    ~DrawToDCScope() { hostEndDrawToDC(); }
};

class DocDrawScope : Pinned {
public:
    DocDrawScope(std::intptr_t window, const ViewRecord& view) : drawing_(hostBeginDocDraw(window, view)) {}
    ~DocDrawScope() { hostEndDocDraw(drawing_); }

    void* handle() const { return drawing_; }

private:
    void* drawing_;
};

// Changes of the document's view end with it.
class SavedDocView : Pinned {
public:
    explicit SavedDocView(DocumentRecord* document) : document_(document) { hostSaveDocView(document); }
    ~SavedDocView() { hostRestoreDocView(document_); }

private:
    DocumentRecord* document_;
};

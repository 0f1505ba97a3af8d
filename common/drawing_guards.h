// Guards for the host's paired drawing calls: each undoes at the end of its scope what it began.
#pragma once

#include "host/drawing.h"
#include "host/view.h"

// The base of guards, which can be neither copied nor moved.
class DrawingGuard {
public:
    DrawingGuard(const DrawingGuard&) = delete;
    DrawingGuard& operator=(const DrawingGuard&) = delete;

protected:
    DrawingGuard() = default;
    ~DrawingGuard() = default;
};

// A drawing sequence: changes of mode and pen end with it.
class DrawingSequence : DrawingGuard {
public:
    DrawingSequence() { hostBeginDrawing(); }
    explicit DrawingSequence(int mode) : DrawingSequence() { hostSetDrawMode(mode); }
    ~DrawingSequence() { hostEndDrawing(); }
};

// Changes of the drawing transform end with it.
class TransformScope : DrawingGuard {
public:
    TransformScope() { hostPushTransform(); }
    ~TransformScope() { hostPopTransform(); }
};

class DrawFlagsScope : DrawingGuard {
public:
    explicit DrawFlagsScope(int flags) : previous_(hostSetDrawFlags(flags)) {}
    ~DrawFlagsScope() { hostSetDrawFlags(previous_); }

private:
    int previous_;
};

class ViewFlagsScope : DrawingGuard {
public:
    explicit ViewFlagsScope(int flags) { hostSetViewFlags(flags); }
    ~ViewFlagsScope() { hostSetViewFlags(previous_); }

private:
    int previous_ = hostGetViewFlags();
};

// Objects are drawn even where they lie outside the view.
class DrawOutsideViewScope : DrawingGuard {
public:
    DrawOutsideViewScope() { hostSetDrawFlag(0); }
    ~DrawOutsideViewScope() { hostSetDrawFlag(previous_); }

private:
    int previous_ = hostGetDrawFlag();
};

class DrawHookScope : DrawingGuard {
public:
    DrawHookScope(int kind, DrawHook hook) : kind_(kind) { hostSetDrawHook(kind, hook); }
    ~DrawHookScope() { hostSetDrawHook(kind_, nullptr); }

private:
    int kind_;
};

class DrawDCScope : DrawingGuard {
public:
    explicit DrawDCScope(void* dc) : previous_(hostSetDrawDC(dc)) {}
    ~DrawDCScope() { hostSetDrawDC(previous_); }

private:
    void* previous_;
};

class RedirectScope : DrawingGuard {
public:
    explicit RedirectScope(void* dc) { hostRedirectDrawing(dc); }
    ~RedirectScope() { hostRedirectDrawing(nullptr); }
};

class DrawToDCScope : DrawingGuard {
public:
    DrawToDCScope(void* dc, const double pageOrigin[2], const PixelRect& rect) {
        hostBeginDrawToDC(dc, pageOrigin, rect);
    }
    ~DrawToDCScope() { hostEndDrawToDC(); }
};

class DocDrawScope : DrawingGuard {
public:
    DocDrawScope(std::intptr_t window, const ViewRecord& view) : drawing_(hostBeginDocDraw(window, view)) {}
    ~DocDrawScope() { hostEndDocDraw(drawing_); }

    void* handle() const { return drawing_; }

private:
    void* drawing_;
};

// Changes of the document's view end with it.
class SavedDocView : DrawingGuard {
public:
    explicit SavedDocView(DocumentRecord* document) : document_(document) { hostSaveDocView(document); }
    ~SavedDocView() { hostRestoreDocView(document_); }

private:
    DocumentRecord* document_;
};

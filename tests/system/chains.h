// Random chains of operations on the same objects, as a user makes them: each step a script, told by the
// chain's seed, that makes objects of every class or changes those the drawing holds.
#pragma once

#include <array>
#include <cstddef>
#include <random>
#include <string>
#include <utility>

namespace chains {

// Each makes objects at the size `s`, about the point [s s], and inserts them.
inline constexpr std::array kMakers{
    "[s s] [s 2 mul s 3 mul] aLine aInsert",
    "[s 2 mul s] [s s] [s s 2 mul] aArc aInsert",
    "[s 2 mul s] [s s 2 mul] [0 s] aArc3 aInsert",
    "[s s] s aCircle aInsert",
    "[s s] [s 3 mul s] [0 s 2 mul] 0 0.25 aEllipse aInsert",
    "[[s s] [s 2 mul s] aLine [s s] s aCircle] aClump aInsert",
    "[[0 0] [s 0] aLine [s 0] [s s] aLine [s s] [0 s] aLine [0 s] [0 0] aLine] aFill aInsert",
    "[[s s] [s 2 mul s] aLine] (mark) [1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1] aSymbol"
    "  [1 0 0 s 0 1 0 s 0 0 1 0 0 0 0 1] aInstance aInsert",
    "1 aSplineType [[s s 0] [s 2 mul s 3 mul 0] [s 3 mul s 0]] { aAddSplinePt } forall aEndSpline",
    "[/origin [s s] /width s 4 mul /string (Type in place)] aText aInsert",
    "[/center [s s 0] /length s /width s 2 div] aNebrixCreate aInsert",
    "(" PROJECT_ROOT
    "/examples/trace.bmp) 0 aBmpImport dup [/origin [s s] /width s /height s] aApply aInsert",
    "[/dimtype 1 /pt0 [s s] /pt1 [s 3 mul s] /dimoffset s 0.5 mul] false 0 aLMeztor aInsert",
    "[/dimtype 2 /pt0 [s s] /pt1 [s 2 mul s 0.5 mul] /dimoffset s 0.3 mul] true 3 aLMeztor aInsert",
    "/c [s s] s aCircle def c aInsert aFitView [s s] aToPixel c [/dimtype 1 /text (R#)] aRMeztor aInsert",
    "/c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex aInsert",
    "/c [s s] s aCircle def c aInsert aFitView [s 2 mul s] aToPixel c [/dimtype 1] aRMeztorex"
    "  dup aInsert c aLinkPoints pop",
    "[s 2 mul s] [s s] [s s 2 mul] aArc [/dimoffset s 0.45 mul] aArclenMeztor pop aInsert",
    "[[s s] [s 2 mul s] aLine [s s] [s 2 mul s 2 mul] aLine] [/dimoffset s 0.4 mul] aAMeztor aInsert",
    "/e [0 0] [s 4 mul 0] aLine def e aInsert"
    "  [/dimtype 1 /pt0 [0 0] /pt1 [s 4 mul 0] /dimoffset s] false 0 aLMeztor dup aInsert e aLinkPoints pop",
};

// Each acts on the objects of the drawing; $I and $J stand for the places of two of them, $V for a number, $H
// for a handle's index, and $N for a small count.
inline constexpr std::array kSteps{
    "aAll $I get [$V $V] aTranslate",
    "aAll $I get [$V 0 0 0  0 $V 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $I get [0 -1 0 0  1 0 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $I get [1 0.5 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll [$V 0 0 $V  0 $V 0 $V  0 0 $V 0  0 0 0 1] aTransform",
    "aAll $I get dup aClump aInsert aDelete",
    "aAll $I get aDuplicate aInsert",
    "aAll $I get aDelete",
    "aAll $I get /dimoffset $V aSet",
    "aAll $I get /textsize $V aSet",
    "aAll $I get /rottext $N aSet",
    "aAll $I get /pt1 [$V $V] aSet",
    "aAll $I get /width $V aSet",
    "aAll $I get /lineweight $N aSet",
    "aAll $I get /colorno $N aSet",
    "aAll $I get /origin.x $V aSet",
    "aAll $I get /size $V aTextPutCharStyle",
    "aAll $I get dup $H aSelectHandle dup aHandles $H get [$V $V 0] aDrag pop",
    "aAll $I get dup aHandles $H get [$V $V 0] aDrag pop",
    "aAll $I get aAll $J get aLinkPoints pop",
    "aAll $I get aToSpline aInsert",
    "aAll $I get 0.32 0.48 aCurvePiece aInsert",
    "aAll $I get 0.5 1 aCurvePiece aInsert",
    "aUndo",
    "aRedo",
    "aStore",
    "$V aSetDrawingScale",
    "[$V $V] $V aZoom",
    "true aSetMetric",
    "false aSetMetric",
    "/iso aSetView",
    "/top aSetView",
    "aFitView",
};

// Drawn only by chains that ask for them, so that the chains of the older seeds stay as they were. $U stands
// for a number of a user's scale, in an extreme chain too; $I and $K for the same two places throughout a
// step, which differ where the drawing holds more than one object.
inline constexpr std::array kListMovesAndLinks{
    // Lists moved at a user's numbers: the whole drawing, and two of its objects.
    "aAll [$U $U] aTranslate",
    "aAll [0 -1 0 $U  1 0 0 $U  0 0 1 0  0 0 0 1] aTransform",
    "aAll [-1 0 0 $U  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll [$U 0 0 0  0 $U 0 0  0 0 1 0  0 0 0 1] aTransform",
    "[aAll $I get aAll $K get] [$U $U] aTranslate",
    "[aAll $I get aAll $K get] [0.6 -0.8 0 $U  0.8 0.6 0 $U  0 0 1 0  0 0 0 1] aTransform",
    // Linked, then moved: both together, the source alone, or the source by a handle.
    "aAll $I get aAll $K get aLinkPoints pop [aAll $I get aAll $K get] [$U $U] aTranslate",
    "aAll $I get aAll $K get aLinkPoints pop aAll $K get [$U $U] aTranslate",
    "aAll $I get aAll $K get aLinkPoints pop aAll $K get dup aHandles $H get [$U $U 0] aDrag pop",
    // A copy that follows the object at each key point they share; then both moved, or the object alone.
    "aAll $I get aDuplicate 0 get dup aInsert aAll $I get aLinkPoints pop aAll [$U $U] aTranslate",
    "aAll $I get aDuplicate 0 get dup aInsert aAll $I get aLinkPoints pop"
    "  aAll $I get [0 -1 0 $U  1 0 0 $U  0 0 1 0  0 0 0 1] aTransform",
    // Two copies, one following the other, in a clump of their own; then the drawing moved.
    "/d aAll $I get aDuplicate 0 get def /f d aDuplicate 0 get def f d aLinkPoints pop"
    "  [d f] aClump aInsert aAll [$U $U] aTranslate",
};

// Drawn only by chains that ask for them, beside kListMovesAndLinks: conversions into objects of other
// classes, a source of links deleted, undo and redo within one step, the drawing saved and loaded in the
// middle of a chain (a load adds what it reads to the drawing), text typed into the text selection, moves in
// depth and about y, steps in other views, and sets of further attributes. $P stands for the path of a
// drawing that the chain may write.
inline constexpr std::array kFurtherSteps{
    // Conversions, kept beside what they were made of or in its place.
    "aAll $I get aExplode aInsert",
    "aAll $I get aExplode aInsert aAll $I get aDelete",
    "[aAll $I get aAll $J get] aJoinSplines aInsert",
    "aAll $I get aElevateOrder aInsert",
    "[aAll $I get aAll $J get] [] aWireToVolume aInsert",
    "aAll [] aWireToVolume aInsert",
    "aAll $I get aToSpline aInsert aAll $I get aDelete",
    "aAll $I get aMembers aInsert",
    "aAll $I get aDuplicate aClump aInsert",
    "aAll aClump aInsert aAll 0 get [$V $V] aTranslate",
    // Links whose source is deleted or moved, then undone and redone.
    "aAll $I get aAll $J get aLinkPoints pop aAll $J get aDelete",
    "aAll $I get aAll $J get aLinkPoints pop aAll $J get aDelete aUndo",
    "aAll $I get aAll $J get aLinkPoints pop aAll $J get [$V $V] aTranslate aUndo aRedo",
    // Undo and redo within one step, and the drawing stored, saved and loaded between.
    "aAll $I get aDelete aUndo aRedo",
    "aUndo aUndo",
    "aUndo aUndo aRedo",
    "aAll $I get aDuplicate aInsert aAll [$V $V] aTranslate aUndo",
    "aAll $I get [$V $V] aTranslate aAll $I get [$V $V] aTranslate aStore aUndo",
    "($P) aSave ($P) aLoad",
    "$V aSetDrawingScale aUndo",
    // Text typed and restyled.
    "aAll $I get aList 0 0 aTextSetSel aTextAllSel (ab\\ncd) aTextIns",
    "aAll $I get /size $V aTextPutCharStyle aUndo",
    // Maps in depth: a scale in three dimensions, a move along z, a quarter turn about y.
    "aAll $I get [$V 0 0 0  0 $V 0 0  0 0 $V 0  0 0 0 1] aTransform",
    "aAll $I get [1 0 0 0  0 1 0 0  0 0 1 $V  0 0 0 1] aTransform",
    "aAll $I get [0 0 1 0  0 1 0 0  -1 0 0 0  0 0 0 1] aTransform",
    // A drag and a move in other views than the top.
    "/front aSetView aAll $I get dup aHandles $H get [$V $V 0] aDrag pop",
    "/iso aSetView aAll $I get [$V $V] aTranslate",
    // Further attributes of the dimensions.
    "aAll $I get /dimtype $N aSet",
    "aAll $I get /pt0 [$V $V] aSet",
    "aAll $I get /height $V aSet",
    "aAll $I get /text (R# $V) aSet",
};

// Drawn only by chains that ask for them, beside kListMovesAndLinks and kFurtherSteps: figures for the solver
// and the facets (a dimensioned rectangle, the wireframe of a cube, a disc and a rounded corner), dimensions
// given new values and solved, surfaces and volumes made of the drawing's curves, their hidden curves in
// three views, symbols with two instances, nested, or with their members changed once placed, and the drawing
// exported to triangles and to an Illustrator file that is read back. $S stands for a size, $W for a positive
// number, and $Q for the start of the paths of the files that the chain may write.
inline constexpr std::array kSolverSurfaceAndSymbolSteps{
    // Figures for the solver and the facets.
    "/s $S def [[0 0] [s 0] aLine [s 0] [s s] aLine [s s] [0 s] aLine [0 s] [0 0] aLine"
    "  [/pt0 [0 0] /pt1 [s 0] /dimtype 1 /dimoffset s -0.3 mul] false 0 aLMeztor"
    "  [/pt0 [s 0] /pt1 [s s] /dimtype 0 /dimoffset s 0.3 mul] false 0 aLMeztor] aInsert",
    "/s $S def [[0 0 0] [s 0 0] aLine [s 0 0] [s s 0] aLine [s s 0] [0 s 0] aLine [0 s 0] [0 0 0] aLine"
    "  [0 0 s] [s 0 s] aLine [s 0 s] [s s s] aLine [s s s] [0 s s] aLine [0 s s] [0 0 s] aLine"
    "  [0 0 0] [0 0 s] aLine [s 0 0] [s 0 s] aLine [s s 0] [s s s] aLine [0 s 0] [0 s s] aLine]"
    "  [] aWireToVolume pop",
    "/s $S def [s s] s aCircle aWireToSurfaces { aInsert } forall",
    "/s $S def [[s 0] [0 0] [0 s] aArc [0 s] [s s] aLine [s s] [s 0] aLine]"
    "  aWireToSurfaces { aInsert } forall",
    // Values changed and solved, from another reference point, undone and redone.
    "aAll $I get [/text ($W)] aApply aAll $J get [/text ($W)] aApply aResolve pop",
    "aAll [/text ($W)] aApply aResolve pop aUndo",
    "$V $V 0 parSetRefPoint aAll $I get /text ($W) aSet aResolve pop aUndo",
    "aAll $I get /text ($V) aSet aAll $J get /text ($V) aSet aResolve pop aAll [$V $V] aTranslate",
    "aResolve pop aNConflicts 0 gt { 0 aDrawConflict pop -1 aDrawConflict pop } if"
    "  aNGroups 0 gt { 0 aDrawGroup -1 aDrawGroup } if",
    "aParCleanup aResolve pop aUndo aRedo",
    // Surfaces and volumes of the drawing's curves, their clean-up and trim, and the boundaries of surfaces.
    "[aAll $I get aAll $J get] aWireToSurfaces { aInsert } forall",
    "aAll aWireToSurfaces { aInsert } forall",
    "[aAll $I get aAll $J get] $N aWireToSurfacesEx { aInsert } forall",
    "aAll $V zqCleanUp pop pop",
    "[aAll $I get aAll $J get] zqTrimAlternative pop pop",
    "aAll zqTrimAlternative pop pop aUndo",
    "$N aDefaultUVlinesSet [aAll $I get aAll $J get] aWireToSurfaces { aInsert } forall",
    "aAll $I get true aSelect aGQCreate3DCurveTest",
    "aAll [] aWireToVolume pop aNumWarnPt 0 gt { 0 aDrawWarnPt -1 aDrawWarnPt } if aFreeWarnPtInfo",
    "aAll $I get aAll $J get aIntersections pop",
    // Hidden curves, in the top, iso and front views.
    "aAll false aHiddenCurves aInsert aInsert",
    "/iso aSetView aAll $I get true aHiddenCurves aInsert aInsert",
    "/front aSetView aAll true aHiddenCurves aInsert pop",
    // Symbols: two instances of one, one nested in another, and members changed once an instance shows them,
    // at a user's numbers: an instance that can no longer place members changed far out tells of a lack of
    // memory, which is not mended yet.
    "/sy aAll $I get aDuplicate (s$N) [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aSymbol def"
    "  sy [1 0 0 $V  0 1 0 $V  0 0 1 0  0 0 0 1] aInstance aInsert"
    "  sy [0 -1 0 $V  1 0 0 $V  0 0 1 0  0 0 0 1] aInstance aInsert",
    "aAll $I get aDuplicate (n$N) [$V 0 0 0  0 $V 0 0  0 0 1 0  0 0 0 1] aSymbol"
    "  [1 0 0 $V  0 1 0 $V  0 0 1 $V  0 0 0 1] aInstance aInsert",
    "/sy aAll $I get aDuplicate (e$N) [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aSymbol def"
    "  sy [1 0 0 $U  0 1 0 $U  0 0 1 0  0 0 0 1] aInstance aInsert sy 0 get aMembers [$U $U] aTranslate",
    "/sy aAll $I get aDuplicate (f$N) [1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aSymbol def"
    "  sy [$U 0 0 $U  0 $U 0 $U  0 0 1 0  0 0 0 1] aInstance dup aInsert aAll $J get aLinkPoints pop"
    "  sy 0 get aMembers /pt1 [$U $U] aSet",
    // Exports: triangles, and an Illustrator file read back into the drawing, then moved or undone.
    "($Q.stl) aExport",
    "($Q.slp) aExport",
    "aAll $I get true aSelect ($Q.stl) aExportSelected",
    "($Q.ai) aExport ($Q.ai) aImport [$V $V] aTranslate",
    "($Q.ai) aExport ($Q.ai) aImport pop aUndo",
    "($Q.ai) aExport ($Q.ai) aImport [0 -1 0 $V  1 0 0 $V  0 0 1 0  0 0 0 1] aTransform aStore aUndo aRedo",
    "$N aSetSaveFormat ($Q.orv) aSave 0 aSetSaveFormat ($Q.orv) aLoad",
};

// Drawn only by chains that ask for them, beside kFurtherSteps: the words of the plug-ins for other programs'
// files, pictures, tracing, boxes and scripts. $A stands for the path of an Illustrator file that the chain
// may write; $B, $X and $Y for the places of a picture, a box and a text, which the chain makes first where
// the drawing holds none.
inline constexpr std::array kModuleWords{
    // The drawing written as an Illustrator file and read back into itself, then moved, mapped or undone.
    "($A) aExport ($A) aImport [$V $V] aTranslate",
    "($A) aExport ($A) aImport [0 -1 0 $V  1 0 0 $V  0 0 1 0  0 0 0 1] aTransform",
    "($A) aExport ($A) aImport [$V 0 0 0  0 $V 0 0  0 0 1 0  0 0 0 1] aTransform",
    "($A) aExport ($A) aImport 0 get aDelete",
    "aStore ($A) aExport ($A) aImport pop aUndo",
    "aStore ($A) aExport ($A) aImport pop aUndo aRedo",
    // Files of other programs read in: Illustrator, PDF, IGES, BMP and WMF.
    "(" PROJECT_ROOT "/tests/fuzz/seeds/illustrator/drawing.ai) aImport [$V $V] aTranslate",
    "(" PROJECT_ROOT "/tests/fuzz/seeds/illustrator/flate.pdf) aImport pop",
    "(" PROJECT_ROOT "/examples/bracket.igs) aImport [$V 0 0 0  0 $V 0 0  0 0 $V 0  0 0 0 1] aTransform",
    "(" PROJECT_ROOT "/tests/fuzz/seeds/iges/dimension_notes.igs) aImport [$V $V] aTranslate",
    "aStore (" PROJECT_ROOT "/tests/fuzz/seeds/iges/drawing.igs) aImport pop aUndo aRedo",
    "(" PROJECT_ROOT "/tests/fuzz/seeds/bmp/monochrome.bmp) 0 aBmpImport"
    "  dup [/origin [$V $V] /width $V /height $V] aApply aInsert",
    "(" PROJECT_ROOT "/tests/fuzz/seeds/wmf/placeable.wmf) 0 aPavroImport"
    "  dup [/origin [$V $V] /width $V /height $V] aApply aInsert",
    // Pictures sized, placed, mapped and dragged; traced at each mode, the curves then moved or undone.
    "aAll $B get /width $V aSet",
    "aAll $B get /height $V aSet",
    "aAll $B get /origin [$V $V] aSet",
    "aAll $B get /origin.z $V aSet",
    "aAll $B get [$V 0 0 0  0 $V 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $B get [-1 0 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $B get [1 0.5 0 0  0 1 0 0  0 0 1 0  0 0 0 1] aTransform",
    "aAll $B get [0 0 1 0  0 1 0 0  -1 0 0 0  0 0 0 1] aTransform",
    "aAll $B get dup aHandles $H get [$V $V 0] aDrag pop",
    "aAll $B get 0 $N tsmTREVIK pop dup aInsert [$V $V] aTranslate",
    "aStore aAll $B get 0 4 tsmTREVIK pop aInsert aUndo",
    // Boxes sized, anchored, turned, placed and dragged, with their sides in the drawing too.
    "aAll $X get $V aBxSetLength",
    "aAll $X get $V aBxSetWidth",
    "aAll $V aBxSetLength",
    "aAll $X get $N aBxCenterAnchor aAll $X get aBxGetLength pop",
    "aAll $X get /angle $V aSet",
    "aAll $X get /centered $N aSet",
    "aAll $X get /center [$V $V] aSet",
    "aAll $X get /corner [$V $V] aSet",
    "aAll $X get dup aHandles $H get [$V $V 0] aDrag pop",
    "aAll $X get aMembers aInsert aAll $X get $V aBxSetWidth",
    // The script words: intersections drawn, objects mapped alone, found by place or id, measured, erased,
    // and
    // texts edited in place.
    "aAll $I get aAll $J get $N aCreateIsectsPoints pop",
    "aAll $I get [$V 0 0 $V  0 $V 0 $V  0 0 1 0  0 0 0 1] aTransformOnly pop",
    "aAll [1 0 0 $U  0 1 0 $U  0 0 1 0  0 0 0 1] aTransformOnly pop",
    "aAll $I get aGrpCrossObj [$V $V] aTranslate",
    "aAll $I get /id aGet aAll exch aGetObjectByID [$V $V] aTranslate",
    "aAll $I get aErase aAll $I get vObjDrawDefered",
    "aAll $V vEnvelope pop aAll $I get $V vLinearize pop",
    "aAll $I get vGeoInfo pop aAll $I get aObjEnvelope pop",
    "aAll $Y get (xy) $N $N txtInsert pop",
    "aAll $Y get (and more words than its lines hold ) 0 $N txtInsert pop aAll $Y get (o) 0 txtSrchChar pop",
    "[$V $V $V $V $V $V] vZoomRectangle aAll $I get [$V $V 0] vWorldToScreen pop",
    "[$V $V $V] [$V $V $V] vCreateUCS pop pop",
};

// Numbers of a user's scale, and numbers near the ends of the doubles' range and past a float's.
inline constexpr std::array kExtremes{
    1e-310, 1e-300, 1e-152, 1e-40, 1e-20, 1e12,  1e13,  1e20,
    1e21,   5e36,   1e39,   2e154, 1e194, 1e200, 1e300, 1.7976931348623157e308};

class Chain {
public:
    // With list moves and links, a chain draws its steps from kListMovesAndLinks too.
    Chain(unsigned seed, bool extreme, bool withListMovesAndLinks = false)
        : random(seed), extreme(extreme), withListMovesAndLinks(withListMovesAndLinks) {}

    // From now on, the chain draws its steps from kFurtherSteps too, saving and loading the drawing at
    // `path`.
    void drawFurtherSteps(std::string path) { furtherStepsFile = std::move(path); }

    // From now on, the chain draws its steps from kSolverSurfaceAndSymbolSteps too, writing files whose paths
    // start with `prefix`.
    void drawSolverSurfaceAndSymbolSteps(std::string prefix) { exportFiles = std::move(prefix); }
    // From now on, the chain draws its steps from kModuleWords too, writing Illustrator files at `path`.
    void drawModuleWords(std::string path) { moduleWordsFile = std::move(path); }

    // A number of a user's scale, or, in an extreme chain, often one near the ends of the doubles' range.
    std::string number();

    // A number of a user's scale.
    std::string ordinaryNumber();

    // A positive number, of a user's scale or, in an extreme chain, often one near the ends of the range.
    std::string positiveNumber();

    // A size for a figure, as a maker draws it.
    std::string size();

    // A maker at a size of its own.
    std::string maker();

    // A step for a drawing of so many objects: a maker, or a change of one of them or of the document.
    std::string step(std::size_t objects);

private:
    // A word of kModuleWords with its places and numbers drawn, or, where the drawing holds no object of the
    // class that it names, a maker of one.
    std::string moduleWord(const char* word, std::size_t objects);

    // The step's text with its places and numbers drawn.
    std::string filledIn(const char* step, std::size_t objects);

    std::size_t pick(std::size_t count);
    bool coin(double chance);

    std::mt19937 random;
    bool extreme;
    bool withListMovesAndLinks;
    std::string furtherStepsFile; // none where empty
    std::string exportFiles;      // none where empty
    std::string moduleWordsFile;  // none where empty
};

} // namespace chains
